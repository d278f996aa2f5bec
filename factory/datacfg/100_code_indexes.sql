-- Indexes of the tests that compare a code or a name ignoring letter case ("col=? COLLATE
-- NOCASE"): the duplicate and taken-code tests of every record and bill save, the category
-- code tests, the import's look-ups of products, partners and categories by code or name, and
-- the numbering's search for today's prefix. An index in NOCASE order holds every spelling of a
-- code side by side, so such a test reads only the entries equal to its value; an index in
-- byte order cannot answer it, since the lower-case spellings sort after every upper-case code.
-- The byte-order indexes stay for the statements that compare exactly and sort.

-- Trading partners: code and name.
CREATE INDEX IF NOT EXISTS idx_aa_company_tablecode_nocase ON aa_company (tablecode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_company_name_nocase ON aa_company (name COLLATE NOCASE);
-- Products: code and name (a bill line's product is found by either).
CREATE INDEX IF NOT EXISTS idx_aa_goods_tablecode_nocase ON aa_goods (tablecode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_goods_name_nocase ON aa_goods (name COLLATE NOCASE);
-- Staff: number.
CREATE INDEX IF NOT EXISTS idx_aa_staff_tablecode_nocase ON aa_staff (tablecode COLLATE NOCASE);
-- Categories of partners and products: code and name.
CREATE INDEX IF NOT EXISTS idx_aa_companytype_tablecode_nocase ON aa_companytype (tablecode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_companytype_name_nocase ON aa_companytype (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_goodstype_tablecode_nocase ON aa_goodstype (tablecode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_goodstype_name_nocase ON aa_goodstype (name COLLATE NOCASE);
-- Departments and the system dictionaries: names (the remark lists' test names its list too).
CREATE INDEX IF NOT EXISTS idx_aa_department_name_nocase ON aa_department (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_unit_name_nocase ON aa_unit (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_chargeitem_name_nocase ON aa_chargeitem (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_chargetype_name_nocase ON aa_chargetype (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_chargeaccount_name_nocase ON aa_chargeaccount (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_invoicetype_name_nocase ON aa_invoicetype (name COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_aa_remark_name_nocase ON aa_remark (name COLLATE NOCASE, typeflag);
CREATE INDEX IF NOT EXISTS idx_aa_badcause_name_nocase ON aa_badcause (name COLLATE NOCASE);
-- Bills: codes (a typed code that another bill holds; the numbering's prefix range).
CREATE INDEX IF NOT EXISTS idx_ss_sale_billcode_nocase ON ss_sale (billcode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_ss_charge_billcode_nocase ON ss_charge (billcode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_billcode_nocase ON ss_invoice (billcode COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS idx_ss_badact_billcode_nocase ON ss_badact (billcode COLLATE NOCASE);
