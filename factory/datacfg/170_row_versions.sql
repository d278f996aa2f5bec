-- Row versions: every record a window edits (bills, master records, dictionaries, categories,
-- the settings and the numbering rules) carries `rowver`, raised by every write that changes
-- what a window shows of it, so that a save can refuse a record that is no longer what its
-- window read (data/RowVersion.h). The save engine raises it in its own statements; any other
-- writer raises it through the triggers of 178_moved_keys.sql. Rows stored before get 0. The
-- operation log keeps the version a logged operation left its bill with, so that a refusal names
-- the operator of the change.
-- Run once: by the factory tool after the schema, by the upgrade to data version 11. The
-- triggers data versions 11 and 12 made here (raising the version on any assignment, changed or
-- not) are in retired/170_row_versions.sql; version 13 replaces them.

ALTER TABLE aa_company ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_companytype ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_goods ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_goodstype ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_staff ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_department ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_unit ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_chargeitem ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_chargetype ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_chargeaccount ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_invoicetype ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_remark ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE aa_badcause ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ss_sale ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ss_charge ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ss_invoice ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ss_badact ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE xt_accountset ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE xt_billconfig ADD COLUMN rowver INTEGER NOT NULL DEFAULT 0;
ALTER TABLE xt_log ADD COLUMN rowver INTEGER DEFAULT NULL; -- version of the bill after the operation
