// A receipt's work with a partner's open bills: the lines built when a partner is picked, at a
// partner with a long history of settled bills against one with a short history, "自动分配" over
// many open bills in the receipt window, with the window answering meanwhile, and the save of a
// receipt whose zero lines are dropped.
//
// Usage: OpenBillsBench goals      the goals: the pick at a partner with 200,000 settled and 100
//                                  open bills against one with 1,000 settled and 100 open; the
//                                  pick at 50,000 open bills against the faster raw form of
//                                  its statement (as it is, or through a map of the file as
//                                  the pick reads the bills), built alone and in the receipt
//                                  window by keys, from Enter until
//                                  the lines are painted, offscreen and again on a desktop
//                                  display (bench/BenchDisplay.h); the window's longest pause
//                                  during 自动分配 at 50,000 open bills, until the allocated lines
//                                  are on screen, and its work against a raw loop over the same
//                                  values; the save in the window of a receipt of 0.0001 after
//                                  自动分配 over 10,000 open bills against one that keeps every
//                                  line, and over 20,000 against over 10,000; and the
//                                  write-ahead log's file within 5 s of each of those saves;
//                                  each on the file as filled and after the program's exit
//                                  (day two)
//        OpenBillsBench allocate   自动分配 at 10,000 and at 50,000 open bills, timed
//        OpenBillsBench pick       the pick in the receipt window alone, offscreen and on the
//                                  desktop display
#include "app/ui/MessageBoxes.h"
#include "app/ui/WaitBox.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/ReceiptWindow.h"
#include "bills/BillOperation.h"
#include "bills/OffsetBillModel.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SelBill1Model.h"
#include "data/AmountText.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/PagedSelect.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace arap;
using namespace arap::bench;

namespace {

constexpr int LongPartner = 1;      // 200,000 settled and 100 open bills
constexpr int ShortPartner = 2;     // 1,000 settled and 100 open
constexpr int ManyOpen = 3;         // 50,000 open bills
constexpr int SomeOpen = 4;         // 10,000 open bills
constexpr int TinyReceipts = 5;     // 10,000 open bills, receipts of 0.0001 saved there
constexpr int FullReceipts = 6;     // 10,000 open bills, receipts of their whole sum
constexpr int ManyTinyReceipts = 7; // 20,000 open bills, receipts of 0.0001

/// Stores `settled` settled and then `open` open receivable bills of `partner` from key `first`
/// on, straight through sqlite3; answers the next free key.
int storeBills(sqlite3* raw, int first, int partner, int settled, int open) {
    runRaw(raw,
           "with recursive n(i) as (select 0 union all select i+1 from n where i<?2+?3-1) "
           "insert into ss_sale(saleid,billcode,billdate,actdate,billtype,billstate,companyid,"
           "company_name,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_w_amt,btax) select ?1+i,"
           "printf('H%08d',?1+i),'2026-11-30','2026-11-30',0,0,?4,'单位'||?4,200.0,200.0,"
           "IIF(i<?2,200.0,0),IIF(i<?2,0,100.0+i%50),200.0,0,0 from n",
           {first, settled, open, partner});
    return first + settled + open;
}

QString fill(const QString& file) {
    sqlite3* raw = OpenRaw(file);
    runRaw(raw, "begin immediate");
    for (int p : {LongPartner, ShortPartner, ManyOpen, SomeOpen, TinyReceipts, FullReceipts,
                  ManyTinyReceipts})
        runRaw(raw,
               "insert into aa_company(companyid,name,namecode,khflag) values(?1,'单位'||?1,"
               "'WL'||?1,1)",
               {p});
    // The account the receipts are saved to.
    runRaw(raw, "insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
    int key = 1;
    key = storeBills(raw, key, LongPartner, 200000, 100);
    key = storeBills(raw, key, ShortPartner, 1000, 100);
    key = storeBills(raw, key, ManyOpen, 0, 50000);
    key = storeBills(raw, key, SomeOpen, 0, 10000);
    key = storeBills(raw, key, TinyReceipts, 0, 10000);
    key = storeBills(raw, key, FullReceipts, 0, 10000);
    key = storeBills(raw, key, ManyTinyReceipts, 0, 20000);
    runRaw(raw,
           "insert into xt_tablekey(tablename,maxkey) values('ss_sale',?1) on "
           "conflict(tablename) do update set maxkey=max(maxkey,?1)",
           {key});
    runRaw(raw, "commit");
    sqlite3_close(raw);
    return QStringLiteral("partners of 200,000 settled and 100 open, 1,000 settled and 100 "
                          "open, 50,000 open, three of 10,000 open and one of 20,000 open bills");
}

/// The goal: the lines a partner pick builds cost at a partner of a long settled history about
/// what they cost at one of a short history with as many open bills; in turns.
bool pickGoal(bool dayTwo) {
    MemTable lines = ReadOffsetLines(0);
    int built = 0;
    const TurnTimes t = timeInTurns(
        15,
        [&] {
            RebuildOffsetLines(lines, LongPartner, 0, false, {});
            built = lines.rowCount();
        },
        [&] { RebuildOffsetLines(lines, ShortPartner, 0, false, {}); });
    std::printf("  %d lines at the partner of 200,000 settled, %d at the partner of 1,000\n", built,
                lines.rowCount());
    return ReportGoalInTurns(
        GoalInPass("receipt's partner pick at 200,000 settled and 100 open bills", dayTwo)
            .constData(),
        t, "at 1,000 settled and 100 open", GoalKind::Ratio, 1.5);
}

/// The goal: the lines a partner pick builds at a partner with 50,000 open bills cost at most
/// 1.5 times reading those bills with the pick's own statement run raw; in turns.
bool manyOpenPickGoal(bool dayTwo, sqlite3* raw) {
    const OffsetLineSettings settings{QStringLiteral("by_j_w_amt"), Session().AmountUnitText, 0, 2};
    const SqlCondition condition = SS_SelBill1Model(ManyOpen, 0, 0).queryCondition();
    const QString statement =
        BuildPagedStatements(0, QStringLiteral("ss_sale a"), QStringLiteral("*"),
                             QStringLiteral("saleid asc"), condition.text)
            .page;
    MemTable lines = ReadOffsetLines(0);
    const char* anchor = nullptr;
    const TurnTimes t = timeAgainstFasterRaw(
        5,
        [&] { return timeMs(1, [&] { RebuildOffsetLines(lines, ManyOpen, 0, false, settings); }); },
        raw, statement, condition.params, &anchor);
    std::printf("  %d lines at the partner of 50,000 open bills\n", lines.rowCount());
    return ReportGoalInTurns(
        GoalInPass("receipt's partner pick at 50,000 open bills", dayTwo).constData(), t, anchor,
        GoalKind::Ratio, 1.5);
}

struct Allocation {
    double ms = 0;           // from the click until the allocated lines are on screen
    double longestPause = 0; // the longest the window's thread answered nothing meanwhile
    bool waitBoxShown = false;
    int lines = 0;
};

/// A receipt window with the open bills of `partner` as lines, then "自动分配" of their whole
/// sum: the time it takes and the longest pause of the window's thread while it runs.
Allocation allocateInWindow(int partner) {
    EditSession().point_amt = 2;
    TFrm_SS_SaleInfo2 frame(0, 0);
    frame.resize(1100, 700);
    bool header = false, loaded = false;
    QObject::connect(&frame, &BillFrame::headerLoaded, [&] { header = true; });
    QObject::connect(&frame, &BillFrame::linesLoaded, [&] { loaded = true; });
    frame.ApplyBillType();
    frame.StartCaptionLoad();
    auto waitFor = [](const std::function<bool()>& done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    waitFor([&] { return header && loaded && !frame.isBusy(); });
    frame.show();
    frame.RebuildLinesOfPartner(partner);
    waitFor([&] { return !frame.isBusy() && frame.FDM_Detail1.rowCount() > 0; });
    frame.findChild<QDoubleSpinBox*>(QStringLiteral("Edit4"))->setValue(1e9);

    Allocation a;
    a.lines = frame.FDM_Detail1.rowCount();
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        a.longestPause = std::max(a.longestPause, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        ++ticks;
    });
    // The hand-over ends with the grid's model reset; a paint of the grid after it shows the
    // allocated lines.
    QTableView* grid = frame.findChild<DataGrid*>(QStringLiteral("cxGrid2"))->view();
    PaintCounter gridPaints(grid->viewport());
    int paintsAtHandOver = -1;
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset,
                     [&] { paintsAtHandOver = gridPaints.paints; });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    tick.start();
    frame.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    a.waitBoxShown = WaitOverlayOf(&frame) != nullptr;
    // The click's own step counts as a pause of the window too.
    a.longestPause = std::max(a.longestPause, sinceTick.nsecsElapsed() / 1e6);
    // The window's thread takes the lines over and refreshes the grid: the sampling goes on
    // until the grid has painted them and the thread has answered after that.
    while (frame.isBusy() || paintsAtHandOver < 0 || gridPaints.paints == paintsAtHandOver)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    a.ms = total.nsecsElapsed() / 1e6;
    const int ticksShown = ticks;
    while (ticks == ticksShown)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();
    return a;
}

void printAllocation(const char* what, const Allocation& a) {
    std::printf("  自动分配 over %d lines (%s): %.1f ms, longest pause of the window %.1f ms, "
                "wait box %s\n",
                a.lines, what, a.ms, a.longestPause, a.waitBoxShown ? "shown" : "not shown");
}

/// The goal: while 自动分配 runs over 50,000 open bills, and until the window shows its lines,
/// the window answers (behind its wait box) within 50 ms; the allocation's own time is shown
/// for scale.
bool allocationGoal(bool dayTwo) {
    const Allocation a = allocateInWindow(ManyOpen);
    printAllocation("50,000 open bills", a);
    return ReportGoal(GoalInPass("自动分配 at 50,000 open bills: longest pause of the window "
                                 "until the lines show, wait box shown",
                                 dayTwo)
                          .constData(),
                      a.waitBoxShown ? a.longestPause : a.ms, a.ms, "the allocation",
                      GoalKind::Absolute, 50);
}

/// The goal: 自动分配's own work over 50,000 lines (what its worker does) costs at most three
/// times a raw loop over the same values: each line's bound read, the amount it takes in plain
/// doubles, and the line's amount and its digit places (one text of the amount) written.
bool allocationWorkGoal(bool dayTwo) {
    const OffsetLineSettings settings{QStringLiteral("by_j_w_amt"), Session().AmountUnitText, 0, 2};
    MemTable lines = ReadOffsetLines(0);
    RebuildOffsetLines(lines, ManyOpen, 0, false, settings);
    const int boundField = lines.fieldIndex(settings.boundColumn);
    const int amountField = lines.fieldIndex(QStringLiteral("d_amt"));
    QVector<int> digitFields;
    for (const QString& column : AmountDigitColumns)
        digitFields << lines.fieldIndex(column);
    double ours = 0, raw = 0;
    const TurnTimes t = timeInTurns(
        5,
        [&] {
            MemTable copy = lines;
            AllocateOffsets(copy, 1e9, settings);
            ours = OffsetLinesTotal(copy);
        },
        [&] {
            MemTable copy = lines;
            double remaining = 1e9;
            for (int r = 0; r < copy.rowCount(); ++r) {
                const double open = copy.value(r, boundField).toDouble();
                const double amount = std::min(open, remaining);
                remaining -= amount;
                copy.setValue(r, amountField, amount);
                const QString text = QString::number(amount, 'f', 2);
                for (int p = 0; p < digitFields.size(); ++p)
                    copy.setValue(r, digitFields[p], text.mid(text.size() - 1 - p, 1));
            }
            raw = 1e9 - remaining;
        });
    std::printf("  自动分配's work over %d lines: total %.2f (raw loop %.2f)\n", lines.rowCount(),
                ours, raw);
    return ReportGoalInTurns(GoalInPass("自动分配's work over 50,000 lines", dayTwo).constData(), t,
                             "a raw loop over the same values", GoalKind::Ratio, 3);
}

/// The goal: in a new receipt, the partner with 50,000 open bills picked by keys, from the Enter
/// that picks it until its lines are painted, costs at most 1.5 times the pick's statement run
/// raw; in turns; on the desktop display (`onDesktop`) with the window at the desktop's size.
bool pickInWindowGoal(bool dayTwo, sqlite3* raw, bool onDesktop = false) {
    const SqlCondition condition = SS_SelBill1Model(ManyOpen, 0, 0).queryCondition();
    const QString statement =
        BuildPagedStatements(0, QStringLiteral("ss_sale a"), QStringLiteral("*"),
                             QStringLiteral("saleid asc"), condition.text)
            .page;
    const char* anchor = nullptr;
    const TurnTimes t = timeAgainstFasterRaw(
        5, [&] { return pickByKeysMs(*openReceipt(2, onDesktop), ManyOpen, 50000); }, raw,
        statement, condition.params, &anchor);
    return ReportGoalInTurns(GoalInPass("receipt window's partner pick by keys at 50,000 open "
                                        "bills, Enter until the lines are painted" +
                                            DisplayOfGoal(onDesktop),
                                        dayTwo)
                                 .constData(),
                             t, anchor, GoalKind::Ratio, 1.5);
}

/// The pick goal on a desktop display of its own, in a run of this benchmark there over the
/// same folder (`pickOnDesktop`), as another program on it.
bool pickOnDesktopGoal(const QTemporaryDir& dir, bool dayTwo) {
    return RunOnDesktopDisplay({QStringLiteral("--pick-on-desktop"), dir.path(),
                                dayTwo ? QStringLiteral("day-two") : QStringLiteral("day-one")}) ==
           0;
}

/// The run on the desktop display: the pick goal over the folder `folder` filled by the run
/// that started it.
[[noreturn]] void pickOnDesktop(const QString& folder, bool dayTwo) {
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    actAsAdministrator();
    sqlite3* raw = OpenRaw(folder + '/' + DataFileName());
    const bool passed = pickInWindowGoal(dayTwo, raw, true);
    sqlite3_close(raw);
    // Stops at once: the file stays as the benchmark's own program leaves it for its next goals.
    std::fflush(stdout);
    std::_Exit(passed ? 0 : 1);
}

/// receiptSaveMs, the write-ahead log's file noted in `logs` after the save and its delete.
double notedReceiptSaveMs(LogsAfterSaves& logs, int partner, int openBills, double amount,
                          int* savedLines = nullptr) {
    const double ms = receiptSaveMs(partner, openBills, amount, savedLines);
    logs.noteAfterSave(db::ConnectionDefs::filePath(PoolDataDef));
    return ms;
}

/// The goals of a receipt's save that drops the lines 自动分配 left at 0: a receipt of 0.0001
/// over 10,000 open bills (one line kept) costs at most 1.5 times one of their whole sum (every
/// line kept), and over 20,000 open bills at most 2.2 times over 10,000; in turns. Then every
/// one of those saves' write-ahead log's file within 5 s of it.
bool receiptSaveGoals(bool dayTwo) {
    int tinyLines = 0, fullLines = 0, manyTinyLines = 0;
    LogsAfterSaves logs;
    const TurnTimes dropped = timeMeasuredInTurns(
        5, [&] { return notedReceiptSaveMs(logs, TinyReceipts, 10000, 0.0001, &tinyLines); },
        [&] { return notedReceiptSaveMs(logs, FullReceipts, 10000, 0, &fullLines); });
    std::printf("  lines saved: %d of a receipt of 0.0001, %d of one of the whole sum\n", tinyLines,
                fullLines);
    bool passed = ReportGoalInTurns(
        GoalInPass("receipt of 0.0001 after 自动分配 over 10,000 open bills, saved until the "
                   "new receipt is painted",
                   dayTwo)
            .constData(),
        dropped, "one keeping every line", GoalKind::Ratio, 1.5);
    const TurnTimes doubled = timeMeasuredInTurns(
        5,
        [&] { return notedReceiptSaveMs(logs, ManyTinyReceipts, 20000, 0.0001, &manyTinyLines); },
        [&] { return notedReceiptSaveMs(logs, TinyReceipts, 10000, 0.0001); });
    std::printf("  lines saved: %d of a receipt of 0.0001 over 20,000 open bills\n", manyTinyLines);
    passed = ReportGoalInTurns(GoalInPass("receipt of 0.0001 after 自动分配 over 20,000 open "
                                          "bills, saved until the new receipt is painted",
                                          dayTwo)
                                   .constData(),
                               doubled, "over 10,000", GoalKind::Ratio, 2.2) &&
             passed;
    return logs.report(GoalInPass("the write-ahead log's file within 5 s of each save of a "
                                  "receipt after 自动分配",
                                  dayTwo)) &&
           passed;
}

} // namespace

int main(int argc, char** argv) {
    // The run on the desktop display fills no folder: its memory is set up here.
    SetUpProcessMemory();
    const bool desktopRun = argc > 3 && std::strcmp(argv[1], "--pick-on-desktop") == 0;
    // Offscreen, but for the run on a desktop display.
    if (!desktopRun)
        OffscreenUnlessNamed();
    QApplication app(argc, argv);
    if (desktopRun)
        pickOnDesktop(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "day-two") == 0);
    const bool goals = argc > 1 && std::strcmp(argv[1], "goals") == 0;
    const bool allocate = argc > 1 && std::strcmp(argv[1], "allocate") == 0;
    const bool pick = argc > 1 && std::strcmp(argv[1], "pick") == 0;
    if (!goals && !allocate && !pick) {
        std::fprintf(stderr, "usage: OpenBillsBench goals|allocate|pick\n");
        return 2;
    }
    FilledProgram program(fill);
    if (program.file.isEmpty())
        return 1;
    if (pick) {
        sqlite3* raw = OpenRaw(program.file);
        bool passed = pickInWindowGoal(false, raw);
        sqlite3_close(raw);
        passed = pickOnDesktopGoal(program.dir, false) && passed;
        return passed ? 0 : 1;
    }
    if (allocate) {
        allocationWorkGoal(false);
        printAllocation("10,000 open bills", allocateInWindow(SomeOpen));
        printAllocation("50,000 open bills", allocateInWindow(ManyOpen));
        return 0;
    }
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(*program.dm);
        passed = pickGoal(dayTwo) && passed;
        // The anchors run on the file as the program left it.
        {
            sqlite3* raw = OpenRaw(program.file);
            passed = manyOpenPickGoal(dayTwo, raw) && passed;
            sqlite3_close(raw);
        }
        {
            sqlite3* raw = OpenRaw(program.file);
            passed = pickInWindowGoal(dayTwo, raw) && passed;
            sqlite3_close(raw);
        }
        passed = pickOnDesktopGoal(program.dir, dayTwo) && passed;
        passed = allocationGoal(dayTwo) && passed;
        passed = allocationWorkGoal(dayTwo) && passed;
        passed = receiptSaveGoals(dayTwo) && passed;
    }
    return passed ? 0 : 1;
}
