-- Factory system settings (xt_accountset, typeflag 0): one row for every key the settings load
-- reads, with values for a small business. The settings window lists them by remark and then
-- by key; the rows below come in that order, so rows sharing a remark stand together. Yes/no
-- settings carry the remark '1---是   0---否' (the window keeps their values at 0 or 1).

INSERT INTO xt_accountset(accountsetid, typeflag, cfgkey, name, cfgvalues, remark) VALUES
    -- tax option preset on new bills
    (2, 0, 'yfdfpfs', '新应付单默认含税方式', '1', '0---不预选   1---含税   2---不含税(无需开票)'),
    (3, 0, 'ysdfpfs', '新应收单默认含税方式', '1', '0---不预选   1---含税   2---不含税(无需开票)'),
    -- yes/no settings
    (4, 0, 'amtminus', '单据金额允许为负数', '0', '1---是   0---否'),
    (5, 0, 'comma_amt', '金额显示千位分隔符', '1', '1---是   0---否'),
    (6, 0, 'comma_price', '单价显示千位分隔符', '0', '1---是   0---否'),
    (7, 0, 'comma_qty', '数量显示千位分隔符', '0', '1---是   0---否'),
    (8, 0, 'editbillcode', '允许修改单据编号', '0', '1---是   0---否'),
    (9, 0, 'editbilldate', '允许修改开单日期', '1', '1---是   0---否'),
    (10, 0, 'handselbill', '收付款、开收票时手工选择单据', '0', '1---是   0---否'),
    (11, 0, 'lower2upper', '往来单位名称中的字母转为大写', '0', '1---是   0---否'),
    (12, 0, 'printfixed', '多张单据合并为一份报表打印', '0', '1---是   0---否'),
    (13, 0, 'twoyear', '编号中的年份只取两位', '0', '1---是   0---否'),
    -- settings with a remark of their own
    (14, 0, 'softname', '软件标题', '', '主窗口标题，为空时显示软件名称和版本'),
    (15, 0, 'pagesize', '列表每页显示行数', '30', '列表每页显示的行数，至少为1'),
    (16, 0, 'ysahead', '到期提醒提前天数', '7', '到期提醒列出到期日在截止日期后这些天内的单据'),
    -- decimals
    (17, 0, 'point_amt', '金额小数位数', '2', '小数位数：数量、金额、比率0-4，单价0-10'),
    (18, 0, 'point_price', '单价小数位数', '2', '小数位数：数量、金额、比率0-4，单价0-10'),
    (19, 0, 'point_qty', '数量小数位数', '2', '小数位数：数量、金额、比率0-4，单价0-10'),
    (20, 0, 'point_ratio', '比率小数位数', '2', '小数位数：数量、金额、比率0-4，单价0-10'),
    -- grid font sizes
    (21, 0, 'desk_grid_data_fontsize', '表格内容字号', '9', '表格字号（磅），新打开的窗口生效'),
    (22, 0, 'desk_grid_title_fontsize', '表格标题字号', '9', '表格字号（磅），新打开的窗口生效'),
    -- amount unit
    (23, 0, 'amtunit', '金额单位符号', '￥', '金额拆分到各数位时放在最高位前面的符号，可为空');

UPDATE xt_tablekey SET maxkey = (SELECT max(accountsetid) FROM xt_accountset)
WHERE tablename = 'xt_accountset';
