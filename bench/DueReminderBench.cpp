// 全部 in the due-reminder list over the shared fill's bills and partners (bench/BenchFills.h, its
// last day before the benchmark's, as a user's data stands on the day he opens the list): the load
// the window runs for it (grouped, as the window opens, with the factory layout's columns, whose
// group summaries and footer totals are read beside the rows), each a goal of at most 1.5 times the
// fastest raw form of its statements run straight through sqlite3 (with the program's SQL
// functions), timed in turns with it: for both sides, the receivables, the payables and one
// partner. Where the window reads the rows unsorted (in key ranges side by side, where PagedSelect
// plans them) while one more connection reads their keys in the list's order, that form is the
// faster of those statements run so and the one sorted statement, which ran up to four times as
// long as the program: an anchor slower than the program's own way would let a slower load pass.
// One partner's few bills are read sorted, in one statement, its anchor. The list is freed, and its
// memory given back, outside the timed part, so each turn starts as 全部 does. Then the start-up over
// the same folder: the factory administrator logs in with the reminders on (and, for scale, off),
// each in a run of its own (the program started again with "--startup") on a desktop display of its
// own (1600×1000 with a window manager, bench/BenchDisplay.h), and the time from the click on 登录
// until the reminder list's rows are painted (with the reminders off: until the main window answers
// a posted event), and the peak memory then. Then, in a start-up of its own, the operator's 全部 in
// the reminder list, the whole list waited for until it is painted, and 退出: the peak resident
// memory a row meanwhile, against what the rows' values take of their own, the resident memory
// once the window has closed, against where it was before 全部, and the window's longest pause from
// the click until the rows are painted, at most 100 ms (its wait box goes on turning and answering
// its close button while the rows are read, ordered and grouped); the same pause again in a
// start-up whose operator first unticks 分组小计, where the 合计 row sums the whole list's rows. 全部 over both sides is also held to
// 2 s at 1,000,000 bills, beside the statement that sorted the partners by name through the collation
// at every comparison, which the partners' kept name keys replaced. The goals are measured on the
// folder as filled, and again after a session that ended as the program ends (day two).
//
// The list's rows are packed about as compactly as SQLite returns their values (a row of the bill
// view's 59 columns, numbers, nulls and short texts, most of those the amount's digit places of a
// character each, in some 340 bytes), and read into a QVariant only when shown: the bound on the
// peak is 2.5 times those values' bytes as SQLite returns them (a text's UTF-8 bytes, 8 a number,
// nothing for a null), which leaves room for the row's bookkeeping in the table and its place in
// the grid's groups; a copy of the rows as QVariants, or a structure a cell beside the table, would
// not pass it. Once the window is closed the memory is within 64 MB of where it began: the list's
// memory goes back to the system.
//
// Usage: DueReminderBench [bills=1000000] [partners=10000]
#include "app/ui/Application.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchFills.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bench/WindowSteps.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/PartnerNameKeys.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/ListPagingBar.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/memtable/MemTable.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProcessMemory.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserInfo.h"
#include "shell/Main.h"
#include "shell/XT_WarnList.h"
#include "shell/XT_WarnListModel.h"
#include "tools/Startup.h"
#include "tools/StartupWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace arap;
using namespace arap::bench;

namespace {

// The day after the shared fill's last day.
const QDate Today(2026, 12, 16);

/// The shared fill's bills and partners (bench/BenchFills.h), their names keyed as the program's
/// saves of partners key them: the fill's inserts leave every key to the program.
void fillWithNameKeys(const QString& file, int bills, int partners) {
    FillBillsAndPartners(file, bills, partners);
    auto c = db::Connection::openFile(file);
    KeepPartnerNameKeys(*c);
}

/// The goal of 全部 in the reminder list for `filter`: the window's load of every row, grouped,
/// with `columns`, against the fastest raw form of its statements, in turns. The one sorted
/// statement run raw on `raw` is one; where the window reads the whole list unsorted in key
/// ranges while another connection reads the keys in the list's order (every partner's list)
/// the other is those statements run raw as it runs them, the ranges side by side on connections
/// of their own and the ordered keys on one more at the same time; the faster of the two is the
/// anchor. With `withinTwoSeconds` also the goal of the load itself, at most 2 s, beside the
/// statement that sorted the partners by their names through the collation (before their names
/// were kept as keys) run raw in the same turns, as its anchor.
void loadGoal(const char* what, const QString& file, sqlite3* raw,
              const DueReminderFilter& filter, const QVector<GridColumnSpec>& columns,
              bool dayTwo, bool withinTwoSeconds = false) {
    const DueReminderLoad load{
        .filter = filter, .grouped = true, .fetchMode = 0, .columns = columns};
    const SqlCondition c = DueReminderCondition(filter);
    const QString order = DueReminderOrder(load.grouped);
    const QString statement = BuildSelectText(SaleView.from, c.text, order, SaleView.fields);
    const QString collatedStatement = BuildSelectText(
        SaleView.from, c.text,
        QStringLiteral("a.billtype asc,b.name collate ZH asc,a.limitdate asc,a.saleid asc"),
        SaleView.fields);
    const bool inKeyOrder = filter.partnerText.isEmpty();
    const QString byKey = QStringLiteral("a.saleid asc");
    std::optional<RawWholeRead> whole;
    if (inKeyOrder)
        whole.emplace(file, SaleView.from, SaleView.fields, byKey, c.text, c.params,
                      BuildSelectText(SaleView.from, c.text, byKey, SaleView.fields));
    const QString orderedKeys =
        BuildSelectText(SaleView.from, c.text, order, QStringLiteral("a.saleid"));
    sqlite3* keys = inKeyOrder ? OpenRaw(file) : nullptr;
    int rows = 0;
    std::vector<std::function<double()>> works{
        [&] {
            auto page = std::make_unique<DueReminderPage>();
            QElapsedTimer timer;
            timer.start();
            LoadDueReminderPage(load, *page);
            const double ms = timer.nsecsElapsed() / 1e6;
            rows = page->rows.rowCount();
            page.reset();
            WaitForFreedMemory();
            return ms;
        },
        [&] { return timeMs(1, [&] { runRaw(raw, statement, c.params); }); }};
    if (inKeyOrder)
        works.push_back([&] {
            return timeMs(1, [&] {
                whole->sideBySide(raw, [&] { runRaw(keys, orderedKeys, c.params); });
            });
        });
    const size_t collated = works.size();
    if (withinTwoSeconds)
        works.push_back(
            [&] { return timeMs(1, [&] { runRaw(raw, collatedStatement, c.params); }); });
    const std::vector<LeastAndMedian> t = timeEachInTurns(5, works);
    if (keys)
        sqlite3_close(keys);
    std::printf("  %s: %d rows\n", what, rows);
    const char* anchorName = "its statement raw";
    LeastAndMedian anchor = t[1];
    if (inKeyOrder) {
        std::printf("  its statement raw: min %.2f ms, median %.2f ms; its statements raw side by "
                    "side (%d key ranges and the ordered keys): min %.2f ms, median %.2f ms\n",
                    t[1].min, t[1].median, whole->parts(), t[2].min, t[2].median);
        if (t[2].median < t[1].median) {
            anchorName = "its statements raw side by side";
            anchor = t[2];
        }
    }
    ReportGoalInTurns(GoalInPass(what, dayTwo).constData(), turnTimesOf(t[0], anchor), anchorName,
                      GoalKind::Ratio, 1.5);
    if (withinTwoSeconds)
        ReportGoalInTurns(GoalInPass(QByteArray(what) + ", within 2 s", dayTwo).constData(),
                          turnTimesOf(t[0], t[collated]),
                          "the statement sorting by name COLLATE ZH raw", GoalKind::Absolute,
                          2000);
}

/// The partner of the lowest-keyed bill that `filter`'s list holds on `file`, or 0.
int partnerWithDueBills(sqlite3* raw, const DueReminderFilter& filter) {
    const SqlCondition c = DueReminderCondition(filter);
    QStringList partner;
    runRaw(raw,
           BuildSelectText(SaleView.from, c.text, QStringLiteral("a.saleid asc"),
                           QStringLiteral("a.companyid")) +
               QStringLiteral(" limit 1"),
           c.params, &partner);
    return partner.value(0).toInt();
}

/// The goals of 全部 in the reminder list over `file`, the reminders looking a week ahead; then
/// the pass's connections close as at the program's exit, so nothing of them stays open in the
/// file.
void loadGoals(const QString& file, TClt_DM1& dm, bool dayTwo) {
    // The factory layout: no operator has a layout of his own.
    const QVector<GridColumnSpec> columns =
        DueReminderColumns(LoadGridLayout(0, DueReminderGridName).rows, true);
    sqlite3* raw = OpenRaw(file);
    const DueReminderFilter bothSides{.cutoff = Today, .ysahead = 7};
    loadGoal("全部 in 到期提醒, both sides", file, raw, bothSides, columns, dayTwo, true);
    loadGoal("全部 in 到期提醒, receivable", file, raw,
             {.cutoff = Today, .billTypeItem = 1, .ysahead = 7}, columns, dayTwo);
    loadGoal("全部 in 到期提醒, payable", file, raw,
             {.cutoff = Today, .billTypeItem = 2, .ysahead = 7}, columns, dayTwo);
    // A partner the list holds bills of: its own list is never empty.
    const int partner = partnerWithDueBills(raw, bothSides);
    loadGoal("全部 in 到期提醒, one partner", file, raw,
             {.cutoff = Today,
              .partnerText = QString("单位%1").arg(partner),
              .partnerId = partner,
              .ysahead = 30},
             columns, dayTwo);
    sqlite3_close(raw);
    ExitLikeTheProgram(dm);
}

// --- The start-up ---------------------------------------------------------------------------

/// Whether the main window's start-up has come to rest: with the reminders on, their window is
/// open with its list in; without, the navigation tab is open.
bool startupSettled(TFrm_Main* main, bool reminders) {
    if (!main || !main->isVisible())
        return false;
    if (!reminders)
        return main->TabCaptions().contains(NavigationCaption);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* list = dynamic_cast<TFrm_XT_WarnList*>(w);
        if (!list || !list->isVisible() || list->busy())
            continue;
        auto* grid = list->findChild<DataGrid*>(QStringLiteral("cxGrid1"));
        if (grid && grid->table() && grid->table()->isActive())
            return true;
    }
    return false;
}

/// Notes the first paint of the reminder list's rows: a paint of its grid while the grid shows
/// rows.
class ReminderRowsPainted : public QObject {
public:
    bool painted = false;
    double ms = 0;
    QElapsedTimer* since = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* list = widget ? dynamic_cast<TFrm_XT_WarnList*>(widget->window()) : nullptr;
        auto* grid = list ? list->findChild<DataGrid*>(QStringLiteral("cxGrid1")) : nullptr;
        if (grid && widget == grid->view()->viewport() && grid->view()->model()->rowCount() > 0) {
            painted = true;
            ms = since->nsecsElapsed() / 1e6;
        }
        return false;
    }
};

/// How a run of the start-up ends once the start-up has come to rest, and its argument.
enum class AfterStartup {
    Stop,          ///< stops at once
    ExitAsProgram, ///< ends its message loop and closes as the program does
    ShowAllRows,   ///< 全部 in the reminder list, then 退出 (showAllRowsThenStop)
    ShowAllRowsUngrouped, ///< the same after unticking 分组小计
};
const char* const AfterStartupArguments[] = {"stop", "exit", "all-rows", "all-rows-ungrouped"};

/// The reminder list that the start-up opened, or none.
TFrm_XT_WarnList* reminderList() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = dynamic_cast<TFrm_XT_WarnList*>(w))
            return list;
    return nullptr;
}

/// The operator's 全部 in the reminder list the start-up opened (with `grouped` false after he
/// unticked 分组小计 and the list was shown again without groups), and then 退出: waits until the
/// grid has painted the whole list, then until the window has gone and the memory it freed has
/// gone back (WaitForFreedMemory). Prints "ALLROWS <rows> <columns> <bytes> <MB before> <peak MB>
/// <MB after>": the rows and their columns, the bytes of their values as SQLite returns them
/// (SqliteValueBytes), the resident memory right before the click on 全部, its peak until the rows
/// were painted, the resident memory once the window had gone, the window's longest pause from the
/// click until the rows were painted (the gaps between the ticks of a 5 ms timer) and the time
/// until then. Then stops. Each step is
/// taken in a pass of the window's own modal loop by a timer that `parent` keeps: a loop of
/// events run inside that timer's call would not run the workers' steps.
void showAllRowsThenStop(QObject* parent, bool grouped) {
    struct Steps {
        QPointer<TFrm_XT_WarnList> list = reminderList();
        DataGrid* grid = list->findChild<DataGrid*>(QStringLiteral("cxGrid1"));
        // The partner box's pick list has a paging bar and buttons of its own.
        ListPagingBar* bar =
            list->findChild<ListPagingBar*>(QStringLiteral("Panel4"), Qt::FindDirectChildrenOnly);
        QWidget* commands =
            list->findChild<QWidget*>(QStringLiteral("Panel1"), Qt::FindDirectChildrenOnly);
        std::unique_ptr<PaintCounter> painted;
        int step = 0;
        bool ungroup = false;
        int rows = 0;
        int columns = 0;
        double bytes = 0, beforeMb = 0, peakMb = 0;
        // The gaps between the ticks of a 5 ms timer from the click until the rows are painted.
        QTimer ticks;
        QElapsedTimer sinceTick, sinceClick;
        double longestPause = 0, paintedMs = 0;
        void tick() {
            longestPause = std::max(longestPause, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        }
    };
    auto steps = std::make_shared<Steps>();
    steps->ungroup = !grouped;
    steps->ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&steps->ticks, &QTimer::timeout, [s = steps.get()] { s->tick(); });
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, [steps] {
        Steps& s = *steps;
        if (s.ungroup) {
            if (!s.grid->model()->isGrouped()) {
                // Shown again without groups once the list has been read anew.
                if (!s.list->busy())
                    s.ungroup = false;
                return;
            }
            if (!s.list->busy())
                s.list->findChild<QCheckBox*>(QStringLiteral("CheckBox23"))->click();
            return;
        }
        switch (s.step) {
        case 0:
            s.beforeMb = ResidentMb("VmRSS:");
            RestartPeakMemory();
            s.ticks.start(5);
            s.sinceTick.start();
            s.sinceClick.start();
            s.bar->findChild<QToolButton*>(QStringLiteral("SpBtAll"))->click();
            s.step = 1;
            return;
        case 1: {
            // The whole list is in once the grid holds as many rows as the bar counts.
            const int total = s.bar->statusTexts().value(0).section(QChar(0xFF1A), 1).toInt();
            if (s.list->busy() || total <= 0 || s.grid->table()->rowCount() != total)
                return;
            s.painted = std::make_unique<PaintCounter>(s.grid->view()->viewport());
            s.grid->view()->viewport()->update();
            s.step = 2;
            return;
        }
        case 2:
            if (s.painted->paints == 0)
                return;
            s.tick();
            s.ticks.stop();
            s.paintedMs = s.sinceClick.nsecsElapsed() / 1e6;
            s.peakMb = ResidentMb("VmHWM:");
            s.rows = s.grid->table()->rowCount();
            s.columns = s.grid->table()->fieldCount();
            s.bytes = SqliteValueBytes(*s.grid->table());
            s.painted.reset();
            s.commands->findChild<QToolButton*>(QStringLiteral("SpBtClose"))->click();
            s.step = 3;
            return;
        default:
            if (s.list)
                return;
            WaitForFreedMemory();
            std::printf("ALLROWS %d %d %.0f %.1f %.1f %.1f %.1f %.1f\n", s.rows, s.columns,
                        s.bytes, s.beforeMb, s.peakMb, ResidentMb("VmRSS:"), s.longestPause,
                        s.paintedMs);
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    timer->start(5);
}

/// One start-up of the program over `folder` as the factory administrator (run in a process of
/// its own, on the display its parent started it on): prints "STARTUP <ms> <MB> <main ms>", the
/// time from the click on 登录 until the reminder list's rows were painted (with the reminders off:
/// until the main window answered a posted event after the start-up came to rest), the peak memory
/// then, and the time from the click until the main window was shown. Then it ends as `after`
/// says.
int runStartupChild(int argc, char** argv, const QString& folder, bool reminders,
                    AfterStartup after) {
    SetUpProcessMemory();
    QApplication app(argc, argv);
    SetUpApplication(app);
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    std::unique_ptr<TFrm_Main> main;
    QElapsedTimer sinceClick;
    double mainShownMs = 0;
    ReminderRowsPainted rowsPainted;
    rowsPainted.since = &sinceClick;
    app.installEventFilter(&rowsPainted);
    StartupSteps steps;
    steps.showMessage = [](const QString& text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    };
    RegisterAllWindows();
    InstallStartupWindows(steps);
    // The operator's clicks: the administrator's name and 登录, then past the company prompt.
    QTimer operatorClicks;
    QObject::connect(&operatorClicks, &QTimer::timeout, [&sinceClick] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* login = dynamic_cast<TFrm_Clt_LoginUser*>(w); login && !login->busy()) {
                auto* name = login->findChild<PopupEdit*>(QStringLiteral("Box_LoginUser"));
                if (name && name->text().isEmpty()) {
                    name->setText(QStringLiteral("管理员"));
                    sinceClick.start();
                    login->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
                }
            } else if (auto* prompt = dynamic_cast<TFrm_Clt_UserInfo*>(w);
                       prompt && !prompt->busy()) {
                prompt->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            }
        }
    });
    operatorClicks.start(5);
    steps.createMainWindow = [&main, &mainShownMs, &sinceClick] {
        main = std::make_unique<TFrm_Main>();
        main->showMaximized();
        mainShownMs = sinceClick.nsecsElapsed() / 1e6;
    };
    // Once the start-up has settled, an event is posted to the main window; its answer ends the
    // run.
    struct Answer : QObject {
        QElapsedTimer* sinceClick = nullptr;
        const ReminderRowsPainted* rows = nullptr;
        const double* mainShownMs = nullptr;
        bool exitAsProgram = false;
        bool answered = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::User)
                return false;
            std::printf("STARTUP %.1f %.1f %.1f\n",
                        rows->painted ? rows->ms : sinceClick->nsecsElapsed() / 1e6, ResidentMb(),
                        *mainShownMs);
            std::fflush(stdout);
            if (!exitAsProgram)
                std::_Exit(0);
            answered = true;
            // Out of the message loop without closing the windows (quit() would close the main
            // window, which asks whether to exit); the program's exit steps follow the loop.
            QCoreApplication::exit(0);
            return true;
        }
    } answer;
    answer.sinceClick = &sinceClick;
    answer.rows = &rowsPainted;
    answer.mainShownMs = &mainShownMs;
    answer.exitAsProgram = after == AfterStartup::ExitAsProgram;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!startupSettled(main.get(), reminders) || (reminders && !rowsPainted.painted))
            return;
        watch.stop();
        if (after == AfterStartup::ShowAllRows || after == AfterStartup::ShowAllRowsUngrouped) {
            showAllRowsThenStop(&app, after == AfterStartup::ShowAllRows);
            return;
        }
        main->installEventFilter(&answer);
        QCoreApplication::postEvent(main.get(), new QEvent(QEvent::User));
    });
    watch.start(5);
    steps.runMessageLoop = [&app, &main, &answer] {
        app.exec();
        // As the program ends: workers finish their main-thread steps before the windows go,
        // and the data module goes last.
        if (answer.answered) {
            WaitForWorkers();
            main.reset();
        }
    };
    RunStartup(folder, steps);
    if (answer.answered)
        return 0;
    std::fprintf(stderr, "the start-up ended before it settled\n");
    return 1;
}

/// A start-up's figures: its time, the peak memory and when the main window was shown.
struct Startup {
    double ms = 0;
    double mb = 0;
    double mainShownMs = 0;
};

/// Runs the start-up over `folder` in a process of its own on a desktop display of its own, as
/// the operator logs in, the reminders on or off, ending as `after` says; answers the line of
/// the run's output that begins with `tag` and a space, split at the spaces (empty when it failed).
QList<QByteArray> runStartup(const QString& folder, bool reminders, AfterStartup after,
                             const QByteArray& tag) {
    IniFile(folder + QStringLiteral("/config.ini"))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("warntype"), reminders ? 1 : 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The start-up's desktop entries, key file and instance lock stay inside the bench's folder.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = folder + QStringLiteral("/bench-") + QString::fromLatin1(name);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(name), dir);
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartOnDesktopDisplay(child, QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--startup"), folder,
                           reminders ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::fromLatin1(AfterStartupArguments[int(after)])});
    child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(tag + ' '))
            return line.split(' ');
    return {};
}

/// The start-up's figures, as runStartup runs it (all 0 when it failed).
Startup measureStartup(const QString& folder, bool reminders, bool exitAsProgram = false) {
    const QList<QByteArray> parts =
        runStartup(folder, reminders,
                   exitAsProgram ? AfterStartup::ExitAsProgram : AfterStartup::Stop, "STARTUP");
    return {parts.value(1).toDouble(), parts.value(2).toDouble(), parts.value(3).toDouble()};
}

/// The figures of 全部 in the reminder list after a start-up (showAllRowsThenStop).
struct AllRows {
    int rows = 0;
    int columns = 0;
    double bytes = 0;
    double beforeMb = 0;
    double peakMb = 0;
    double afterMb = 0;
    double longestPauseMs = 0;
    double paintedMs = 0;
};

/// 全部 in the reminder list after a start-up over `folder`, 分组小计 ticked as `grouped` says, as
/// runStartup runs it (all 0 when it failed).
AllRows measureAllRows(const QString& folder, bool grouped) {
    const QList<QByteArray> parts = runStartup(
        folder, true, grouped ? AfterStartup::ShowAllRows : AfterStartup::ShowAllRowsUngrouped,
        "ALLROWS");
    return {parts.value(1).toInt(),    parts.value(2).toInt(),    parts.value(3).toDouble(),
            parts.value(4).toDouble(), parts.value(5).toDouble(), parts.value(6).toDouble(),
            parts.value(7).toDouble(), parts.value(8).toDouble()};
}

/// The goal of the window's longest pause over 全部, 分组小计 ticked as `grouped` says.
void reportLongestPauseGoal(const AllRows& all, bool grouped, bool dayTwo) {
    const QByteArray what = QByteArray("全部 in 到期提醒, 分组小计 ") + (grouped ? "on" : "off") +
                            ": the window's longest pause from the click until the rows are painted";
    ReportGoal(GoalInPass(what.constData(), dayTwo).constData(), all.longestPauseMs,
               all.paintedMs, "the click until the rows are painted", GoalKind::Absolute, 100);
}

/// The goals of 全部 in the reminder list (the bounds and their reasons at the top).
void reportAllRowsGoals(const AllRows& all, bool dayTwo) {
    std::printf(
        "  全部 in 到期提醒: %d rows of %d columns, %.1f MB of values, %.1f MB before, peak %.1f "
        "MB, %.1f MB once closed\n",
        all.rows, all.columns, all.bytes / (1 << 20), all.beforeMb, all.peakMb, all.afterMb);
    ReportListMemoryGoal(
        GoalInPass("全部 in 到期提醒: peak memory above where it was before 全部", dayTwo)
            .constData(),
        all.peakMb - all.beforeMb, all.bytes);
    ReportGoal(GoalInPass("全部 in 到期提醒: memory once the window is closed, above where it was "
                          "before 全部",
                          dayTwo)
                   .constData(),
               all.afterMb - all.beforeMb, all.peakMb - all.beforeMb, "at the peak",
               GoalKind::Absolute, 64, "MB");
    reportLongestPauseGoal(all, true, dayTwo);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 4 && std::strcmp(argv[1], "--startup") == 0) {
        AfterStartup after = AfterStartup::Stop;
        for (const AfterStartup a : {AfterStartup::Stop, AfterStartup::ExitAsProgram,
                                     AfterStartup::ShowAllRows, AfterStartup::ShowAllRowsUngrouped})
            if (std::strcmp(argv[4], AfterStartupArguments[int(a)]) == 0)
                after = a;
        return runStartupChild(argc, argv, QString::fromLocal8Bit(argv[2]),
                               std::strcmp(argv[3], "1") == 0, after);
    }
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int partners = argc > 2 ? std::atoi(argv[2]) : 10000;
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(dir, [&](const QString& path) {
        fillWithNameKeys(path, bills, partners);
        return QString("%1 bills over %2 partners").arg(bills).arg(partners);
    });
    if (file.isEmpty())
        return 1;
    TClt_DM1 dm;
    // The start-ups as the program runs them.
    IniFile(dir.path() + QStringLiteral("/config.ini"))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 0);
    bool settled = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo) {
            // A session that ends as the program ends, leaving the folder for the next day.
            const Startup day = measureStartup(dir.path(), true, true);
            std::printf("a session ended as the program ends: %.1f ms, %.1f MB\n", day.ms, day.mb);
            settled = settled && day.ms > 0;
        }
        loadGoals(file, dm, dayTwo);
        const Startup on = measureStartup(dir.path(), true);
        const Startup off = measureStartup(dir.path(), false);
        std::printf("  the main window shown %.1f ms after the click on 登录 (reminders off: "
                    "%.1f ms)\n",
                    on.mainShownMs, off.mainShownMs);
        ReportGoal(
            GoalInPass("登录 clicked until the reminder rows are painted", dayTwo).constData(),
            on.ms, off.ms, "reminders off, until the main window answers", GoalKind::Absolute,
            1000);
        ReportGoal(GoalInPass("peak memory after login, reminders on", dayTwo).constData(), on.mb,
                   off.mb, "reminders off", GoalKind::Absolute, 300, "MB");
        settled = settled && on.ms > 0 && off.ms > 0;
        const AllRows all = measureAllRows(dir.path(), true);
        if (all.rows > 0)
            reportAllRowsGoals(all, dayTwo);
        const AllRows ungrouped = measureAllRows(dir.path(), false);
        if (ungrouped.rows > 0)
            reportLongestPauseGoal(ungrouped, false, dayTwo);
        settled = settled && all.rows > 0 && ungrouped.rows > 0;
    }
    // A run that never settled is a failure of the benchmark, not a figure.
    return settled ? 0 : 1;
}
