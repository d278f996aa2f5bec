// The grids the operator enters lines in keep their columns where they are while lines are
// entered: a wider code picked into a line of each kind moves no column, so a click aimed at a
// cell beside it lands in that cell, and the code shows whole, wrapped in its cell where its
// column is narrower.
#include "bills/BillFrameModel.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "bills/SS_SelBill1.h"
#include "data/CodeColumns.h"
#include "data/SessionState.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/CodeCells.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <functional>
#include <vector>

namespace arap {
namespace {

/// A bill number longer than the numbering makes, as an import may store.
const QString kLongBillCode = QStringLiteral("YS-2026-01-01-IMPORTED-000000123");

class EntryGridColumnsTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        test::SignInAdministrator();
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag) "
                      "values(1,'甲商行','K001',1,0)");
        conn->execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                      "values(1,'螺丝','P001','M6','箱',12.5),"
                      "(2,'螺母','P002','M8x40-GB/T5783-2016-镀锌','个',3)");
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 80, true);
        conn->execute("update ss_sale set billcode=? where saleid=11", {kLongBillCode});
    }
    void TearDown() override {
        WaitForWorkers();
        LedgerTest::TearDown();
    }
};

/// Where each column of `grid` stands: its left edge and its width, by caption.
QStringList ColumnPlaces(DataGrid& grid) {
    QStringList places;
    const QHeaderView* header = grid.view()->horizontalHeader();
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!header->isSectionHidden(c))
            places << QStringLiteral("%1 %2+%3")
                          .arg(grid.model()->column(c).caption)
                          .arg(header->sectionViewportPosition(c))
                          .arg(header->sectionSize(c));
    return places;
}

/// A kind of line, as its frame opens and its lines are entered as the operator enters them.
struct LineKind {
    const char* kind;
    std::function<std::unique_ptr<BillFrame>()> open;
    std::function<void(BillFrame&)> enter;
    /// The line and the field of the cell the operator then clicks.
    int line;
    const char* beside;
    /// Whether the lines come in with the pick, bearing codes of their own, which the grid
    /// sizes its columns for as it takes them; lines entered one by one move no column.
    bool loaded = false;
};

/// Picks the partner into `frame` with the open bills chosen by hand: its picker opens on the
/// partner's open bills, is handed to `look` where given, every one is ticked and taken, and the
/// picker closes.
void PickPartnerAndBillsByHand(BillFrame& frame,
                               const std::function<void(TFrm_SS_SelBill1&)>& look = {}) {
    EditSession().handselbill = true;
    bool taken = false;
    test::UiScript script([&] {
        auto* picker = qobject_cast<TFrm_SS_SelBill1*>(QApplication::activeModalWidget());
        if (!picker || picker->grid()->isHeld() || picker->rows().rowCount() == 0)
            return false;
        if (look)
            look(*picker);
        for (int r = 0; r < picker->rows().rowCount(); ++r)
            picker->grid()->setRowSelected(r, true);
        picker->ToolButton1Click();
        if (picker->isVisible())
            picker->close();
        taken = true;
        return true;
    });
    test::PickPartnerRow(frame, 0);
    EditSession().handselbill = false;
    EXPECT_TRUE(taken) << "no open-bill picker";
}

/// The second product, whose 规格型号 is wider, picked into the second line of a receivable bill;
/// a partner picked into a receipt and an invoice, which brings its open bills, one numbered
/// longer than the numbering makes, or opens their picker, from which the operator takes them.
std::vector<LineKind> LineKinds() {
    return {
        {"应收开单", [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); },
         [](BillFrame& frame) {
             auto& bill = static_cast<TFrm_SS_SaleInfo1&>(frame);
             bill.GoodsCodePopupInit();
             test::PickListRow(frame, 0);
             bill.SpBtAddClick();
             bill.GoodsCodePopupInit();
             test::PickListRow(frame, 1);
         },
         1, "price"},
        {"收款开单", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); },
         [](BillFrame& frame) { test::PickPartnerRow(frame, 0); }, 1, "d_amt", true},
        {"开票", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); },
         [](BillFrame& frame) { test::PickPartnerRow(frame, 0); }, 1, "d_amt", true},
        {"收款开单, bills chosen by hand", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); },
         [](BillFrame& frame) { PickPartnerAndBillsByHand(frame); }, 1, "d_amt", true},
        {"开票, bills chosen by hand", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); },
         [](BillFrame& frame) { PickPartnerAndBillsByHand(frame); }, 1, "d_amt", true},
    };
}

/// The frame of `kind` on screen at `size`, loaded.
std::unique_ptr<BillFrame> ShownFrame(const LineKind& kind, QSize size) {
    std::unique_ptr<BillFrame> frame = kind.open();
    frame->resize(size);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    test::LoadBillFrame(*frame);
    return frame;
}

// Each kind of line: every column stays where it was as the lines are entered, a click aimed at
// the cell beside the code in the line lands in it, and every code shows whole; the partner's
// lines a receipt and an invoice load, or that the operator takes from their picker, show each
// bill number that fits in the view on one line, the long one too.
TEST_F(EntryGridColumnsTest, AWiderCodePickedIntoALineMovesNoColumn) {
    for (const LineKind& c : LineKinds()) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<BillFrame> frame = ShownFrame(c, QSize(1100, 700));
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        QTableView* view = grid->view();
        view->viewport()->repaint();
        const QStringList before = ColumnPlaces(*grid);

        c.enter(*frame);
        ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
        ASSERT_GT(frame->FDM_Detail1.rowCount(), c.line);
        view->viewport()->repaint();
        if (!c.loaded) {
            EXPECT_EQ(ColumnPlaces(*grid).join(", ").toStdString(),
                      before.join(", ").toStdString());
        }
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            if (grid->model()->column(col).noBreak && !view->isColumnHidden(col)) {
                const auto lines = c.loaded ? test::TextLines::One : test::TextLines::Wrapped;
                EXPECT_EQ(test::TextsCutIn(*grid, col, lines).join(", ").toStdString(), "");
            }

        const int beside = grid->model()->columnOfField(QString::fromLatin1(c.beside));
        ASSERT_GE(beside, 0);
        const QModelIndex cell = grid->model()->index(grid->model()->viewRowOf(c.line), beside);
        view->scrollTo(cell);
        const QPoint aim = view->visualRect(cell).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, aim);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, aim);
        EXPECT_EQ(view->currentIndex().column(), beside);
        EXPECT_EQ(grid->currentRow(), c.line);
        grid->dropOpenEditor();
    }
}

/// A bill number the operator typed by hand in place of the numbering's, on each side.
const QString kTypedBillCode = QStringLiteral("YS-LONG-NUMBER-TYPED-BY-HAND-2026-000000000001");
const QString kTypedPayableCode = QStringLiteral("YF-LONG-NUMBER-TYPED-BY-HAND-2026-000000000001");

/// A frame of offset lines of side `billType`: a new receipt or payment (`invoice` false) or
/// invoice, or, where `storedId` is given, that stored bill opened for editing.
std::function<std::unique_ptr<BillFrame>()> OffsetFrame(bool invoice, int billType,
                                                        int storedId = 0) {
    return [=]() -> std::unique_ptr<BillFrame> {
        std::unique_ptr<BillFrame> frame;
        if (invoice)
            frame = std::make_unique<TFrm_SS_SaleInfo3>(billType, storedId ? 1 : 0);
        else
            frame = std::make_unique<TFrm_SS_SaleInfo2>(billType, storedId ? 1 : 0);
        frame->BillId = storedId;
        return frame;
    };
}

// Every offset grid shows the bill numbers its lines cite whole on one line, one typed by hand
// too, however the lines come in (the partner's pick, a stored bill, the bills taken from the
// picker), in the smallest window at grid fonts 9 to 16: where the column typed into cannot show
// beside the number, the view scrolls across to it rather than breaking the number, and each
// line keeps the height of one.
TEST_F(EntryGridColumnsTest, ABillNumberTypedByHandShowsWholeInEveryOffsetGrid) {
    conn->execute("update ss_sale set billcode=? where saleid=11", {kTypedBillCode});
    conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag) "
                  "values(2,'乙工厂','G001',0,1)");
    sale(12, 1, 2, 60, true);
    conn->execute("update ss_sale set billcode=? where saleid=12", {kTypedPayableCode});
    charge(20, 0, 1, 30, 30);
    chargeLine(30, 20, 11, 30);
    invoice(21, 1, 2, 20, 20);
    invoiceLine(31, 21, 12, 20);
    const auto none = [](BillFrame&) {};
    // The picker lists the numbers whole too, as large as the smallest screen has it.
    const auto byHand = [](BillFrame& frame) {
        PickPartnerAndBillsByHand(frame, [](TFrm_SS_SelBill1& picker) {
            const QSize smallest(835, 500);
            picker.resize(smallest.boundedTo(picker.size()));
            DataGrid& listed = *picker.grid();
            ASSERT_TRUE(test::ProcessUntil([&] { return picker.width() <= smallest.width(); }));
            listed.view()->viewport()->repaint();
            const int number = listed.model()->columnOfField(QStringLiteral("billcode"));
            ASSERT_GE(number, 0);
            EXPECT_EQ(test::TextsCutIn(listed, number).join(", ").toStdString(), "")
                << "in the picker";
        });
    };
    const struct {
        const char* kind;
        std::function<std::unique_ptr<BillFrame>()> open;
        std::function<void(BillFrame&)> enter;
        const QString& number;
    } grids[] = {
        {"收款开单, the partner picked", OffsetFrame(false, 0),
         [](BillFrame& f) { test::PickPartnerRow(f, 0); }, kTypedBillCode},
        {"付款开单, the partner picked", OffsetFrame(false, 1),
         [](BillFrame& f) { test::PickPartnerRow(f, 0); }, kTypedPayableCode},
        {"开票登记, the partner picked", OffsetFrame(true, 0),
         [](BillFrame& f) { test::PickPartnerRow(f, 0); }, kTypedBillCode},
        {"收票登记, the partner picked", OffsetFrame(true, 1),
         [](BillFrame& f) { test::PickPartnerRow(f, 0); }, kTypedPayableCode},
        {"收款开单, bills chosen by hand", OffsetFrame(false, 0), byHand, kTypedBillCode},
        {"收票登记, bills chosen by hand", OffsetFrame(true, 1), byHand, kTypedPayableCode},
        {"a stored receipt", OffsetFrame(false, 0, 20), none, kTypedBillCode},
        {"a stored invoice received", OffsetFrame(true, 1, 21), none, kTypedPayableCode},
    };
    for (const int font : {9, 12, 16}) {
        dm_->GridDataFontSize = font;
        for (const auto& g : grids) {
            SCOPED_TRACE(QStringLiteral("%1 at font %2").arg(g.kind).arg(font).toStdString());
            std::unique_ptr<BillFrame> frame = ShownFrame({g.kind, g.open}, QSize(835, 500));
            g.enter(*frame);
            ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
            auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
            const GridModel* model = grid->model();
            QTableView* view = grid->view();
            view->viewport()->repaint();
            const int number = model->columnOfField(QStringLiteral("by_billcode"));
            ASSERT_GE(number, 0);
            bool cited = false;
            for (int v = 0; v < model->rowCount(); ++v) {
                cited = cited || model->displayText(model->tableRow(v), number) == g.number;
                EXPECT_EQ(view->rowHeight(v), grid->rowHeight()) << "line " << v;
            }
            EXPECT_TRUE(cited) << "no line cites " << g.number.toStdString();
            EXPECT_EQ(test::TextsCutIn(*grid, number).join(", ").toStdString(), "");
            // The amount typed into comes into sight across.
            const QModelIndex typed =
                model->index(0, model->columnOfField(QStringLiteral("d_amt")));
            view->scrollTo(typed);
            const QRect cell = view->visualRect(typed);
            EXPECT_TRUE(cell.left() >= 0 && cell.right() < view->viewport()->width())
                << "核销金额 at " << cell.left() << "+" << cell.width() << " of "
                << view->viewport()->width();
        }
    }
    dm_->GridDataFontSize = 9;
}

/// Picks the product `goodsId` from the product code list into the current line of `bill`.
void PickProduct(TFrm_SS_SaleInfo1& bill, int goodsId) {
    bill.GoodsCodePopupInit();
    auto* list = test::Part<TFrm_AA_TwoQuery>(bill, "Frm_AA_TwoQuery1");
    ASSERT_TRUE(test::PickListLoaded(*list));
    const MemTable& rows = *list->grid()->table();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.integer(r, "goodsid") == goodsId) {
            test::PickListRow(bill, r);
            return;
        }
    ADD_FAILURE() << "product " << goodsId << " is not listed";
}

/// The top and height of each row of `grid`'s view, and where each column stands.
QStringList CellPlaces(DataGrid& grid) {
    QStringList places = ColumnPlaces(grid);
    for (int v = 0; v < grid.model()->rowCount(); ++v)
        places << QStringLiteral("row %1 %2+%3")
                      .arg(v)
                      .arg(grid.view()->rowViewportPosition(v))
                      .arg(grid.view()->rowHeight(v));
    return places;
}

// Codes of their own widths as drawn: eight products whose 规格型号 is thirteen digits, and one
// whose 规格型号 is twelve ideographs, fewer characters but wider. Picked into 应收开单 in either
// order, at 1100 x 700 and at the smallest size, no column moves, no row grows and every code
// shows whole: on one line at 1100 x 700, wrapped at the smallest size, where the columns typed
// into beside it leave it less; the widest are read from their indexes, not from every product.
TEST_F(EntryGridColumnsTest, AWiderDrawnCodeOfFewerCharactersMovesNoCell) {
    const QString digits = QStringLiteral("1111111111111");
    const QString ideographs = QStringLiteral("不锈钢加长型六角螺栓垫片");
    // These alone: the fixture's products have longer codes.
    conn->execute("delete from aa_goods");
    for (int i = 0; i < 8; ++i)
        conn->execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                      "values(?,'螺钉',?,?,'个',1)",
                      {10 + i, QStringLiteral("Q%1").arg(10 + i), digits});
    conn->execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                  "values(20,'垫片','Q20',?,'个',1)",
                  {ideographs});
    for (const QString field : {"tablecode", "goodsmodal", "barcode"}) {
        const QStringList plan = test::PlanStepsOn(
            *conn,
            QStringLiteral("select %1 from aa_goods where length(%1)>0 order by %2 desc limit %3")
                .arg(field, DrawnWidthEstimate(field))
                .arg(WidestCodeCandidates),
            "aa_goods");
        EXPECT_EQ(
            plan.join('|'),
            QStringLiteral("SCAN aa_goods USING INDEX idx_aa_goods_%1_drawn_width").arg(field));
    }
    EXPECT_TRUE(ReadProductCodesToReceive(0, false, {})
                    .value(QStringLiteral("goodsmodal"))
                    .contains(ideographs));
    const LineKind bill = LineKinds().front();
    for (const QSize size : {QSize(1100, 700), QSize(835, 500)})
        for (const auto& [first, second] : {std::pair{10, 20}, std::pair{20, 10}}) {
            SCOPED_TRACE(QStringLiteral("%1x%2, %3 then %4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(first)
                             .arg(second)
                             .toStdString());
            std::unique_ptr<BillFrame> frame = ShownFrame(bill, size);
            auto& sale = static_cast<TFrm_SS_SaleInfo1&>(*frame);
            auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
            grid->view()->viewport()->repaint();
            PickProduct(sale, first);
            ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
            grid->view()->viewport()->repaint();
            const QStringList before = CellPlaces(*grid);
            sale.SpBtAddClick();
            PickProduct(sale, second);
            ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
            ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
            grid->view()->viewport()->repaint();
            QStringList after = CellPlaces(*grid);
            // The second line is new: the first keeps its place and height, the second takes
            // the same height.
            EXPECT_EQ(after.mid(0, before.size()).join(", ").toStdString(),
                      before.join(", ").toStdString());
            EXPECT_EQ(grid->view()->rowHeight(1), grid->view()->rowHeight(0));
            const int model = grid->model()->columnOfField(QStringLiteral("goodsmodal"));
            ASSERT_GE(model, 0);
            const auto lines =
                size.width() < 1000 ? test::TextLines::Wrapped : test::TextLines::One;
            EXPECT_EQ(test::TextsCutIn(*grid, model, lines).join(", ").toStdString(), "");
        }
}

// Codes ranked by how wide they are drawn: the estimate SQLite orders by (and its index) and the
// weight held codes are ranked by agree, and each code of a pair drawn wider in the grid's font
// weighs more: wide and narrow Latin letters, digits, ideographs and full-width forms.
TEST_F(EntryGridColumnsTest, CodesRankByHowWideTheyAreDrawn) {
    const QFontMetricsF face(QApplication::font());
    const struct {
        const char* wider;
        const char* narrower;
    } pairs[] = {
        {"WWWWWWWWWWWW", "1111111111111"},    {"MMMMMMMMMM", "000000000000"},
        {"mwmwmwmwmw", "2222222222222"},      {"ABCDEFGHKLNOPQ", "12345678901234"},
        {"12345678", "iiiiiiiiiiiii"},        {"12345678", "l.l.l.l.l.l.l."},
        {"12345678", "f-r/t-f/r-t-f"},        {"螺栓螺母垫片弹簧", "123456789012"},
        {"ＡＢＣＤＥＦＧＨ", "123456789012"},
    };
    for (const auto& [wider, narrower] : pairs) {
        SCOPED_TRACE(QStringLiteral("%1 > %2")
                         .arg(QString::fromUtf8(wider), QString::fromUtf8(narrower))
                         .toStdString());
        const QString w = QString::fromUtf8(wider);
        const QString n = QString::fromUtf8(narrower);
        ASSERT_GT(face.horizontalAdvance(w), face.horizontalAdvance(n)) << "the pair as drawn";
        EXPECT_GT(DrawnWidthWeight(w), DrawnWidthWeight(n));
        for (const QString& code : {w, n}) {
            const QString estimate = DrawnWidthEstimate(QStringLiteral("x"));
            EXPECT_EQ(
                conn->scalar(QStringLiteral("select %1 from (select ? as x)").arg(estimate), {code})
                    .toInt(),
                DrawnWidthWeight(code))
                << code.toStdString();
        }
    }
}

// The codes a grid measures of many lines are the widest drawn of them, widest first and of equal
// weights the earlier line first, one list a field, empty texts and numbers as the lines hold
// them; characters outside the basic plane weigh as SQLite's estimate of them, and a text that
// is not whole UTF-16 weighs as the conversion writes it.
TEST_F(EntryGridColumnsTest, TheWidestCodesOfManyLinesComeWidestFirst) {
    MemTable lines;
    lines.addField(QStringLiteral("by_billcode"), MemTable::FieldType::Text);
    lines.addField(QStringLiteral("saleid"), MemTable::FieldType::Integer);
    // Three hundred lines of equal codes, some wider ones among them and one empty.
    const QStringList wider = {QStringLiteral("YS-WWW-1"), QStringLiteral("YS-MMM-2"),
                               QStringLiteral("YS-\U00020000\U00020001-3"),
                               QStringLiteral("YS-螺栓-4")};
    for (int r = 0; r < 300; ++r) {
        QString code = QStringLiteral("YS-%1").arg(r % 7 == 3 ? 1000 + r : 100 + r % 10);
        if (r == 150)
            code.clear();
        if (r % 60 == 59)
            code = wider.at(r / 60 % wider.size());
        lines.appendRow({code, 100000 + r});
    }
    // The whole table ranked, equal weights in the lines' order.
    QStringList expected;
    std::vector<std::pair<int, QString>> all;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (const QString code = lines.value(r, 0).toString(); !code.isEmpty())
            all.emplace_back(DrawnWidthWeight(code), code);
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int k = 0; k < WidestCodeCandidates; ++k)
        expected << all[std::size_t(k)].second;
    const QHash<QString, QStringList> codes = WidestCodesOf(
        lines, {QStringLiteral("by_billcode"), QStringLiteral("saleid"), QStringLiteral("none")});
    EXPECT_EQ(codes.value(QStringLiteral("by_billcode")).join(' ').toStdString(),
              expected.join(' ').toStdString());
    EXPECT_EQ(codes.value(QStringLiteral("by_billcode")).mid(0, 4).join(' ').toStdString(),
              "YS-WWW-1 YS-WWW-1 YS-MMM-2 YS-\U00020000\U00020001-3");
    EXPECT_EQ(codes.value(QStringLiteral("saleid")).first().toStdString(), "100000");
    EXPECT_EQ(codes.value(QStringLiteral("saleid")).size(), WidestCodeCandidates);
    EXPECT_TRUE(codes.value(QStringLiteral("none")).isEmpty());

    const QString estimate = DrawnWidthEstimate(QStringLiteral("x"));
    for (const QString& code :
         {QStringLiteral("\U00020000\U00020001"), QStringLiteral("A螺\U0001F600m")})
        EXPECT_EQ(
            conn->scalar(QStringLiteral("select %1 from (select ? as x)").arg(estimate), {code})
                .toInt(),
            DrawnWidthWeight(code))
            << code.toStdString();
    const QChar lone[] = {QChar(u'A'), QChar(char16_t(0xD800)), QChar(u'B')};
    EXPECT_EQ(DrawnWidthWeight(QStringView(lone, 3)), DrawnWidthWeight(QStringLiteral("A?B")));
}

// Twelve W's beside twenty products whose 规格型号 is thirteen digits, more characters but
// narrower: the widest drawn is among the codes a bill window measures, and picked into a line
// of 应收开单 it shows whole on one line.
TEST_F(EntryGridColumnsTest, TheWidestDrawnCodeIsMeasuredBesideManyLongerOnes) {
    const QString wide = QStringLiteral("WWWWWWWWWWWW");
    conn->execute("delete from aa_goods");
    for (int i = 0; i < 20; ++i)
        conn->execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                      "values(?,'螺钉',?,?,'个',1)",
                      {10 + i, QStringLiteral("Q%1").arg(10 + i),
                       QStringLiteral("%1").arg(1000000000000LL + i)});
    conn->execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                  "values(40,'垫片','Q40',?,'个',1)",
                  {wide});
    EXPECT_TRUE(
        ReadProductCodesToReceive(0, false, {}).value(QStringLiteral("goodsmodal")).contains(wide));
    std::unique_ptr<BillFrame> frame = ShownFrame(LineKinds().front(), QSize(1100, 700));
    auto& sale = static_cast<TFrm_SS_SaleInfo1&>(*frame);
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    grid->view()->viewport()->repaint();
    PickProduct(sale, 10);
    sale.SpBtAddClick();
    PickProduct(sale, 40);
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    grid->view()->viewport()->repaint();
    const int model = grid->model()->columnOfField(QStringLiteral("goodsmodal"));
    ASSERT_GE(model, 0);
    EXPECT_EQ(test::TextsCutIn(*grid, model).join(", ").toStdString(), "");
}

// Pictures of each kind's frame once its lines are entered (应收开单 with two products of different
// 规格型号 widths, 收款开单 and 开票 with a long bill number), at 1100 x 700 and 835 x 500, into
// test::ShotFolder("entry-grids"). Run:
//   bills_tests --gtest_also_run_disabled_tests --gtest_filter='EntryGridColumnsTest.*Demo'
TEST_F(EntryGridColumnsTest, DISABLED_LinesEnteredDemo) {
    const QString folder = test::ShotFolder(QStringLiteral("entry-grids"));
    int shot = 0;
    for (const QSize size : {QSize(1100, 700), QSize(835, 500)})
        for (const LineKind& c : LineKinds()) {
            std::unique_ptr<BillFrame> frame = ShownFrame(c, size);
            c.enter(*frame);
            ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            frame->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                                   .arg(folder)
                                   .arg(++shot)
                                   .arg(size.width())
                                   .arg(size.height()));
        }
}

} // namespace
} // namespace arap
