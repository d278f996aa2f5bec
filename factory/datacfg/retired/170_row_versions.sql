-- Retired: the row-version triggers data versions 11 and 12 made (170_row_versions.sql), which
-- raised a record's version on any assignment of a counted column, changed or not, so that a
-- bulk write such as 刷新助记码 made every open record window refuse its save. Version 13 drops
-- them (172_row_version_changes.sql). Never run on a data file; the restore reads it so that a
-- backup made by version 11 or 12, which carries these triggers, is still taken as the
-- program's own (its upgrade then replaces them).

CREATE TRIGGER IF NOT EXISTS aa_company_rowver AFTER UPDATE OF companyid, name, namecode,
    tablecode, phone, linkman, companytypeid, wxcode, adr, zip, bank_name, bank_no, bank_name_d1,
    bank_no_d1, bank_name_d2, bank_no_d2, bank_name_d3, bank_no_d3, bank_name_d4, bank_no_d4,
    tax_no, act_s_days, act_f_days, s_disc, ywy_name, department_name, url, e_mail, qq, remark,
    khflag, csflag, useflag, startdate, updatetime, updateop ON aa_company
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_company SET rowver = old.rowver + 1 WHERE companyid = new.companyid;
END;
CREATE TRIGGER IF NOT EXISTS aa_companytype_rowver AFTER UPDATE ON aa_companytype
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_companytype SET rowver = old.rowver + 1 WHERE companytypeid = new.companytypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_rowver AFTER UPDATE ON aa_goods
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_goods SET rowver = old.rowver + 1 WHERE goodsid = new.goodsid;
END;
CREATE TRIGGER IF NOT EXISTS aa_goodstype_rowver AFTER UPDATE ON aa_goodstype
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_goodstype SET rowver = old.rowver + 1 WHERE goodstypeid = new.goodstypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_rowver AFTER UPDATE OF staffid, name, namecode, tablecode,
    phone, birthday, sex, place, education, professional, school, job, department_name, entrydate,
    leavedate, idcard, zip, adr, wxcode, e_mail, qq, remark, useflag, loginflag, zg_flag, kj_flag,
    jbr_flag, ywy_flag, gly_flag, startdate, updatetime, updateop ON aa_staff
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_staff SET rowver = old.rowver + 1 WHERE staffid = new.staffid;
END;
CREATE TRIGGER IF NOT EXISTS aa_department_rowver AFTER UPDATE ON aa_department
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_department SET rowver = old.rowver + 1 WHERE departmentid = new.departmentid;
END;
CREATE TRIGGER IF NOT EXISTS aa_unit_rowver AFTER UPDATE ON aa_unit
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_unit SET rowver = old.rowver + 1 WHERE unitid = new.unitid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeitem_rowver AFTER UPDATE ON aa_chargeitem
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_chargeitem SET rowver = old.rowver + 1 WHERE chargeitemid = new.chargeitemid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargetype_rowver AFTER UPDATE ON aa_chargetype
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_chargetype SET rowver = old.rowver + 1 WHERE chargetypeid = new.chargetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_chargeaccount_rowver AFTER UPDATE ON aa_chargeaccount
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_chargeaccount SET rowver = old.rowver + 1 WHERE chargeaccountid = new.chargeaccountid;
END;
CREATE TRIGGER IF NOT EXISTS aa_invoicetype_rowver AFTER UPDATE ON aa_invoicetype
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_invoicetype SET rowver = old.rowver + 1 WHERE invoicetypeid = new.invoicetypeid;
END;
CREATE TRIGGER IF NOT EXISTS aa_remark_rowver AFTER UPDATE ON aa_remark
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_remark SET rowver = old.rowver + 1 WHERE remarkid = new.remarkid;
END;
CREATE TRIGGER IF NOT EXISTS aa_badcause_rowver AFTER UPDATE ON aa_badcause
WHEN new.rowver IS old.rowver BEGIN
    UPDATE aa_badcause SET rowver = old.rowver + 1 WHERE badcauseid = new.badcauseid;
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_rowver AFTER UPDATE OF saleid, billcode, billsource, billdate,
    op_name, billtype, billstate, btax, company_name, companyid, ywxm_name, actdate, limitdate,
    zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_qty, t_amt, cnamt, j_y_amt,
    j_w_amt, p_t_amt, p_y_amt, p_w_amt, x_y_amt, l_t_qty, l_t_amt, a_t_qty, a_t_amt, z_t_amt,
    o_t_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name, zfdate ON
    ss_sale
WHEN new.rowver IS old.rowver BEGIN
    UPDATE ss_sale SET rowver = old.rowver + 1 WHERE saleid = new.saleid;
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_rowver AFTER UPDATE OF chargeid, billcode, billsource,
    billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate, jsfs_name,
    jszh_name, zg_name, kj_name, jbr_name, ywy_name, department_name, bank_name, bank_no, m_remark,
    t_amt, cnamt, h_amt, y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1,
    zf_name, zfdate ON ss_charge
WHEN new.rowver IS old.rowver BEGIN
    UPDATE ss_charge SET rowver = old.rowver + 1 WHERE chargeid = new.chargeid;
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_rowver AFTER UPDATE OF invoiceid, billcode, billsource,
    billdate, op_name, billtype, billstate, company_name, companyid, ywxm_name, actdate, fplb_name,
    fplb_no, zg_name, kj_name, jbr_name, ywy_name, department_name, m_remark, t_amt, cnamt, h_amt,
    y_amt, f1, j1, y1, s1, b1, q1, w1, sw1, bw1, qw1, yy1, sy1, by1, qy1, zf_name, zfdate ON
    ss_invoice
WHEN new.rowver IS old.rowver BEGIN
    UPDATE ss_invoice SET rowver = old.rowver + 1 WHERE invoiceid = new.invoiceid;
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_rowver AFTER UPDATE ON ss_badact
WHEN new.rowver IS old.rowver BEGIN
    UPDATE ss_badact SET rowver = old.rowver + 1 WHERE badactid = new.badactid;
END;
CREATE TRIGGER IF NOT EXISTS xt_accountset_rowver AFTER UPDATE ON xt_accountset
WHEN new.rowver IS old.rowver BEGIN
    UPDATE xt_accountset SET rowver = old.rowver + 1 WHERE accountsetid = new.accountsetid;
END;
CREATE TRIGGER IF NOT EXISTS xt_billconfig_rowver AFTER UPDATE ON xt_billconfig
WHEN new.rowver IS old.rowver BEGIN
    UPDATE xt_billconfig SET rowver = old.rowver + 1 WHERE billconfigid = new.billconfigid;
END;
