-- Retired: the insert triggers of the bill counts (140_bill_counts.sql) and of the bill-number
-- indexes (120_bill_code_search.sql) as data versions 6 to 17 made them; version 18 puts
-- triggers that also take out the bill a REPLACE removes in their place (176_replaced_rows.sql). Never run on a data file; the restore reads it so that a backup made
-- before version 18, which carries them, is still taken as the program's own.
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_insert AFTER INSERT ON ss_sale
WHEN typeof(new.billtype) = 'integer' BEGIN
    INSERT INTO xt_billcount(billtype, ss_sale) VALUES (new.billtype, 1)
    ON CONFLICT(billtype) DO UPDATE SET ss_sale = ss_sale + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_insert AFTER INSERT ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_insert AFTER INSERT ON ss_charge
WHEN typeof(new.billtype) = 'integer' BEGIN
    INSERT INTO xt_billcount(billtype, ss_charge) VALUES (new.billtype, 1)
    ON CONFLICT(billtype) DO UPDATE SET ss_charge = ss_charge + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_insert AFTER INSERT ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_insert AFTER INSERT ON ss_invoice
WHEN typeof(new.billtype) = 'integer' BEGIN
    INSERT INTO xt_billcount(billtype, ss_invoice) VALUES (new.billtype, 1)
    ON CONFLICT(billtype) DO UPDATE SET ss_invoice = ss_invoice + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_insert AFTER INSERT ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;
