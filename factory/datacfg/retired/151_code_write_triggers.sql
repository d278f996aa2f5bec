-- Retired: the triggers that counted the writes of the numbered tables (150_code_writes.sql, data
-- versions 17 to 20) and those that logged the codes written (151_code_blocks.sql, versions 19 and
-- 20); version 21 puts triggers that count and log in one step, and log only the rows written, in
-- their place (152_code_write_log.sql). Never run on a data file; the restore reads it so that a
-- backup made before version 21, which carries them, is still taken as the program's own.
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_insert AFTER INSERT ON aa_goods BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.goodsid <= topkey),
        topkey = max(topkey, new.goodsid) WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_delete AFTER DELETE ON aa_goods BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewrites_update AFTER UPDATE OF goodsid, tablecode ON aa_goods
WHEN new.goodsid IS NOT old.goodsid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.goodsid)
    WHERE tablename = 'aa_goods';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_insert AFTER INSERT ON aa_company BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.companyid <= topkey),
        topkey = max(topkey, new.companyid) WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_delete AFTER DELETE ON aa_company BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewrites_update AFTER UPDATE OF companyid, tablecode ON aa_company
WHEN new.companyid IS NOT old.companyid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.companyid)
    WHERE tablename = 'aa_company';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_insert AFTER INSERT ON aa_staff BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.staffid <= topkey),
        topkey = max(topkey, new.staffid) WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_delete AFTER DELETE ON aa_staff BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewrites_update AFTER UPDATE OF staffid, tablecode ON aa_staff
WHEN new.staffid IS NOT old.staffid OR new.tablecode IS NOT old.tablecode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.staffid)
    WHERE tablename = 'aa_staff';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_insert AFTER INSERT ON ss_sale BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.saleid <= topkey),
        topkey = max(topkey, new.saleid) WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_delete AFTER DELETE ON ss_sale BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewrites_update AFTER UPDATE OF saleid, billcode, billtype ON ss_sale
WHEN new.saleid IS NOT old.saleid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.saleid)
    WHERE tablename = 'ss_sale';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_insert AFTER INSERT ON ss_charge BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.chargeid <= topkey),
        topkey = max(topkey, new.chargeid) WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_delete AFTER DELETE ON ss_charge BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewrites_update AFTER UPDATE OF chargeid, billcode, billtype ON ss_charge
WHEN new.chargeid IS NOT old.chargeid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.chargeid)
    WHERE tablename = 'ss_charge';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_insert AFTER INSERT ON ss_invoice BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.invoiceid <= topkey),
        topkey = max(topkey, new.invoiceid) WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_delete AFTER DELETE ON ss_invoice BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewrites_update AFTER UPDATE OF invoiceid, billcode, billtype ON ss_invoice
WHEN new.invoiceid IS NOT old.invoiceid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.invoiceid)
    WHERE tablename = 'ss_invoice';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_insert AFTER INSERT ON ss_badact BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + (new.badactid <= topkey),
        topkey = max(topkey, new.badactid) WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_delete AFTER DELETE ON ss_badact BEGIN
    UPDATE xt_codewrites SET removals = removals + 1 WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewrites_update AFTER UPDATE OF badactid, billcode ON ss_badact
WHEN new.badactid IS NOT old.badactid OR new.billcode IS NOT old.billcode BEGIN
    UPDATE xt_codewrites SET rewrites = rewrites + 1, topkey = max(topkey, new.badactid)
    WHERE tablename = 'ss_badact';
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_insert BEFORE INSERT ON aa_goods
WHEN new.goodsid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_goods') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), (SELECT tablecode FROM aa_goods WHERE goodsid = new.goodsid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_delete BEFORE DELETE ON aa_goods
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_goods_codewritten_update BEFORE UPDATE OF goodsid, tablecode ON aa_goods
WHEN (new.goodsid IS NOT old.goodsid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_goods') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_goods', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_goods'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_insert BEFORE INSERT ON aa_company
WHEN new.companyid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_company') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), (SELECT tablecode FROM aa_company WHERE companyid = new.companyid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_delete BEFORE DELETE ON aa_company
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_company_codewritten_update BEFORE UPDATE OF companyid, tablecode ON aa_company
WHEN (new.companyid IS NOT old.companyid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_company') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_company', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_company'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_insert BEFORE INSERT ON aa_staff
WHEN new.staffid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'aa_staff') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), (SELECT tablecode FROM aa_staff WHERE staffid = new.staffid), NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_delete BEFORE DELETE ON aa_staff
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), old.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS aa_staff_codewritten_update BEFORE UPDATE OF staffid, tablecode ON aa_staff
WHEN (new.staffid IS NOT old.staffid OR new.tablecode IS NOT old.tablecode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'aa_staff') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('aa_staff', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'aa_staff'), old.tablecode, NULL, new.tablecode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_insert BEFORE INSERT ON ss_sale
WHEN new.saleid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_sale') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), (SELECT billcode FROM ss_sale WHERE saleid = new.saleid), (SELECT billtype FROM ss_sale WHERE saleid = new.saleid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_delete BEFORE DELETE ON ss_sale
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_sale_codewritten_update BEFORE UPDATE OF saleid, billcode, billtype ON ss_sale
WHEN (new.saleid IS NOT old.saleid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_sale') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_sale', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_sale'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_insert BEFORE INSERT ON ss_charge
WHEN new.chargeid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_charge') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), (SELECT billcode FROM ss_charge WHERE chargeid = new.chargeid), (SELECT billtype FROM ss_charge WHERE chargeid = new.chargeid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_delete BEFORE DELETE ON ss_charge
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_charge_codewritten_update BEFORE UPDATE OF chargeid, billcode, billtype ON ss_charge
WHEN (new.chargeid IS NOT old.chargeid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_charge') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_charge', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_charge'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_insert BEFORE INSERT ON ss_invoice
WHEN new.invoiceid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_invoice') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), (SELECT billcode FROM ss_invoice WHERE invoiceid = new.invoiceid), (SELECT billtype FROM ss_invoice WHERE invoiceid = new.invoiceid), new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_delete BEFORE DELETE ON ss_invoice
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), old.billcode, old.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_invoice_codewritten_update BEFORE UPDATE OF invoiceid, billcode, billtype ON ss_invoice
WHEN (new.invoiceid IS NOT old.invoiceid OR new.billcode IS NOT old.billcode OR new.billtype IS NOT old.billtype) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_invoice') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_invoice', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_invoice'), old.billcode, old.billtype, new.billcode, new.billtype);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_insert BEFORE INSERT ON ss_badact
WHEN new.badactid <= (SELECT topkey FROM xt_codewrites WHERE tablename = 'ss_badact') AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), (SELECT billcode FROM ss_badact WHERE badactid = new.badactid), NULL, new.billcode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_delete BEFORE DELETE ON ss_badact
WHEN EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), old.billcode, NULL);
END;
CREATE TRIGGER IF NOT EXISTS ss_badact_codewritten_update BEFORE UPDATE OF badactid, billcode ON ss_badact
WHEN (new.badactid IS NOT old.badactid OR new.billcode IS NOT old.billcode) AND EXISTS (SELECT 1 FROM xt_codeblockreads WHERE tablename = 'ss_badact') BEGIN
    INSERT OR REPLACE INTO xt_codewritten(tablename, sequence, oldcode, oldkind, newcode, newkind)
    VALUES ('ss_badact', (SELECT rewrites + removals + 1 FROM xt_codewrites WHERE tablename = 'ss_badact'), old.billcode, NULL, new.billcode, NULL);
END;
