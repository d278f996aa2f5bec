-- Factory print styles: one default style per bill kind (flag 0 应收单, 1 应付单, 2 收款单,
-- 3 付款单), each the first of its kind (curno 1) over its own template in the folder Print,
-- which the factory fills with a copy of the kind's sample. The custom header is the kind's
-- name, as the style editor proposes for a new style. defaultstyle is yes/no (-1 yes, 0 no).
INSERT INTO pr_printcfg(printcfgid, stylename, DefaultName, MydefineName, remark, PrintFile,
                        curno, flag, defaultstyle) VALUES
    (1, '默认样式', '应收单', '应收单', '', 'ss_sale_s1.fr3',   1, 0, -1),
    (2, '默认样式', '应付单', '应付单', '', 'ss_sale_f1.fr3',   1, 1, -1),
    (3, '默认样式', '收款单', '收款单', '', 'ss_charge_s1.fr3', 1, 2, -1),
    (4, '默认样式', '付款单', '付款单', '', 'ss_charge_f1.fr3', 1, 3, -1);

INSERT INTO xt_tablekey(tablename, maxkey) VALUES ('pr_printcfg', 4);
