-- The triggers that count each write of a numbered table (150_code_writes.sql) and log the codes
-- it took away and wrote (151_code_blocks.sql), for every writer, with built-in functions alone,
-- so that any SQLite tool can still write the tables (data version 21).
-- A write is counted and logged in one AFTER trigger, the log first: the entry takes the count
-- the write raises the table's rewrites and removals to, whatever SQLite's order among triggers
-- of one kind, and only a row that is written is logged (an ignored insert, an upsert that meets
-- a row and sets other columns or does nothing, write no code and count nothing). SQLite applies
-- the conflict clause of the statement that fires a trigger to the statements inside it: an
-- entry is a plain INSERT after every entry above the count is removed, so no clause a tool
-- gives can drop it (OR IGNORE) or fail the tool's write on an entry left there (an upsert, OR
-- ABORT, FAIL or ROLLBACK). What an insert or a key's move replaces is gone by the AFTER trigger
-- and a REPLACE fires no delete trigger unless the writer turned recursive triggers on, so the
-- row at the key written to is noted before (xt_codereplaced, one row a table, noted afresh by
-- every write that can replace one and read only by that write's own trigger): an insert below
-- the highest key logs the code it replaced, an `UPDATE OR REPLACE` that moves a key onto
-- another row counts and logs that row's removal.
-- Every numbered table has the triggers of one form, held to one template by
-- tests/data/CodeWriteTriggersTest.cpp; a mend is made to the template and every table alike.
-- The triggers these take the place of keep their text in retired/. Blocks a file kept under
-- those may stand for a log that missed a write, so the script drops the kept blocks and their
-- readings walk the codes again; run again on a data file that has the triggers, that is all it
-- changes.
CREATE TABLE IF NOT EXISTS xt_codereplaced (
    tablename       TEXT PRIMARY KEY,           -- a numbered table
    rowkey          INTEGER NOT NULL,           -- the key of its row at the key being written
    code            TEXT,                       -- that row's code and bill kind
    kind            INTEGER
);
DROP TRIGGER IF EXISTS aa_goods_codewrites_insert;
DROP TRIGGER IF EXISTS aa_goods_codewrites_delete;
DROP TRIGGER IF EXISTS aa_goods_codewrites_update;
DROP TRIGGER IF EXISTS aa_goods_codewritten_insert;
DROP TRIGGER IF EXISTS aa_goods_codewritten_delete;
DROP TRIGGER IF EXISTS aa_goods_codewritten_update;
DROP TRIGGER IF EXISTS aa_company_codewrites_insert;
DROP TRIGGER IF EXISTS aa_company_codewrites_delete;
DROP TRIGGER IF EXISTS aa_company_codewrites_update;
DROP TRIGGER IF EXISTS aa_company_codewritten_insert;
DROP TRIGGER IF EXISTS aa_company_codewritten_delete;
DROP TRIGGER IF EXISTS aa_company_codewritten_update;
DROP TRIGGER IF EXISTS aa_staff_codewrites_insert;
DROP TRIGGER IF EXISTS aa_staff_codewrites_delete;
DROP TRIGGER IF EXISTS aa_staff_codewrites_update;
DROP TRIGGER IF EXISTS aa_staff_codewritten_insert;
DROP TRIGGER IF EXISTS aa_staff_codewritten_delete;
DROP TRIGGER IF EXISTS aa_staff_codewritten_update;
DROP TRIGGER IF EXISTS ss_sale_codewrites_insert;
DROP TRIGGER IF EXISTS ss_sale_codewrites_delete;
DROP TRIGGER IF EXISTS ss_sale_codewrites_update;
DROP TRIGGER IF EXISTS ss_sale_codewritten_insert;
DROP TRIGGER IF EXISTS ss_sale_codewritten_delete;
DROP TRIGGER IF EXISTS ss_sale_codewritten_update;
DROP TRIGGER IF EXISTS ss_charge_codewrites_insert;
DROP TRIGGER IF EXISTS ss_charge_codewrites_delete;
DROP TRIGGER IF EXISTS ss_charge_codewrites_update;
DROP TRIGGER IF EXISTS ss_charge_codewritten_insert;
DROP TRIGGER IF EXISTS ss_charge_codewritten_delete;
DROP TRIGGER IF EXISTS ss_charge_codewritten_update;
DROP TRIGGER IF EXISTS ss_invoice_codewrites_insert;
DROP TRIGGER IF EXISTS ss_invoice_codewrites_delete;
DROP TRIGGER IF EXISTS ss_invoice_codewrites_update;
DROP TRIGGER IF EXISTS ss_invoice_codewritten_insert;
DROP TRIGGER IF EXISTS ss_invoice_codewritten_delete;
DROP TRIGGER IF EXISTS ss_invoice_codewritten_update;
DROP TRIGGER IF EXISTS ss_badact_codewrites_insert;
DROP TRIGGER IF EXISTS ss_badact_codewrites_delete;
DROP TRIGGER IF EXISTS ss_badact_codewrites_update;
DROP TRIGGER IF EXISTS ss_badact_codewritten_insert;
DROP TRIGGER IF EXISTS ss_badact_codewritten_delete;
DROP TRIGGER IF EXISTS ss_badact_codewritten_update;
DELETE FROM xt_codeblocks;
DELETE FROM xt_codeblockreads;
DELETE FROM xt_codewritten;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_note BEFORE INSERT ON aa_goods
WHEN new.goodsid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_goods')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_goods';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_goods', goodsid, tablecode, NULL FROM aa_goods WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_movenote BEFORE UPDATE OF goodsid ON aa_goods
WHEN new.goodsid IS NOT old.goodsid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_goods';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_goods', goodsid, tablecode, NULL FROM aa_goods WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_added AFTER INSERT ON aa_goods BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_goods'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_goods');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_goods', w.rewrites + w.removals + 1, r.code, r.kind, new.tablecode, NULL
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'aa_goods' AND r.rowkey = new.goodsid
    WHERE w.tablename = 'aa_goods' AND new.goodsid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.goodsid <= topkey),
        topkey = max(topkey, new.goodsid) WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_removed AFTER DELETE ON aa_goods BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_goods'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_goods');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_goods', rewrites + removals + 1, old.tablecode, NULL FROM xt_codewrites
    WHERE tablename = 'aa_goods'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_changed
AFTER UPDATE OF goodsid, tablecode ON aa_goods
WHEN new.goodsid IS NOT old.goodsid OR new.tablecode IS NOT old.tablecode BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_goods'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_goods');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_goods', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'aa_goods' AND r.rowkey = new.goodsid
    WHERE w.tablename = 'aa_goods' AND new.goodsid IS NOT old.goodsid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_goods'
    AND new.goodsid IS NOT old.goodsid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'aa_goods' AND rowkey = new.goodsid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_goods', rewrites + removals + 1, old.tablecode, NULL, new.tablecode, NULL
    FROM xt_codewrites WHERE tablename = 'aa_goods'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.goodsid)
    WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_note BEFORE INSERT ON aa_company
WHEN new.companyid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_company')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_company';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_company', companyid, tablecode, NULL FROM aa_company WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_movenote BEFORE UPDATE OF companyid ON aa_company
WHEN new.companyid IS NOT old.companyid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_company';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_company', companyid, tablecode, NULL FROM aa_company WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_added AFTER INSERT ON aa_company BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_company'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_company');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_company', w.rewrites + w.removals + 1, r.code, r.kind, new.tablecode, NULL
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'aa_company' AND r.rowkey = new.companyid
    WHERE w.tablename = 'aa_company' AND new.companyid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.companyid <= topkey),
        topkey = max(topkey, new.companyid) WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_removed AFTER DELETE ON aa_company BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_company'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_company');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_company', rewrites + removals + 1, old.tablecode, NULL FROM xt_codewrites
    WHERE tablename = 'aa_company'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_changed
AFTER UPDATE OF companyid, tablecode ON aa_company
WHEN new.companyid IS NOT old.companyid OR new.tablecode IS NOT old.tablecode BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_company'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_company');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_company', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'aa_company' AND r.rowkey = new.companyid
    WHERE w.tablename = 'aa_company' AND new.companyid IS NOT old.companyid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_company'
    AND new.companyid IS NOT old.companyid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'aa_company' AND rowkey = new.companyid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_company', rewrites + removals + 1, old.tablecode, NULL, new.tablecode, NULL
    FROM xt_codewrites WHERE tablename = 'aa_company'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.companyid)
    WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_note BEFORE INSERT ON aa_staff
WHEN new.staffid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_staff')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_staff';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_staff', staffid, tablecode, NULL FROM aa_staff WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_movenote BEFORE UPDATE OF staffid ON aa_staff
WHEN new.staffid IS NOT old.staffid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'aa_staff';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'aa_staff', staffid, tablecode, NULL FROM aa_staff WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_added AFTER INSERT ON aa_staff BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_staff'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_staff');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_staff', w.rewrites + w.removals + 1, r.code, r.kind, new.tablecode, NULL
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'aa_staff' AND r.rowkey = new.staffid
    WHERE w.tablename = 'aa_staff' AND new.staffid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.staffid <= topkey),
        topkey = max(topkey, new.staffid) WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_removed AFTER DELETE ON aa_staff BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_staff'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_staff');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_staff', rewrites + removals + 1, old.tablecode, NULL FROM xt_codewrites
    WHERE tablename = 'aa_staff'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_changed
AFTER UPDATE OF staffid, tablecode ON aa_staff
WHEN new.staffid IS NOT old.staffid OR new.tablecode IS NOT old.tablecode BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'aa_staff'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'aa_staff');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'aa_staff', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'aa_staff' AND r.rowkey = new.staffid
    WHERE w.tablename = 'aa_staff' AND new.staffid IS NOT old.staffid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_staff'
    AND new.staffid IS NOT old.staffid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'aa_staff' AND rowkey = new.staffid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'aa_staff', rewrites + removals + 1, old.tablecode, NULL, new.tablecode, NULL
    FROM xt_codewrites WHERE tablename = 'aa_staff'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.staffid)
    WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_note BEFORE INSERT ON ss_sale
WHEN new.saleid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_sale')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_sale';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_sale', saleid, billcode, billtype FROM ss_sale WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_movenote BEFORE UPDATE OF saleid ON ss_sale
WHEN new.saleid IS NOT old.saleid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_sale';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_sale', saleid, billcode, billtype FROM ss_sale WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_added AFTER INSERT ON ss_sale BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_sale'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_sale');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_sale', w.rewrites + w.removals + 1, r.code, r.kind, new.billcode, new.billtype
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'ss_sale' AND r.rowkey = new.saleid
    WHERE w.tablename = 'ss_sale' AND new.saleid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.saleid <= topkey),
        topkey = max(topkey, new.saleid) WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_removed AFTER DELETE ON ss_sale BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_sale'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_sale');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_sale', rewrites + removals + 1, old.billcode, old.billtype FROM xt_codewrites
    WHERE tablename = 'ss_sale'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_changed
AFTER UPDATE OF saleid, billcode, billtype ON ss_sale
WHEN new.saleid IS NOT old.saleid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_sale'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_sale');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_sale', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'ss_sale' AND r.rowkey = new.saleid
    WHERE w.tablename = 'ss_sale' AND new.saleid IS NOT old.saleid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_sale'
    AND new.saleid IS NOT old.saleid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'ss_sale' AND rowkey = new.saleid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_sale', rewrites + removals + 1, old.billcode, old.billtype, new.billcode, new.billtype
    FROM xt_codewrites WHERE tablename = 'ss_sale'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.saleid)
    WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_note BEFORE INSERT ON ss_charge
WHEN new.chargeid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_charge')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_charge';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_charge', chargeid, billcode, billtype FROM ss_charge WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_movenote BEFORE UPDATE OF chargeid ON ss_charge
WHEN new.chargeid IS NOT old.chargeid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_charge';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_charge', chargeid, billcode, billtype FROM ss_charge WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_added AFTER INSERT ON ss_charge BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_charge'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_charge');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_charge', w.rewrites + w.removals + 1, r.code, r.kind, new.billcode, new.billtype
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'ss_charge' AND r.rowkey = new.chargeid
    WHERE w.tablename = 'ss_charge' AND new.chargeid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.chargeid <= topkey),
        topkey = max(topkey, new.chargeid) WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_removed AFTER DELETE ON ss_charge BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_charge'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_charge');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_charge', rewrites + removals + 1, old.billcode, old.billtype FROM xt_codewrites
    WHERE tablename = 'ss_charge'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_changed
AFTER UPDATE OF chargeid, billcode, billtype ON ss_charge
WHEN new.chargeid IS NOT old.chargeid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_charge'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_charge');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_charge', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'ss_charge' AND r.rowkey = new.chargeid
    WHERE w.tablename = 'ss_charge' AND new.chargeid IS NOT old.chargeid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_charge'
    AND new.chargeid IS NOT old.chargeid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'ss_charge' AND rowkey = new.chargeid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_charge', rewrites + removals + 1, old.billcode, old.billtype, new.billcode, new.billtype
    FROM xt_codewrites WHERE tablename = 'ss_charge'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.chargeid)
    WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_note BEFORE INSERT ON ss_invoice
WHEN new.invoiceid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_invoice')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_invoice';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_invoice', invoiceid, billcode, billtype FROM ss_invoice WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_movenote BEFORE UPDATE OF invoiceid ON ss_invoice
WHEN new.invoiceid IS NOT old.invoiceid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_invoice';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_invoice', invoiceid, billcode, billtype FROM ss_invoice WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_added AFTER INSERT ON ss_invoice BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_invoice'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_invoice');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_invoice', w.rewrites + w.removals + 1, r.code, r.kind, new.billcode, new.billtype
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'ss_invoice' AND r.rowkey = new.invoiceid
    WHERE w.tablename = 'ss_invoice' AND new.invoiceid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.invoiceid <= topkey),
        topkey = max(topkey, new.invoiceid) WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_removed AFTER DELETE ON ss_invoice BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_invoice'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_invoice');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_invoice', rewrites + removals + 1, old.billcode, old.billtype FROM xt_codewrites
    WHERE tablename = 'ss_invoice'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_changed
AFTER UPDATE OF invoiceid, billcode, billtype ON ss_invoice
WHEN new.invoiceid IS NOT old.invoiceid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_invoice'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_invoice');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_invoice', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'ss_invoice' AND r.rowkey = new.invoiceid
    WHERE w.tablename = 'ss_invoice' AND new.invoiceid IS NOT old.invoiceid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_invoice'
    AND new.invoiceid IS NOT old.invoiceid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_invoice', rewrites + removals + 1, old.billcode, old.billtype, new.billcode, new.billtype
    FROM xt_codewrites WHERE tablename = 'ss_invoice'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.invoiceid)
    WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_note BEFORE INSERT ON ss_badact
WHEN new.badactid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_badact')
AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_badact';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_badact', badactid, billcode, NULL FROM ss_badact WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_movenote BEFORE UPDATE OF badactid ON ss_badact
WHEN new.badactid IS NOT old.badactid BEGIN
    DELETE FROM xt_codereplaced WHERE tablename = 'ss_badact';
    INSERT INTO xt_codereplaced(tablename, rowkey, code, kind)
    SELECT 'ss_badact', badactid, billcode, NULL FROM ss_badact WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_added AFTER INSERT ON ss_badact BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_badact'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_badact');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_badact', w.rewrites + w.removals + 1, r.code, r.kind, new.billcode, NULL
    FROM xt_codewrites w LEFT JOIN xt_codereplaced r
    ON r.tablename = 'ss_badact' AND r.rowkey = new.badactid
    WHERE w.tablename = 'ss_badact' AND new.badactid <= w.topkey
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact');
    UPDATE xt_codewrites SET rewrites = rewrites + (new.badactid <= topkey),
        topkey = max(topkey, new.badactid) WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_removed AFTER DELETE ON ss_badact BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_badact'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_badact');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_badact', rewrites + removals + 1, old.billcode, NULL FROM xt_codewrites
    WHERE tablename = 'ss_badact'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_changed
AFTER UPDATE OF badactid, billcode ON ss_badact
WHEN new.badactid IS NOT old.badactid OR new.billcode IS NOT old.billcode BEGIN
    DELETE FROM xt_codewritten WHERE tablename = 'ss_badact'
    AND sequence > (SELECT rewrites + removals FROM xt_codewrites WHERE tablename = 'ss_badact');
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    SELECT 'ss_badact', w.rewrites + w.removals + 1, r.code, r.kind
    FROM xt_codewrites w JOIN xt_codereplaced r
    ON r.tablename = 'ss_badact' AND r.rowkey = new.badactid
    WHERE w.tablename = 'ss_badact' AND new.badactid IS NOT old.badactid
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact');
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_badact'
    AND new.badactid IS NOT old.badactid
    AND EXISTS (SELECT 1 FROM xt_codereplaced
        WHERE tablename = 'ss_badact' AND rowkey = new.badactid);
    INSERT INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    SELECT 'ss_badact', rewrites + removals + 1, old.billcode, NULL, new.billcode, NULL
    FROM xt_codewrites WHERE tablename = 'ss_badact'
    AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact');
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.badactid)
    WHERE tablename = 'ss_badact';
END;
