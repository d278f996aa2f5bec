-- The number of bills of each side (billtype) of each bill table, kept by the tables' triggers,
-- so that a page of a whole side reads its count instead of counting half a million bills for
-- every page. A bill whose side is not a whole number belongs to no side a list asks for and is
-- not counted. The trigger that counts an inserted bill, after taking out one that a REPLACE
-- removed, is in 178_moved_keys.sql, beside the one that takes out a bill a key's move removed.
-- Run again on a data file that has them, the script counts every table afresh.
CREATE TABLE IF NOT EXISTS xt_billcount (
    billtype        INTEGER PRIMARY KEY,        -- the side
    ss_sale         INTEGER NOT NULL DEFAULT 0, -- receivable/payable bills of the side
    ss_charge       INTEGER NOT NULL DEFAULT 0, -- receipts/payments of the side
    ss_invoice      INTEGER NOT NULL DEFAULT 0  -- invoices of the side
);
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_delete AFTER DELETE ON ss_sale
WHEN typeof(old.billtype) = 'integer' BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1 WHERE billtype = old.billtype;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_update AFTER UPDATE OF billtype ON ss_sale
WHEN new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1
    WHERE billtype = old.billtype AND typeof(old.billtype) = 'integer';
    INSERT INTO xt_billcount(billtype, ss_sale) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_sale = ss_sale + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_delete AFTER DELETE ON ss_charge
WHEN typeof(old.billtype) = 'integer' BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1 WHERE billtype = old.billtype;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_update AFTER UPDATE OF billtype ON ss_charge
WHEN new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1
    WHERE billtype = old.billtype AND typeof(old.billtype) = 'integer';
    INSERT INTO xt_billcount(billtype, ss_charge) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_charge = ss_charge + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_delete AFTER DELETE ON ss_invoice
WHEN typeof(old.billtype) = 'integer' BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1 WHERE billtype = old.billtype;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_update AFTER UPDATE OF billtype ON ss_invoice
WHEN new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1
    WHERE billtype = old.billtype AND typeof(old.billtype) = 'integer';
    INSERT INTO xt_billcount(billtype, ss_invoice) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_invoice = ss_invoice + 1;
END;
DELETE FROM xt_billcount;
INSERT INTO xt_billcount(billtype)
SELECT billtype FROM ss_sale WHERE typeof(billtype) = 'integer'
UNION SELECT billtype FROM ss_charge WHERE typeof(billtype) = 'integer'
UNION SELECT billtype FROM ss_invoice WHERE typeof(billtype) = 'integer';
UPDATE xt_billcount SET
    ss_sale = (SELECT count(1) FROM ss_sale s WHERE s.billtype = xt_billcount.billtype),
    ss_charge = (SELECT count(1) FROM ss_charge s WHERE s.billtype = xt_billcount.billtype),
    ss_invoice = (SELECT count(1) FROM ss_invoice s WHERE s.billtype = xt_billcount.billtype);
