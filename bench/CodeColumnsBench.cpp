// A list of 1,000,000 bills shown in a grid whose code columns (the bill code, the 规格型号 and the
// attachment's path) keep each code whole on one line, which the grid measures in the rows in
// view: its load, a sort by the bill code and a change of a middle row's code, each timed until
// the grid has painted its rows, with those columns marked as code columns
// (GridColumnSpec::noBreak) against the same grid without, in turns; the goal for each: at most
// 1.2 times without, of the medians. The grid without has its columns as wide as the code
// columns came to be, so that both paint the same texts (narrower, it would paint each code cut
// short, which is less to draw). Offscreen, and again on a desktop display of its own
// (1600×1000 with a window manager, bench/BenchDisplay.h).
//
// Usage: CodeColumnsBench [rows=1000000] [rounds=15]
#include "bench/BenchDisplay.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace arap;
using namespace arap::bench;

namespace {

/// `rows` bills: a bill code, a 规格型号, the partner, a quantity, an amount, the attachment's
/// path and a remark.
void fill(MemTable& table, int rows) {
    table.setFields({{"billcode", MemTable::FieldType::Text},
                     {"spec", MemTable::FieldType::Text},
                     {"partner", MemTable::FieldType::Text},
                     {"qty", MemTable::FieldType::Float},
                     {"amount", MemTable::FieldType::Float},
                     {"file", MemTable::FieldType::Text},
                     {"remark", MemTable::FieldType::Text}});
    for (int r = 0; r < rows; ++r) {
        const QString day = QStringLiteral("2026%1%2")
                                .arg(r % 12 + 1, 2, 10, QChar('0'))
                                .arg(r % 28 + 1, 2, 10, QChar('0'));
        const QString code = QStringLiteral("YS-%1-%2").arg(day).arg(r, 6, 10, QChar('0'));
        table.appendLoadedRow(
            {code, QStringLiteral("M%1x%2-GB/T5783-2016").arg(r % 30 + 1).arg(r % 90 + 10),
             QStringLiteral("往来单位%1").arg(r % 997), double(r % 500 + 1), (r % 10000) * 1.25,
             QStringLiteral("/srv/arap/attachments/%1/%2.pdf").arg(day.left(6), code),
             r % 3 == 0 ? QStringLiteral("月结") : QString()});
    }
}

/// The grid's columns, the codes narrower than they need, marked as code columns with `codes`;
/// each as wide as `widths` gives where it gives one.
QVector<GridColumnSpec> columns(bool codes, const QVector<int>& widths = {}) {
    const auto money = [](const char* field, const char* caption, int width) {
        return GridColumnSpec{.field = field,
                              .caption = QString::fromUtf8(caption),
                              .width = width,
                              .editor = GridEditorKind::Currency,
                              .displayFormat = "#,##0.00"};
    };
    QVector<GridColumnSpec> out{
        {.field = "billcode", .caption = "单据编号", .width = 80, .noBreak = codes},
        {.field = "spec", .caption = "规格型号", .width = 80, .noBreak = codes},
        {.field = "partner", .caption = "往来单位", .width = 120},
        money("qty", "数量", 70),
        money("amount", "金额", 90),
        {.field = "file", .caption = "附件", .width = 120, .noBreak = codes},
        {.field = "remark", .caption = "备注", .width = 100}};
    for (int c = 0; c < widths.size() && c < out.size(); ++c)
        out[c].width = widths[c];
    return out;
}

/// Handles what a step left waiting (the view's layout, its paints), then paints the grid's rows
/// as the screen shows them.
void paintNow(DataGrid& grid) {
    QCoreApplication::processEvents();
    grid.view()->viewport()->repaint();
}

/// The ms of `step` on `grid` until its rows are painted; what is waiting before is handled
/// first, out of the figure.
double timedUntilPainted(DataGrid& grid, const std::function<void()>& step) {
    paintNow(grid);
    QElapsedTimer t;
    t.start();
    step();
    paintNow(grid);
    return t.nsecsElapsed() / 1e6;
}

/// A grid of the bills shown at `width` × `height`, with or without code columns, its columns
/// as wide as `widths` gives.
std::unique_ptr<DataGrid> shownGrid(MemTable& table, bool codes, int width, int height,
                                    const QVector<int>& widths = {}) {
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns(columns(codes, widths));
    grid->setTable(&table);
    grid->resize(width, height);
    grid->show();
    while (!grid->windowHandle() || !grid->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    paintNow(*grid);
    return grid;
}

/// Times `step` on the grid with code columns and on the one without, in turns, after a turn
/// of each untimed; reports its goal.
bool goal(const QByteArray& what, int rounds, DataGrid& codes, DataGrid& plain,
          const std::function<double(DataGrid&)>& step) {
    step(codes);
    step(plain);
    const std::vector<LeastAndMedian> t =
        timeEachInTurns(rounds, {[&] { return step(codes); }, [&] { return step(plain); }});
    return ReportGoalInTurns(what.constData(), turnTimesOf(t[0], t[1]), "without code columns",
                             GoalKind::Ratio, 1.2);
}

/// The goals on this process's display (`onDesktop`: the desktop display).
bool goals(int rows, int rounds, bool onDesktop) {
    MemTable table;
    fill(table, rows);
    const int width = onDesktop ? DesktopWidth : 1200, height = onDesktop ? DesktopHeight : 700;
    const std::unique_ptr<DataGrid> codes = shownGrid(table, true, width, height);
    // The same grid without code columns, its columns as wide as the code columns came to be,
    // so that both paint the same texts: what is timed beside that is the measuring.
    QVector<int> widths;
    for (int c = 0; c < codes->columns().size(); ++c)
        widths << codes->view()->columnWidth(c);
    const std::unique_ptr<DataGrid> plain = shownGrid(table, false, width, height, widths);
    const QByteArray count = QByteArray::number(rows);
    const QByteArray display = DisplayOfGoal(onDesktop);
    bool passed = true;

    // The window's load: the grid on hold while its table is filled, then released.
    passed = goal("grid of " + count + " bills with 3 code columns, loaded until painted" + display,
                  rounds, *codes, *plain,
                  [&](DataGrid& grid) {
                      return timedUntilPainted(grid, [&] {
                          grid.beginUpdate();
                          grid.endUpdate();
                      });
                  }) &&
             passed;

    // A click on the bill code's header: ascending, then descending, and so on.
    passed =
        goal("grid of " + count + " bills with 3 code columns, sorted by the bill code" + display,
             rounds, *codes, *plain,
             [&](DataGrid& grid) {
                 const bool ascending = !(grid.model()->sortColumn() == 0 &&
                                          grid.model()->sortOrder() == Qt::AscendingOrder);
                 return timedUntilPainted(grid, [&] {
                     grid.sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
                 });
             }) &&
        passed;

    // The bill code of a middle row, in view, changed and shown again as a list shows a row
    // another window changed: longer, then as it was. (A grid the operator types in sizes its
    // code columns as it opens and measures no edit.)
    const int middle = rows / 2;
    const QString before = table.text(middle, "billcode");
    const QString longer = before + QStringLiteral("-01");
    passed = goal("grid of " + count + " bills with 3 code columns, a middle row's code edited" +
                      display,
                  rounds, *codes, *plain,
                  [&](DataGrid& grid) {
                      GridModel* m = grid.model();
                      const QModelIndex cell = m->index(m->viewRowOf(middle), 0);
                      grid.view()->scrollTo(cell, QAbstractItemView::PositionAtCenter);
                      const QString typed = m->displayText(middle, 0) == before ? longer : before;
                      return timedUntilPainted(grid, [&] {
                          table.setValue(middle, "billcode", typed);
                          grid.refreshRow(middle);
                      });
                  }) &&
             passed;
    return passed;
}

} // namespace

int main(int argc, char** argv) {
    const bool desktopRun = argc > 1 && std::strcmp(argv[1], "--on-desktop") == 0;
    // Offscreen, but for the run on a desktop display.
    if (!desktopRun)
        OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int first = desktopRun ? 2 : 1;
    const int rows = argc > first ? std::atoi(argv[first]) : 1000000;
    // Its loads and edits take some tens of ms: fifteen turns, so that a burst of load over a
    // turn or two leaves the medians.
    const int rounds = argc > first + 1 ? std::atoi(argv[first + 1]) : 15;
    if (rows < 2 || rounds < 1) {
        std::fprintf(stderr, "usage: CodeColumnsBench [rows=1000000] [rounds=15]\n");
        return 2;
    }
    if (desktopRun)
        return goals(rows, rounds, true) ? 0 : 1;
    bool passed = goals(rows, rounds, false);
    passed = RunOnDesktopDisplay({QStringLiteral("--on-desktop"), QString::number(rows),
                                  QString::number(rounds)}) == 0 &&
             passed;
    return passed ? 0 : 1;
}
