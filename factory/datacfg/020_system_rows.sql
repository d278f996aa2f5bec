-- Factory rows of the system tables: the data version, the company record and the
-- administrator who opens a fresh installation (empty password, may log in, in service).
INSERT INTO xt_accountset(accountsetid, typeflag, cfgkey, cfgvalues, remark)
VALUES (1, 1, 'dbver', '26', '数据版本');

INSERT INTO xt_userinfo(userinfoid, username, linkman, phone, fax, adr, zip)
VALUES (1, '禾朗应收应付管理软件用户', '', '', '', '', '');

INSERT INTO aa_staff(staffid, tablecode, name, namecode, gly_flag, loginflag, useflag, loginpwd,
                     idlemin, printpreview, defaultprint)
VALUES (1, '0001', '管理员', 'GLY', -1, 1, 0, '', 0, -1, 0);

INSERT INTO xt_tablekey(tablename, maxkey) VALUES ('xt_accountset', 1);
INSERT INTO xt_tablekey(tablename, maxkey) VALUES ('xt_userinfo', 1);
INSERT INTO xt_tablekey(tablename, maxkey) VALUES ('aa_staff', 1);
