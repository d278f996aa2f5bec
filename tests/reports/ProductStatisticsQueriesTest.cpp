/*
 * Checks the report queries against results worked out in plain C++ from the same generated
 * fixture. A test builds conditions, walks the fixture's bills, lines or write-offs to collect the
 * expected keys or sums, then runs the query into a MemTable and compares. The fixture has to be
 * stored before a query runs, since the queries read the database while the expectations read the
 * objects in memory. Further tests follow a summary row into its drill-down list and check the
 * movement filter, the cell colours and the fixed settings of the three report kinds, which need
 * no stored data.
 */
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/RE_SaleDetail11Model.h"
#include "reports/RE_SaleDetail6Model.h"
#include "reports/RE_SaleDetail7Model.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/ProductFixture.h"
#include "tests/support/ProgramFolderFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace arap {
namespace {

using test::FixtureLine;
using test::FixtureSale;

class ProductStatisticsQueriesTest : public test::ProgramFolderTest {
protected:
    // The base set-up runs first because Store() needs the program folder it prepares. The day is
    // read once and shared by the fixture and the conditions, so a run across midnight cannot
    // shift one against the other. The fixed seed 3 gives the same data on each run.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        today_ = Clock::today();
        fixture_ = test::ProductFixture::Random(3, today_);
        fixture_.Store();
    }
    // Builds a range from 30 days back up to today; for 31 March that is 1 March to 31 March. An
    // empty column stands for no date restriction, although both days are still filled in.
    ReportConditions Range(const QString& column) const {
        return {.dateColumn = column, .firstDay = today_.addDays(-30), .lastDay = today_};
    }
    // Takes the conditions by value, so the caller's own set stays without the text. The search
    // travels in extras under the key "product".
    static ReportConditions WithText(ReportConditions c, const QString& text) {
        c.extras.insert(QStringLiteral("product"), text);
        return c;
    }

    QDate today_;
    test::ProductFixture fixture_;
};

// The empty entry is the case with the date range off; the others are bill, posting and due date.
// Write-offs have no due date, so their test keeps a shorter list of its own.
const QStringList DateColumns{"", "billdate", "actdate", "limitdate"};

TEST_F(ProductStatisticsQueriesTest, ProductDetailListsTheLinesOfOneBillTypeInForce) {
    // Two bill types, four date choices and two partners make 16 runs. Partner 0 means no partner
    // restriction, as the expectation below shows.
    for (int type : {0, 1})
        for (const QString& column : DateColumns)
            for (int partner : {0, 2}) {
                SCOPED_TRACE(QStringLiteral("type %1 date '%2' partner %3")
                                 .arg(type)
                                 .arg(column)
                                 .arg(partner)
                                 .toStdString());
                ReportConditions c = WithBillType(Range(column), type);
                c.partnerId = partner;
                QVector<qint64> expected;
                // Only bills with state 0 count as in force. The partner and date belong to the
                // bill, so a bill that passes contributes its lines as a whole.
                for (const FixtureSale& b : fixture_.sales)
                    if (b.type == type && b.state == 0 && (!partner || b.partner == partner) &&
                        test::ProductFixture::InRange(test::ProductFixture::DateOf(b, column), c))
                        for (const FixtureLine& l : b.lines)
                            expected << l.id;
                MemTable rows;
                ASSERT_FALSE(RE_SaleDetail11Model::RunProductDetailQuery(c, rows).failed);
                QVector<qint64> got;
                QString lastPosted;
                for (int r = 0; r < rows.rowCount(); ++r) {
                    const qint64 line = rows.integer(r, "saledetailid");
                    got << line;
                    // The bill's key, never a line's; lines come by posting date.
                    const int bill = int(rows.integer(r, "saleid"));
                    // The bill is looked up by the row's saleid and must own the row's line. A
                    // query that put a line's key into saleid would fail here even if the list of
                    // lines were right.
                    const auto& b = fixture_.sale(bill);
                    EXPECT_TRUE(std::any_of(b.lines.begin(), b.lines.end(),
                                            [&](const FixtureLine& l) { return l.id == line; }));
                    EXPECT_EQ(rows.text(r, "by_companyname"),
                              QStringLiteral("单位%1").arg(b.partner));
                    // Equal dates are allowed because lines of one bill share its posting date.
                    // The comparison is on text, starting from an empty string that any first
                    // value satisfies.
                    EXPECT_GE(rows.text(r, "actdate"), lastPosted);
                    lastPosted = rows.text(r, "actdate");
                }
                // Order was checked above by date, so both lists are sorted by key before
                // comparing. As duplicates are kept, a line returned twice fails just like a
                // missing one.
                std::sort(got.begin(), got.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(got, expected);
            }
}

TEST_F(ProductStatisticsQueriesTest, ProductTextsKeepTheirWildcardsAndQuotesMatchThemselves) {
    // The texts reach the query as typed: % and _ act as LIKE wildcards, so a_b may also find
    // other characters in the middle. The quotes check the opposite, that ' is matched as an
    // ordinary character and does not end the SQL string.
    for (const QString text : {"O'Neil", "%", "_", "  ", "100%", "a_b", "急_件", "M-1", "'"}) {
        SCOPED_TRACE(text.toStdString());
        // Product detail: code, name, model and line remark as stored on the line.
        const ReportConditions c = WithText(WithBillType(Range(QString()), 0), text);
        QVector<qint64> expected;
        for (const FixtureSale& b : fixture_.sales)
            if (b.type == 0 && b.state == 0)
                for (const FixtureLine& l : b.lines) {
                    const auto& p = fixture_.product(l.product);
                    if (test::LikeContains(p.code, text) || test::LikeContains(p.name, text) ||
                        test::LikeContains(p.model, text) || test::LikeContains(l.remark, text))
                        expected << l.id;
                }
        MemTable rows;
        ASSERT_FALSE(RE_SaleDetail11Model::RunProductDetailQuery(c, rows).failed);
        QVector<qint64> got;
        for (int r = 0; r < rows.rowCount(); ++r)
            got << rows.integer(r, "saledetailid");
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);

        // Product summary: code, name, mnemonic, model and remark of the product.
        QVector<qint64> products, listed;
        // The searched fields differ from the detail's: the mnemonic is added, and the remark is
        // the product's instead of the line's. No bill is consulted, so a matching product is
        // expected even without business, while a disabled one is left out.
        for (const auto& p : fixture_.products)
            if (!p.disabled &&
                (test::LikeContains(p.code, text) || test::LikeContains(p.name, text) ||
                 test::LikeContains(p.nameCode, text) || test::LikeContains(p.model, text) ||
                 test::LikeContains(p.remark, text)))
                products << p.id;
        MemTable summary;
        ASSERT_FALSE(RE_SaleDetail6Model::BuildAndRunReportQuery(c, summary).failed);
        for (int r = 0; r < summary.rowCount(); ++r)
            listed << summary.integer(r, "goodsid");
        // Only the query's keys are sorted. The expected ones keep the fixture's order, so this
        // comparison relies on the fixture listing its products by ascending id.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, products);
    }
}

TEST_F(ProductStatisticsQueriesTest, ProductSummaryEqualsALineByLineRecomputation) {
    // These names are paired by index with the values array below. A change in their order or
    // number has to be made there as well, or sums land under the wrong column.
    const QStringList sums = RE_SaleDetail6Model::SummedColumns();
    for (const QString& column : DateColumns)
        for (int partner : {0, 3}) {
            SCOPED_TRACE(
                QStringLiteral("date '%1' partner %2").arg(column).arg(partner).toStdString());
            ReportConditions c = Range(column);
            c.partnerId = partner;
            // Maps a product id to its sums by column name. An id with an empty inner map is a
            // product that must be listed with zeros.
            QMap<int, QMap<QString, double>> expected;
            for (const auto& p : fixture_.products)
                if (!p.disabled)
                    expected[p.id];
            for (const FixtureSale& b : fixture_.sales) {
                if (b.state != 0 || (partner && b.partner != partner) ||
                    !test::ProductFixture::InRange(test::ProductFixture::DateOf(b, column), c))
                    continue;
                // Type 0 goes to the by_s_t_ columns and the other type to by_f_t_. A type 0 line
                // with quantity 5 therefore adds 5 to by_s_t_qty.
                const QString side = b.type == 0 ? "by_s_t_" : "by_f_t_";
                for (const FixtureLine& l : b.lines) {
                    // Lines of disabled products are skipped. The test must come before the
                    // indexing below, which would otherwise add the product to the expected rows.
                    if (!expected.contains(l.product))
                        continue;
                    auto& e = expected[l.product];
                    const double values[] = {l.qty, l.lossQty, l.lossAmt, l.abQty, l.abAmt, l.amt};
                    for (int i = 0; i < sums.size(); ++i)
                        e[side + sums[i]] += values[i];
                }
            }
            MemTable rows;
            ASSERT_FALSE(RE_SaleDetail6Model::BuildAndRunReportQuery(c, rows).failed);
            // The equal count works together with the known ids and strictly rising codes below:
            // no product is missing, foreign or repeated.
            ASSERT_EQ(rows.rowCount(), expected.size());
            QString lastCode;
            for (int r = 0; r < rows.rowCount(); ++r) {
                const int id = int(rows.integer(r, "goodsid"));
                ASSERT_TRUE(expected.contains(id)) << id;
                // Strictly greater, unlike the posting dates of the detail, since a product code
                // may appear once only. The first code must also be non-empty to pass.
                EXPECT_GT(rows.text(r, "tablecode"), lastCode);
                lastCode = rows.text(r, "tablecode");
                const auto& p = fixture_.product(id);
                // Type id 0 means no category and must give an empty text, not "类别0".
                EXPECT_EQ(rows.text(r, "by_goodstype"),
                          p.typeId ? QStringLiteral("类别%1").arg(p.typeId) : QString());
                for (const char* s : {"by_s_t_", "by_f_t_"})
                    for (const QString& sum : sums) {
                        const QString field = QLatin1String(s) + sum;
                        // value() yields 0 for a column that no line touched, so an idle product
                        // is held to zero on both sides.
                        EXPECT_NEAR(rows.number(r, field), expected[id].value(field), 1e-6)
                            << field.toStdString() << " of " << id;
                    }
            }
        }
}

// A product row's drill-down lists that product's lines in the bills the row counted, whatever
// search found the row: the list's amounts and quantities per side are the row's figures.
TEST_F(ProductStatisticsQueriesTest, ProductDrillDownListsTheRowsLinesWhateverTheSearch) {
    const QDate first = today_.addDays(-30);
    // The panels are filled as a user would leave them and cover the date range on and off, three
    // date types and the product and partner searches. The first relies on the panel's default
    // date type, posting date.
    const struct {
        const char* name;
        ReportPanelState panel;
    } searches[] = {
        {"posting dates", {.firstDay = first, .lastDay = today_}},
        {"bill dates and a product text",
         {.dateType = 0,
          .firstDay = first,
          .lastDay = today_,
          .productOn = true,
          .productText = QStringLiteral("螺")}},
        {"every date, a text with a quote",
         {.dateRangeOn = false, .productOn = true, .productText = QStringLiteral("O'Neil")}},
        {"due dates, a partner and a wildcard text",
         {.dateType = 2,
          .firstDay = first,
          .lastDay = today_.addDays(60),
          .partnerOn = true,
          .partnerText = QStringLiteral("往来单位2"),
          .partnerTag = 2,
          .productOn = true,
          .productText = QStringLiteral("%")}},
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.name);
        ReportFrameModel model(RE_SaleDetail6Model::Kind());
        // The panel must be turned into the model's conditions first: the summary query and the
        // drill-down request both start from them, so they count the same bills.
        model.setConditions(model.ReadPanel(search.panel));
        MemTable rows;
        ASSERT_FALSE(RE_SaleDetail6Model::BuildAndRunReportQuery(model.conditions(), rows).failed);
        int listed = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            MemTable list;
            ASSERT_TRUE(RunListQuery(
                DetailListMembersOf(model.MakeProductRequest(rows.integer(r, "goodsid"))), today_,
                list));
            // The first index is the bill type, 0 or 1, and the second picks quantity or amount.
            // Two type 1 lines of 3 and 4 pieces give sums[1][0] = 7, to be matched with
            // by_f_t_qty.
            double sums[2][2] = {};
            for (int i = 0; i < list.rowCount(); ++i) {
                const int side = int(list.integer(i, "billtype"));
                sums[side][0] += list.number(i, "qty");
                sums[side][1] += list.number(i, "amt");
            }
            EXPECT_NEAR(sums[0][0], rows.number(r, "by_s_t_qty"), 1e-6);
            EXPECT_NEAR(sums[0][1], rows.number(r, "by_s_t_amt"), 1e-6);
            EXPECT_NEAR(sums[1][0], rows.number(r, "by_f_t_qty"), 1e-6);
            EXPECT_NEAR(sums[1][1], rows.number(r, "by_f_t_amt"), 1e-6);
            listed += list.rowCount();
        }
        // Without this, a search that found no rows, or rows with empty lists, would pass by
        // comparing zeros or nothing at all.
        EXPECT_GT(listed, 0);
    }
}

TEST_F(ProductStatisticsQueriesTest, MovementFilterHidesProductsWithoutBusiness) {
    MemTable rows;
    ASSERT_FALSE(RE_SaleDetail6Model::BuildAndRunReportQuery(Range(QString()), rows).failed);
    // The result is a predicate over a table and a row number that answers true for a row to keep.
    // Switched off, it is an empty function, which tells that no filter applies.
    const GridRowFilter filter = RE_SaleDetail6Model::ApplyMovementFilter(true);
    EXPECT_FALSE(RE_SaleDetail6Model::ApplyMovementFilter(false));
    int kept = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const bool idle = rows.text(r, "name") == QStringLiteral("无业务件");
        EXPECT_EQ(filter(rows, r), !idle) << rows.text(r, "name").toStdString();
        kept += filter(rows, r);
    }
    // Exactly one fixture product is without business. With 12 rows, 11 must stay.
    EXPECT_EQ(kept, rows.rowCount() - 1);
}

TEST_F(ProductStatisticsQueriesTest, WriteOffsByTheirOwnDatesAndTheWrittenOffBillsPartner) {
    for (const QString& column : {QString(), QStringLiteral("billdate"), QStringLiteral("actdate")})
        for (int partner : {0, 1}) {
            SCOPED_TRACE(
                QStringLiteral("date '%1' partner %2").arg(column).arg(partner).toStdString());
            ReportConditions c = Range(column);
            c.partnerId = partner;
            QVector<qint64> expected;
            for (const auto& w : fixture_.writeOffs) {
                // The date is the write-off's own, while the partner comes from the bill it
                // belongs to. The posting date also serves the empty column, where no range
                // applies.
                const QString date = column == "billdate" ? w.billDate : w.postDate;
                if ((!partner || fixture_.sale(w.sale).partner == partner) &&
                    test::ProductFixture::InRange(date, c))
                    expected << w.id;
            }
            // Sorting through reverse iterators gives descending ids. The query's keys are not
            // sorted afterwards, so its order is part of the check.
            std::sort(expected.rbegin(), expected.rend()); // newest first
            MemTable rows;
            ASSERT_FALSE(RE_SaleDetail7Model::BuildAndRunReportQuery(c, rows).failed);
            QVector<qint64> got;
            for (int r = 0; r < rows.rowCount(); ++r) {
                got << rows.integer(r, "badactid");
                // Write-off ids run from 1 in the fixture's order, so id 1 is found at index 0.
                const auto& b = fixture_.sale(fixture_.writeOffs[got.last() - 1].sale);
                // The bill number is padded to four digits: bill 7 reads YS0007.
                EXPECT_EQ(rows.text(r, "by_salecode"),
                          QStringLiteral("YS%1").arg(b.id, 4, 10, QChar('0')));
                EXPECT_EQ(rows.text(r, "by_companyname"), QStringLiteral("单位%1").arg(b.partner));
            }
            EXPECT_EQ(got, expected);
        }
}

TEST(ProductStatisticsColours, CellsAreColouredByTheirKindsRules) {
    struct Case {
        ReportKind kind;
        const char* field;
        const char* text;
        QColor colour;
        bool bold;
    };
    const QColor grey(128, 128, 128), dark(33, 33, 33), red(211, 47, 47), plum(196, 29, 127);
    const ReportKind detail = RE_SaleDetail11Model::Kind(), summary = RE_SaleDetail6Model::Kind(),
                     writeOffs = RE_SaleDetail7Model::Kind();
    // An invalid QColor() stands for a cell the rules leave uncoloured. Kinds differ on the same
    // input: a zero quantity is bold in the detail but not in the summary, and a billcode of 0
    // turns grey in the detail but stays plain in the write-offs. Negative quantities in the
    // detail are plum, negative amounts red.
    const Case cases[] = {
        {detail, "qty", "-3", plum, true},
        {detail, "qty", "5", dark, true},
        {detail, "qty", "0", grey, true},
        {detail, "amt", "-12.5", red, true},
        {detail, "amt", "0", grey, false},
        {detail, "lossamt", "4", dark, true},
        {detail, "billtype", "0", QColor(), false},
        {detail, "billcode", "0", grey, false},
        {summary, "by_s_t_amt", "-1", red, true},
        {summary, "by_f_t_qty", "0", grey, false},
        {summary, "by_f_t_qty", "2", QColor(), false},
        {writeOffs, "t_amt", "-2", red, true},
        {writeOffs, "t_amt", "0", grey, false},
        {writeOffs, "billcode", "0", QColor(), false},
        {writeOffs, "by_amt", "0", grey, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind.caption.toStdString()) + " " + k.field + " " + k.text);
        // Model, style and cell are made anew for each case, so a colour or bold flag cannot carry
        // over from the case before.
        ReportFrameModel model(k.kind);
        GridCellStyle style;
        GridCellContext cell;
        cell.field = QLatin1String(k.field);
        cell.valueText = QString::fromUtf8(k.text);
        model.DrawReportCell(cell, style);
        EXPECT_EQ(style.textColor, k.colour);
        EXPECT_EQ(style.bold, k.bold);
    }
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST(ProductStatisticsKinds, EachWindowCarriesItsRightsLogCodeLayoutAndDateTypes) {
    struct Case {
        ReportKind kind;
        const char *button, *browse, *exportRight, *logCode;
        QStringList dateTypes;
        const char* groupCaption;
    };
    const QStringList three{"开单日期", "记账日期", "期限日期"};
    // Expected values per kind are button, browse right, export right, log code, date types and
    // group caption. The detail and the write-offs share one log code, and the write-offs offer
    // two date types instead of three.
    const Case cases[] = {
        {RE_SaleDetail11Model::Kind(), "B_T_CPMXTJ", "0104202", "0104206", "gridtofile_10000",
         three, "分组小计"},
        {RE_SaleDetail6Model::Kind(), "B_T_CPHZTJ", "0103302", "0103306", "gridtofile_10001", three,
         "类别分组小计"},
        {RE_SaleDetail7Model::Kind(),
         "B_T_XZTJ",
         "0103402",
         "0103406",
         "gridtofile_10000",
         {"开单日期", "销账日期"},
         "类型分组小计"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(c.kind.button, c.button);
        // The caption doubles as grid name and module name, so renaming a window changes all three
        // together.
        EXPECT_EQ(c.kind.gridName, c.kind.caption);
        EXPECT_EQ(c.kind.module, c.kind.caption);
        EXPECT_EQ(c.kind.browseRight, c.browse);
        EXPECT_EQ(c.kind.exportRight, c.exportRight);
        EXPECT_EQ(c.kind.exportLogCode, c.logCode);
        EXPECT_EQ(c.kind.dateTypes, c.dateTypes);
        EXPECT_EQ(c.kind.grouping.caption, c.groupCaption);
        EXPECT_TRUE(c.kind.printRight.isEmpty());
        // The first show: the current month by posting (write-off) date.
        const QDate today(2026, 12, 16);
        const ReportConditions first = ReportFrameModel(c.kind).FirstShow(today);
        EXPECT_EQ(first.dateColumn, "actdate");
        EXPECT_EQ(first.firstDay, QDate(2026, 12, 1));
        EXPECT_EQ(first.lastDay, today);
    }
}

} // namespace
} // namespace arap
