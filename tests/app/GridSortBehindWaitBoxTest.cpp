// A click on a caption of a grid of many rows sorts them off the GUI thread behind the window's
// wait box, the grid showing its rows meanwhile; a grid of few rows sorts at once.
#include "app/ui/BehindWaitBox.h"
#include "app/ui/WaitBox.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/UiDriver.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// The codes of `rows` bills in an order of their own, the first one the highest.
MemTable codesTable(int rows) {
    MemTable table;
    table.setFields({{"billcode", MemTable::FieldType::Text}, {"amt", MemTable::FieldType::Float}});
    for (int i = 0; i < rows; ++i) {
        const int serial = (i * 7919) % rows;
        table.appendLoadedRow({QStringLiteral("YS-20261216-%1").arg(serial, 6, 10, QChar('0')),
                               double(i)});
    }
    return table;
}

GridColumnSpec column(const char* field, const char* caption) {
    GridColumnSpec c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.width = 160;
    return c;
}

TEST(GridSortBehindWaitBox, ASortOfManyRowsRunsBehindTheWaitBoxAndOfFewAtOnce) {
    const struct {
        int rows;
        bool behindTheBox;
    } cases[] = {{DataGrid::LongSortRows * 3 / 2, true}, {200, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rows);
        MemTable table = codesTable(k.rows);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new DataGrid(&window);
        layout->addWidget(grid);
        grid->setColumns({column("billcode", "单据编号"), column("amt", "金额")});
        grid->setTable(&table);
        grid->setSortingEnabled(true);
        window.resize(835, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The current cell on a middle row, which the sort carries along.
        const int middle = k.rows / 2;
        grid->view()->setCurrentIndex(grid->model()->index(middle, 0));
        const QString middleCode = table.value(middle, 0).toString();

        QHeaderView* header = grid->view()->horizontalHeader();
        const QPoint caption(header->sectionViewportPosition(0) + 20, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);

        TFrm_WaitLoading1* box = WaitOverlayOf(&window);
        if (k.behindTheBox) {
            ASSERT_NE(box, nullptr) << "the sort holds the GUI thread without the wait box";
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->text().left(5), WaitSortText.left(5));
            // The grid still shows its rows, in their order as loaded, while the rows are sorted.
            EXPECT_EQ(grid->model()->rowCount(), k.rows);
            EXPECT_FALSE(grid->model()->isHeld());
            ASSERT_TRUE(test::ProcessUntil([&] { return WaitOverlayOf(&window) == nullptr; }));
        } else {
            EXPECT_EQ(box, nullptr);
        }
        EXPECT_EQ(grid->model()->sortColumn(), 0);
        EXPECT_EQ(grid->model()->rowCount(), k.rows);
        for (int v = 1; v < k.rows; ++v)
            ASSERT_LT(grid->model()->data(grid->model()->index(v - 1, 0)).toString(),
                      grid->model()->data(grid->model()->index(v, 0)).toString())
                << v;
        EXPECT_EQ(grid->model()->data(grid->view()->currentIndex()).toString(), middleCode);
        WaitForWorkers();
    }
}

} // namespace
