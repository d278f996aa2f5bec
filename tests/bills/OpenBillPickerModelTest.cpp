#include "bills/SS_SelBill1Model.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/bills/TestLineTargets.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

class OpenBillPickerModelTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        // Partner 12's bills: saleid, side, state, open to settle, open to invoice, dates, texts.
        c.execute(
            "insert into ss_sale(saleid,billtype,billstate,companyid,billcode,j_w_amt,p_w_amt,"
            "billdate,actdate,op_name,m_remark) values"
            "(1,0,0,12,'YS-001',100,100,'2024-03-01','2024-03-05','张三',''),"
            "(2,0,0,12,'YS-002',50,0,'2024-03-31 18:30:00','2024-04-02','李四','O''Brien件'),"
            "(3,0,2,12,'YS-003',80,80,'2024-03-10','2024-03-10','张三','作废'),"
            "(4,0,0,12,'YS-004',0,0,'2024-02-29','2024-02-29','张三','已结清'),"
            "(5,0,0,12,'YS-005',0,30,'2024-04-01','2024-04-01','王五','50%折扣'),"
            "(6,1,0,12,'YF-001',70,0,'2024-03-15','2024-03-15','张三',''),"
            "(7,1,0,12,'YF-002',0,40,'2024-03-16','2024-03-16','张三',''),"
            "(8,0,0,13,'YS-008',90,90,'2024-03-02','2024-03-02','张三','')");
    }
    static QVector<qint64> listed(const SS_SelBill1Model& model) {
        MemTable rows;
        SS_SelBill1Model::loadBills(model.queryCondition(), rows);
        QVector<qint64> keys;
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.integer(r, "saleid");
        return keys;
    }
};

} // namespace

// The picker's kind decides the caption, the layout and which amount must still be open; only
// bills in force of the partner and side show, in ascending key.
TEST_F(OpenBillPickerModelTest, KindDecidesCaptionLayoutAndOpenAmount) {
    struct Case {
        int pickKind;
        int billType;
        const char* caption;
        const char* gridName;
        QVector<qint64> keys;
    } cases[] = {
        {0, 0, "选择应收单", "j_选择应收单主项", {1, 2}},
        {1, 1, "选择应付单", "j_选择应付单主项", {6}},
        {2, 0, "选择应收单", "p_选择应收单主项", {1, 5}},
        {3, 1, "选择应付单", "p_选择应付单主项", {7}},
        {7, 0, "选择应收单", "", {1, 5}}, // outside 0..3: the invoice amount, no layout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickKind);
        const OpenBillPickKind kind = OpenBillPickKindOf(c.pickKind);
        EXPECT_EQ(kind.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(kind.gridName, QString::fromUtf8(c.gridName));
        EXPECT_EQ(listed(SS_SelBill1Model(12, c.billType, c.pickKind)), c.keys);
    }
    EXPECT_TRUE(listed(SS_SelBill1Model(0, 0, 0)).isEmpty()) << "no partner picked: nothing";
}

// Keywords stay inside their literal (quotes match themselves, wildcards keep their meaning);
// the date bounds include both days, whatever time a stored date carries.
TEST_F(OpenBillPickerModelTest, KeywordAndDateSearch) {
    const QDate march1(2024, 3, 1), march31(2024, 3, 31);
    struct Case {
        const char* keyword;
        BillDateColumn column;
        QDate from, to;
        QVector<qint64> keys;
    } cases[] = {
        {"", BillDateColumn::None, {}, {}, {1, 5}},
        {"O'Brien", BillDateColumn::None, {}, {}, {}},     // bill 2 is not open to invoice
        {"YS-00", BillDateColumn::None, {}, {}, {1, 5}},   // bill number
        {"王五", BillDateColumn::None, {}, {}, {5}},       // entering operator
        {"50%", BillDateColumn::None, {}, {}, {5}},        // "%" any run
        {"' or 1=1 --", BillDateColumn::None, {}, {}, {}}, // never leaves its literal
        {"", BillDateColumn::BillDate, march1, march31, {1}},
        {"", BillDateColumn::BillDate, QDate(2024, 4, 1), QDate(2024, 4, 1), {5}},
        {"", BillDateColumn::ActDate, QDate(2024, 3, 5), QDate(2024, 4, 1), {1, 5}},
        {"", BillDateColumn::BillDate, march31, march1, {}}, // from after to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        SS_SelBill1Model model(12, 0, 2);
        model.search(QString::fromUtf8(c.keyword), c.column, c.from, c.to);
        EXPECT_EQ(listed(model), c.keys);
    }
    // Settling receivables: the quote and the date bound of a bill dated late on the last day.
    SS_SelBill1Model settle(12, 0, 0);
    settle.search(QStringLiteral("O'Brien"), BillDateColumn::BillDate, march1, march31);
    EXPECT_EQ(listed(settle), QVector<qint64>{2});
}

namespace {

MemTable pickerRows() {
    MemTable bills;
    for (const char* f : {"saleid", "billcode", "actdate", "limitdate", "btax", "t_amt", "j_y_amt",
                          "j_w_amt", "p_y_amt", "p_w_amt", "billdate", "op_name", "m_remark"})
        bills.addField(f, MemTable::FieldType::Text);
    for (int i = 1; i <= 4; ++i)
        bills.appendLoadedRow({i, QString("YS-%1").arg(i), "2024-03-05", i == 2 ? "" : "2024-04-05",
                               1, 100.0 * i, 10, 100.0 * i - 10, 20, 100.0 * i - 20, "2024-03-01",
                               "张三", "备注"});
    return bills;
}

} // namespace

// The line of a picked bill carries the amounts of the frame's kind only, in the column order
// of the hand-over, with no amount offset yet.
TEST_F(OpenBillPickerModelTest, OffsetLineByKind) {
    const MemTable bills = pickerRows();
    struct Case {
        int pickKind;
        QStringList amountColumns;
    } cases[] = {{0, {"by_j_y_amt", "by_j_w_amt"}},
                 {1, {"by_j_y_amt", "by_j_w_amt"}},
                 {2, {"by_p_y_amt", "by_p_w_amt"}},
                 {3, {"by_p_y_amt", "by_p_w_amt"}},
                 {4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickKind);
        const LineValues line = SS_SelBill1Model(12, 0, c.pickKind).offsetLineOf(bills, 1);
        QStringList columns;
        for (const auto& [column, value] : line)
            columns << column;
        QStringList expected{"saleid",       "by_billcode", "by_actdate",
                             "by_limitdate", "by_btax",     "by_t_amt"};
        expected << c.amountColumns
                 << QStringList{"d_amt",        "auto_dk",     "by_billdate",
                                "by_op_name",   "by_zg_name",  "by_kj_name",
                                "by_jbr_name",  "by_ywy_name", "by_department_name",
                                "by_ywxm_name", "by_m_remark"};
        EXPECT_EQ(columns, expected);
        EXPECT_EQ(line[0].second.toLongLong(), 2);
        EXPECT_EQ(line[3].second.toString(), "") << "a bill without a due date";
        if (!c.amountColumns.isEmpty()) {
            EXPECT_EQ(line[7].second.toDouble(), c.pickKind < 2 ? 190.0 : 180.0);
        }
    }
}

// "选择": the bottom picked bill first, each new line before the one made current last, bills
// already cited skipped, every handled row taken; a refused post stops the walk with the line
// it began cancelled, the posted lines kept and the failure logged.
TEST_F(OpenBillPickerModelTest, HandOverOrderSkipsAndFailure) {
    const MemTable bills = pickerRows();
    const SS_SelBill1Model model(12, 0, 0);
    struct Case {
        const char* name;
        QVector<qint64> existing; // saleids of the frame's lines before
        int currentLine;
        QVector<int> picked;
        int refusedPost;
        QVariantList saleidsAfter;
        QVector<int> taken;
        bool fails;
    } cases[] = {
        {"three into an empty bill", {}, -1, {0, 1, 2}, -1, {1, 2, 3}, {2, 1, 0}, false},
        {"before the current line", {9}, 0, {0, 3}, -1, {1, 4, 9}, {3, 0}, false},
        {"a cited bill becomes current", {2}, 0, {0, 1, 2}, -1, {3, 1, 2}, {2, 1, 0}, false},
        {"all cited", {1, 2}, 1, {0, 1}, -1, {1, 2}, {1, 0}, false},
        {"refused second post", {}, -1, {0, 1, 2, 3}, 1, {4}, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestOffsetLines lines;
        for (qint64 key : c.existing)
            lines.lines.push_back({{"saleid", key}});
        lines.current = c.currentLine;
        lines.refusedPost = c.refusedPost;
        const PickHandOverResult result = model.handOver(bills, c.picked, lines);
        EXPECT_EQ(lines.column("saleid"), c.saleidsAfter);
        EXPECT_EQ(result.takenRows, c.taken);
        EXPECT_EQ(result.failure.isEmpty(), !c.fails);
        if (c.fails) {
            EXPECT_EQ(result.failure, "操作失败：过账失败！\r\n");
            EXPECT_EQ(lines.cancels, 1);
            EXPECT_TRUE(test::ReadTestErrorLog().contains("[ss_selbill1_10000]"));
        }
    }
    // A new line has nothing offset yet and is no automatic offset.
    test::TestOffsetLines lines;
    model.handOver(bills, {0}, lines);
    EXPECT_EQ(lines.lines[0].value("d_amt").toInt(), 0);
    EXPECT_EQ(lines.lines[0].value("auto_dk").toInt(), 0);
    EXPECT_EQ(lines.lines[0].value("by_billcode").toString(), "YS-1");
}

// The list's cells: open amounts bold (red below 0), any amount of 0 grey and not bold.
TEST(OpenBillPickerCells, OpenAmountsAndZeros) {
    const auto look = [](const char* field, const char* text) {
        GridCellContext cell;
        cell.field = field;
        cell.valueText = text;
        GridCellStyle style;
        SelBillCellRule(cell, style);
        return std::make_pair(style.textColor, style.bold);
    };
    const QColor red(211, 47, 47), dark(33, 33, 33), grey(128, 128, 128);
    EXPECT_EQ(look("j_w_amt", "-50"), std::make_pair(red, true));
    EXPECT_EQ(look("p_w_amt", "120.5"), std::make_pair(dark, true));
    EXPECT_EQ(look("j_w_amt", ""), std::make_pair(dark, true));
    EXPECT_EQ(look("j_w_amt", "0"), std::make_pair(grey, false));
    EXPECT_EQ(look("t_amt", "0"), std::make_pair(grey, false));
    EXPECT_EQ(look("t_amt", "-5"), std::make_pair(QColor(), false));
    EXPECT_EQ(look("billcode", "0"), std::make_pair(QColor(), false));
}
