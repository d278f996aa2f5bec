-- The serials of the stored codes, so that numbering reads the highest serial of today's prefix
-- from an index instead of every code the day has made (MakeBillCode, data/BillNumbering.h): each
-- code by its head, the code without the digits that end it (in NOCASE order, as codes are
-- compared), then by the number those digits make. A code of today's prefix whose rest is all
-- digits has the prefix as its head, and its serial is that number, so the highest is the last
-- entry under the prefix. Built-in functions alone, so that any SQLite tool can still write the
-- tables.
CREATE INDEX IF NOT EXISTS idx_ss_sale_code_serial_nocase ON ss_sale (
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_ss_charge_code_serial_nocase ON ss_charge (
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_ss_invoice_code_serial_nocase ON ss_invoice (
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_ss_badact_code_serial_nocase ON ss_badact (
    rtrim(billcode, '0123456789') COLLATE NOCASE,
    CAST(substr(billcode, length(rtrim(billcode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_aa_goods_code_serial_nocase ON aa_goods (
    rtrim(tablecode, '0123456789') COLLATE NOCASE,
    CAST(substr(tablecode, length(rtrim(tablecode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_aa_company_code_serial_nocase ON aa_company (
    rtrim(tablecode, '0123456789') COLLATE NOCASE,
    CAST(substr(tablecode, length(rtrim(tablecode, '0123456789')) + 1) AS INTEGER));
CREATE INDEX IF NOT EXISTS idx_aa_staff_code_serial_nocase ON aa_staff (
    rtrim(tablecode, '0123456789') COLLATE NOCASE,
    CAST(substr(tablecode, length(rtrim(tablecode, '0123456789')) + 1) AS INTEGER));
