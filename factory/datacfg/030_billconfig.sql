-- Factory numbering rules, one per numbered kind of record or bill (the rule numbers are fixed:
-- callers ask for them by number). Master records get a plain running code; bills get their
-- mark, the day's date and a serial that starts again each day, e.g. YS-20261216-0001.
-- dateseparator, notype and departmentlimit are yes/no columns (-1 yes, 0 no).
INSERT INTO xt_billconfig(billconfigid, billtype, billmark, codetype, separator, startno,
                          dateseparator, notype, departmentlimit, example, tablename) VALUES
    (1,  '产品资料', 'CP', '自定义', '',  '0001', 0, -1, 0, 'CP0001',           'aa_goods'),
    (2,  '往来单位', 'DW', '自定义', '',  '0001', 0, -1, 0, 'DW0001',           'aa_company'),
    (3,  '员工资料', '',   '自定义', '',  '0001', 0, -1, 0, '0001',             'aa_staff'),
    (4,  '应收单',   'YS', '年月日', '-', '0001', 0, -1, 0, 'YS-20260101-0001', 'ss_sale'),
    (5,  '应付单',   'YF', '年月日', '-', '0001', 0, -1, 0, 'YF-20260101-0001', 'ss_sale'),
    (6,  '收款单',   'SK', '年月日', '-', '0001', 0, -1, 0, 'SK-20260101-0001', 'ss_charge'),
    (7,  '付款单',   'FK', '年月日', '-', '0001', 0, -1, 0, 'FK-20260101-0001', 'ss_charge'),
    (8,  '开票单',   'KP', '年月日', '-', '0001', 0, -1, 0, 'KP-20260101-0001', 'ss_invoice'),
    (9,  '收票单',   'SP', '年月日', '-', '0001', 0, -1, 0, 'SP-20260101-0001', 'ss_invoice'),
    (10, '销账单',   'XZ', '年月日', '-', '0001', 0, -1, 0, 'XZ-20260101-0001', 'ss_badact');

INSERT INTO xt_tablekey(tablename, maxkey) VALUES ('xt_billconfig', 10);
