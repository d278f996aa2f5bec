// The receipt and payment query and the invoice query without a screen: their profiles, search
// modes, conditions, loads and the bill list's cell rule.
#include "bills/BillQueryModel.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/bills/CellStyleCases.h"
#include "tests/bills/OffsetQueryBills.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {

/// One of the four windows: its profile and the names its statements use.
struct Kind {
    const char* name;
    // The argument is the side: 0 gives the receipt or issued-invoice window, 1 the payment or
    // received-invoice window of the same kind.
    const BillQueryProfile& (*profileOf)(int);
    const char* lines; ///< lines' table
    // Key column of both the kind's view and its lines' table. The tests also compare it with
    // "chargeid" to tell the two kinds apart.
    const char* key;
};
const Kind Charge{"charge", &ChargeQueryProfileOf, "ss_chargedetail", "chargeid"};
const Kind Invoice{"invoice", &InvoiceQueryProfileOf, "ss_invoicedetail", "invoiceid"};

// Each TEST_P runs once with Charge and once with Invoice. Expected keys written without a branch
// on the kind therefore rely on the seed giving both kinds bills with the same keys.
class OffsetQueryModelTest : public test::ProgramFolderTest,
                             public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The fixed day is the first date seeded below. It must not be 1 January: yesterday's bill
        // would then fall into the previous year, and the ThisYear case, which expects bills 1, 2
        // and 3, would fail.
        Clock::setFixed(QDateTime(QDate(2024, 1, 2), QTime(15, 0)));
        test::SeedOffsetQueryBills("2024-01-02", "2024-01-01");
    }
    const BillQueryProfile& profile(int side = 0) const { return GetParam().profileOf(side); }
    /// The keys a condition lists over the profile's view, ascending.
    QVector<qint64> keys(const QString& condition, const QVariantList& params = {}) const {
        MemTable rows;
        const QString key = QString::fromLatin1(GetParam().key);
        // Conditions may use the aliases `a` and `b` because they run over the profile's own view.
        // The ascending order lets two results be compared as plain lists.
        PagedSelect(rows, 0, profile().masterView->from, "a." + key, "a." + key + " asc", 1, 1,
                    condition, params);
        // Without this check, two statements that both fail would give two empty lists and compare
        // as equal. It is an EXPECT because ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(rows.isActive()) << qPrintable(condition);
        QVector<qint64> list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.integer(r, key);
        return list;
    }
};

} // namespace

// Everything the two windows of each kind differ by, as their profiles state it.
TEST(OffsetQueryProfiles, KindsSidesRightsAndTexts) {
    // Plain aggregate filled by position, so members and initialisers must keep the same order.
    // The five ints in a row would accept swapped values without a compile error.
    struct Row {
        const BillQueryProfile& p;
        const char* caption;
        const char* button;
        const char* module;
        // `billKind`, `hostBase` and `logFlag` are shared by both sides of a kind, while
        // `attachment` and `printFlag` differ for each of the four windows. Invoices keep print
        // flags 4 and 5 although `printing` is false for them.
        int billKind, hostBase, attachment, logFlag, printFlag;
        bool printing;
        const char* gallery;
        const char* exportItem;
        const char* secondDate;
    } rows[] = {
        {ChargeQueryProfileOf(0), "收款查询", "B_Y_SKCX", "01015", 1, 2, 4, 1, 2, true, "N6", "N7",
         "结算"},
        {ChargeQueryProfileOf(1), "付款查询", "B_Y_FKCX", "01021", 1, 2, 5, 1, 3, true, "N6", "N7",
         "结算"},
        {InvoiceQueryProfileOf(0), "开票查询", "B_Y_KPCX", "01017", 2, 4, 6, 2, 4, false, "N4",
         "N6", "发票"},
        {InvoiceQueryProfileOf(1), "收票查询", "B_Y_SPCX", "01023", 2, 4, 7, 2, 5, false, "N4",
         "N6", "发票"},
    };
    for (const Row& r : rows) {
        const BillQueryProfile& p = r.p;
        SCOPED_TRACE(p.caption.toStdString());
        EXPECT_EQ(p.caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(p.ribbonButton, QString::fromLatin1(r.button));
        // Grid names are built from the caption, such as "收款查询主项", and saved column layouts are
        // stored under that name, so a changed caption also changes which layout is found.
        EXPECT_EQ(p.masterGridName, p.caption + "主项");
        EXPECT_EQ(p.detailGridName, p.caption + "明细1");
        const QString m = QString::fromLatin1(r.module);
        // A right is the module number plus two digits: deleting in module 01015 needs "0101505".
        // The list order ties each suffix to its operation.
        EXPECT_EQ((QStringList{p.openRight, p.deleteRight, p.exportRight, p.printRight, p.voidRight,
                               p.unvoidRight}),
                  (QStringList{m + "02", m + "05", m + "06", m + "07", m + "08", m + "09"}));
        EXPECT_EQ(std::tie(p.billKind, p.hostKindBase, p.attachmentKind, p.logFlag, p.printFlag),
                  std::tie(r.billKind, r.hostBase, r.attachment, r.logFlag, r.printFlag));
        EXPECT_EQ(p.printing, r.printing);
        EXPECT_FALSE(p.saleCommands);
        EXPECT_EQ(p.galleryItemName, QString::fromLatin1(r.gallery));
        EXPECT_EQ(p.exportItemName, QString::fromLatin1(r.exportItem));
        EXPECT_EQ(p.dateButtons, (QStringList{"开单", QString::fromUtf8(r.secondDate)}));
        EXPECT_EQ(p.linesCaption, QStringLiteral("冲抵明细"));
        // The cell rule reads `billstate` to strike out void rows, so the column has to be present
        // even when a layout does not show it.
        EXPECT_EQ(p.hiddenColumns, QStringList{"billstate"});
    }
}

// Every search mode finds what the mode's comparison finds with the text written into the
// statement, for texts with quotes, wildcards and blanks; the text only ever travels bound.
TEST_P(OffsetQueryModelTest, SearchModesMatchTheirComparisonsWithTheTextBound) {
    const bool charge = GetParam().key == QLatin1String("chargeid");
    // Both place markers are filled from the kind, while '%T%' survives arg() because a percent
    // sign before a letter is no marker. A line whose cited bill is gone has a null `billcode`
    // after the left join and so never matches.
    const QString offset =
        QStringLiteral(" exists (select 1 from (%1 x left join ss_sale y on x.saleid=y.saleid ) "
                       "where a.%2=x.%2 and y.billcode like '%T%')")
            .arg(QString::fromLatin1(GetParam().lines), QString::fromLatin1(GetParam().key));
    // Takes the list by value because it appends to each entry. {"b.name", "b.namecode"} becomes "
    // (b.name like '%T%' or b.namecode like '%T%')"; the brackets hold the alternatives together.
    const auto any = [](QStringList columns) {
        for (QString& c : columns)
            c += " like '%T%'";
        return " (" + columns.join(" or ") + ')';
    };
    // Dates are compared as text, so a part such as "2024-01" finds every bill of that month.
    const QString billDate = "format(a.billdate,'yyyy-mm-dd')";
    const QString actDate = "format(a.actdate,'yyyy-mm-dd')";
    const auto one = [](const QString& column) { return ' ' + column + " like '%T%'"; };
    // One comparison per search mode, in the order of the profile's modes, since the loop below
    // pairs them by index. Receipts and payments have 20 and invoices 18; the closing show-all
    // mode has none, which makes 21 and 19 modes.
    QStringList written;
    if (charge)
        written = {any({"a.billcode", billDate, actDate, "b.name", "b.namecode", "a.bank_name",
                        "a.bank_no", "a.jsfs_name", "a.jszh_name", "a.ywxm_name", "a.m_remark"}),
                   one("a.billcode"),
                   one(billDate),
                   one("a.op_name"),
                   any({"b.name", "b.namecode", "a.bank_name", "a.bank_no"}),
                   one("a.ywxm_name"),
                   one(actDate),
                   one("a.jsfs_name"),
                   one("a.jszh_name"),
                   one("a.zg_name"),
                   one("a.kj_name"),
                   one("a.jbr_name"),
                   one("a.ywy_name"),
                   one("a.department_name"),
                   one("a.bank_name"),
                   one("a.bank_no"),
                   one("a.zfdate"),
                   one("a.zf_name"),
                   one("a.m_remark"),
                   offset};
    else
        written = {any({"a.billcode", billDate, actDate, "b.name", "b.namecode", "a.fplb_name",
                        "a.fplb_no", "a.ywxm_name", "a.m_remark"}),
                   one("a.billcode"),
                   one(billDate),
                   one("a.op_name"),
                   any({"b.name", "b.namecode"}),
                   one("a.ywxm_name"),
                   one(actDate),
                   one("a.fplb_name"),
                   one("a.fplb_no"),
                   one("a.zg_name"),
                   one("a.kj_name"),
                   one("a.jbr_name"),
                   one("a.ywy_name"),
                   one("a.department_name"),
                   one("a.zfdate"),
                   one("a.zf_name"),
                   one("a.m_remark"),
                   offset};
    const QVector<QuerySearchMode>& modes = profile().searchModes();
    // Must stop the test on a mismatch, because the loops below index `modes` by positions in
    // `written`.
    ASSERT_EQ(modes.size(), written.size() + 1);
    ASSERT_EQ(modes.last().text, QStringLiteral("显示全部"));
    const QStringList texts{"0001", "2024-01", "'",    "O'",      "%",           "50%",   "_",
                            "5%_",  " ",       "hdwj", "张",      "银行",        "6222_", "专票",
                            "No",   "YF'",     "YS-",  "加急 O'", "') or 1=1 --"};
    for (int mode = 0; mode < written.size(); ++mode)
        for (const QString& text : texts) {
            // The two-argument arg() fills both markers in one pass, so percent signs inside the
            // search text are not taken for markers.
            SCOPED_TRACE(QString("%1 [%2]").arg(modes[mode].text, text).toStdString());
            const auto ours = searchModeCondition(modes, mode, text);
            ASSERT_TRUE(ours.has_value());
            EXPECT_FALSE(ours->params.isEmpty()) << "the text must travel bound";
            QString spliced = written[mode];
            // Replaces every occurrence, so a mode over several columns gets the text in each of
            // them. Mode 1 with "0001" becomes " a.billcode like '%0001%'".
            spliced.replace(QStringLiteral("%T%"), '%' + QuoteSqlText(text) + '%');
            // Compares the bills found, not the statement text, so a condition may be worded
            // differently as long as it selects the same rows.
            EXPECT_EQ(keys(ours->text, ours->params), keys(spliced));
        }
    // An empty text means no restriction in every mode, the last one included.
    for (int mode = 0; mode < modes.size(); ++mode)
        EXPECT_EQ(searchModeCondition(modes, mode, QString())->text, QStringLiteral("1=1"));
    // Show-all combined with a text yields no condition at all, so callers must test the result
    // before dereferencing it.
    EXPECT_FALSE(searchModeCondition(modes, modes.size() - 1, "SK").has_value());
}

// The mode texts the boxes show, and the offset-bill mode: only bills with a line citing a
// matching bill number, never one without lines, whatever the text.
TEST_P(OffsetQueryModelTest, OffsetBillModeNeedsAMatchingLine) {
    const QVector<QuerySearchMode>& modes = profile().searchModes();
    // The offset-bill mode stands just before show-all: index 19 for receipts and payments, 17 for
    // invoices.
    const int offsetMode = modes.size() - 2;
    EXPECT_EQ(modes[offsetMode].text, QStringLiteral("按冲抵单号查询"));
    EXPECT_EQ(modes[4].text, QStringLiteral("按往来单位查询"));
    EXPECT_EQ(modes[6].text, GetParam().key == QLatin1String("chargeid")
                                 ? QStringLiteral("按结算日期查询")
                                 : QStringLiteral("按发票日期查询"));
    // No side is applied here, so payment-side bill 5 appears next to bills 1 and 2. Bill 3 has no
    // lines, and even "%" does not bring it up.
    struct Case {
        const char* text;
        QVector<qint64> keys;
    } cases[] = {{"YS-0001", {1}}, {"YS", {1, 2}}, {"5%_", {1, 2}},
                 {"%", {1, 2, 5}}, {"YF'", {}},    {"-", {1, 2, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto condition = searchModeCondition(modes, offsetMode, QString::fromUtf8(c.text));
        EXPECT_EQ(keys(condition->text, condition->params), c.keys);
    }
}

// The list's condition: search, node on the chosen date column (or the void state), side.
TEST_P(OffsetQueryModelTest, ConditionsByNodeDateColumnAndSide) {
    const QDate today(2024, 1, 2);
    // Bill 3 is void yet dated today, so it is listed under Today as well as under Voided: the
    // date nodes do not leave void bills out. Bills 1 to 4 belong to side 0, bills 5 and 6 to side
    // 1.
    struct Case {
        int node;
        int radio;
        int side;
        int mode;
        const char* text;
        QVector<qint64> keys;
    } cases[] = {
        {QueryDateNode::Today, 1, 0, 0, "", {1, 3}},
        {QueryDateNode::Today, 0, 0, 0, "", {1, 3}},
        {QueryDateNode::Yesterday, 1, 0, 0, "", {2}},
        {QueryDateNode::ThisYear, 1, 0, 0, "", {1, 2, 3}},
        {QueryDateNode::LastYear, 0, 0, 0, "", {4}},
        {QueryDateNode::All, 1, 0, 0, "", {1, 2, 3, 4}},
        {QueryDateNode::Voided, 0, 0, 0, "", {3}},
        {QueryDateNode::Today, 1, 1, 0, "", {5, 6}},
        {QueryDateNode::All, 1, 0, 4, "hdwj", {1, 3, 4}},
        {QueryDateNode::Today, 1, 1, 4, "hdwj", {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.node << ' ' << c.radio << ' ' << c.side << ' ' << c.text);
        // Dereferencing the search is valid for these cases: an empty text always gives "1=1", and
        // the only cases with a text use mode 4, which is not show-all.
        const SqlCondition condition =
            BuildMasterCondition({.search = *searchModeCondition(profile().searchModes(), c.mode,
                                                                 QString::fromUtf8(c.text)),
                                  .node = c.node,
                                  .dateRadio = c.radio,
                                  .side = c.side,
                                  .today = today});
        EXPECT_EQ(keys(condition.text, condition.params), c.keys);
    }
}

// Pages newest first over the kind's view; the lines carry the settled amounts of the cited
// bills for receipts and payments, the invoiced ones for invoices; one bill read again; a
// fresh read of the focused bill.
TEST_P(OffsetQueryModelTest, LoadsPagesLinesOneRowAndFreshBill) {
    const BillQueryProfile& p = profile();
    const QString key = QString::fromLatin1(GetParam().key);
    MemTable page;
    const SqlCondition all = BuildMasterCondition({.node = QueryDateNode::All, .side = 0});
    // With three rows to a page, the four bills of side 0 make two pages, the second holding a
    // single bill.
    const SelectTotals totals = LoadMasterPage(p, {1, 1, 3, all}, page);
    EXPECT_EQ(std::pair(totals.recordTotal, totals.pageCount), std::pair(4, 2));
    ASSERT_EQ(page.rowCount(), 3);
    // Bill 4 comes first although the LastYear node lists it, so "newest" here does not follow the
    // bill's date.
    EXPECT_EQ(page.integer(0, key), 4);
    EXPECT_EQ(page.text(2, "by_companyname"), QStringLiteral("O'Neil贸易"));

    MemTable lines;
    LoadDetailLines(p, 1, p.detailView->fields, lines);
    ASSERT_EQ(lines.rowCount(), 2);
    const bool charge = key == QLatin1String("chargeid");
    const QString settled = charge ? "by_j_y_amt" : "by_p_y_amt";
    const QString open = charge ? "by_j_w_amt" : "by_p_w_amt";
    EXPECT_EQ(lines.text(0, "by_billcode"), QStringLiteral("YS-0001"));
    // The same cited bill shows 60 and 40 for receipts but 30 and 70 for invoices, so a view that
    // mixed up the two pairs of columns would fail.
    EXPECT_EQ(lines.value(0, settled).toDouble(), charge ? 60 : 30);
    EXPECT_EQ(lines.value(0, open).toDouble(), charge ? 40 : 70);
    // The other kind's column must be missing from the result altogether, not merely empty.
    EXPECT_FALSE(lines.hasField(charge ? "by_p_w_amt" : "by_j_w_amt"));
    // Reuses the filled table on purpose: loading a bill without lines has to clear the two rows
    // left from bill 1.
    LoadDetailLines(p, 3, p.detailView->fields, lines);
    EXPECT_EQ(lines.rowCount(), 0);

    db::Connection c(PoolDataDef);
    // Writes straight to the table, so `page` still holds the old values until the row is
    // reloaded.
    c.execute(QStringLiteral("update %1 set billcode='X-9',printqty=3 where %2=4")
                  .arg(p.masterTable, key));
    MemTable fresh;
    ASSERT_TRUE(ReloadCurrentRow(p, 4, fresh));
    // Row 0 is the row of bill 4, as checked above; the copy overwrites whichever row index it is
    // given.
    copyReloadedRow(fresh, page, 0);
    EXPECT_EQ(page.text(0, "billcode"), QStringLiteral("X-9"));
    const auto bill = ReadFreshBill(p, 4);
    ASSERT_TRUE(bill.has_value());
    EXPECT_EQ(std::tie(bill->printQty, bill->billType, bill->billCode),
              std::tuple(3, 0, QString("X-9")));
    // A bill deleted in the meantime is reported by false and by an empty optional, and callers
    // have to handle both.
    c.execute(QStringLiteral("delete from %1 where %2=4").arg(p.masterTable, key));
    EXPECT_FALSE(ReloadCurrentRow(p, 4, fresh));
    EXPECT_FALSE(ReadFreshBill(p, 4).has_value());
}

// The name function gives test names ending in "/charge" and "/invoice"; GoogleTest requires these
// suffixes to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, OffsetQueryModelTest, ::testing::Values(Charge, Invoice),
                         [](const auto& info) { return std::string(info.param.name); });

// The list's cell rule on the cases that matter: the amount by sign, the part not yet set
// against bills by sign, the state by code, a void row struck out, zeros grey, nulls not zero.
TEST(OffsetQueryCells, BillListColoursByFieldAndValue) {
    // The table holds only the state, 0 in row 0 and 2 (void) in row 1. The value being drawn
    // comes from each case's text.
    MemTable rows;
    rows.addField("billstate", MemTable::FieldType::Integer);
    rows.appendRow({0});
    rows.appendRow({2});
    // `none` is a default-constructed, invalid QColor and stands for a cell whose colour the rule
    // leaves alone.
    const QColor none, green(0, 166, 83), red(211, 47, 47), dark(33, 33, 33), grey(128, 128, 128),
        orange(250, 140, 22), voidGrey(140, 140, 140);
    // A zero in a void row keeps the zero grey but is still struck out, while other void cells
    // turn `voidGrey`. An empty `t_amt` is drawn dark, not as a zero. "T_AMT" gets no style, so
    // field names match by exact case, and a zero `t_qty` shows that greying covers only certain
    // fields.
    test::ExpectCellStyles(&DrawOffsetQueryCell, rows,
                           {
                               {0, "t_amt", "500", dark, true, false},
                               {0, "t_amt", "-20", red, true, false},
                               {0, "t_amt", "0", grey, false, false},
                               {0, "t_amt", "", dark, true, false},
                               {0, "y_amt", "5", green, true, false},
                               {0, "y_amt", "-5", red, true, false},
                               {0, "y_amt", "0", grey, false, false},
                               {0, "h_amt", "0", grey, false, false},
                               {0, "h_amt", "12", none, false, false},
                               {0, "billstate", "0", orange, true, false},
                               {1, "billstate", "2", voidGrey, false, true},
                               {1, "t_amt", "9", voidGrey, false, true},
                               {1, "y_amt", "0", grey, false, true},
                               {1, "billcode", "SK", voidGrey, false, true},
                               {0, "T_AMT", "-20", none, false, false},
                               {0, "j_w_amt", "-1", none, false, false},
                               {0, "t_qty", "0", none, false, false},
                           });
}
