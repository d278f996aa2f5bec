-- The row a REPLACE removes, taken out as a delete would take it (data version 18). An `INSERT
-- OR REPLACE` (or `REPLACE`) at a key that holds a row deletes that row without firing its
-- delete triggers, unless the writer's connection turned recursive triggers on, which no setting
-- of the file can do for every writer. Left so, the side counts (140_bill_counts.sql) would go on
-- counting the removed bill, the bill-number indexes (120_bill_code_search.sql) would keep its
-- number beside the new one's under the same key, which leaves them malformed, and the new row
-- could carry the row version a window read of the old one (170_row_versions.sql), so that the
-- window's save would write over what the REPLACE wrote. Whether an insert removes a row is known
-- only once it is done (an `INSERT OR IGNORE` or an upsert meeting the row removes nothing), so
-- the row at the key is noted before each insert (xt_replacedrow, one row a table, noted afresh
-- by every insert, and by every move of a key: 178_moved_keys.sql) and taken out after the insert
-- only where the new row took that key: the new row's version is raised above the old one's
-- here, and a bill leaves its side's count and its number's index in the triggers that then
-- count and index the new row (178_moved_keys.sql, since the index must lose the old number
-- before it takes the new one; the insert triggers of 120 and 140, which counted and indexed the
-- new row alone, are dropped here, and retired/ keeps their text for the restore). Built-in
-- functions alone, so that any SQLite tool can still write the tables. Run again on a data file
-- that has them, the script changes nothing.
CREATE TABLE IF NOT EXISTS xt_replacedrow (
    tablename       TEXT PRIMARY KEY,           -- a table whose rows are counted or versioned
    rowkey          INTEGER NOT NULL,           -- the key of its row at the key being inserted
    version         INTEGER DEFAULT NULL,       -- that row's version (rowver)
    billtype        DEFAULT NULL,               -- a bill's side and number
    billcode        DEFAULT NULL
);
CREATE TRIGGER IF NOT EXISTS aa_company_rowver_replace_note BEFORE INSERT ON aa_company BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_company';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_company', companyid, rowver FROM aa_company
    WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_company_rowver_on_replace AFTER INSERT ON aa_company
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_company'
    AND rowkey = new.companyid) BEGIN
    UPDATE aa_company SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_company' AND rowkey = new.companyid))
    WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver_replace_note BEFORE INSERT ON aa_companytype
BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_companytype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_companytype', companytypeid, rowver FROM aa_companytype
    WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver_on_replace AFTER INSERT ON aa_companytype
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_companytype'
    AND rowkey = new.companytypeid) BEGIN
    UPDATE aa_companytype SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_companytype' AND rowkey = new.companytypeid))
    WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver_replace_note BEFORE INSERT ON aa_goods BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_goods';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_goods', goodsid, rowver FROM aa_goods
    WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver_on_replace AFTER INSERT ON aa_goods
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_goods'
    AND rowkey = new.goodsid) BEGIN
    UPDATE aa_goods SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_goods' AND rowkey = new.goodsid))
    WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver_replace_note BEFORE INSERT ON aa_goodstype BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_goodstype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_goodstype', goodstypeid, rowver FROM aa_goodstype
    WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver_on_replace AFTER INSERT ON aa_goodstype
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_goodstype'
    AND rowkey = new.goodstypeid) BEGIN
    UPDATE aa_goodstype SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_goodstype' AND rowkey = new.goodstypeid))
    WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver_replace_note BEFORE INSERT ON aa_staff BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_staff';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_staff', staffid, rowver FROM aa_staff
    WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver_on_replace AFTER INSERT ON aa_staff
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_staff'
    AND rowkey = new.staffid) BEGIN
    UPDATE aa_staff SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_staff' AND rowkey = new.staffid))
    WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver_replace_note BEFORE INSERT ON aa_department BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_department';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_department', departmentid, rowver FROM aa_department
    WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver_on_replace AFTER INSERT ON aa_department
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_department'
    AND rowkey = new.departmentid) BEGIN
    UPDATE aa_department SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_department' AND rowkey = new.departmentid))
    WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver_replace_note BEFORE INSERT ON aa_unit BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_unit';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_unit', unitid, rowver FROM aa_unit
    WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver_on_replace AFTER INSERT ON aa_unit
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_unit'
    AND rowkey = new.unitid) BEGIN
    UPDATE aa_unit SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_unit' AND rowkey = new.unitid))
    WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver_replace_note BEFORE INSERT ON aa_chargeitem BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargeitem';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargeitem', chargeitemid, rowver FROM aa_chargeitem
    WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver_on_replace AFTER INSERT ON aa_chargeitem
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_chargeitem'
    AND rowkey = new.chargeitemid) BEGIN
    UPDATE aa_chargeitem SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_chargeitem' AND rowkey = new.chargeitemid))
    WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver_replace_note BEFORE INSERT ON aa_chargetype BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargetype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargetype', chargetypeid, rowver FROM aa_chargetype
    WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver_on_replace AFTER INSERT ON aa_chargetype
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_chargetype'
    AND rowkey = new.chargetypeid) BEGIN
    UPDATE aa_chargetype SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_chargetype' AND rowkey = new.chargetypeid))
    WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver_replace_note BEFORE INSERT ON aa_chargeaccount
BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargeaccount';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargeaccount', chargeaccountid, rowver FROM aa_chargeaccount
    WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver_on_replace AFTER INSERT ON aa_chargeaccount
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_chargeaccount'
    AND rowkey = new.chargeaccountid) BEGIN
    UPDATE aa_chargeaccount SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_chargeaccount' AND rowkey = new.chargeaccountid))
    WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver_replace_note BEFORE INSERT ON aa_invoicetype
BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_invoicetype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_invoicetype', invoicetypeid, rowver FROM aa_invoicetype
    WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver_on_replace AFTER INSERT ON aa_invoicetype
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_invoicetype'
    AND rowkey = new.invoicetypeid) BEGIN
    UPDATE aa_invoicetype SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_invoicetype' AND rowkey = new.invoicetypeid))
    WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver_replace_note BEFORE INSERT ON aa_remark BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_remark';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_remark', remarkid, rowver FROM aa_remark
    WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver_on_replace AFTER INSERT ON aa_remark
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_remark'
    AND rowkey = new.remarkid) BEGIN
    UPDATE aa_remark SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_remark' AND rowkey = new.remarkid))
    WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver_replace_note BEFORE INSERT ON aa_badcause BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_badcause';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_badcause', badcauseid, rowver FROM aa_badcause
    WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver_on_replace AFTER INSERT ON aa_badcause
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'aa_badcause'
    AND rowkey = new.badcauseid) BEGIN
    UPDATE aa_badcause SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'aa_badcause' AND rowkey = new.badcauseid))
    WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver_replace_note BEFORE INSERT ON ss_sale BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_sale';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_sale', saleid, rowver, billtype, billcode FROM ss_sale
    WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver_on_replace AFTER INSERT ON ss_sale
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'ss_sale'
    AND rowkey = new.saleid) BEGIN
    UPDATE ss_sale SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'ss_sale' AND rowkey = new.saleid))
    WHERE saleid = new.saleid;
END;
DROP TRIGGER IF EXISTS ss_sale_billcount_insert;
DROP TRIGGER IF EXISTS ss_sale_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver_replace_note BEFORE INSERT ON ss_charge BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_charge';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_charge', chargeid, rowver, billtype, billcode FROM ss_charge
    WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver_on_replace AFTER INSERT ON ss_charge
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'ss_charge'
    AND rowkey = new.chargeid) BEGIN
    UPDATE ss_charge SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'ss_charge' AND rowkey = new.chargeid))
    WHERE chargeid = new.chargeid;
END;
DROP TRIGGER IF EXISTS ss_charge_billcount_insert;
DROP TRIGGER IF EXISTS ss_charge_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver_replace_note BEFORE INSERT ON ss_invoice BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_invoice';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_invoice', invoiceid, rowver, billtype, billcode FROM ss_invoice
    WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver_on_replace AFTER INSERT ON ss_invoice
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'ss_invoice'
    AND rowkey = new.invoiceid) BEGIN
    UPDATE ss_invoice SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid))
    WHERE invoiceid = new.invoiceid;
END;
DROP TRIGGER IF EXISTS ss_invoice_billcount_insert;
DROP TRIGGER IF EXISTS ss_invoice_code_search_insert;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver_replace_note BEFORE INSERT ON ss_badact BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_badact';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'ss_badact', badactid, rowver FROM ss_badact
    WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver_on_replace AFTER INSERT ON ss_badact
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'ss_badact'
    AND rowkey = new.badactid) BEGIN
    UPDATE ss_badact SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'ss_badact' AND rowkey = new.badactid))
    WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver_replace_note BEFORE INSERT ON xt_accountset BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_accountset';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'xt_accountset', accountsetid, rowver FROM xt_accountset
    WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver_on_replace AFTER INSERT ON xt_accountset
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'xt_accountset'
    AND rowkey = new.accountsetid) BEGIN
    UPDATE xt_accountset SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'xt_accountset' AND rowkey = new.accountsetid))
    WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver_replace_note BEFORE INSERT ON xt_billconfig BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_billconfig';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'xt_billconfig', billconfigid, rowver FROM xt_billconfig
    WHERE billconfigid = new.billconfigid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver_on_replace AFTER INSERT ON xt_billconfig
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'xt_billconfig'
    AND rowkey = new.billconfigid) BEGIN
    UPDATE xt_billconfig SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'xt_billconfig' AND rowkey = new.billconfigid))
    WHERE billconfigid = new.billconfigid;
END;
CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_replace_note BEFORE INSERT ON pr_printcfg BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'pr_printcfg';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'pr_printcfg', printcfgid, rowver FROM pr_printcfg
    WHERE printcfgid = new.printcfgid;
END;
CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_on_replace AFTER INSERT ON pr_printcfg
WHEN EXISTS (SELECT 1 FROM xt_replacedrow WHERE tablename = 'pr_printcfg'
    AND rowkey = new.printcfgid) BEGIN
    UPDATE pr_printcfg SET rowver = 1 + max(new.rowver, (SELECT ifnull(version, 0)
        FROM xt_replacedrow WHERE tablename = 'pr_printcfg' AND rowkey = new.printcfgid))
    WHERE printcfgid = new.printcfgid;
END;
