// Every pane of a grid shows at least one whole row, at every grid font and in the smallest main
// window: 应收查询's bill list and its 产品明细 below it, whose line grows to a 产品名称 of three
// lines.
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/support/ShotFolder.h"
#include "tests/system/EveryTabWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>

namespace arap {
namespace {

const QString kLongProductName =
    QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部专供加长型镀锌螺丝");

class GridPanesTest : public test::EveryTabWindowTest {
protected:
    void SetUp() override {
        EveryTabWindowTest::SetUp();
        const QString today = test::DefaultTestMoment().date().toString("yyyy-MM-dd");
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,tablecode,name,khflag) "
                  "values(900,'DW0900','甲商行',1)");
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,company_name,"
                  "billdate,actdate,t_amt,j_w_amt) values(900,'YS-20260101-0001',0,0,900,'甲商行',"
                  "?,?,100,100)",
                  {today, today});
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,qty,"
                  "price,amt) values(9000,900,'CP0100',?,'M6',2,50,100)",
                  {kLongProductName});
    }
    void TearDown() override {
        dm_->GridDataFontSize = 9;
        EveryTabWindowTest::TearDown();
    }

    /// The main window at grid font `font`, `size` large, with 应收查询 open in it and its line
    /// shown; null when it did not come so far.
    QMdiSubWindow* openQuery(int font, QSize size) {
        db::Connection(PoolDataDef)
            .execute("update xt_accountset set cfgvalues=? where cfgkey='desk_grid_data_fontsize'",
                     {QString::number(font)});
        dm_->GridDataFontSize = font;
        main_ = test::StartMainWindow();
        // As large as the screen allows (a screen scaled to 200 % is smaller).
        const QSize given = CappedToWorkArea(size, *main_).expandedTo(main_->minimumSize());
        main_->resize(given);
        if (!test::ProcessUntil([&] { return main_->size() == given; }))
            return nullptr;
        QMdiSubWindow* tab = openTab(QStringLiteral("B_Y_YSCX"));
        auto* lines = tab ? tab->findChild<DataGrid*>(QStringLiteral("cxGrid2")) : nullptr;
        if (!lines || !test::ProcessUntil([&] { return lines->model()->rowCount() > 0; }))
            return nullptr;
        return tab;
    }
};

/// The grids of `window` whose first row the view does not show whole, nor, where the window
/// area leaves less than the row, lets the operator scroll through by pixels, by name, with where
/// it stands in a view how high.
QStringList PanesWithoutAWholeRow(QWidget& window) {
    QStringList out;
    for (DataGrid* grid : window.findChildren<DataGrid*>()) {
        if (!grid->isVisible() || grid->model()->rowCount() == 0)
            continue;
        QTableView* view = grid->view();
        view->viewport()->repaint();
        const QRect row = view->visualRect(grid->model()->index(0, 0));
        const bool scrolledThrough =
            view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel &&
            view->verticalScrollBar()->maximum() >= row.height() - view->viewport()->height();
        if ((row.top() < 0 || row.bottom() >= view->viewport()->height()) && !scrolledThrough)
            out << QStringLiteral("%1: row %2..%3 in a view %4 high")
                       .arg(grid->objectName())
                       .arg(row.top())
                       .arg(row.bottom())
                       .arg(view->viewport()->height());
    }
    return out;
}

// 应收查询 at both small sizes and at grid fonts 9 and 16: the bill list and the lines below it
// each show their first row whole, the line grown to its three lines of 产品名称 included, or,
// where the window area leaves less (the smallest window at scale 2 and font 16), scroll through
// it, the window inside the area.
TEST_F(GridPanesTest, EveryPaneOfTheBillQueryShowsAWholeRow) {
    test::MessageBoxAnswerer boxes;
    for (const int font : {9, 16}) {
        for (const QSize size : {QSize(835, 500), QSize(1024, 600)}) {
            SCOPED_TRACE(QStringLiteral("font %1, %2x%3")
                             .arg(font)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            QMdiSubWindow* tab = openQuery(font, size);
            ASSERT_NE(tab, nullptr);
            auto* lines = tab->findChild<DataGrid*>(QStringLiteral("cxGrid2"));
            ASSERT_TRUE(test::ProcessUntil([&] {
                lines->view()->viewport()->repaint();
                return lines->view()->rowHeight(0) > 2 * lines->rowHeight();
            })) << "the line grows to its name";
            QStringList cut;
            EXPECT_TRUE(test::ProcessUntil([&] {
                cut = PanesWithoutAWholeRow(*tab);
                return cut.isEmpty();
            })) << cut.join("; ").toStdString();
            main_.reset();
            WaitForWorkers();
        }
    }
}

// A line whose 规格型号 wraps onto seven lines, taller than the window area leaves the lines
// beside the window's other parts: 应收查询 stays inside the area at the smallest main window, so
// its title, its commands and its paging bar are all in sight together without scrolling the
// area, and the lines' pane keeps what fits of the row and scrolls within it.
TEST_F(GridPanesTest, EveryPaneKeepsATallRowInsideTheWindowArea) {
    test::MessageBoxAnswerer boxes;
    db::Connection(PoolDataDef)
        .execute("update ss_saledetail set goodsmodal=? where saledetailid=9000",
                 {QStringLiteral("M8x40-GB/T5783-2016-").repeated(30)});
    QMdiSubWindow* tab = openQuery(9, QSize(835, 500));
    ASSERT_NE(tab, nullptr);
    QWidget* window = tab->widget();
    auto* lines = tab->findChild<DataGrid*>(QStringLiteral("cxGrid2"));
    QWidget* area = main_->mdiArea->viewport();
    ASSERT_TRUE(test::ProcessUntil([&] {
        lines->view()->viewport()->repaint();
        return lines->view()->rowHeight(0) >= 7 * lines->rowHeight();
    })) << "the line grows to its 规格型号: " << lines->view()->rowHeight(0) << " of lines "
        << lines->rowHeight();
    // The buttons outside the area, the window's own included.
    const auto outside = [&] {
        QStringList out;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || qobject_cast<QAbstractItemView*>(button->parentWidget()))
                continue;
            const QRect at(button->mapTo(area, QPoint(0, 0)), button->size());
            if (!area->rect().contains(at))
                out << (button->objectName().isEmpty() ? button->text() : button->objectName());
        }
        return out.join(", ");
    };
    QScrollBar* within = lines->view()->verticalScrollBar();
    // The layouts settle as the line grows: each step is waited for.
    EXPECT_TRUE(test::ProcessUntil([&] {
        return tab->height() <= area->height() && window->height() <= tab->height() &&
               outside().isEmpty() && within->maximum() > 0;
    })) << "a window " << window->height() << " high in a tab " << tab->height()
        << " in an area " << area->height() << "; outside: " << outside().toStdString()
        << "; the row scrolls " << within->maximum() << " within its pane";
    EXPECT_EQ(main_->mdiArea->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(lines->view()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
}

// Pictures of 应收查询 with its 产品明细 at 835 x 500 and 1024 x 600, at grid fonts 9 and 16, into
// test::ShotFolder("grid-panes"). Run:
//   system_tests --gtest_also_run_disabled_tests --gtest_filter='GridPanesTest.*Demo'
TEST_F(GridPanesTest, DISABLED_BillQueryPanesDemo) {
    test::MessageBoxAnswerer boxes;
    const QString folder = test::ShotFolder(QStringLiteral("grid-panes"));
    for (const int font : {9, 16}) {
        for (const QSize size : {QSize(835, 500), QSize(1024, 600)}) {
            ASSERT_NE(openQuery(font, size), nullptr);
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            main_->grab().save(QStringLiteral("%1/font%2-%3x%4.png")
                                   .arg(folder)
                                   .arg(font)
                                   .arg(size.width())
                                   .arg(size.height()));
            main_.reset();
            WaitForWorkers();
        }
    }
}

} // namespace
} // namespace arap
