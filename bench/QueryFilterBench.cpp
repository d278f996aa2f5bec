// 应收查询's 条件 filter in its window over a large data file: 模糊查询 with a text in 条件 and
// 查询 pressed, timed from the press until the lines of the bill it leaves current are shown,
// against the filter's own statements (the page's count and rows, then that bill's lines) run
// raw on the same file, in alternating turns; the goal: 1.5 times them. On the file as filled
// and again after the program's exit (day two).
//
// Usage: QueryFilterBench [bills=1000000] [partners=2000] [text=单位12]
#include "app/ui/Application.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/WindowSteps.h"
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "bills/SS_SaleQuery1.h"
#include "data/SelectBuilder.h"
#include "data/Worker.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate FilterToday(2026, 12, 16);
constexpr int FilterPageSize = 30;

/// The receivable query, shown and loaded as it opens, then on 全部.
std::unique_ptr<TFrm_SS_SaleQuery1> openQuery() {
    auto w = std::make_unique<TFrm_SS_SaleQuery1>(nullptr, 0);
    int lines = 0;
    QObject::connect(w.get(), &BillQueryWindow::detailLoaded, [&] { ++lines; });
    bool listed = false;
    QObject::connect(w.get(), &BillQueryWindow::masterLoaded, [&] { listed = true; });
    w->resize(1400, 800);
    w->show();
    processUntil([&] { return listed && (lines > 0 || w->masterRows().rowCount() == 0); });
    // 全部: every bill of the side, which the filter then narrows.
    auto* dates = w->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    dates->setCurrentItem(dates->topLevelItem(0));
    listed = false;
    lines = 0;
    w->TreeView1Click();
    processUntil([&] { return listed && (lines > 0 || w->masterRows().rowCount() == 0); });
    QObject::disconnect(w.get(), nullptr, nullptr, nullptr);
    return w;
}

/// The pager's 全部 over 全部's first page, as the operator looks through every bill before
/// narrowing them: the list then holds every bill of the side.
void showEveryBill(TFrm_SS_SaleQuery1& w) {
    w.findChild<QLineEdit*>(QStringLiteral("Edit1"))->clear();
    bool listed = false;
    const auto a = QObject::connect(&w, &BillQueryWindow::masterLoaded, [&] { listed = true; });
    w.SpeedButton3Click();
    processUntil([&] { return listed; });
    listed = false;
    w.findChild<QPushButton*>(QStringLiteral("SpBtAll"))->click();
    processUntil([&] { return listed; });
    QObject::disconnect(a);
    // The lines of its current bill come after the list; a turn starts once they have.
    WaitForWorkers();
}

/// 查询 pressed with `text` in 条件 (模糊查询) over every bill listed: the time until the list
/// and the current bill's lines are shown.
double filterInWindow(TFrm_SS_SaleQuery1& w, const QString& text) {
    showEveryBill(w);
    w.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
    w.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
    bool listed = false;
    bool lines = false;
    const auto a = QObject::connect(&w, &BillQueryWindow::masterLoaded, [&] { listed = true; });
    const auto b = QObject::connect(&w, &BillQueryWindow::detailLoaded, [&] { lines = listed; });
    QElapsedTimer t;
    t.start();
    w.findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->click();
    processUntil([&] { return lines || (listed && w.masterRows().rowCount() == 0); });
    const double ms = t.nsecsElapsed() / 1e6;
    QObject::disconnect(a);
    QObject::disconnect(b);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    SetUpProcessMemory();
    OffscreenUnlessNamed();
    QApplication app(argc, argv);
    SetUpApplication(app);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 2000;
    const QString text = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("单位12");
    Clock::setFixed(QDateTime(FilterToday, QTime(10, 0)));
    std::unique_ptr<FilledProgram> program =
        std::make_unique<FilledProgram>([&](const QString& path) {
            FillBillsAndPartners(path, bills, partners);
            return QString("%1 bills over %2 partners").arg(bills).arg(partners);
        });
    if (program->file.isEmpty())
        return 1;
    EditSession().PageSize = FilterPageSize;
    const BillQueryProfile& sale = BillQueryProfileOf(0);
    const int repeats = 7;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo) {
            ExitLikeTheProgram(*program->dm);
            program->dm.reset();
            program->dm.emplace();
            actAsAdministrator();
        }
        std::unique_ptr<TFrm_SS_SaleQuery1> w = openQuery();
        // A first filter warms the caches and the grids alike, and tells the bill whose lines
        // the raw turns read.
        filterInWindow(*w, text);
        const int found = w->masterRows().rowCount();
        const qint64 firstBill = found > 0 ? w->masterRows().integer(0, sale.masterKey) : 0;
        // The window's condition: 模糊查询's terms, the date node 全部, the side.
        const SqlCondition condition = BuildMasterCondition(
            {*searchModeCondition(sale.searchModes(), 0, text), QueryDateNode::All, 1,
             sale.side, FilterToday});
        const PageStatements own = PlanPageAsTheProgram(
            sale.masterView->from, sale.masterView->fields, sale.masterOrder, condition.text);
        const QString linesFrom = sale.detailView ? sale.detailView->from
                                                  : sale.detailTable + QStringLiteral(" a");
        const QString lines = BuildSelectText(
            linesFrom, QStringLiteral("a.") + sale.masterKey + QStringLiteral("=?"),
            sale.detailOrder, sale.detailView ? sale.detailView->fields : QStringLiteral("*"));
        sqlite3* raw = OpenRaw(program->file);
        const TurnTimes t = timeMeasuredInTurns(
            repeats, [&] { return filterInWindow(*w, text); },
            [&] {
                return timeMs(1, [&] {
                    runPageRaw(raw, own, condition.params, 1, FilterPageSize);
                    if (firstBill > 0)
                        runRaw(raw, lines, {firstBill});
                });
            });
        sqlite3_close(raw);
        std::printf("模糊查询 [%s]: %d bills on the page, first bill %lld\n", qPrintable(text),
                    found, firstBill);
        passed = ReportGoalInTurns(
                     GoalInPass(QByteArray("应收查询 条件 filter (模糊查询) at ") +
                                    QByteArray::number(bills) +
                                    " bills, from 查询 until the current bill's lines show, "
                                    "against its statements raw",
                                dayTwo)
                         .constData(),
                     t, "its statements raw", GoalKind::Ratio, 1.5) &&
                 passed;
        w.reset();
        WaitForWorkers();
    }
    return passed ? 0 : 1;
}
