-- The stored codes by head and length, so that numbering reads the highest serial under a rule
-- in steps that do not grow with the count of a day's codes (MakeBillCode, data/BillNumbering.h):
-- each code by its bill kind (on the bill tables, whose rules count one kind each), its head (the
-- code without the digits that end it, in NOCASE order, as codes are compared), its length, then
-- the code itself. The codes of one head and one length end in the same count of digits, and
-- those of one head as written (one letter case) lie in the order of those digits, leading zeros
-- included: where every day's codes share one head (a prefix that ends in the date's digits), a
-- day's codes lie in one range whose top holds the day's highest serial. The index holds the code,
-- so no code is read from its table; it holds only the codes that end in a digit, since no other
-- code has a serial. It replaces the code serial indexes of 128_code_serials.sql
-- and 129_code_serials_by_kind.sql, which ordered a head's codes by the number their digits make
-- and so mixed codes of other lengths and letter cases into one range. Built-in functions alone,
-- so that any SQLite tool can still write the tables.
CREATE INDEX IF NOT EXISTS idx_ss_sale_billtype_code_length_nocase ON ss_sale (
    billtype, rtrim(billcode, '0123456789') COLLATE NOCASE, length(billcode), billcode)
    WHERE billcode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_ss_charge_billtype_code_length_nocase ON ss_charge (
    billtype, rtrim(billcode, '0123456789') COLLATE NOCASE, length(billcode), billcode)
    WHERE billcode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_ss_invoice_billtype_code_length_nocase ON ss_invoice (
    billtype, rtrim(billcode, '0123456789') COLLATE NOCASE, length(billcode), billcode)
    WHERE billcode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_ss_badact_code_length_nocase ON ss_badact (
    rtrim(billcode, '0123456789') COLLATE NOCASE, length(billcode), billcode)
    WHERE billcode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_aa_goods_code_length_nocase ON aa_goods (
    rtrim(tablecode, '0123456789') COLLATE NOCASE, length(tablecode), tablecode)
    WHERE tablecode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_aa_company_code_length_nocase ON aa_company (
    rtrim(tablecode, '0123456789') COLLATE NOCASE, length(tablecode), tablecode)
    WHERE tablecode GLOB '*[0-9]';
CREATE INDEX IF NOT EXISTS idx_aa_staff_code_length_nocase ON aa_staff (
    rtrim(tablecode, '0123456789') COLLATE NOCASE, length(tablecode), tablecode)
    WHERE tablecode GLOB '*[0-9]';
DROP INDEX IF EXISTS idx_ss_sale_billtype_code_serial_nocase;
DROP INDEX IF EXISTS idx_ss_charge_billtype_code_serial_nocase;
DROP INDEX IF EXISTS idx_ss_invoice_billtype_code_serial_nocase;
DROP INDEX IF EXISTS idx_ss_badact_code_serial_nocase;
DROP INDEX IF EXISTS idx_aa_goods_code_serial_nocase;
DROP INDEX IF EXISTS idx_aa_company_code_serial_nocase;
DROP INDEX IF EXISTS idx_aa_staff_code_serial_nocase;
