-- What numbering keeps of the serials it has read (MakeBillCode, data/BillNumbering.h), and the
-- writes of the numbered tables it is kept against (data version 17). A new code under a rule
-- takes the highest serial read before (xt_codeserial) and reads only the rows added since; it
-- reads the rule's codes again only after a code, a bill kind or a key was changed or a row was
-- added below the highest key, and after a delete only when the row that carried the highest
-- serial is gone. Each numbered table's writes are counted by its own triggers for every writer,
-- with built-in functions alone, so that any SQLite tool can still write the tables. Run again
-- on a data file that has them, the script leaves the counts as they are and only raises a
-- table's highest key to the keys its rows have.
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
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_insert AFTER INSERT ON aa_goods BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.goodsid <= topkey),
        topkey = max(topkey, new.goodsid) WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_delete AFTER DELETE ON aa_goods BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_update AFTER UPDATE OF goodsid, tablecode ON aa_goods
WHEN new.goodsid IS NOT old.goodsid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.goodsid)
    WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_insert AFTER INSERT ON aa_company BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.companyid <= topkey),
        topkey = max(topkey, new.companyid) WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_delete AFTER DELETE ON aa_company BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_update AFTER UPDATE OF companyid, tablecode ON aa_company
WHEN new.companyid IS NOT old.companyid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.companyid)
    WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_insert AFTER INSERT ON aa_staff BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.staffid <= topkey),
        topkey = max(topkey, new.staffid) WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_delete AFTER DELETE ON aa_staff BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_update AFTER UPDATE OF staffid, tablecode ON aa_staff
WHEN new.staffid IS NOT old.staffid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.staffid)
    WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_insert AFTER INSERT ON ss_sale BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.saleid <= topkey),
        topkey = max(topkey, new.saleid) WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_delete AFTER DELETE ON ss_sale BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_update AFTER UPDATE OF saleid, billcode, billtype ON ss_sale
WHEN new.saleid IS NOT old.saleid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.saleid)
    WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_insert AFTER INSERT ON ss_charge BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.chargeid <= topkey),
        topkey = max(topkey, new.chargeid) WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_delete AFTER DELETE ON ss_charge BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_update AFTER UPDATE OF chargeid, billcode, billtype ON ss_charge
WHEN new.chargeid IS NOT old.chargeid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.chargeid)
    WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_insert AFTER INSERT ON ss_invoice BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.invoiceid <= topkey),
        topkey = max(topkey, new.invoiceid) WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_delete AFTER DELETE ON ss_invoice BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_update AFTER UPDATE OF invoiceid, billcode, billtype ON ss_invoice
WHEN new.invoiceid IS NOT old.invoiceid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.invoiceid)
    WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_insert AFTER INSERT ON ss_badact BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.badactid <= topkey),
        topkey = max(topkey, new.badactid) WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_delete AFTER DELETE ON ss_badact BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_update AFTER UPDATE OF badactid, billcode ON ss_badact
WHEN new.badactid IS NOT old.badactid OR new.billcode IS NOT old.billcode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.badactid)
    WHERE tablename = 'ss_badact';
END;
