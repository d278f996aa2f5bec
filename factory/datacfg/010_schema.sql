-- Business data file: schema of every table (no rows).
-- Keys are handed out by the program's key allocator (xt_tablekey), never by the database,
-- except xt_userloginpwd.userloginpwdid and aa_stafflvcfg.stafflvcfgid, which the database fills on insert.
-- The key column always stands first: detail rows and layout rows are copied field by field
-- and the first field is taken to be the key.
-- Yes/no columns (marked "-- yes/no") store -1 for yes and 0 for no.
-- Flag columns marked "-- flag" store 1 for set and 0 for clear.
-- Dates are text "yyyy-mm-dd", date-times text "yyyy-mm-dd hh:mm:ss".

------------------------------------------------------------------------------------------
-- Master data
------------------------------------------------------------------------------------------

-- Trading partners (customers and suppliers) with their open receivable and payable totals.
CREATE TABLE IF NOT EXISTS aa_company (
    companyid       INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,          -- partner name
    namecode        TEXT DEFAULT NULL,          -- mnemonic code of the name
    tablecode       TEXT DEFAULT NULL,          -- partner code
    phone           TEXT DEFAULT NULL,
    linkman         TEXT DEFAULT NULL,          -- contact person
    companytypeid   INTEGER DEFAULT NULL,       -- category (aa_companytype); NULL when none
    wxcode          TEXT DEFAULT NULL,          -- WeChat id
    adr             TEXT DEFAULT NULL,          -- address
    zip             TEXT DEFAULT NULL,
    bank_name       TEXT DEFAULT NULL,          -- main bank
    bank_no         TEXT DEFAULT NULL,          -- main bank account number
    bank_name_d1    TEXT DEFAULT NULL,
    bank_no_d1      TEXT DEFAULT NULL,
    bank_name_d2    TEXT DEFAULT NULL,
    bank_no_d2      TEXT DEFAULT NULL,
    bank_name_d3    TEXT DEFAULT NULL,
    bank_no_d3      TEXT DEFAULT NULL,
    bank_name_d4    TEXT DEFAULT NULL,
    bank_no_d4      TEXT DEFAULT NULL,
    tax_no          TEXT DEFAULT NULL,          -- tax number
    act_s_days      INTEGER DEFAULT 30,         -- receivable credit days; -1 long term, 0 same day
    act_f_days      INTEGER DEFAULT 30,         -- payable credit days; -1 long term, 0 same day
    s_disc          REAL DEFAULT 1,             -- sales discount factor (1 = no discount)
    ywy_name        TEXT DEFAULT NULL,          -- salesman
    department_name TEXT DEFAULT NULL,          -- business department
    url             TEXT DEFAULT NULL,
    e_mail          TEXT DEFAULT NULL,
    qq              TEXT DEFAULT NULL,
    remark          TEXT DEFAULT NULL,
    khflag          INTEGER DEFAULT 0,          -- flag: customer
    csflag          INTEGER DEFAULT 0,          -- flag: supplier
    useflag         INTEGER DEFAULT 0,          -- flag: disabled
    startdate       TEXT DEFAULT NULL,          -- date the record was created
    updatetime      TEXT DEFAULT NULL,          -- date-time of the last change
    updateop        TEXT DEFAULT NULL,          -- operator of the last change
    t_s_amt         REAL DEFAULT 0,             -- open receivable total
    t_f_amt         REAL DEFAULT 0,             -- open payable total
    t_balance       REAL DEFAULT 0              -- t_s_amt minus t_f_amt
);
CREATE INDEX IF NOT EXISTS idx_aa_company_tablecode ON aa_company (tablecode);
CREATE INDEX IF NOT EXISTS idx_aa_company_companytypeid ON aa_company (companytypeid);

-- Categories of trading partners, a tree by parent key and level code.
CREATE TABLE IF NOT EXISTS aa_companytype (
    companytypeid   INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    parentid        INTEGER DEFAULT -1,         -- parent category; -1 for a top-level category
    tablecode       TEXT DEFAULT NULL,          -- category code
    levelcode       TEXT DEFAULT NULL           -- parent's level code plus two base-36 characters
);
CREATE INDEX IF NOT EXISTS idx_aa_companytype_parentid ON aa_companytype (parentid);
CREATE INDEX IF NOT EXISTS idx_aa_companytype_levelcode ON aa_companytype (levelcode);
CREATE INDEX IF NOT EXISTS idx_aa_companytype_tablecode ON aa_companytype (tablecode);

-- Products.
CREATE TABLE IF NOT EXISTS aa_goods (
    goodsid         INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    tablecode       TEXT DEFAULT NULL,          -- product code
    goodsmodal      TEXT DEFAULT NULL,          -- size and model (规格型号)
    goodstypeid     INTEGER DEFAULT NULL,       -- category (aa_goodstype); 0 or NULL when none
    unit_name       TEXT DEFAULT NULL,          -- unit name (no unit key is kept)
    pprice          REAL DEFAULT 0,             -- purchase price
    sprice          REAL DEFAULT 0,             -- sale price
    barcode         TEXT DEFAULT NULL,
    suserdef1       TEXT DEFAULT NULL,          -- user-defined texts 1 to 6
    suserdef2       TEXT DEFAULT NULL,
    suserdef3       TEXT DEFAULT NULL,
    suserdef4       TEXT DEFAULT NULL,
    suserdef5       TEXT DEFAULT NULL,
    suserdef6       TEXT DEFAULT NULL,
    remark          TEXT DEFAULT NULL,
    useflag         INTEGER DEFAULT 0,          -- flag: disabled
    startdate       TEXT DEFAULT NULL,
    updatetime      TEXT DEFAULT NULL,
    updateop        TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_aa_goods_tablecode ON aa_goods (tablecode);
CREATE INDEX IF NOT EXISTS idx_aa_goods_goodstypeid ON aa_goods (goodstypeid);

-- Categories of products, a tree by parent key and level code.
CREATE TABLE IF NOT EXISTS aa_goodstype (
    goodstypeid     INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    parentid        INTEGER DEFAULT -1,         -- parent category; -1 for a top-level category
    tablecode       TEXT DEFAULT NULL,
    levelcode       TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_aa_goodstype_parentid ON aa_goodstype (parentid);
CREATE INDEX IF NOT EXISTS idx_aa_goodstype_levelcode ON aa_goodstype (levelcode);
CREATE INDEX IF NOT EXISTS idx_aa_goodstype_tablecode ON aa_goodstype (tablecode);

-- Staff members and operators, with their login and personal settings.
CREATE TABLE IF NOT EXISTS aa_staff (
    staffid         INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    tablecode       TEXT DEFAULT NULL,          -- staff number
    phone           TEXT DEFAULT NULL,
    birthday        TEXT DEFAULT NULL,          -- date
    sex             TEXT DEFAULT NULL,          -- 男, 女 or 未知
    place           TEXT DEFAULT NULL,          -- native place
    education       TEXT DEFAULT NULL,
    professional    TEXT DEFAULT NULL,          -- speciality
    school          TEXT DEFAULT NULL,
    job             TEXT DEFAULT NULL,
    department_name TEXT DEFAULT NULL,          -- department name (no department key is kept)
    entrydate       TEXT DEFAULT NULL,          -- date of joining
    leavedate       TEXT DEFAULT NULL,          -- date of leaving
    idcard          TEXT DEFAULT NULL,
    zip             TEXT DEFAULT NULL,
    adr             TEXT DEFAULT NULL,
    wxcode          TEXT DEFAULT NULL,
    e_mail          TEXT DEFAULT NULL,
    qq              TEXT DEFAULT NULL,
    remark          TEXT DEFAULT NULL,
    useflag         INTEGER DEFAULT 0,          -- flag: has left
    loginflag       INTEGER DEFAULT 0,          -- flag: may log in
    zg_flag         INTEGER DEFAULT 0,          -- flag: supervisor
    kj_flag         INTEGER DEFAULT 0,          -- flag: accountant
    jbr_flag        INTEGER DEFAULT 0,          -- flag: person in charge
    ywy_flag        INTEGER DEFAULT 0,          -- flag: salesman
    gly_flag        INTEGER DEFAULT 0,          -- flag: administrator
    startdate       TEXT DEFAULT NULL,
    updatetime      TEXT DEFAULT NULL,
    updateop        TEXT DEFAULT NULL,
    loginpwd        TEXT DEFAULT '',            -- protected login password; '' = no password, NULL = any password (old files)
    idlemin         INTEGER DEFAULT 0,          -- idle minutes before the lock; below 1 = no lock
    printpreview    INTEGER DEFAULT 0,          -- flag: preview before printing a bill
    defaultprint    INTEGER DEFAULT 0           -- flag: print preview right after saving a bill
);
CREATE INDEX IF NOT EXISTS idx_aa_staff_tablecode ON aa_staff (tablecode);
CREATE INDEX IF NOT EXISTS idx_aa_staff_name ON aa_staff (name);

-- Departments.
CREATE TABLE IF NOT EXISTS aa_department (
    departmentid    INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    controller      TEXT DEFAULT NULL,          -- person in charge
    billmark        TEXT DEFAULT NULL,          -- department mark put in front of bill numbers
    remark          TEXT DEFAULT NULL,
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Dictionary: units of measure.
CREATE TABLE IF NOT EXISTS aa_unit (
    unitid          INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Dictionary: business items.
CREATE TABLE IF NOT EXISTS aa_chargeitem (
    chargeitemid    INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Dictionary: settlement methods.
CREATE TABLE IF NOT EXISTS aa_chargetype (
    chargetypeid    INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Dictionary: settlement accounts, with their opening balance.
CREATE TABLE IF NOT EXISTS aa_chargeaccount (
    chargeaccountid INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0,          -- flag: disabled
    qc_amt          REAL DEFAULT 0              -- opening balance
);

-- Dictionary: invoice kinds.
CREATE TABLE IF NOT EXISTS aa_invoicetype (
    invoicetypeid   INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Dictionary: twelve lists of preset remarks and line descriptions, told apart by typeflag.
CREATE TABLE IF NOT EXISTS aa_remark (
    remarkid        INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    typeflag        INTEGER DEFAULT 0,          -- list: 0 应收备注, 1 应收说明, 2 收款备注, 3 收款说明, 4 开票备注, 5 开票说明,
                                                --       6 应付备注, 7 应付说明, 8 付款备注, 9 付款说明, 10 收票备注, 11 收票说明
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);
CREATE INDEX IF NOT EXISTS idx_aa_remark_typeflag ON aa_remark (typeflag);

-- Dictionary: write-off reasons.
CREATE TABLE IF NOT EXISTS aa_badcause (
    badcauseid      INTEGER PRIMARY KEY,
    name            TEXT DEFAULT NULL,
    namecode        TEXT DEFAULT NULL,
    defaultflag     INTEGER DEFAULT 0,          -- flag: default entry
    useflag         INTEGER DEFAULT 0           -- flag: disabled
);

-- Attachments (pictures and documents) of bills; the files are kept in the folder MyFile.
CREATE TABLE IF NOT EXISTS aa_picfile (
    picfileid       INTEGER PRIMARY KEY,
    opid            INTEGER DEFAULT NULL,       -- staff key of the operator who stored it
    opdate          TEXT DEFAULT NULL,          -- date-time of storing
    referbilltype   INTEGER DEFAULT NULL,       -- owner kind: 2 receivable, 3 payable, 4 receipt, 5 payment,
                                                -- 6 invoice issued, 7 invoice received
    refermasterid   INTEGER DEFAULT NULL,       -- key of the owning bill
    referdetailid   INTEGER DEFAULT NULL,       -- detail key of the link (the bill's key as well)
    defaultflag     INTEGER DEFAULT 0,          -- yes/no
    bm              INTEGER DEFAULT 0,          -- yes/no
    username        TEXT DEFAULT NULL,          -- display name
    filename        TEXT DEFAULT NULL,          -- name of the stored file in MyFile
    remark          TEXT DEFAULT NULL,
    filetype        TEXT DEFAULT NULL,          -- lower-case extension with its dot
    filesize        TEXT DEFAULT NULL,          -- size as display text
    filepath        TEXT DEFAULT NULL,          -- path the file was taken from
    dfileuid        TEXT DEFAULT NULL,
    upstatus        INTEGER DEFAULT 0,          -- 0 not stored, 1 stored, 2 storing failed (stored rows hold 0)
    showflag        INTEGER DEFAULT 0           -- 1 picture, 0 other file
);
CREATE INDEX IF NOT EXISTS idx_aa_picfile_refer ON aa_picfile (refermasterid, referbilltype, referdetailid);

-- Each operator's own grid layouts, one row per grid column; same columns as the factory layouts.
CREATE TABLE IF NOT EXISTS aa_stafflvcfg (
    stafflvcfgid            INTEGER PRIMARY KEY, -- filled by the database on insert
    staffid                 INTEGER DEFAULT NULL, -- owning operator (aa_staff)
    gridname                TEXT DEFAULT NULL,    -- grid (layout) name
    m_colno                 INTEGER DEFAULT 0,    -- position of the column
    m_showflag              INTEGER DEFAULT 0,    -- 1 shown, 0 hidden
    m_colcaption            TEXT DEFAULT NULL,    -- caption the operator sees
    m_colwidth              INTEGER DEFAULT 0,    -- width in pixels
    d_colcaption            TEXT DEFAULT NULL,    -- factory caption
    s_truecolname           TEXT DEFAULT NULL,    -- data field of the column
    s_bycolname             TEXT DEFAULT NULL,    -- companion field, or top band caption
    d_colproperties         INTEGER DEFAULT 0,    -- editor kind 0 to 11
    d_readonly              INTEGER DEFAULT 0,    -- yes/no
    d_decimalplaces         INTEGER DEFAULT 0,
    d_coldisplayformat      TEXT DEFAULT NULL,    -- display format or placeholder
    d_footer                INTEGER DEFAULT 0,    -- yes/no
    d_totalfooterkind       INTEGER DEFAULT 0,    -- summary kind
    d_totalfooterposition   INTEGER DEFAULT 0,    -- 1 group position, else footer
    d_groupfooter           INTEGER DEFAULT 0,    -- yes/no
    d_groupfooterkind       INTEGER DEFAULT 0,
    d_groupfooterposition   INTEGER DEFAULT 0,
    d_groupfooterformat     TEXT DEFAULT NULL,    -- band caption in the banded summary ledger
    d_popupcontrolflag      INTEGER DEFAULT 0     -- 1 two-column pick list, 0 one-column pick list
);
CREATE INDEX IF NOT EXISTS idx_aa_stafflvcfg_staffid_gridname ON aa_stafflvcfg (staffid, gridname);

------------------------------------------------------------------------------------------
-- Business bills
------------------------------------------------------------------------------------------

-- Receivable bills (billtype 0) and payable bills (billtype 1) with their derived amounts.
CREATE TABLE IF NOT EXISTS ss_sale (
    saleid          INTEGER PRIMARY KEY,
    billcode        TEXT DEFAULT NULL,          -- bill number
    billsource      INTEGER DEFAULT 0,          -- origin: 0 desktop program
    billdate        TEXT DEFAULT NULL,          -- bill date
    op_name         TEXT DEFAULT NULL,          -- operator who made the bill
    billtype        INTEGER DEFAULT 0,          -- 0 receivable, 1 payable
    billstate       INTEGER DEFAULT 0,          -- 0 in force, 2 void
    btax            INTEGER DEFAULT 0,          -- flag: tax included (invoiced)
    company_name    TEXT DEFAULT NULL,          -- partner name as entered
    companyid       INTEGER DEFAULT NULL,       -- trading partner (aa_company)
    ywxm_name       TEXT DEFAULT NULL,          -- business item
    actdate         TEXT DEFAULT NULL,          -- posting date
    limitdate       TEXT DEFAULT NULL,          -- due date; NULL when none
    zg_name         TEXT DEFAULT NULL,          -- supervisor
    kj_name         TEXT DEFAULT NULL,          -- accountant
    jbr_name        TEXT DEFAULT NULL,          -- person in charge
    ywy_name        TEXT DEFAULT NULL,          -- salesman
    department_name TEXT DEFAULT NULL,          -- business department
    m_remark        TEXT DEFAULT NULL,          -- bill remark
    t_qty           REAL DEFAULT 0,             -- total quantity of the lines
    t_amt           REAL DEFAULT 0,             -- amount to settle (after write-offs)
    cnamt           TEXT DEFAULT NULL,          -- amount in Chinese capitals
    j_y_amt         REAL DEFAULT 0,             -- settled amount
    j_w_amt         REAL DEFAULT 0,             -- open amount
    p_t_amt         REAL DEFAULT 0,             -- amount to invoice
    p_y_amt         REAL DEFAULT 0,             -- invoiced amount
    p_w_amt         REAL DEFAULT 0,             -- amount not yet invoiced
    x_y_amt         REAL DEFAULT 0,             -- written-off amount
    l_t_qty         REAL DEFAULT 0,             -- total loss quantity
    l_t_amt         REAL DEFAULT 0,             -- total loss amount
    a_t_qty         REAL DEFAULT 0,             -- total abnormal quantity
    a_t_amt         REAL DEFAULT 0,             -- total abnormal amount
    z_t_amt         REAL DEFAULT 0,             -- total discount amount
    o_t_amt         REAL DEFAULT 0,             -- amount as entered, before write-offs
    f1              TEXT DEFAULT NULL,          -- digit places of the amount: 分
    j1              TEXT DEFAULT NULL,          -- 角
    y1              TEXT DEFAULT NULL,          -- 元
    s1              TEXT DEFAULT NULL,          -- 十
    b1              TEXT DEFAULT NULL,          -- 百
    q1              TEXT DEFAULT NULL,          -- 千
    w1              TEXT DEFAULT NULL,          -- 万
    sw1             TEXT DEFAULT NULL,          -- 十万
    bw1             TEXT DEFAULT NULL,          -- 百万
    qw1             TEXT DEFAULT NULL,          -- 千万
    yy1             TEXT DEFAULT NULL,          -- 亿
    sy1             TEXT DEFAULT NULL,          -- 十亿
    by1             TEXT DEFAULT NULL,          -- 百亿
    qy1             TEXT DEFAULT NULL,          -- 千亿 and everything above
    zf_name         TEXT DEFAULT NULL,          -- operator who voided the bill
    zfdate          TEXT DEFAULT NULL,          -- date-time of the void
    printqty        INTEGER DEFAULT 0           -- how often the bill was printed
);
-- The partner's and the side and state's indexes are prefixes of longer ones (050_planner.sql,
-- 110_page_indexes.sql) but are kept: an index holds its rows in the key's order under equal
-- values, and the longer ones do not (their next column comes first). A partner's bills key
-- first (a bill view's page of one partner, its last bill, a count of them) walk
-- idx_ss_sale_companyid without a sort, and a side's bills of one state (the voided ones'
-- pages, newest first) idx_ss_sale_billtype_billstate; through the longer indexes each page
-- would sort every bill of the partner or of the state.
CREATE INDEX IF NOT EXISTS idx_ss_sale_companyid ON ss_sale (companyid);
CREATE INDEX IF NOT EXISTS idx_ss_sale_billcode ON ss_sale (billcode);
CREATE INDEX IF NOT EXISTS idx_ss_sale_billtype_billstate ON ss_sale (billtype, billstate);

-- Product lines of receivable and payable bills.
CREATE TABLE IF NOT EXISTS ss_saledetail (
    saledetailid    INTEGER PRIMARY KEY,
    saleid          INTEGER DEFAULT NULL,       -- owning bill (ss_sale)
    goodsid         INTEGER DEFAULT NULL,       -- product (aa_goods)
    tablecode       TEXT DEFAULT NULL,          -- product code
    name            TEXT DEFAULT NULL,          -- product name
    goodsmodal      TEXT DEFAULT NULL,          -- size and model (规格型号)
    unit_name       TEXT DEFAULT NULL,
    qty             REAL DEFAULT 0,             -- quantity
    price           REAL DEFAULT 0,             -- unit price before discount
    disc            REAL DEFAULT 1,             -- discount factor (1 = no discount)
    newprice        REAL DEFAULT 0,             -- unit price after discount
    amt             REAL DEFAULT 0,             -- line amount
    oldamt          REAL DEFAULT 0,             -- line amount before discount
    discamt         REAL DEFAULT 0,             -- amount given away by the discount
    lossrate        REAL DEFAULT 0,             -- loss rate
    lossqty         REAL DEFAULT 0,             -- loss quantity
    lossamt         REAL DEFAULT 0,             -- loss amount
    abqty           REAL DEFAULT 0,             -- abnormal quantity
    abamt           REAL DEFAULT 0,             -- abnormal amount
    taxrate         REAL DEFAULT 0,             -- tax rate
    taxamt          REAL DEFAULT 0,             -- tax amount
    d_remark        TEXT DEFAULT NULL,          -- line description
    suserdef1       TEXT DEFAULT NULL,          -- user-defined texts 1 to 6 (copied from the product)
    suserdef2       TEXT DEFAULT NULL,
    suserdef3       TEXT DEFAULT NULL,
    suserdef4       TEXT DEFAULT NULL,
    suserdef5       TEXT DEFAULT NULL,
    suserdef6       TEXT DEFAULT NULL,
    f1              TEXT DEFAULT NULL,          -- digit places of amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_ss_saledetail_saleid ON ss_saledetail (saleid);
CREATE INDEX IF NOT EXISTS idx_ss_saledetail_goodsid ON ss_saledetail (goodsid);

-- Receipts (billtype 0) and payments (billtype 1).
CREATE TABLE IF NOT EXISTS ss_charge (
    chargeid        INTEGER PRIMARY KEY,
    billcode        TEXT DEFAULT NULL,
    billsource      INTEGER DEFAULT 0,          -- origin: 0 desktop program
    billdate        TEXT DEFAULT NULL,
    op_name         TEXT DEFAULT NULL,
    billtype        INTEGER DEFAULT 0,          -- 0 receipt, 1 payment
    billstate       INTEGER DEFAULT 0,          -- 0 in force, 2 void
    company_name    TEXT DEFAULT NULL,
    companyid       INTEGER DEFAULT NULL,       -- trading partner (aa_company)
    ywxm_name       TEXT DEFAULT NULL,          -- business item
    actdate         TEXT DEFAULT NULL,          -- date of receipt or payment
    jsfs_name       TEXT DEFAULT NULL,          -- settlement method
    jszh_name       TEXT DEFAULT NULL,          -- settlement account
    zg_name         TEXT DEFAULT NULL,
    kj_name         TEXT DEFAULT NULL,
    jbr_name        TEXT DEFAULT NULL,
    ywy_name        TEXT DEFAULT NULL,
    department_name TEXT DEFAULT NULL,
    bank_name       TEXT DEFAULT NULL,          -- partner's bank
    bank_no         TEXT DEFAULT NULL,          -- partner's account number
    m_remark        TEXT DEFAULT NULL,
    t_amt           REAL DEFAULT 0,             -- amount received or paid
    cnamt           TEXT DEFAULT NULL,          -- amount in Chinese capitals
    h_amt           REAL DEFAULT 0,             -- part set against bills
    y_amt           REAL DEFAULT 0,             -- part not yet set against bills (prepayment)
    f1              TEXT DEFAULT NULL,          -- digit places of t_amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL,
    zf_name         TEXT DEFAULT NULL,
    zfdate          TEXT DEFAULT NULL,
    printqty        INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_ss_charge_companyid ON ss_charge (companyid);
CREATE INDEX IF NOT EXISTS idx_ss_charge_billcode ON ss_charge (billcode);
CREATE INDEX IF NOT EXISTS idx_ss_charge_jszh_name ON ss_charge (jszh_name);

-- Offset lines of receipts and payments: the part of the money set against one receivable or payable bill.
CREATE TABLE IF NOT EXISTS ss_chargedetail (
    chargedetailid  INTEGER PRIMARY KEY,
    chargeid        INTEGER DEFAULT NULL,       -- owning receipt or payment (ss_charge)
    saleid          INTEGER DEFAULT NULL,       -- bill that is settled (ss_sale)
    d_amt           REAL DEFAULT 0,             -- amount set against the bill
    d_remark        TEXT DEFAULT NULL,
    auto_dk         INTEGER DEFAULT 0,          -- yes/no
    suserdef1       TEXT DEFAULT NULL,          -- user-defined texts 1 to 6
    suserdef2       TEXT DEFAULT NULL,
    suserdef3       TEXT DEFAULT NULL,
    suserdef4       TEXT DEFAULT NULL,
    suserdef5       TEXT DEFAULT NULL,
    suserdef6       TEXT DEFAULT NULL,
    f1              TEXT DEFAULT NULL,          -- digit places of d_amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_ss_chargedetail_chargeid ON ss_chargedetail (chargeid);
CREATE INDEX IF NOT EXISTS idx_ss_chargedetail_saleid ON ss_chargedetail (saleid);

-- Invoices issued (billtype 0) and received (billtype 1).
CREATE TABLE IF NOT EXISTS ss_invoice (
    invoiceid       INTEGER PRIMARY KEY,
    billcode        TEXT DEFAULT NULL,
    billsource      INTEGER DEFAULT 0,          -- origin: 0 desktop program
    billdate        TEXT DEFAULT NULL,
    op_name         TEXT DEFAULT NULL,
    billtype        INTEGER DEFAULT 0,          -- 0 invoice issued, 1 invoice received
    billstate       INTEGER DEFAULT 0,          -- 0 in force, 2 void
    company_name    TEXT DEFAULT NULL,
    companyid       INTEGER DEFAULT NULL,       -- trading partner (aa_company)
    ywxm_name       TEXT DEFAULT NULL,          -- business item
    actdate         TEXT DEFAULT NULL,          -- invoice date
    fplb_name       TEXT DEFAULT NULL,          -- invoice kind
    fplb_no         TEXT DEFAULT NULL,          -- invoice number
    zg_name         TEXT DEFAULT NULL,
    kj_name         TEXT DEFAULT NULL,
    jbr_name        TEXT DEFAULT NULL,
    ywy_name        TEXT DEFAULT NULL,
    department_name TEXT DEFAULT NULL,
    m_remark        TEXT DEFAULT NULL,
    t_amt           REAL DEFAULT 0,             -- invoice amount
    cnamt           TEXT DEFAULT NULL,          -- amount in Chinese capitals
    h_amt           REAL DEFAULT 0,             -- part set against bills
    y_amt           REAL DEFAULT 0,             -- part not yet set against bills (invoiced in advance)
    f1              TEXT DEFAULT NULL,          -- digit places of t_amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL,
    zf_name         TEXT DEFAULT NULL,
    zfdate          TEXT DEFAULT NULL,
    printqty        INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_companyid ON ss_invoice (companyid);
CREATE INDEX IF NOT EXISTS idx_ss_invoice_billcode ON ss_invoice (billcode);

-- Offset lines of invoices: the part of the invoice set against one receivable or payable bill.
CREATE TABLE IF NOT EXISTS ss_invoicedetail (
    invoicedetailid INTEGER PRIMARY KEY,
    invoiceid       INTEGER DEFAULT NULL,       -- owning invoice (ss_invoice)
    saleid          INTEGER DEFAULT NULL,       -- bill that is invoiced (ss_sale)
    d_amt           REAL DEFAULT 0,             -- amount set against the bill
    d_remark        TEXT DEFAULT NULL,
    auto_dk         INTEGER DEFAULT 0,          -- yes/no
    f1              TEXT DEFAULT NULL,          -- digit places of d_amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_ss_invoicedetail_invoiceid ON ss_invoicedetail (invoiceid);
CREATE INDEX IF NOT EXISTS idx_ss_invoicedetail_saleid ON ss_invoicedetail (saleid);

-- Write-off bills: an amount of one receivable or payable bill written off, with its reason.
CREATE TABLE IF NOT EXISTS ss_badact (
    badactid        INTEGER PRIMARY KEY,
    billcode        TEXT DEFAULT NULL,
    billsource      INTEGER DEFAULT 0,          -- origin: 0 desktop program
    billdate        TEXT DEFAULT NULL,
    op_name         TEXT DEFAULT NULL,
    billtype        INTEGER DEFAULT 0,          -- 0 write-off of a receivable bill, 1 of a payable bill
    billstate       INTEGER DEFAULT 0,          -- 0 in force (never changed)
    saleid          INTEGER DEFAULT NULL,       -- written-off bill (ss_sale)
    t_amt           REAL DEFAULT 0,             -- amount written off
    cnamt           TEXT DEFAULT NULL,          -- amount in Chinese capitals
    f1              TEXT DEFAULT NULL,          -- digit places of t_amt, 分 to 千亿
    j1              TEXT DEFAULT NULL,
    y1              TEXT DEFAULT NULL,
    s1              TEXT DEFAULT NULL,
    b1              TEXT DEFAULT NULL,
    q1              TEXT DEFAULT NULL,
    w1              TEXT DEFAULT NULL,
    sw1             TEXT DEFAULT NULL,
    bw1             TEXT DEFAULT NULL,
    qw1             TEXT DEFAULT NULL,
    yy1             TEXT DEFAULT NULL,
    sy1             TEXT DEFAULT NULL,
    by1             TEXT DEFAULT NULL,
    qy1             TEXT DEFAULT NULL,
    actdate         TEXT DEFAULT NULL,          -- write-off date
    xzyy_name       TEXT DEFAULT NULL,          -- write-off reason (aa_badcause name)
    jbr_name        TEXT DEFAULT NULL,          -- person in charge
    m_remark        TEXT DEFAULT NULL
);
CREATE INDEX IF NOT EXISTS idx_ss_badact_saleid ON ss_badact (saleid);
CREATE INDEX IF NOT EXISTS idx_ss_badact_billcode ON ss_badact (billcode);

------------------------------------------------------------------------------------------
-- System tables
------------------------------------------------------------------------------------------

-- Record key counters: the last key handed out for each table.
CREATE TABLE IF NOT EXISTS xt_tablekey (
    tablename       TEXT PRIMARY KEY,           -- table whose keys are counted
    maxkey          INTEGER DEFAULT 0           -- last key handed out
);

-- Numbering rules of record codes and bill numbers, one row per numbered kind.
CREATE TABLE IF NOT EXISTS xt_billconfig (
    billconfigid    INTEGER PRIMARY KEY,        -- rule number: 1 products, 2 partners, 3 staff, 4/5 receivable/payable,
                                                -- 6/7 receipts/payments, 8/9 invoices issued/received, 10 write-offs
    billtype        TEXT DEFAULT NULL,          -- display text of what the rule numbers
    billmark        TEXT DEFAULT NULL,          -- fixed mark at the start of every code
    codetype        TEXT DEFAULT NULL,          -- date pattern: 年, 年月, 月年, 年月日, 月日年 or 自定义
    separator       TEXT DEFAULT NULL,          -- '', '-' or '.'
    startno         TEXT DEFAULT NULL,          -- zero-filled start number; its length is the serial width
    dateseparator   INTEGER DEFAULT 0,          -- yes/no
    notype          INTEGER DEFAULT 0,          -- yes/no
    departmentlimit INTEGER DEFAULT 0,          -- yes/no
    example         TEXT DEFAULT NULL,          -- example code shown in the settings window
    tablename       TEXT DEFAULT NULL           -- table whose codes the rule numbers
);

-- System settings (typeflag 0) and the data version row (typeflag 1, key dbver), each a key with a text value.
CREATE TABLE IF NOT EXISTS xt_accountset (
    accountsetid    INTEGER PRIMARY KEY,
    typeflag        INTEGER DEFAULT 0,          -- 0 setting shown in the settings window, 1 data version
    cfgkey          TEXT DEFAULT NULL,          -- setting key
    name            TEXT DEFAULT NULL,          -- display name of the setting
    cfgvalues       TEXT DEFAULT NULL,          -- value as text
    remark          TEXT DEFAULT NULL           -- description; yes/no settings carry '1---是   0---否'
);
CREATE INDEX IF NOT EXISTS idx_xt_accountset_typeflag_cfgkey ON xt_accountset (typeflag, cfgkey);

-- Company record of the business that uses the program (one row).
CREATE TABLE IF NOT EXISTS xt_userinfo (
    userinfoid      INTEGER PRIMARY KEY,
    username        TEXT DEFAULT NULL,          -- company name
    linkman         TEXT DEFAULT NULL,          -- contact person
    phone           TEXT DEFAULT NULL,
    fax             TEXT DEFAULT NULL,
    zip             TEXT DEFAULT NULL,
    adr             TEXT DEFAULT NULL,          -- address
    remark          TEXT DEFAULT NULL           -- company profile
);

-- Rights granted to staff members, one row per seven-digit right code.
CREATE TABLE IF NOT EXISTS xt_authoritydetail (
    authoritydetailid INTEGER PRIMARY KEY,
    staffid         INTEGER DEFAULT NULL,       -- staff member (aa_staff)
    tablecode       TEXT DEFAULT NULL           -- right code
);
CREATE INDEX IF NOT EXISTS idx_xt_authoritydetail_staffid ON xt_authoritydetail (staffid);

-- The remembered login (at most one row).
CREATE TABLE IF NOT EXISTS xt_userloginpwd (
    userloginpwdid  INTEGER PRIMARY KEY,        -- filled by the database on insert
    name            TEXT DEFAULT NULL,          -- operator name, '' when forgotten
    pwd             TEXT DEFAULT NULL           -- password in protected form, '' when none
);

-- Operation log: one row per logged change of a bill, record or the settings.
CREATE TABLE IF NOT EXISTS xt_log (
    logid           INTEGER PRIMARY KEY,
    op_name         TEXT DEFAULT NULL,          -- operator
    opdate          TEXT DEFAULT NULL,          -- date-time of the operation
    opcontent       TEXT DEFAULT NULL,          -- what was done
    billcode        TEXT DEFAULT NULL,          -- code of the bill or record
    billid          INTEGER DEFAULT NULL,       -- key of the bill or record
    logflag         INTEGER DEFAULT 0           -- 0 receivable/payable bill, 1 receipt/payment, 2 invoice, 3 write-off,
                                                -- 100 system and numbering settings
);
CREATE INDEX IF NOT EXISTS idx_xt_log_billid_logflag ON xt_log (billid, logflag);
CREATE INDEX IF NOT EXISTS idx_xt_log_billcode ON xt_log (billcode);

-- Backup log: one row per completed backup archive.
CREATE TABLE IF NOT EXISTS xt_baklog (
    baklogid        INTEGER PRIMARY KEY,
    accountname     TEXT DEFAULT NULL,          -- kind of backup: 手动备份 or 退出备份
    bakdate         TEXT DEFAULT NULL,          -- date-time of the backup
    bakfile         TEXT DEFAULT NULL,          -- full path of the archive
    operator        TEXT DEFAULT NULL           -- operator who made it
);

------------------------------------------------------------------------------------------
-- Printing
------------------------------------------------------------------------------------------

-- Print styles: which report template prints a bill of one kind, under which name and header.
CREATE TABLE IF NOT EXISTS pr_printcfg (
    printcfgid      INTEGER PRIMARY KEY,
    stylename       TEXT DEFAULT NULL,          -- style name, unique within a kind
    DefaultName     TEXT DEFAULT NULL,          -- kind name: 应收单, 应付单, 收款单 or 付款单
    MydefineName    TEXT DEFAULT NULL,          -- custom header printed after the company name
    remark          TEXT DEFAULT NULL,
    PrintFile       TEXT DEFAULT NULL,          -- template file name in the folder Print
    curno           INTEGER DEFAULT 0,          -- running number of the style within its kind
    flag            INTEGER DEFAULT 0,          -- kind: 0 receivable, 1 payable, 2 receipt, 3 payment
    defaultstyle    INTEGER DEFAULT 0           -- yes/no
);
CREATE INDEX IF NOT EXISTS idx_pr_printcfg_flag ON pr_printcfg (flag);
