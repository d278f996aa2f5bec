-- What numbering keeps of the serials it has read (MakeBillCode, data/BillNumbering.h), and the
-- writes of the numbered tables it is kept against (data version 17). A new code under a rule
-- takes the highest serial read before (xt_codeserial) and reads only the rows added since; it
-- reads the rule's codes again only after a code, a bill kind or a key was changed or a row was
-- added below the highest key, and after a delete only when the row that carried the highest
-- serial is gone. Each numbered table's writes are counted for every writer by its own
-- triggers (152_code_write_log.sql). Run again on a data file that has them, the script leaves
-- the counts as they are and only raises a table's highest key to the keys its rows have.
CREATE TABLE IF NOT EXISTS xt_codewrites (
    tablename       TEXT PRIMARY KEY,           -- a numbered table
    keycolumn       TEXT NOT NULL,              -- its integer primary key
    topkey          INTEGER NOT NULL DEFAULT 0, -- the highest key a row was added or moved to
    rewrites        INTEGER NOT NULL DEFAULT 0, -- changed codes, kinds or keys; rows added at a key
                                                -- not above topkey
    removals        INTEGER NOT NULL DEFAULT 0  -- rows deleted
);
CREATE TABLE IF NOT EXISTS xt_codeserial (
    reading         TEXT PRIMARY KEY,           -- the table, code column, bill kind and layout read
    tablename       TEXT NOT NULL,
    serial          INTEGER NOT NULL,           -- the highest serial read so
    holder          INTEGER DEFAULT NULL,       -- the key of a row that carries it; NULL for none
    topkey          INTEGER NOT NULL,           -- the table's counts of xt_codewrites when read
    rewrites        INTEGER NOT NULL,
    removals        INTEGER NOT NULL,
    usedon          TEXT NOT NULL               -- the day it was last read
);
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('aa_goods', 'goodsid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(goodsid), 0) FROM aa_goods))
WHERE tablename = 'aa_goods';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('aa_company', 'companyid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(companyid), 0) FROM aa_company))
WHERE tablename = 'aa_company';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('aa_staff', 'staffid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(staffid), 0) FROM aa_staff))
WHERE tablename = 'aa_staff';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('ss_sale', 'saleid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(saleid), 0) FROM ss_sale))
WHERE tablename = 'ss_sale';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('ss_charge', 'chargeid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(chargeid), 0) FROM ss_charge))
WHERE tablename = 'ss_charge';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('ss_invoice', 'invoiceid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(invoiceid), 0) FROM ss_invoice))
WHERE tablename = 'ss_invoice';
INSERT OR IGNORE INTO xt_codewrites(tablename, keycolumn) VALUES ('ss_badact', 'badactid');
UPDATE xt_codewrites SET topkey = max(topkey, (SELECT ifnull(max(badactid), 0) FROM ss_badact))
WHERE tablename = 'ss_badact';
