-- The bill a REPLACE removes, taken out of the side counts (140_bill_counts.sql) and the
-- bill-number indexes (120_bill_code_search.sql) as a delete would take it (data version 18).
-- An `INSERT OR REPLACE` (or `REPLACE`) of a bill at a key that holds one deletes the row held
-- there without firing its delete triggers, unless the writer's connection turned recursive
-- triggers on: the side kept counting the bill, and the index kept its number beside the new
-- one's under the same key, which leaves it malformed. Whether an insert removes a row is known
-- only once it is done (an `INSERT OR IGNORE` or an upsert meeting the row removes nothing), so
-- the bill at the key is noted before each insert (xt_replacedbill, one row a table, noted
-- afresh by every insert) and taken out after the insert only where the new row took that key.
-- The counting of the new row follows in the same trigger, after it: the index must lose the
-- old number before it takes the new one. These triggers take the place of the tables' insert
-- triggers of the counts and the indexes (their text stays in retired/). Built-in functions
-- alone, so that any SQLite tool can still write the tables. Run again on a data file that has
-- them, the script changes nothing.
CREATE TABLE IF NOT EXISTS xt_replacedbill (
    tablename       TEXT PRIMARY KEY,           -- a bill table
    billkey         INTEGER NOT NULL,           -- the key of its bill at the key being inserted
    billtype        DEFAULT NULL,               -- that bill's side and number
    billcode        DEFAULT NULL
);
CREATE TRIGGER IF NOT EXISTS ss_sale_replaced_note BEFORE INSERT ON ss_sale BEGIN
    DELETE FROM xt_replacedbill WHERE tablename = 'ss_sale';
    INSERT INTO xt_replacedbill(tablename, billkey, billtype, billcode)
    SELECT 'ss_sale', saleid, billtype, billcode FROM ss_sale WHERE saleid = new.saleid;
END;
DROP TRIGGER IF EXISTS ss_sale_billcount_insert;
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_add AFTER INSERT ON ss_sale BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1 WHERE billtype = (SELECT billtype FROM xt_replacedbill
        WHERE tablename = 'ss_sale' AND billkey = new.saleid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_sale) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_sale = ss_sale + 1;
END;
DROP TRIGGER IF EXISTS ss_sale_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_add AFTER INSERT ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode)
    SELECT 'delete', billkey, billcode FROM xt_replacedbill
    WHERE tablename = 'ss_sale' AND billkey = new.saleid;
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_replaced_note BEFORE INSERT ON ss_charge BEGIN
    DELETE FROM xt_replacedbill WHERE tablename = 'ss_charge';
    INSERT INTO xt_replacedbill(tablename, billkey, billtype, billcode)
    SELECT 'ss_charge', chargeid, billtype, billcode FROM ss_charge WHERE chargeid = new.chargeid;
END;
DROP TRIGGER IF EXISTS ss_charge_billcount_insert;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_add AFTER INSERT ON ss_charge BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1 WHERE billtype = (SELECT billtype FROM xt_replacedbill
        WHERE tablename = 'ss_charge' AND billkey = new.chargeid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_charge) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_charge = ss_charge + 1;
END;
DROP TRIGGER IF EXISTS ss_charge_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_add AFTER INSERT ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode)
    SELECT 'delete', billkey, billcode FROM xt_replacedbill
    WHERE tablename = 'ss_charge' AND billkey = new.chargeid;
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_replaced_note BEFORE INSERT ON ss_invoice BEGIN
    DELETE FROM xt_replacedbill WHERE tablename = 'ss_invoice';
    INSERT INTO xt_replacedbill(tablename, billkey, billtype, billcode)
    SELECT 'ss_invoice', invoiceid, billtype, billcode FROM ss_invoice WHERE invoiceid = new.invoiceid;
END;
DROP TRIGGER IF EXISTS ss_invoice_billcount_insert;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_add AFTER INSERT ON ss_invoice BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1 WHERE billtype = (SELECT billtype FROM xt_replacedbill
        WHERE tablename = 'ss_invoice' AND billkey = new.invoiceid AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_invoice) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_invoice = ss_invoice + 1;
END;
DROP TRIGGER IF EXISTS ss_invoice_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_add AFTER INSERT ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode)
    SELECT 'delete', billkey, billcode FROM xt_replacedbill
    WHERE tablename = 'ss_invoice' AND billkey = new.invoiceid;
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;
