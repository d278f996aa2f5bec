// A click on a caption of a grid of many rows sorts them off the GUI thread behind the window's
// wait box, and a filter the operator ticks filters them so, the grid showing its rows
// meanwhile; a grid of few rows, or a sort or filter the program asks for, is done at once. A
// load of many rows has the footer summed behind its wait box, not at the first paint after it.
#include "app/ui/BehindWaitBox.h"
#include "app/ui/WaitBox.h"
#include "data/Globals.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QHeaderView>
#include <QPointer>
#include <QThread>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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

/// A window of one grid of the bills' codes and amounts, the amounts summed in the footer.
struct CodesWindow {
    explicit CodesWindow(int rows) : table(std::make_unique<MemTable>(codesTable(rows))) {
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        grid = new DataGrid(window);
        layout->addWidget(grid);
        GridColumnSpec amount = column("amt", "金额");
        amount.editor = GridEditorKind::Currency;
        amount.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "0"};
        grid->setColumns({column("billcode", "单据编号"), amount});
        grid->setTable(table.get());
        grid->setSortingEnabled(true);
        window->resize(835, 500);
        window->show();
    }
    ~CodesWindow() { delete window.data(); }
    void clickCaption(int section) const {
        QHeaderView* header = grid->view()->horizontalHeader();
        const QPoint caption(header->sectionViewportPosition(section) + 20, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    }
    bool boxUp() const { return window && WaitOverlayOf(window) != nullptr; }
    /// Loads `rows` rows afresh as the windows load theirs: the grid held and the wait box up
    /// while a worker reads them, the rows taken under the hold, the hold's end showing them;
    /// `beforeShown` runs right before it, and `done` is set once it has.
    void load(int rows, bool& done, std::function<void()> beforeShown = {}) {
        RunOnWorker(
            window.data(),
            [this, &done, beforeShown](bool on) {
                if (on) {
                    HoldWaitBox(window, true, WaitLoadText);
                    grid->beginUpdate();
                    return;
                }
                if (beforeShown)
                    beforeShown();
                grid->endUpdate();
                HoldWaitBox(window, false, QString());
                done = true;
            },
            WorkerFailureCode, [rows] { return std::make_shared<MemTable>(codesTable(rows)); },
            [this](const std::shared_ptr<MemTable>& fresh) { table->takeFrom(std::move(*fresh)); },
            HandOver::UnderHold);
    }
    std::unique_ptr<MemTable> table;
    QPointer<QWidget> window;
    DataGrid* grid = nullptr;
};

/// Holds a worker that reads the rows until it is let go, as long work would take its time; the
/// GUI thread passes.
struct WorkerHold {
    std::atomic<bool> held{true};
    void pass() const {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            held.wait(true);
    }
    void letGo() {
        held.store(false);
        held.notify_all();
    }
    ~WorkerHold() { letGo(); }
};

/// Keeps the rows whose amount is even, a worker passing `hold` first where one is given.
GridRowFilter evenAmounts(std::shared_ptr<WorkerHold> hold = {}) {
    return [hold](const MemTable& table, int row) {
        if (hold)
            hold->pass();
        return qint64(table.value(row, 1).toDouble()) % 2 == 0;
    };
}

TEST(GridSortBehindWaitBox, ASortOfManyRowsRunsBehindTheWaitBoxAndOfFewAtOnce) {
    const struct {
        int rows;
        bool behindTheBox;
    } cases[] = {{DataGrid::LongWorkRows * 3 / 2, true}, {200, false}};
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

TEST(GridSortBehindWaitBox, AFilterTheOperatorAsksForOnManyRowsRunsBehindTheWaitBox) {
    const int many = DataGrid::LongWorkRows * 3 / 2;
    const struct {
        int rows;
        DataGrid::AskedBy asker;
        bool behindTheBox;
    } cases[] = {{many, DataGrid::AskedBy::Operator, true},
                 {200, DataGrid::AskedBy::Operator, false},
                 {many, DataGrid::AskedBy::Program, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << " rows, asked by the "
                                        << (k.asker == DataGrid::AskedBy::Operator ? "operator"
                                                                                   : "program"));
        CodesWindow w(k.rows);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        GridModel* model = w.grid->model();
        w.grid->setRowFilter(evenAmounts(), k.asker);
        if (k.behindTheBox) {
            TFrm_WaitLoading1* box = WaitOverlayOf(w.window);
            ASSERT_NE(box, nullptr) << "the filter holds the GUI thread without the wait box";
            EXPECT_EQ(box->text().left(5), WaitFilterText.left(5));
            // The grid still shows every row while they are filtered.
            EXPECT_EQ(model->rowCount(), k.rows);
            ASSERT_TRUE(test::ProcessUntil([&] { return !w.boxUp(); }));
        } else {
            EXPECT_FALSE(w.boxUp());
        }
        ASSERT_EQ(model->rowCount(), k.rows / 2);
        double sum = 0;
        for (int v = 0; v < model->rowCount(); ++v) {
            const double amount = model->cellValue(model->tableRow(v), 1).toDouble();
            ASSERT_EQ(qint64(amount) % 2, 0) << v;
            sum += amount;
        }
        // The footer sums the rows kept.
        EXPECT_DOUBLE_EQ(model->footerValue(1).toDouble(), sum);
        // Every row again.
        w.grid->setRowFilter({}, k.asker);
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.boxUp(); }));
        EXPECT_EQ(model->rowCount(), k.rows);
        WaitForWorkers();
    }
}

TEST(GridSortBehindWaitBox, RowsChangedOrAWindowClosedWhileTheyAreMadeLoseNothing) {
    enum class Meanwhile { ProgramFilters, ProgramSorts, WindowCloses };
    const struct {
        const char* name;
        bool sort; // the operator's click on a caption, else their filter
        Meanwhile meanwhile;
    } cases[] = {
        {"a filter set while the sort runs", true, Meanwhile::ProgramFilters},
        {"a sort set while the filter runs", false, Meanwhile::ProgramSorts},
        {"the window closed while the sort runs", true, Meanwhile::WindowCloses},
        {"the window closed while the filter runs", false, Meanwhile::WindowCloses},
    };
    const int rows = DataGrid::LongWorkRows * 3 / 2;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CodesWindow w(rows);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        GridModel* model = w.grid->model();
        // The work waits on the worker until the test has done what happens meanwhile.
        auto hold = std::make_shared<WorkerHold>();
        // Let go however the case ends, so that no worker waits on.
        const std::shared_ptr<void> letGo(nullptr, [hold](void*) { hold->letGo(); });
        if (k.sort) {
            // The sort walks the rows through the filter the grid shows them by.
            w.grid->setRowFilter([hold](const MemTable&, int) {
                hold->pass();
                return true;
            });
            w.clickCaption(0);
        } else {
            w.grid->setRowFilter(evenAmounts(hold), DataGrid::AskedBy::Operator);
        }
        ASSERT_TRUE(w.boxUp());
        switch (k.meanwhile) {
        case Meanwhile::ProgramFilters:
            w.grid->setRowFilter(evenAmounts());
            break;
        case Meanwhile::ProgramSorts:
            w.grid->sortByColumn(0);
            break;
        case Meanwhile::WindowCloses:
            w.window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(w.window.isNull());
            // What the window showed goes with it.
            w.table.reset();
            break;
        }
        hold->letGo();
        if (k.meanwhile == Meanwhile::WindowCloses) {
            WaitForWorkers();
            QCoreApplication::processEvents();
            continue;
        }
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.boxUp(); }));
        WaitForWorkers();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.boxUp(); }));
        // Both the sort and the filter show: the even amounts, by their codes.
        EXPECT_EQ(model->sortColumn(), 0);
        ASSERT_EQ(model->rowCount(), rows / 2);
        for (int v = 0; v < model->rowCount(); ++v) {
            ASSERT_EQ(qint64(model->cellValue(model->tableRow(v), 1).toDouble()) % 2, 0) << v;
            if (v > 0) {
                ASSERT_LT(model->data(model->index(v - 1, 0)).toString(),
                          model->data(model->index(v, 0)).toString())
                    << v;
            }
        }
    }
}

// A load of many rows as the windows run it (the grid held and the wait box up while a worker
// reads the rows, the rows taken under the hold, the hold's end showing them), and the program's
// sort or refresh that follows one, sum the footer in the step that shows the rows: the first
// paint after the box went walks none of them. A value the test changes afterwards without
// telling the grid shows which rows the footer summed.
TEST(GridSortBehindWaitBox, ALoadOfManyRowsHasItsFooterSummedBeforeTheBoxGoes) {
    enum class Then { Nothing, ProgramSorts, ProgramRefreshes };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"the load", Then::Nothing},
                 {"a program's sort after it", Then::ProgramSorts},
                 {"a program's refresh after it", Then::ProgramRefreshes}};
    const int rows = DataGrid::LongWorkRows * 3 / 2;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CodesWindow w(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        DataGrid* grid = w.grid;
        bool boxWhileShown = false;
        bool done = false;
        w.load(rows, done, [&] { boxWhileShown = w.boxUp(); });
        ASSERT_TRUE(test::ProcessUntil([&] { return done; }));
        EXPECT_TRUE(boxWhileShown);
        if (k.then == Then::ProgramSorts)
            grid->sortByColumn(0);
        else if (k.then == Then::ProgramRefreshes)
            grid->refresh();
        ASSERT_EQ(grid->model()->rowCount(), rows);
        // The amounts are 0 .. rows-1.
        const double loaded = double(rows) * (rows - 1) / 2;
        w.table->setValue(0, 1, 1e9);
        QCoreApplication::processEvents();
        w.window->repaint();
        EXPECT_DOUBLE_EQ(grid->model()->footerValue(1).toDouble(), loaded)
            << "the footer was summed after the rows were shown";
        WaitForWorkers();
    }
}

// A load of many rows that the grid shows sorted, grouped or filtered has them ordered and
// grouped on a worker behind the wait box, after the rows were taken under the hold and before
// the hold's end shows them: the window's thread goes on answering meanwhile, and its close
// button closes it. Few rows are made at once. The grid's filter tells which thread walks them.
TEST(GridSortBehindWaitBox, ALoadOfManyRowsIsOrderedAndGroupedBehindTheWaitBox) {
    const int many = DataGrid::LongWorkRows * 3 / 2;
    const struct {
        const char* name;
        int rows;
        bool grouped;
        bool sorted;
        bool closed; // the window closed while its rows are made
    } cases[] = {
        {"grouped", many, true, false, false},
        {"sorted", many, false, true, false},
        {"filtered", many, false, false, false},
        {"few rows, grouped and sorted", 200, true, true, false},
        {"the window closed meanwhile", many, true, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CodesWindow w(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        DataGrid* grid = w.grid;
        GridModel* model = grid->model();
        auto hold = std::make_shared<WorkerHold>();
        const std::shared_ptr<void> letGo(nullptr, [hold](void*) { hold->letGo(); });
        std::atomic<int> onGui{0}, onWorker{0};
        grid->setRowFilter([&onGui, &onWorker, hold](const MemTable& table, int row) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                ++onGui;
            } else {
                ++onWorker;
                hold->pass();
            }
            return qint64(table.value(row, 1).toDouble()) % 2 == 0;
        });
        if (k.grouped)
            grid->setGroupFields({QStringLiteral("billcode")});
        if (k.sorted)
            grid->sortByColumn(1, Qt::DescendingOrder);
        bool done = false;
        w.load(k.rows, done);
        if (k.rows >= DataGrid::LongWorkRows) {
            // The rows are in the grid's table and being made on the worker while this thread
            // runs: the box is up, the grid on hold.
            ASSERT_TRUE(test::ProcessUntil([&] { return onWorker > 0; }))
                << "the rows were not made on a worker";
            EXPECT_TRUE(w.boxUp());
            EXPECT_TRUE(model->isHeld());
            EXPECT_EQ(w.table->rowCount(), k.rows);
            if (k.closed) {
                w.window->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(w.window.isNull());
                w.table.reset();
                hold->letGo();
                WaitForWorkers();
                QCoreApplication::processEvents();
                EXPECT_FALSE(done);
                continue;
            }
            hold->letGo();
        }
        ASSERT_TRUE(test::ProcessUntil([&] { return done; }));
        WaitForWorkers();
        EXPECT_EQ(onGui == 0, k.rows >= DataGrid::LongWorkRows)
            << onGui << " rows walked on the GUI thread";
        ASSERT_EQ(model->dataRowCount(), k.rows / 2);
        EXPECT_EQ(model->rowCount(), k.grouped ? k.rows : k.rows / 2);
        QString before;
        double lastAmount = 1e18;
        for (int d = 0; d < model->dataRowCount(); ++d) {
            const int row = model->tableRowAtDataPosition(d);
            const QString code = w.table->value(row, 0).toString();
            const double amount = w.table->value(row, 1).toDouble();
            ASSERT_EQ(qint64(amount) % 2, 0) << d;
            if (k.grouped) {
                ASSERT_LT(before, code) << d;
            } else if (k.sorted) {
                ASSERT_LT(amount, lastAmount) << d;
            }
            before = code;
            lastAmount = amount;
        }
        if (k.grouped) {
            EXPECT_EQ(model->rowKind(0), GridModel::RowKind::Group);
        }
    }
}

// Pictures of a grouped load of many rows: while its rows are grouped on the worker (the wait box
// up over the held grid) and once they are shown.
TEST(GridSortBehindWaitBox, DISABLED_AGroupedLoadOfManyRowsDemo) {
    CodesWindow w(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
    auto hold = std::make_shared<WorkerHold>();
    const std::shared_ptr<void> letGo(nullptr, [hold](void*) { hold->letGo(); });
    std::atomic<bool> grouping{false};
    w.grid->setRowFilter([hold, &grouping](const MemTable&, int) {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            grouping = true;
            hold->pass();
        }
        return true;
    });
    w.grid->setGroupFields({QStringLiteral("billcode")});
    bool done = false;
    w.load(DataGrid::LongWorkRows * 3 / 2, done);
    ASSERT_TRUE(test::ProcessUntil([&] {
        const TFrm_WaitLoading1* box = WaitOverlayOf(w.window);
        return grouping.load() && box && box->isVisible();
    }));
    const QString folder = test::ShotFolder(QStringLiteral("grouped-load"));
    w.window->grab().save(folder + QStringLiteral("/1-grouping.png"));
    hold->letGo();
    ASSERT_TRUE(test::ProcessUntil([&] { return done; }));
    w.window->grab().save(folder + QStringLiteral("/2-shown.png"));
    WaitForWorkers();
}

} // namespace
