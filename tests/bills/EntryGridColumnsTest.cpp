// The grids the operator enters lines in keep their columns where they are while lines are
// entered: a wider code picked into a line of each kind moves no column, so a click aimed at a
// cell beside it lands in that cell, and the code shows whole, wrapped in its cell where its
// column is narrower.
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "data/SessionState.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/CodeCells.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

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
};

/// The second product, whose 规格型号 is wider, picked into the second line of a receivable bill;
/// a partner picked into a receipt and an invoice, which brings its open bills, one numbered
/// longer than the numbering makes.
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
         [](BillFrame& frame) { test::PickPartnerRow(frame, 0); }, 1, "d_amt"},
        {"开票", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); },
         [](BillFrame& frame) { test::PickPartnerRow(frame, 0); }, 1, "d_amt"},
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
// the cell beside the code in the line lands in it, and every code shows whole.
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
        EXPECT_EQ(ColumnPlaces(*grid).join(", ").toStdString(), before.join(", ").toStdString());
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            if (grid->model()->column(col).noBreak && !view->isColumnHidden(col)) {
                EXPECT_EQ(
                    test::TextsCutIn(*grid, col, test::TextLines::Wrapped).join(", ").toStdString(),
                    "");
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
