-- Row versions raised only by what changes (data version 13): the triggers of versions 11 and 12,
-- which raised them on any assignment (retired/170_row_versions.sql), are dropped here. Those
-- that count the changes are in 178_moved_keys.sql, which also raises the version of a row moved
-- onto another row's key (data version 22); the ones versions 13 to 21 made keep their text in
-- retired/178_triggers_before_moves.sql.
-- Run by the factory tool after 170, and by the upgrade to data version 13.

DROP TRIGGER IF EXISTS aa_company_rowver;
DROP TRIGGER IF EXISTS aa_companytype_rowver;
DROP TRIGGER IF EXISTS aa_goods_rowver;
DROP TRIGGER IF EXISTS aa_goodstype_rowver;
DROP TRIGGER IF EXISTS aa_staff_rowver;
DROP TRIGGER IF EXISTS aa_department_rowver;
DROP TRIGGER IF EXISTS aa_unit_rowver;
DROP TRIGGER IF EXISTS aa_chargeitem_rowver;
DROP TRIGGER IF EXISTS aa_chargetype_rowver;
DROP TRIGGER IF EXISTS aa_chargeaccount_rowver;
DROP TRIGGER IF EXISTS aa_invoicetype_rowver;
DROP TRIGGER IF EXISTS aa_remark_rowver;
DROP TRIGGER IF EXISTS aa_badcause_rowver;
DROP TRIGGER IF EXISTS ss_sale_rowver;
DROP TRIGGER IF EXISTS ss_charge_rowver;
DROP TRIGGER IF EXISTS ss_invoice_rowver;
DROP TRIGGER IF EXISTS ss_badact_rowver;
DROP TRIGGER IF EXISTS xt_accountset_rowver;
DROP TRIGGER IF EXISTS xt_billconfig_rowver;

