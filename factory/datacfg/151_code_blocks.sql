-- What numbering keeps of each block of codes its walk read (MakeBillCode, data/BillNumbering.h),
-- and the codes every writer changed, so that the first code after another program changed,
-- deleted or inserted below a code reads only the blocks those codes lie in, not every day's
-- heads (data version 19). A block is the codes of one head as written and one length that share
-- every character but their serial's closing digits (`stem`); its top code carries its highest
-- serial, so one seek of the code index reads it again. A reading that the walk took block by
-- block keeps each block it read with a serial (xt_codeblocks) and the floor at or below which
-- lie the serials of the codes it passed over (xt_codeblockreads); the highest kept block stands
-- for the reading while it is not below that floor.
-- Each write that 150_code_writes.sql counts as a rewrite or a removal is logged before it is
-- counted, by the numbered table's own BEFORE triggers (so they run before the counts' AFTER
-- triggers, whatever SQLite's order among triggers of one kind), keyed by the table and the
-- count it raises the table's rewrites and removals to, with the code it takes away (an insert
-- that replaces a row takes that row's) and the one it writes; only while a reading of the
-- table keeps blocks, and kept only until every such reading has read past it. Built-in
-- functions alone, so that any SQLite tool can still write the tables.
CREATE TABLE IF NOT EXISTS xt_codeblockreads (
    reading         TEXT PRIMARY KEY,           -- a reading of xt_codeserial kept by blocks
    tablename       TEXT NOT NULL,
    floor           INTEGER NOT NULL            -- no code the walk passed over has a serial above
);
CREATE INDEX IF NOT EXISTS idx_xt_codeblockreads_table ON xt_codeblockreads (tablename);
CREATE TABLE IF NOT EXISTS xt_codeblocks (
    reading         TEXT NOT NULL,
    length          INTEGER NOT NULL,           -- the block's codes' length in characters
    stem            TEXT NOT NULL,              -- what they share: all but the serial's digits
    serial          INTEGER NOT NULL,           -- the block's highest serial
    code            TEXT NOT NULL,              -- the code that carries it
    PRIMARY KEY (reading, length, stem)
);
CREATE INDEX IF NOT EXISTS idx_xt_codeblocks_serial ON xt_codeblocks (reading, serial);
CREATE TABLE IF NOT EXISTS xt_codewritten (
    tablename       TEXT NOT NULL,
    sequence        INTEGER NOT NULL,           -- the table's rewrites + removals with it counted
    oldcode         TEXT,                       -- the code changed or deleted
    oldkind         INTEGER,                    -- its bill kind (NULL on tables without one)
    newcode         TEXT,                       -- the code written or inserted
    newkind         INTEGER,
    PRIMARY KEY (tablename, sequence)
);
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_insert BEFORE INSERT ON aa_goods
WHEN new.goodsid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_goods') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), (SELECT tablecode FROM aa_goods WHERE goodsid = new.goodsid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_delete BEFORE DELETE ON aa_goods
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_update BEFORE UPDATE OF goodsid, tablecode ON aa_goods
WHEN (new.goodsid IS NOT old.goodsid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_insert BEFORE INSERT ON aa_company
WHEN new.companyid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_company') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), (SELECT tablecode FROM aa_company WHERE companyid = new.companyid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_delete BEFORE DELETE ON aa_company
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_update BEFORE UPDATE OF companyid, tablecode ON aa_company
WHEN (new.companyid IS NOT old.companyid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_insert BEFORE INSERT ON aa_staff
WHEN new.staffid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_staff') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), (SELECT tablecode FROM aa_staff WHERE staffid = new.staffid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_delete BEFORE DELETE ON aa_staff
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_update BEFORE UPDATE OF staffid, tablecode ON aa_staff
WHEN (new.staffid IS NOT old.staffid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_insert BEFORE INSERT ON ss_sale
WHEN new.saleid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_sale') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), (SELECT billcode FROM ss_sale WHERE saleid = new.saleid), (SELECT billtype FROM ss_sale WHERE saleid = new.saleid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_delete BEFORE DELETE ON ss_sale
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_update BEFORE UPDATE OF saleid, billcode, billtype ON ss_sale
WHEN (new.saleid IS NOT old.saleid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_insert BEFORE INSERT ON ss_charge
WHEN new.chargeid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_charge') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), (SELECT billcode FROM ss_charge WHERE chargeid = new.chargeid), (SELECT billtype FROM ss_charge WHERE chargeid = new.chargeid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_delete BEFORE DELETE ON ss_charge
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_update BEFORE UPDATE OF chargeid, billcode, billtype ON ss_charge
WHEN (new.chargeid IS NOT old.chargeid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_insert BEFORE INSERT ON ss_invoice
WHEN new.invoiceid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_invoice') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), (SELECT billcode FROM ss_invoice WHERE invoiceid = new.invoiceid), (SELECT billtype FROM ss_invoice WHERE invoiceid = new.invoiceid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_delete BEFORE DELETE ON ss_invoice
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_update BEFORE UPDATE OF invoiceid, billcode, billtype ON ss_invoice
WHEN (new.invoiceid IS NOT old.invoiceid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_insert BEFORE INSERT ON ss_badact
WHEN new.badactid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_badact') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), (SELECT billcode FROM ss_badact WHERE badactid = new.badactid), NULL, new.billcode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_delete BEFORE DELETE ON ss_badact
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), old.billcode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_update BEFORE UPDATE OF badactid, billcode ON ss_badact
WHEN (new.badactid IS NOT old.badactid OR new.billcode IS NOT old.billcode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), old.billcode, NULL, new.billcode, NULL);
END;
