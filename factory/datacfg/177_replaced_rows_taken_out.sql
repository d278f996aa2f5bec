-- Whether the row a REPLACE removed was taken out already by the delete triggers of its table
-- (data version 22): a writer whose connection turned recursive triggers on has SQLite fire them
-- for that row, so the triggers that take the noted row out after the insert or the key's move
-- (178_moved_keys.sql) leave it be rather than take it out a second time. Set by the bill
-- tables' delete triggers; a note made afresh starts at 0.
-- Run once: by the factory tool after 176, by the upgrade to data version 22.

ALTER TABLE xt_replacedrow ADD COLUMN takenout INTEGER NOT NULL DEFAULT 0;
