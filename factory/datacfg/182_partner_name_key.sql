-- The partners' names as keys a sort compares byte by byte (data version 25): zh_sort_key(name),
-- which orders as name COLLATE ZH, kept by the program for every partner (183) and NULL where a
-- write changed the name since. A list sorted by partner name (the due reminders' groups) sorts
-- by the key and reads zh_sort_key only for partners without one, instead of calling the
-- collation at every comparison of a sort of hundreds of thousands of bills.
-- Run once: by the factory tool after 181, by the upgrade to data version 25.

ALTER TABLE aa_company ADD COLUMN namekey BLOB DEFAULT NULL;
