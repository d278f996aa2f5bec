// The save request of a receivable or payable bill, the engine's writes read back, attachments,
// the locks of a stored bill and the refusal of a bill number another bill holds.
#include "bills/BillFrameModel.h"
#include "data/AmountText.h"
#include "data/AttachmentStore.h"
#include "data/ChangePacking.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>

namespace arap {
namespace {

// Exercises the path of a bill from input to database. The helper newBill builds a checked input,
// BuildSaleSavePackage turns it into a request whose columns are inspected directly, and save
// sends an input through SaveSaleBill, after which the stored rows are read back. The header and
// lines cite the company and products SetUp inserts, so these must exist first. Edit tests first
// save a bill, then hand the builder the stored row as the baseline its changes are measured
// against.
class SaleBillSaveTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorId = 1;
        // The doubled quote is SQL escaping: the stored name is A'B, the same text header()
        // carries, so a quote travels through the save as well as the read.
        exec("insert into aa_company (companyid,name,khflag,csflag,act_s_days,s_disc) values "
             "(7,'A''B',1,1,30,0.95)");
        // The products the lines cite.
        for (int goods = 100; goods < 110; ++goods)
            exec("insert into aa_goods(goodsid,name) values(?,?)", {goods, QStringLiteral("螺丝")});
    }
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection(PoolDataDef).execute(sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return db::Connection(PoolDataDef).scalar(sql, params);
    }

    /// A new bill of `kind` with header `h`, checked, with `lines` product lines of 10 × 12.5.
    SaleSaveInput newBill(int kind, BillHeader h, int lineCount = 0) {
        SaleSaveInput in;
        in.profile = &BillKindProfileOf(kind);
        // Reading the lines of bill 0 yields the table with its columns and no rows, so the rows
        // appended below are the whole bill.
        in.lines = ReadBillLines(*in.profile, 0);
        for (int i = 0; i < lineCount; ++i) {
            const int r = in.lines.appendRow();
            in.lines.setValue(r, "goodsid", 100 + i);
            in.lines.setValue(r, "name", QStringLiteral("螺丝'%1").arg(i));
            in.lines.setValue(r, "qty", 10.0);
            in.lines.setValue(r, "price", 12.5);
            in.lines.setValue(r, "disc", 1.0);
            in.lines.setValue(r, "abqty", 0.0);
            // The line amount derives from the values set above, so this comes last: 10 × 12.5 at
            // a discount factor of 1 gives 125.
            CalcSaleLine(in.lines, r, {2, 4, 2, QString()});
        }
        // With lines, their sum replaces the header's typed amount: two lines make 250 in place of
        // 1234.5. It is done before the header is stored and the totals are computed, so both see
        // the same amount. The header came by value, so the caller's copy keeps its own.
        if (lineCount > 0)
            h.amount = SumLineAmounts(in.lines, 2);
        in.header = h;
        in.totals = ValidateSaleBill(h, in.lines, false).totals;
        in.operatorName = QStringLiteral("管理员");
        return in;
    }
    static BillHeader header() {
        BillHeader h;
        h.billdate = QDate(2026, 3, 5);
        h.actdate = QDate(2026, 3, 6);
        h.billcode = QStringLiteral("YS-0001");
        h.tax = TaxChoice::Taxed;
        h.company_name = QStringLiteral("A'B");
        h.companyid = 7;
        h.amount = 1234.5;
        return h;
    }
    // Keeps the request's order, so the comparisons in the tests check the sequence of columns as
    // well as their presence.
    static QStringList columns(const SaveRequest& r) {
        QStringList out;
        for (const ColumnValue& c : r.m_content)
            out << c.column;
        return out;
    }
    // A column the request lacks answers a marker text, not an invalid QVariant, so a column sent
    // as null can be told from one not sent.
    static QVariant valueOf(const SaveRequest& r, const QString& column) {
        for (const ColumnValue& c : r.m_content)
            if (c.column == column)
                return c.value;
        return QStringLiteral("<absent>");
    }
    // The options are a copy: the operator name is overwritten here, while other settings of the
    // caller, such as takenBillCodeText, go through.
    SaveResult save(const SaleSaveInput& in, SaveRecordOptions options = {}) {
        options.OperatorName = QStringLiteral("管理员");
        return SaveSaleBill(in, options);
    }
};

TEST_F(SaleBillSaveTest, NewBillTakesOptionalColumnsOnlyWhenFilled) {
    // The amounts and digit places close the column list of a new bill whether or not its optional
    // fields are filled.
    const QStringList fixedTail{"t_qty",   "t_amt",   "cnamt",   "j_w_amt", "p_t_amt", "p_w_amt",
                                "l_t_qty", "l_t_amt", "a_t_qty", "a_t_amt", "z_t_amt", "o_t_amt",
                                "f1",      "j1",      "y1",      "s1",      "b1",      "q1",
                                "w1",      "sw1",     "bw1",     "qw1",     "yy1",     "sy1",
                                "by1",     "qy1"};
    SaveRequest r = BuildSaleSavePackage(newBill(0, header()));
    // The due date, people, department and remark are empty in header(), so their columns are left
    // out altogether and not sent as null.
    EXPECT_EQ(columns(r), QStringList({"billsource", "billdate", "op_name", "billtype", "btax",
                                       "company_name", "companyid", "actdate"}) +
                              fixedTail);
    EXPECT_EQ(r.updateflag, SaveUpdateFlag::Insert);
    // Kind 0 goes out under 4 and kind 1 under 5, apart from billtype, which holds the kind
    // itself. The numbering test below uses the same 4 for its xt_billconfig row.
    EXPECT_EQ(r.m_billid, 4);
    EXPECT_EQ(r.m_billcodde, QStringLiteral("YS-0001"));
    EXPECT_EQ(valueOf(r, "company_name"), QStringLiteral("A'B")); // bound, never spliced
    EXPECT_EQ(valueOf(r, "billdate"), QStringLiteral("2026-03-05"));

    BillHeader full = header();
    full.ywxm_name = QStringLiteral("货款");
    full.limitdate = QDate(2026, 4, 5);
    full.zg_name = full.kj_name = full.jbr_name = full.ywy_name = QStringLiteral("甲");
    full.department_name = QStringLiteral("销售部");
    full.m_remark = QStringLiteral("备注");
    r = BuildSaleSavePackage(newBill(1, full));
    // Filled optional columns take fixed places among the others: ywxm_name comes before actdate,
    // the rest after it and before the amounts.
    EXPECT_EQ(columns(r),
              QStringList({"billsource", "billdate", "op_name", "billtype", "btax", "company_name",
                           "companyid", "ywxm_name", "actdate", "limitdate", "zg_name", "kj_name",
                           "jbr_name", "ywy_name", "department_name", "m_remark"}) +
                  fixedTail);
    EXPECT_EQ(valueOf(r, "billtype"), 1);
    EXPECT_EQ(r.m_billid, 5);
    EXPECT_EQ(valueOf(r, "limitdate"), QStringLiteral("2026-04-05"));
}

TEST_F(SaleBillSaveTest, NewBillAmountsAndDigitPlaces) {
    // The expected digits run from the smallest place upward: 1234.50 gives 0, 5, 4, 3, 2, 1. A
    // currency sign, when set, takes the place just above the highest digit, and the places beyond
    // stay blank. The amount to invoice is the full amount for a taxed bill and 0 for an untaxed
    // one.
    struct Case {
        TaxChoice tax;
        QString unit;
        QVariant btax, invoiced;
        QStringList digits;
    } cases[] = {
        {TaxChoice::Taxed,
         QString(),
         1,
         1234.5,
         {"0", "5", "4", "3", "2", "1", "", "", "", "", "", "", "", ""}},
        {TaxChoice::Untaxed,
         QStringLiteral("￥"),
         0,
         0.0,
         {"0", "5", "4", "3", "2", "1", "￥", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        BillHeader h = header();
        h.tax = c.tax;
        SaleSaveInput in = newBill(0, h);
        in.amountUnit = c.unit;
        const SaveRequest r = BuildSaleSavePackage(in);
        EXPECT_EQ(valueOf(r, "btax"), c.btax);
        for (const char* col : {"t_amt", "j_w_amt", "o_t_amt"})
            EXPECT_EQ(valueOf(r, col).toDouble(), 1234.5) << col;
        EXPECT_EQ(valueOf(r, "p_t_amt"), c.invoiced);
        EXPECT_EQ(valueOf(r, "p_w_amt"), c.invoiced);
        // The bill has no lines, so the quantity is 0 although the typed amount stands.
        EXPECT_EQ(valueOf(r, "t_qty").toDouble(), 0);
        // An amount ending in tenths closes with 角 alone; the whole amount 250 in the next test
        // closes with 整.
        EXPECT_EQ(valueOf(r, "cnamt"), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
        // The index serves both lists, so a case must give one digit text for each column in
        // AmountDigitColumns.
        for (int p = 0; p < AmountDigitColumns.size(); ++p)
            EXPECT_EQ(valueOf(r, AmountDigitColumns[p]).toString(), c.digits[p]) << p;
    }
}

TEST_F(SaleBillSaveTest, SavedBillLinesPartnerTotalsAndLogReadBack) {
    SaleSaveInput in = newBill(0, header(), 2);
    const SaveResult result = save(in);
    // An empty message means success. The checks below look rows up by the returned key, so the
    // test stops here if the save failed.
    ASSERT_EQ(result.msg, QString());
    ASSERT_GT(result.m_pkid, 0);
    const MemTable stored = ReadStoredBill(result.m_pkid);
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.text(0, "billcode"), QStringLiteral("YS-0001"));
    EXPECT_EQ(stored.text(0, "company_name"), QStringLiteral("A'B"));
    // Two lines of 125 give 250, and nothing is received yet, so the open amount equals it.
    EXPECT_EQ(stored.number(0, "t_amt"), 250);
    EXPECT_EQ(stored.number(0, "j_w_amt"), 250);
    EXPECT_EQ(stored.number(0, "t_qty"), 20);
    EXPECT_EQ(stored.text(0, "cnamt"), QStringLiteral("贰佰伍拾元整"));
    EXPECT_TRUE(stored.value(0, "limitdate").isNull());
    const MemTable lines = ReadBillLines(*in.profile, result.m_pkid);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(1, "name"), QStringLiteral("螺丝'1"));
    EXPECT_EQ(lines.number(1, "amt"), 125);
    // The partner has no other bill, so its running total is this bill's amount alone.
    EXPECT_EQ(scalar("select t_s_amt from aa_company where companyid=7").toDouble(), 250);
    EXPECT_EQ(scalar("select count(*) from xt_log where billid=? and logflag=0 and billcode=?",
                     {result.m_pkid, QStringLiteral("YS-0001")})
                  .toInt(),
              1);
}

TEST_F(SaleBillSaveTest, EditedBillSetsChangedColumnsAndItsAmountsTogether) {
    SaleSaveInput in = newBill(0, header(), 1);
    const int id = save(in).m_pkid;
    ASSERT_GT(id, 0);

    SaleSaveInput edit = in;
    edit.editMode = 1;
    edit.billId = id;
    edit.stored = ReadStoredBill(id);
    // Replaces the appended rows copied from the first input with the stored ones, so that later
    // changes count as edits of existing lines.
    edit.lines = ReadBillLines(*in.profile, id);
    edit.totals = ValidateSaleBill(edit.header, edit.lines, false).totals;
    // Unchanged: only the due date the bill still lacks, and the version the row was read with.
    SaveRequest r = BuildSaleSavePackage(edit);
    EXPECT_EQ(r.updateflag, SaveUpdateFlag::Update);
    EXPECT_EQ(r.m_pkid, id);
    EXPECT_EQ(r.m_rowver, 0);
    EXPECT_EQ(columns(r), QStringList({"limitdate"}));
    EXPECT_TRUE(valueOf(r, "limitdate").isNull());
    // With no block at index 0, value(0) answers an empty one, so an unchanged bill need not carry
    // a line block.
    EXPECT_EQ(r.detailBlocks.value(0).editdata.size(), 0);

    // A due date, the tax choice and one line's quantity: the open amount and the amounts to
    // invoice go with the amount, whose capitals and digit places follow.
    edit.header.limitdate = QDate(2026, 5, 1);
    edit.header.tax = TaxChoice::Untaxed;
    edit.lines.setValue(0, "qty", 2.0);
    // The order matters: the line amount follows the new quantity (2 × 12.5 = 25), the header
    // amount sums the lines, and the totals are validated from both.
    CalcSaleLine(edit.lines, 0, {2, 4, 2, QString()});
    edit.header.amount = SumLineAmounts(edit.lines, 2);
    edit.totals = ValidateSaleBill(edit.header, edit.lines, false).totals;
    r = BuildSaleSavePackage(edit);
    // Columns whose values did not change, such as the partner and the dates other than the due
    // date, stay out of the update.
    EXPECT_EQ(columns(r), QStringList({"btax", "limitdate", "t_qty", "t_amt", "j_w_amt", "p_t_amt",
                                       "p_w_amt", "cnamt"}) +
                              AmountDigitColumns + QStringList({"o_t_amt"}));
    EXPECT_EQ(valueOf(r, "p_t_amt"), 0.0);
    EXPECT_EQ(r.detailBlocks.value(0).editdata.size(), 1);
    ASSERT_EQ(save(edit).msg, QString());
    const MemTable stored = ReadStoredBill(id);
    EXPECT_EQ(stored.number(0, "t_amt"), 25);
    EXPECT_EQ(stored.text(0, "limitdate"), QStringLiteral("2026-05-01"));
    // The partner's total moves by the difference, from 125 to 25; adding the edited amount again
    // would give 150.
    EXPECT_EQ(scalar("select t_s_amt from aa_company where companyid=7").toDouble(), 25);
}

TEST_F(SaleBillSaveTest, EditedBillNumberThatAnotherBillHoldsIsRefused) {
    SaleSaveInput first = newBill(0, header());
    ASSERT_GT(save(first).m_pkid, 0);
    BillHeader h = header();
    h.billcode = QStringLiteral("YS-0002");
    SaleSaveInput second = newBill(0, h);
    const int id = save(second).m_pkid;
    ASSERT_GT(id, 0);

    second.editMode = 1;
    second.billId = id;
    second.stored = ReadStoredBill(id);
    // Differs from the first bill's number in letter case alone and still counts as taken.
    second.header.billcode = QStringLiteral("ys-0001");
    SaveRecordOptions options;
    options.takenBillCodeText = QStringLiteral("单据编号已存在，请重新输入！");
    EXPECT_EQ(save(second, options).msg, QStringLiteral("单据编号已存在，请重新输入！"));
    EXPECT_EQ(ReadStoredBill(id).text(0, "billcode"), QStringLiteral("YS-0002"));
    // The refused save changed nothing stored, so the same input, with its earlier baseline, can
    // be saved again under a free number.
    second.header.billcode = QStringLiteral("YS-0003");
    EXPECT_EQ(save(second, options).msg, QString());
    EXPECT_EQ(ReadStoredBill(id).text(0, "billcode"), QStringLiteral("YS-0003"));
}

TEST_F(SaleBillSaveTest, BuilderFailureIsLoggedAndAnswersSaveFailed) {
    SaleSaveInput in = newBill(0, header());
    in.editMode = 1;
    in.billId = 99;
    // An edit compares against the stored row, so a row holding nothing but billdate makes
    // building the request fail. The caller gets a message and key 0 instead of an exception.
    in.stored.setFields({{"billdate", MemTable::FieldType::Text}}); // lacks the other columns
    in.stored.appendLoadedRow({QStringLiteral("2026-03-05")});
    const SaveResult result = save(in);
    EXPECT_EQ(result.msg, QStringLiteral("保存失败！"));
    EXPECT_EQ(result.m_pkid, 0);
    EXPECT_TRUE(test::ReadTestErrorLog().contains(QStringLiteral("B_10013")));
}

TEST_F(SaleBillSaveTest, ProposedNumberIsEmptyAndLoggedWhenTheRuleCannotNumber) {
    // Shows that numbering works while the rule row exists, so the empty answer after the delete
    // comes from the missing rule.
    EXPECT_FALSE(NewBillCode(4, false, QString()).isEmpty());
    exec("delete from xt_billconfig where billconfigid=4");
    EXPECT_EQ(NewBillCode(4, false, QString()), QString());
    EXPECT_EQ(test::ReadTestErrorLog().count(QStringLiteral("A_10000")), 1);
}

// Every row is packed; one whose file has gone refuses the save by name, and once the file is
// back the same bill saves every attachment.
TEST_F(SaleBillSaveTest, AttachmentsCountEveryRowAndAMissingFileRefusesTheSave) {
    MemTable files;
    files.setFields({{"filepath", MemTable::FieldType::Text},
                     {"filename", MemTable::FieldType::Text},
                     {"username", MemTable::FieldType::Text},
                     {"showflag", MemTable::FieldType::Integer}});
    for (int i = 0; i < 3; ++i) {
        const QString file = path(QStringLiteral("f%1.txt").arg(i));
        // File f1.txt is not created, yet its row is added below like the others.
        if (i != 1) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        files.appendRow({file, QStringLiteral("s%1'.txt").arg(i), QStringLiteral("文件"), 0});
    }
    for (int kind : {0, 1}) {
        SaleSaveInput in = newBill(kind, header());
        in.header.billcode = QStringLiteral("K%1").arg(kind);
        // Packing and building accept the row whose file is missing; the save is what refuses it.
        // The same input can therefore be saved later without packing again.
        PackAttachmentRows(in.attachments, files, BillKindProfileOf(kind).referBillType);
        const SaveRequest r = BuildSaleSavePackage(in);
        EXPECT_EQ(r.picfilecnt.value_or(-1), 3);
        ASSERT_EQ(r.picfiledata.size(), 3);
        EXPECT_EQ(r.picfiledata[2].filename, QStringLiteral("s2'.txt"));
        const QString gone = path(QStringLiteral("f1.txt"));
        const SaveResult refused = save(in);
        EXPECT_EQ(refused.msg, MissingAttachmentText(gone));
        EXPECT_EQ(refused.m_pkid, 0);
        // The refused save leaves no attachment rows: the count is 0 in the first pass and 3 in
        // the second, those being the first bill's.
        EXPECT_EQ(scalar("select count(*) from aa_picfile").toInt(), 3 * kind);
        QFile back(gone);
        ASSERT_TRUE(back.open(QIODevice::WriteOnly));
        back.write("x");
        // Closing writes the byte out before the save reads the file.
        back.close();
        const int id = save(in).m_pkid;
        ASSERT_GT(id, 0);
        // Both reference columns hold the bill's key, and the type is 2 for kind 0 and 3 for kind
        // 1.
        EXPECT_EQ(scalar("select count(*) from aa_picfile where refermasterid=? and "
                         "referdetailid=? and referbilltype=?",
                         {id, id, 2 + kind})
                      .toInt(),
                  3);
        // Takes the file away again so that the next kind also starts with a missing one.
        QFile::remove(gone);
    }
    SaleSaveInput edited = newBill(0, header());
    edited.editMode = 1;
    PackAttachmentRows(edited.attachments, files, 2);
    edited.stored = ReadStoredBill(1);
    // The edit's request counts 0 attachments although three rows were packed, where a new bill
    // counted 3. A count left unset would show as -1.
    EXPECT_EQ(BuildSaleSavePackage(edited).picfilecnt.value_or(-1), 0);
}

TEST_F(SaleBillSaveTest, LocksOfAStoredBill) {
    const int id = save(newBill(0, header())).m_pkid;
    ASSERT_GT(id, 0);
    // The updates build on one another, as the loop runs them on the same bill. Each row that
    // tests a new cause first clears the previous one, for example j_y_amt goes back to 0 before
    // p_y_amt is set, so the order must be kept. The last row shows that a bill no longer stored
    // counts as locked.
    struct Case {
        const char* update;
        int viewOnly;
        bool locked;
    } cases[] = {{"update ss_sale set billstate=0", 0, false},
                 {"update ss_sale set billstate=0", 1, true},
                 {"update ss_sale set j_y_amt=1", 0, true},
                 {"update ss_sale set j_y_amt=0, p_y_amt=0.5", 0, true},
                 {"update ss_sale set p_y_amt=0, x_y_amt=2", 0, true},
                 {"update ss_sale set x_y_amt=0, billstate=2", 0, true},
                 {"delete from ss_sale", 0, true}};
    for (const Case& c : cases) {
        // The statements have no where clause; the bill saved above is the table's single row.
        exec(QString::fromLatin1(c.update));
        EXPECT_EQ(StoredBillLocked(ReadStoredBill(id), c.viewOnly), c.locked) << c.update;
    }
}

} // namespace
} // namespace arap
