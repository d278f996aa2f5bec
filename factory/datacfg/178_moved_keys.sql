-- The row an `UPDATE OR REPLACE` that moves a key onto another row removes, taken out as the row
-- a REPLACE removes is (176_replaced_rows.sql), and either of them taken out once whether or not
-- the writer turned recursive triggers on (data version 22). A key moved onto a key that holds
-- a row deletes that row without its delete triggers, as an `INSERT OR REPLACE` does, unless the
-- writer's connection turned recursive triggers on: left so, the side counts would go on
-- counting the removed bill, the bill-number index would keep its number beside the moved
-- bill's under the same key (which leaves the index malformed), the partner's kept sums would
-- still hold its open amount, and the moved row would carry one above its own version, which
-- may be the version a window read of the removed row, so that window's save would write over
-- it. So the row at the key a move writes to is noted before the move in xt_replacedrow, as the
-- row at an insert's key is, and its partner lets go of its kept sums as before a REPLACE
-- (166_partner_bill_replaces.sql); after the move, only where the key changed, the bill leaves
-- its side's count, and its number's index in the trigger that then indexes the moved bill's
-- number, since the index must lose the old number before it takes the new one. Where the
-- writer turned recursive triggers on, SQLite fires the removed row's delete triggers, which
-- take it out of the counts and indexes themselves and mark the note (`takenout`,
-- 177_replaced_rows_taken_out.sql), so the triggers after the insert or the move leave it.
-- Built-in functions alone, so that any SQLite tool can still write the tables. The triggers
-- these take the place of keep their text in retired/; run again on a data file that has them,
-- the script changes nothing.
DROP TRIGGER IF EXISTS aa_company_rowver_on_change;
DROP TRIGGER IF EXISTS aa_companytype_rowver_on_change;
DROP TRIGGER IF EXISTS aa_goods_rowver_on_change;
DROP TRIGGER IF EXISTS aa_goodstype_rowver_on_change;
DROP TRIGGER IF EXISTS aa_staff_rowver_on_change;
DROP TRIGGER IF EXISTS aa_department_rowver_on_change;
DROP TRIGGER IF EXISTS aa_unit_rowver_on_change;
DROP TRIGGER IF EXISTS aa_chargeitem_rowver_on_change;
DROP TRIGGER IF EXISTS aa_chargetype_rowver_on_change;
DROP TRIGGER IF EXISTS aa_chargeaccount_rowver_on_change;
DROP TRIGGER IF EXISTS aa_invoicetype_rowver_on_change;
DROP TRIGGER IF EXISTS aa_remark_rowver_on_change;
DROP TRIGGER IF EXISTS aa_badcause_rowver_on_change;
DROP TRIGGER IF EXISTS ss_sale_rowver_on_change;
DROP TRIGGER IF EXISTS ss_charge_rowver_on_change;
DROP TRIGGER IF EXISTS ss_invoice_rowver_on_change;
DROP TRIGGER IF EXISTS ss_badact_rowver_on_change;
DROP TRIGGER IF EXISTS xt_accountset_rowver_on_change;
DROP TRIGGER IF EXISTS xt_billconfig_rowver_on_change;
DROP TRIGGER IF EXISTS pr_printcfg_rowver_on_change;
DROP TRIGGER IF EXISTS ss_sale_code_search_update;
DROP TRIGGER IF EXISTS ss_sale_billcount_add;
DROP TRIGGER IF EXISTS ss_sale_code_search_add;
DROP TRIGGER IF EXISTS ss_charge_code_search_update;
DROP TRIGGER IF EXISTS ss_charge_billcount_add;
DROP TRIGGER IF EXISTS ss_charge_code_search_add;
DROP TRIGGER IF EXISTS ss_invoice_code_search_update;
DROP TRIGGER IF EXISTS ss_invoice_billcount_add;
DROP TRIGGER IF EXISTS ss_invoice_code_search_add;

-- The row at the key a move writes to, noted before the move for the triggers after it; a move
-- to a free key notes none.
CREATE TRIGGER IF NOT EXISTS aa_company_rowver_move_note BEFORE UPDATE OF companyid
ON aa_company WHEN new.companyid IS NOT old.companyid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_company';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_company', companyid, rowver FROM aa_company
    WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver_move_note BEFORE UPDATE OF companytypeid
ON aa_companytype WHEN new.companytypeid IS NOT old.companytypeid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_companytype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_companytype', companytypeid, rowver FROM aa_companytype
    WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver_move_note BEFORE UPDATE OF goodsid
ON aa_goods WHEN new.goodsid IS NOT old.goodsid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_goods';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_goods', goodsid, rowver FROM aa_goods
    WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver_move_note BEFORE UPDATE OF goodstypeid
ON aa_goodstype WHEN new.goodstypeid IS NOT old.goodstypeid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_goodstype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_goodstype', goodstypeid, rowver FROM aa_goodstype
    WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver_move_note BEFORE UPDATE OF staffid
ON aa_staff WHEN new.staffid IS NOT old.staffid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_staff';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_staff', staffid, rowver FROM aa_staff
    WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver_move_note BEFORE UPDATE OF departmentid
ON aa_department WHEN new.departmentid IS NOT old.departmentid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_department';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_department', departmentid, rowver FROM aa_department
    WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver_move_note BEFORE UPDATE OF unitid
ON aa_unit WHEN new.unitid IS NOT old.unitid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_unit';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_unit', unitid, rowver FROM aa_unit
    WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver_move_note BEFORE UPDATE OF chargeitemid
ON aa_chargeitem WHEN new.chargeitemid IS NOT old.chargeitemid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargeitem';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargeitem', chargeitemid, rowver FROM aa_chargeitem
    WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver_move_note BEFORE UPDATE OF chargetypeid
ON aa_chargetype WHEN new.chargetypeid IS NOT old.chargetypeid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargetype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargetype', chargetypeid, rowver FROM aa_chargetype
    WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver_move_note BEFORE UPDATE OF chargeaccountid
ON aa_chargeaccount WHEN new.chargeaccountid IS NOT old.chargeaccountid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_chargeaccount';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_chargeaccount', chargeaccountid, rowver FROM aa_chargeaccount
    WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver_move_note BEFORE UPDATE OF invoicetypeid
ON aa_invoicetype WHEN new.invoicetypeid IS NOT old.invoicetypeid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_invoicetype';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_invoicetype', invoicetypeid, rowver FROM aa_invoicetype
    WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver_move_note BEFORE UPDATE OF remarkid
ON aa_remark WHEN new.remarkid IS NOT old.remarkid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_remark';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_remark', remarkid, rowver FROM aa_remark
    WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver_move_note BEFORE UPDATE OF badcauseid
ON aa_badcause WHEN new.badcauseid IS NOT old.badcauseid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'aa_badcause';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'aa_badcause', badcauseid, rowver FROM aa_badcause
    WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver_move_note BEFORE UPDATE OF saleid
ON ss_sale WHEN new.saleid IS NOT old.saleid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_sale';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_sale', saleid, rowver, billtype, billcode FROM ss_sale
    WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver_move_note BEFORE UPDATE OF chargeid
ON ss_charge WHEN new.chargeid IS NOT old.chargeid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_charge';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_charge', chargeid, rowver, billtype, billcode FROM ss_charge
    WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver_move_note BEFORE UPDATE OF invoiceid
ON ss_invoice WHEN new.invoiceid IS NOT old.invoiceid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_invoice';
    INSERT INTO xt_replacedrow(tablename, rowkey, version, billtype, billcode)
    SELECT 'ss_invoice', invoiceid, rowver, billtype, billcode FROM ss_invoice
    WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver_move_note BEFORE UPDATE OF badactid
ON ss_badact WHEN new.badactid IS NOT old.badactid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'ss_badact';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'ss_badact', badactid, rowver FROM ss_badact
    WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver_move_note BEFORE UPDATE OF accountsetid
ON xt_accountset WHEN new.accountsetid IS NOT old.accountsetid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_accountset';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'xt_accountset', accountsetid, rowver FROM xt_accountset
    WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver_move_note BEFORE UPDATE OF billconfigid
ON xt_billconfig WHEN new.billconfigid IS NOT old.billconfigid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'xt_billconfig';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'xt_billconfig', billconfigid, rowver FROM xt_billconfig
    WHERE billconfigid = new.billconfigid;
END;
CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_move_note BEFORE UPDATE OF printcfgid
ON pr_printcfg WHEN new.printcfgid IS NOT old.printcfgid BEGIN
    DELETE FROM xt_replacedrow WHERE tablename = 'pr_printcfg';
    INSERT INTO xt_replacedrow(tablename, rowkey, version)
    SELECT 'pr_printcfg', printcfgid, rowver FROM pr_printcfg
    WHERE printcfgid = new.printcfgid;
END;

-- Row versions raised only by what changes, for every writer but the save engine, which raises
-- them in its own statements (void, un-void, settlement re-sums, write-offs, postings, imports,
-- 刷新助记码, repairs, initialisations): only a row whose counted columns were given a value
-- other than the one stored is raised, by one, so a bulk write that assigns every row (刷新助记码
-- writes `namecode` to each) leaves the rows whose values stay as they were, and a window open on
-- such a record still saves. Columns no window edits do not count: a partner's open totals, a
-- bill's print count, an operator's password and personal settings. A value is the same when
-- SQLite's IS holds (NULL is NULL, 1 is 1.0; a text is never a number). A move onto another
-- row's key raises the moved row above that row's version too, whatever version the writer gave
-- it. Each table raises its versions in one trigger, so that no order among triggers of one kind
-- can lower what another raised.
CREATE TRIGGER IF NOT EXISTS aa_company_rowver_on_update AFTER UPDATE OF companyid, name, namecode,
    tablecode, phone, linkman, companytypeid, wxcode, adr, zip, bank_name, bank_no, bank_name_d1,
    bank_no_d1, bank_name_d2, bank_no_d2, bank_name_d3, bank_no_d3, bank_name_d4, bank_no_d4,
    tax_no, act_s_days, act_f_days, s_disc, ywy_name, department_name, url, e_mail, qq, remark,
    khflag, csflag, useflag, startdate, updatetime, updateop ON aa_company
WHEN new.rowver IS old.rowver AND (new.companyid, new.name, new.namecode, new.tablecode, new.phone,
    new.linkman, new.companytypeid, new.wxcode, new.adr, new.zip, new.bank_name, new.bank_no,
    new.bank_name_d1, new.bank_no_d1, new.bank_name_d2, new.bank_no_d2, new.bank_name_d3,
    new.bank_no_d3, new.bank_name_d4, new.bank_no_d4, new.tax_no, new.act_s_days, new.act_f_days,
    new.s_disc, new.ywy_name, new.department_name, new.url, new.e_mail, new.qq, new.remark,
    new.khflag, new.csflag, new.useflag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.companyid, old.name, old.namecode, old.tablecode, old.phone, old.linkman,
    old.companytypeid, old.wxcode, old.adr, old.zip, old.bank_name, old.bank_no, old.bank_name_d1,
    old.bank_no_d1, old.bank_name_d2, old.bank_no_d2, old.bank_name_d3, old.bank_no_d3,
    old.bank_name_d4, old.bank_no_d4, old.tax_no, old.act_s_days, old.act_f_days, old.s_disc,
    old.ywy_name, old.department_name, old.url, old.e_mail, old.qq, old.remark, old.khflag,
    old.csflag, old.useflag, old.startdate, old.updatetime, old.updateop)
    OR new.companyid IS NOT old.companyid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_company' AND rowkey = new.companyid) BEGIN
    UPDATE aa_company SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_company' AND rowkey = new.companyid
        AND new.companyid IS NOT old.companyid), new.rowver))
    WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver_on_update AFTER UPDATE OF companytypeid, name,
    namecode, parentid, tablecode, levelcode ON aa_companytype
WHEN new.rowver IS old.rowver AND (new.companytypeid, new.name, new.namecode, new.parentid,
    new.tablecode, new.levelcode)
    IS NOT (old.companytypeid, old.name, old.namecode, old.parentid, old.tablecode,
    old.levelcode)
    OR new.companytypeid IS NOT old.companytypeid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_companytype' AND rowkey = new.companytypeid) BEGIN
    UPDATE aa_companytype SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_companytype' AND rowkey = new.companytypeid
        AND new.companytypeid IS NOT old.companytypeid), new.rowver))
    WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver_on_update AFTER UPDATE OF goodsid, name, namecode,
    tablecode, goodsmodal, goodstypeid, unit_name, pprice, sprice, barcode, suserdef1, suserdef2,
    suserdef3, suserdef4, suserdef5, suserdef6, remark, useflag, startdate, updatetime,
    updateop ON aa_goods
WHEN new.rowver IS old.rowver AND (new.goodsid, new.name, new.namecode, new.tablecode,
    new.goodsmodal, new.goodstypeid, new.unit_name, new.pprice, new.sprice, new.barcode,
    new.suserdef1, new.suserdef2, new.suserdef3, new.suserdef4, new.suserdef5, new.suserdef6,
    new.remark, new.useflag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.goodsid, old.name, old.namecode, old.tablecode, old.goodsmodal, old.goodstypeid,
    old.unit_name, old.pprice, old.sprice, old.barcode, old.suserdef1, old.suserdef2, old.suserdef3,
    old.suserdef4, old.suserdef5, old.suserdef6, old.remark, old.useflag, old.startdate,
    old.updatetime, old.updateop)
    OR new.goodsid IS NOT old.goodsid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_goods' AND rowkey = new.goodsid) BEGIN
    UPDATE aa_goods SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_goods' AND rowkey = new.goodsid
        AND new.goodsid IS NOT old.goodsid), new.rowver))
    WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver_on_update AFTER UPDATE OF goodstypeid, name,
    namecode, parentid, tablecode, levelcode ON aa_goodstype
WHEN new.rowver IS old.rowver AND (new.goodstypeid, new.name, new.namecode, new.parentid,
    new.tablecode, new.levelcode)
    IS NOT (old.goodstypeid, old.name, old.namecode, old.parentid, old.tablecode,
    old.levelcode)
    OR new.goodstypeid IS NOT old.goodstypeid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_goodstype' AND rowkey = new.goodstypeid) BEGIN
    UPDATE aa_goodstype SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_goodstype' AND rowkey = new.goodstypeid
        AND new.goodstypeid IS NOT old.goodstypeid), new.rowver))
    WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver_on_update AFTER UPDATE OF staffid, name, namecode,
    tablecode, phone, birthday, sex, place, education, professional, school, job, department_name,
    entrydate, leavedate, idcard, zip, adr, wxcode, e_mail, qq, remark, useflag, loginflag, zg_flag,
    kj_flag, jbr_flag, ywy_flag, gly_flag, startdate, updatetime, updateop ON aa_staff
WHEN new.rowver IS old.rowver AND (new.staffid, new.name, new.namecode, new.tablecode, new.phone,
    new.birthday, new.sex, new.place, new.education, new.professional, new.school, new.job,
    new.department_name, new.entrydate, new.leavedate, new.idcard, new.zip, new.adr, new.wxcode,
    new.e_mail, new.qq, new.remark, new.useflag, new.loginflag, new.zg_flag, new.kj_flag,
    new.jbr_flag, new.ywy_flag, new.gly_flag, new.startdate, new.updatetime, new.updateop)
    IS NOT (old.staffid, old.name, old.namecode, old.tablecode, old.phone, old.birthday, old.sex,
    old.place, old.education, old.professional, old.school, old.job, old.department_name,
    old.entrydate, old.leavedate, old.idcard, old.zip, old.adr, old.wxcode, old.e_mail, old.qq,
    old.remark, old.useflag, old.loginflag, old.zg_flag, old.kj_flag, old.jbr_flag, old.ywy_flag,
    old.gly_flag, old.startdate, old.updatetime, old.updateop)
    OR new.staffid IS NOT old.staffid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_staff' AND rowkey = new.staffid) BEGIN
    UPDATE aa_staff SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_staff' AND rowkey = new.staffid
        AND new.staffid IS NOT old.staffid), new.rowver))
    WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver_on_update AFTER UPDATE OF departmentid, name,
    namecode, controller, billmark, remark, useflag ON aa_department
WHEN new.rowver IS old.rowver AND (new.departmentid, new.name, new.namecode, new.controller,
    new.billmark, new.remark, new.useflag)
    IS NOT (old.departmentid, old.name, old.namecode, old.controller, old.billmark, old.remark,
    old.useflag)
    OR new.departmentid IS NOT old.departmentid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_department' AND rowkey = new.departmentid) BEGIN
    UPDATE aa_department SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_department' AND rowkey = new.departmentid
        AND new.departmentid IS NOT old.departmentid), new.rowver))
    WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver_on_update AFTER UPDATE OF unitid, name, namecode,
    defaultflag, useflag ON aa_unit
WHEN new.rowver IS old.rowver AND (new.unitid, new.name, new.namecode, new.defaultflag, new.useflag)
    IS NOT (old.unitid, old.name, old.namecode, old.defaultflag, old.useflag)
    OR new.unitid IS NOT old.unitid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_unit' AND rowkey = new.unitid) BEGIN
    UPDATE aa_unit SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_unit' AND rowkey = new.unitid
        AND new.unitid IS NOT old.unitid), new.rowver))
    WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver_on_update AFTER UPDATE OF chargeitemid, name,
    namecode, defaultflag, useflag ON aa_chargeitem
WHEN new.rowver IS old.rowver AND (new.chargeitemid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.chargeitemid, old.name, old.namecode, old.defaultflag, old.useflag)
    OR new.chargeitemid IS NOT old.chargeitemid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_chargeitem' AND rowkey = new.chargeitemid) BEGIN
    UPDATE aa_chargeitem SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_chargeitem' AND rowkey = new.chargeitemid
        AND new.chargeitemid IS NOT old.chargeitemid), new.rowver))
    WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver_on_update AFTER UPDATE OF chargetypeid, name,
    namecode, defaultflag, useflag ON aa_chargetype
WHEN new.rowver IS old.rowver AND (new.chargetypeid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.chargetypeid, old.name, old.namecode, old.defaultflag, old.useflag)
    OR new.chargetypeid IS NOT old.chargetypeid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_chargetype' AND rowkey = new.chargetypeid) BEGIN
    UPDATE aa_chargetype SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_chargetype' AND rowkey = new.chargetypeid
        AND new.chargetypeid IS NOT old.chargetypeid), new.rowver))
    WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver_on_update AFTER UPDATE OF chargeaccountid,
    name, namecode, defaultflag, useflag, qc_amt ON aa_chargeaccount
WHEN new.rowver IS old.rowver AND (new.chargeaccountid, new.name, new.namecode, new.defaultflag,
    new.useflag, new.qc_amt)
    IS NOT (old.chargeaccountid, old.name, old.namecode, old.defaultflag, old.useflag,
    old.qc_amt)
    OR new.chargeaccountid IS NOT old.chargeaccountid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_chargeaccount' AND rowkey = new.chargeaccountid) BEGIN
    UPDATE aa_chargeaccount SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_chargeaccount' AND rowkey = new.chargeaccountid
        AND new.chargeaccountid IS NOT old.chargeaccountid), new.rowver))
    WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver_on_update AFTER UPDATE OF invoicetypeid, name,
    namecode, defaultflag, useflag ON aa_invoicetype
WHEN new.rowver IS old.rowver AND (new.invoicetypeid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.invoicetypeid, old.name, old.namecode, old.defaultflag, old.useflag)
    OR new.invoicetypeid IS NOT old.invoicetypeid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_invoicetype' AND rowkey = new.invoicetypeid) BEGIN
    UPDATE aa_invoicetype SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_invoicetype' AND rowkey = new.invoicetypeid
        AND new.invoicetypeid IS NOT old.invoicetypeid), new.rowver))
    WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver_on_update AFTER UPDATE OF remarkid, name, namecode,
    typeflag, defaultflag, useflag ON aa_remark
WHEN new.rowver IS old.rowver AND (new.remarkid, new.name, new.namecode, new.typeflag,
    new.defaultflag, new.useflag)
    IS NOT (old.remarkid, old.name, old.namecode, old.typeflag, old.defaultflag, old.useflag)
    OR new.remarkid IS NOT old.remarkid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_remark' AND rowkey = new.remarkid) BEGIN
    UPDATE aa_remark SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_remark' AND rowkey = new.remarkid
        AND new.remarkid IS NOT old.remarkid), new.rowver))
    WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver_on_update AFTER UPDATE OF badcauseid, name,
    namecode, defaultflag, useflag ON aa_badcause
WHEN new.rowver IS old.rowver AND (new.badcauseid, new.name, new.namecode, new.defaultflag,
    new.useflag)
    IS NOT (old.badcauseid, old.name, old.namecode, old.defaultflag, old.useflag)
    OR new.badcauseid IS NOT old.badcauseid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'aa_badcause' AND rowkey = new.badcauseid) BEGIN
    UPDATE aa_badcause SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'aa_badcause' AND rowkey = new.badcauseid
        AND new.badcauseid IS NOT old.badcauseid), new.rowver))
    WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver_on_update AFTER UPDATE OF saleid, billcode, billsource,
    billdate, op_name, billtype, billstate, btax, company_name, companyid, ywxm_name, actdate,
    limitdate, zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_qty, t_amt, cnamt,
    j_y_amt, j_w_amt, p_t_amt, p_y_amt, p_w_amt, x_y_amt, l_t_qty, l_t_amt, a_t_qty, a_t_amt,
    z_t_amt, o_t_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name,
    zfdate ON ss_sale
WHEN new.rowver IS old.rowver AND (new.saleid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.btax, new.company_name, new.companyid,
    new.ywxm_name, new.actdate, new.limitdate, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.m_remark, new.t_qty, new.t_amt, new.cnamt, new.j_y_amt, new.j_w_amt,
    new.p_t_amt, new.p_y_amt, new.p_w_amt, new.x_y_amt, new.l_t_qty, new.l_t_amt, new.a_t_qty,
    new.a_t_amt, new.z_t_amt, new.o_t_amt, new.f1, new.j1, new.y1, new.s1, new.b1, new.q1, new.w1,
    new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1, new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.saleid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.btax, old.company_name, old.companyid, old.ywxm_name, old.actdate,
    old.limitdate, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.m_remark, old.t_qty, old.t_amt, old.cnamt, old.j_y_amt, old.j_w_amt, old.p_t_amt,
    old.p_y_amt, old.p_w_amt, old.x_y_amt, old.l_t_qty, old.l_t_amt, old.a_t_qty, old.a_t_amt,
    old.z_t_amt, old.o_t_amt, old.f1, old.j1, old.y1, old.s1, old.b1, old.q1, old.w1, old.sw1,
    old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1, old.zf_name, old.zfdate)
    OR new.saleid IS NOT old.saleid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'ss_sale' AND rowkey = new.saleid) BEGIN
    UPDATE ss_sale SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'ss_sale' AND rowkey = new.saleid
        AND new.saleid IS NOT old.saleid), new.rowver))
    WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver_on_update AFTER UPDATE OF chargeid, billcode,
    billsource, billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate,
    jsfs_name, jszh_name, zg_name, kj_name, jbr_name, ywy_name, department_name, bank_name, bank_no,
    m_remark, t_amt, cnamt, h_amt, y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1,
    qy1, zf_name, zfdate ON ss_charge
WHEN new.rowver IS old.rowver AND (new.chargeid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.company_name, new.companyid, new.ywxm_name,
    new.actdate, new.jsfs_name, new.jszh_name, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.bank_name, new.bank_no, new.m_remark, new.t_amt, new.cnamt, new.h_amt,
    new.y_amt, new.f1, new.j1, new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1,
    new.yy1, new.sy1, new.by1, new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.chargeid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.company_name, old.companyid, old.ywxm_name, old.actdate, old.jsfs_name,
    old.jszh_name, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.bank_name, old.bank_no, old.m_remark, old.t_amt, old.cnamt, old.h_amt, old.y_amt, old.f1,
    old.j1, old.y1, old.s1, old.b1, old.q1, old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1,
    old.by1, old.qy1, old.zf_name, old.zfdate)
    OR new.chargeid IS NOT old.chargeid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'ss_charge' AND rowkey = new.chargeid) BEGIN
    UPDATE ss_charge SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'ss_charge' AND rowkey = new.chargeid
        AND new.chargeid IS NOT old.chargeid), new.rowver))
    WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver_on_update AFTER UPDATE OF invoiceid, billcode,
    billsource, billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate,
    fplb_name, fplb_no, zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_amt,
    cnamt, h_amt, y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name,
    zfdate ON ss_invoice
WHEN new.rowver IS old.rowver AND (new.invoiceid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.company_name, new.companyid, new.ywxm_name,
    new.actdate, new.fplb_name, new.fplb_no, new.zg_name, new.kj_name, new.jbr_name, new.ywy_name,
    new.department_name, new.m_remark, new.t_amt, new.cnamt, new.h_amt, new.y_amt, new.f1, new.j1,
    new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1,
    new.qy1, new.zf_name, new.zfdate)
    IS NOT (old.invoiceid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.company_name, old.companyid, old.ywxm_name, old.actdate, old.fplb_name,
    old.fplb_no, old.zg_name, old.kj_name, old.jbr_name, old.ywy_name, old.department_name,
    old.m_remark, old.t_amt, old.cnamt, old.h_amt, old.y_amt, old.f1, old.j1, old.y1, old.s1,
    old.b1, old.q1, old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1,
    old.zf_name, old.zfdate)
    OR new.invoiceid IS NOT old.invoiceid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid) BEGIN
    UPDATE ss_invoice SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid
        AND new.invoiceid IS NOT old.invoiceid), new.rowver))
    WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver_on_update AFTER UPDATE OF badactid, billcode,
    billsource, billdate, op_name, billtype, billstate, saleid, t_amt, cnamt, f1, j1, y1, s1, b1,
    q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, actdate, xzyy_name, jbr_name, m_remark ON ss_badact
WHEN new.rowver IS old.rowver AND (new.badactid, new.billcode, new.billsource, new.billdate,
    new.op_name, new.billtype, new.billstate, new.saleid, new.t_amt, new.cnamt, new.f1, new.j1,
    new.y1, new.s1, new.b1, new.q1, new.w1, new.sw1, new.bw1, new.qw1, new.yy1, new.sy1, new.by1,
    new.qy1, new.actdate, new.xzyy_name, new.jbr_name, new.m_remark)
    IS NOT (old.badactid, old.billcode, old.billsource, old.billdate, old.op_name, old.billtype,
    old.billstate, old.saleid, old.t_amt, old.cnamt, old.f1, old.j1, old.y1, old.s1, old.b1, old.q1,
    old.w1, old.sw1, old.bw1, old.qw1, old.yy1, old.sy1, old.by1, old.qy1, old.actdate,
    old.xzyy_name, old.jbr_name, old.m_remark)
    OR new.badactid IS NOT old.badactid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'ss_badact' AND rowkey = new.badactid) BEGIN
    UPDATE ss_badact SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'ss_badact' AND rowkey = new.badactid
        AND new.badactid IS NOT old.badactid), new.rowver))
    WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver_on_update AFTER UPDATE OF accountsetid, typeflag,
    cfgkey, name, cfgvalues, remark ON xt_accountset
WHEN new.rowver IS old.rowver AND (new.accountsetid, new.typeflag, new.cfgkey, new.name,
    new.cfgvalues, new.remark)
    IS NOT (old.accountsetid, old.typeflag, old.cfgkey, old.name, old.cfgvalues, old.remark)
    OR new.accountsetid IS NOT old.accountsetid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'xt_accountset' AND rowkey = new.accountsetid) BEGIN
    UPDATE xt_accountset SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'xt_accountset' AND rowkey = new.accountsetid
        AND new.accountsetid IS NOT old.accountsetid), new.rowver))
    WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver_on_update AFTER UPDATE OF billconfigid, billtype,
    billmark, codetype, separator, startno, dateseparator, notype, departmentlimit, example,
    tablename ON xt_billconfig
WHEN new.rowver IS old.rowver AND (new.billconfigid, new.billtype, new.billmark, new.codetype,
    new.separator, new.startno, new.dateseparator, new.notype, new.departmentlimit, new.example,
    new.tablename)
    IS NOT (old.billconfigid, old.billtype, old.billmark, old.codetype, old.separator, old.startno,
    old.dateseparator, old.notype, old.departmentlimit, old.example, old.tablename)
    OR new.billconfigid IS NOT old.billconfigid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'xt_billconfig' AND rowkey = new.billconfigid) BEGIN
    UPDATE xt_billconfig SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'xt_billconfig' AND rowkey = new.billconfigid
        AND new.billconfigid IS NOT old.billconfigid), new.rowver))
    WHERE billconfigid = new.billconfigid;
END;
CREATE TRIGGER IF NOT EXISTS pr_printcfg_rowver_on_update AFTER UPDATE OF printcfgid, stylename,
    DefaultName, MydefineName, remark, PrintFile, curno, flag, defaultstyle ON pr_printcfg
WHEN new.rowver IS old.rowver AND (new.printcfgid, new.stylename, new.DefaultName,
    new.MydefineName, new.remark, new.PrintFile, new.curno, new.flag, new.defaultstyle)
    IS NOT (old.printcfgid, old.stylename, old.DefaultName, old.MydefineName, old.remark,
    old.PrintFile, old.curno, old.flag, old.defaultstyle)
    OR new.printcfgid IS NOT old.printcfgid AND EXISTS (SELECT 1 FROM xt_replacedrow
    WHERE tablename = 'pr_printcfg' AND rowkey = new.printcfgid) BEGIN
    UPDATE pr_printcfg SET rowver = 1 + max(new.rowver, ifnull((SELECT version
        FROM xt_replacedrow WHERE tablename = 'pr_printcfg' AND rowkey = new.printcfgid
        AND new.printcfgid IS NOT old.printcfgid), new.rowver))
    WHERE printcfgid = new.printcfgid;
END;

-- The bills' side counts and bill-number indexes: the row a REPLACE or a key's move removed,
-- noted before, is taken out before the new row is counted and indexed, unless its delete
-- triggers took it out already.
CREATE TRIGGER IF NOT EXISTS ss_sale_replaced_takenout AFTER DELETE ON ss_sale BEGIN
    UPDATE xt_replacedrow SET takenout = 1
    WHERE tablename = 'ss_sale' AND rowkey = old.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_added AFTER INSERT ON ss_sale BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_sale' AND rowkey = new.saleid
        AND NOT takenout AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_sale) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_sale = ss_sale + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_billcount_moved AFTER UPDATE OF saleid ON ss_sale
WHEN new.saleid IS NOT old.saleid BEGIN
    UPDATE xt_billcount SET ss_sale = ss_sale - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_sale' AND rowkey = new.saleid
        AND NOT takenout AND typeof(billtype) = 'integer');
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_added AFTER INSERT ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_sale' AND rowkey = new.saleid AND NOT takenout;
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_code_search_changed AFTER UPDATE OF saleid, billcode
ON ss_sale BEGIN
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_sale' AND rowkey = new.saleid AND new.saleid IS NOT old.saleid
    AND NOT takenout;
    INSERT INTO ss_sale_code_search(ss_sale_code_search, rowid, billcode)
    VALUES ('delete', old.saleid, old.billcode);
    INSERT INTO ss_sale_code_search(rowid, billcode) VALUES (new.saleid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_replaced_takenout AFTER DELETE ON ss_charge BEGIN
    UPDATE xt_replacedrow SET takenout = 1
    WHERE tablename = 'ss_charge' AND rowkey = old.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_added AFTER INSERT ON ss_charge BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_charge' AND rowkey = new.chargeid
        AND NOT takenout AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_charge) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_charge = ss_charge + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_billcount_moved AFTER UPDATE OF chargeid ON ss_charge
WHEN new.chargeid IS NOT old.chargeid BEGIN
    UPDATE xt_billcount SET ss_charge = ss_charge - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_charge' AND rowkey = new.chargeid
        AND NOT takenout AND typeof(billtype) = 'integer');
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_added AFTER INSERT ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_charge' AND rowkey = new.chargeid AND NOT takenout;
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_code_search_changed AFTER UPDATE OF chargeid, billcode
ON ss_charge BEGIN
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_charge' AND rowkey = new.chargeid AND new.chargeid IS NOT old.chargeid
    AND NOT takenout;
    INSERT INTO ss_charge_code_search(ss_charge_code_search, rowid, billcode)
    VALUES ('delete', old.chargeid, old.billcode);
    INSERT INTO ss_charge_code_search(rowid, billcode) VALUES (new.chargeid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_replaced_takenout AFTER DELETE ON ss_invoice BEGIN
    UPDATE xt_replacedrow SET takenout = 1
    WHERE tablename = 'ss_invoice' AND rowkey = old.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_added AFTER INSERT ON ss_invoice BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid
        AND NOT takenout AND typeof(billtype) = 'integer');
    INSERT INTO xt_billcount(billtype, ss_invoice) SELECT new.billtype, 1
    WHERE typeof(new.billtype) = 'integer'
    ON CONFLICT(billtype) DO UPDATE SET ss_invoice = ss_invoice + 1;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_billcount_moved AFTER UPDATE OF invoiceid ON ss_invoice
WHEN new.invoiceid IS NOT old.invoiceid BEGIN
    UPDATE xt_billcount SET ss_invoice = ss_invoice - 1 WHERE billtype = (SELECT billtype
        FROM xt_replacedrow WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid
        AND NOT takenout AND typeof(billtype) = 'integer');
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_added AFTER INSERT ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid AND NOT takenout;
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_code_search_changed AFTER UPDATE OF invoiceid, billcode
ON ss_invoice BEGIN
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode)
    SELECT 'delete', rowkey, billcode FROM xt_replacedrow
    WHERE tablename = 'ss_invoice' AND rowkey = new.invoiceid AND new.invoiceid IS NOT old.invoiceid
    AND NOT takenout;
    INSERT INTO ss_invoice_code_search(ss_invoice_code_search, rowid, billcode)
    VALUES ('delete', old.invoiceid, old.billcode);
    INSERT INTO ss_invoice_code_search(rowid, billcode) VALUES (new.invoiceid, new.billcode);
END;

-- The partner of the bill a key's move removes lets go of its kept sums, as before a REPLACE.
CREATE TRIGGER IF NOT EXISTS ss_sale_partnersums_move BEFORE UPDATE OF saleid ON ss_sale
WHEN new.saleid IS NOT old.saleid BEGIN
    INSERT INTO xt_partnersums(partner, writes) SELECT companyid, 1 FROM ss_sale
    WHERE saleid = new.saleid AND typeof(companyid) = 'integer'
    ON CONFLICT(partner) DO UPDATE SET writes = writes + 1, lastbill = NULL, summedat = NULL;
END;
