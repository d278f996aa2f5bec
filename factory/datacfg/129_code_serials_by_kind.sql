-- The serials of the stored codes of each bill kind, so that numbering under a rule of one kind
-- (receivables or payables, receipts or payments, invoices given or received) seeks within its own
-- kind's codes instead of passing the other kind's one by one (MakeBillCode, data/BillNumbering.h):
-- each code by its kind, then by its head (the code without the digits that end it, in NOCASE
-- order, as codes are compared), then by the number those digits make. Every rule of these tables
-- counts one kind, so the serial indexes of 128_code_serials.sql without the kind are no longer
-- read and are dropped; those of the tables whose rules count every row stay (dropping an index
-- drops its planner statistics). Built-in functions alone, so that any SQLite tool can still write
-- the tables.
CREATE INDEX IF NOT EXISTS idx_ss_sale_billtype_code_serial_nocase ON ss_sale (
    billtype,
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_ss_charge_billtype_code_serial_nocase ON ss_charge (
    billtype,
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_ss_invoice_billtype_code_serial_nocase ON ss_invoice (
    billtype,
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
DROP INDEX IF EXISTS idx_ss_sale_code_serial_nocase;
DROP INDEX IF EXISTS idx_ss_charge_code_serial_nocase;
DROP INDEX IF EXISTS idx_ss_invoice_code_serial_nocase;
