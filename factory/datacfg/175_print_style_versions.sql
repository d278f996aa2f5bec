-- The row version of the print styles (data version 13): two style editors ("打印资料") of one
-- style save as two windows of any other record do, the later refused rather than merged with
-- the earlier column by column (data/RowVersion.h). The style editor raises it in its own
-- statement; any other writer through the trigger of 178_moved_keys.sql, which counts only values
-- that change. The template file a style names is not part of its row.
-- Run once: by the factory tool after the schema, by the upgrade to data version 13.

ALTER TABLE pr_printcfg ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;

