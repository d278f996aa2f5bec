// An entry grid at scale: the receipt window (收款开单) with a partner's 50,000 open bills as
// offset lines, whose bill numbers are long enough that the grid's code column wraps them, their
// rows growing, held against the same window at a partner whose 50,000 bills have short numbers.
// Three steps, each timed from the operator's key or scroll until the grid has painted: the
// lines loaded (the partner picked by keys, Enter until the lines are painted), the grid
// scrolled to its middle line, and that line's 核销金额 typed and entered. Each goal: at most 1.2
// times the same step at the short numbers, of the medians of turns taken in alternation; on
// the file as filled, then again on the file as the program's exit left it (day two).
// Offscreen, the window at the 1100×700 a main window gives it.
//
// Usage: EntryGridBench [turns=5]
#include "app/ui/MessageBoxes.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/ReceiptWindow.h"
#include "bills/SS_SaleInfo2.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace arap;
using namespace arap::bench;

namespace {

constexpr int LongCodes = 1;  // 50,000 open bills of long numbers
constexpr int ShortCodes = 2; // 50,000 open bills of short numbers
constexpr int Lines = 50000;

QString fill(const QString& file) {
    sqlite3* raw = OpenRaw(file);
    runRaw(raw, "begin immediate");
    for (const int p : {LongCodes, ShortCodes})
        runRaw(raw,
               "insert into aa_company(companyid,name,namecode,khflag) values(?1,'单位'||?1,"
               "'WL'||?1,1)",
               {p});
    runRaw(raw, "insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
    // A long number as an outside system's import leaves it: branch, region, contract and
    // delivery, some 90 characters, more than the code column may grow to beside the rest.
    runRaw(raw,
           "with recursive n(i) as (select 1 union all select i+1 from n where i<?1) "
           "insert into ss_sale(saleid,billcode,billdate,actdate,billtype,billstate,companyid,"
           "company_name,op_name,o_t_amt,t_amt,j_y_amt,j_w_amt) select i,"
           "printf('YS-HZ-XIHU-BRANCH-0451-CONTRACT-2026-11-30-%08d-DELIVERY-NOTE-%08d-"
           "BATCH-%06d',i,i*7,i%997),'2026-11-30','2026-11-30',0,0,?2,'单位'||?2,'管理员',"
           "100.0+i%50,100.0+i%50,0,100.0+i%50 from n",
           {Lines, LongCodes});
    runRaw(raw,
           "with recursive n(i) as (select 1 union all select i+1 from n where i<?1) "
           "insert into ss_sale(saleid,billcode,billdate,actdate,billtype,billstate,companyid,"
           "company_name,op_name,o_t_amt,t_amt,j_y_amt,j_w_amt) select ?1+i,"
           "printf('YS%06d',i),'2026-11-30','2026-11-30',0,0,?2,'单位'||?2,'管理员',"
           "100.0+i%50,100.0+i%50,0,100.0+i%50 from n",
           {Lines, ShortCodes});
    runRaw(raw,
           "insert into xt_tablekey(tablename,maxkey) values('ss_sale',?1),('aa_company',2),"
           "('aa_chargeaccount',1) on conflict(tablename) do update set "
           "maxkey=max(maxkey,excluded.maxkey)",
           {2 * Lines});
    runRaw(raw, "commit");
    sqlite3_close(raw);
    return QStringLiteral("two partners of 50,000 open bills, of long and of short numbers");
}

/// The ms of `step` in `frame` until its lines grid has painted after it and the window's work
/// is done.
double untilPainted(BillFrame& frame, const std::function<void()>& step) {
    QTableView* grid = linesGridOf(frame);
    PaintCounter paints(grid->viewport());
    QElapsedTimer timer;
    timer.start();
    step();
    processUntil([&] { return paints.paints > 0 && !frame.isBusy(); });
    return timer.nsecsElapsed() / 1e6;
}

struct StepTimes {
    double load = 0, scroll = 0, edit = 0;
    int rowHeight = 0; // of the middle line, which a wrapped number makes higher
};

/// One turn at `partner`: a new receipt, the partner picked by keys, the grid scrolled to its
/// middle line, that line's 核销金额 typed.
StepTimes turn(int partner) {
    StepTimes t;
    auto frame = openReceipt(2);
    t.load = pickByKeysMs(*frame, partner, Lines);
    QTableView* grid = linesGridOf(*frame);
    auto* lines = frame->findChild<DataGrid*>(QStringLiteral("cxGrid2"));
    const int middle = Lines / 2;
    const int column = lines->model()->columnOfField(QStringLiteral("d_amt"));
    if (column < 0) {
        std::fprintf(stderr, "the lines show no 核销金额\n");
        std::exit(1);
    }
    const QModelIndex cell = lines->model()->index(middle, column);
    t.scroll = untilPainted(*frame, [&] {
        grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    });
    t.rowHeight = grid->rowHeight(middle);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    processUntil([&] { return QApplication::focusWidget() == grid; });
    t.edit = untilPainted(*frame, [&] {
        for (const char c : {'2', '5'})
            typeKey(Qt::Key_0 + (c - '0'), QString(QChar(c)));
        typeKey(Qt::Key_Return, QStringLiteral("\r"));
    });
    if (frame->FDM_Detail1.number(lines->model()->tableRow(middle), QStringLiteral("d_amt")) !=
        25) {
        std::fprintf(stderr, "the middle line's 核销金额 was not entered\n");
        std::exit(1);
    }
    // The window closes with its 50,000 lines untimed, before the next turn opens another.
    MessageHandler before = SetMessageHandler([](const MessageRequest&) {
        return MessageAnswer::Yes;
    });
    frame.reset();
    SetMessageHandler(before);
    processUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
    return t;
}

bool goals(int turns, bool dayTwo) {
    std::vector<StepTimes> longer, shorter;
    for (int r = 0; r < turns; ++r) {
        // Every other turn takes the short numbers first.
        for (const bool isLong : {r % 2 == 0, r % 2 != 0})
            (isLong ? longer : shorter).push_back(turn(isLong ? LongCodes : ShortCodes));
    }
    const auto minAndMedian = [](std::vector<StepTimes> v, double StepTimes::*step) {
        std::vector<double> ms;
        for (const StepTimes& t : v)
            ms.push_back(t.*step);
        std::sort(ms.begin(), ms.end());
        return LeastAndMedian{ms.front(), ms[ms.size() / 2]};
    };
    std::printf("  the middle line %d px high at the long numbers, %d px at the short ones\n",
                longer.front().rowHeight, shorter.front().rowHeight);
    bool passed = true;
    const struct {
        const char* what;
        double StepTimes::*step;
    } steps[] = {{"loaded (partner picked, Enter until painted)", &StepTimes::load},
                 {"scrolled to the middle line until painted", &StepTimes::scroll},
                 {"a middle line's 核销金额 entered until painted", &StepTimes::edit}};
    for (const auto& s : steps)
        passed = ReportGoalInTurns(
                     GoalInPass(QByteArray("receipt of 50,000 offset lines of long wrapped bill "
                                           "numbers, ") +
                                    s.what,
                                dayTwo)
                         .constData(),
                     turnTimesOf(minAndMedian(longer, s.step), minAndMedian(shorter, s.step)),
                     "the same of short numbers", GoalKind::Ratio, 1.2) &&
                 passed;
    return passed;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    FilledProgram program(fill);
    if (program.file.isEmpty())
        return 1;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(*program.dm);
        passed = goals(turns, dayTwo) && passed;
    }
    return passed ? 0 : 1;
}
