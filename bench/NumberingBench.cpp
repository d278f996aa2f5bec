// A new code under a rule whose serial runs on over the table (当日日期连续流水 off), made inside
// its save's transaction and stored as the save stores it, beside the codes of many days against
// beside the codes of few; and the first such code after another program changed a code.
//
// Usage: NumberingBench goals   a new code beside a year of days with 30 codes of layouts of
//                               their own typed every day against beside 32 such days; beside
//                               five years of days without typed codes against beside 32; the
//                               first code after another program changed the code of the bill
//                               that carries the highest serial, beside five years of days with
//                               30 typed layouts a day against beside 32 such days; each under
//                               the factory rule (a separator after the date) and under one
//                               whose serial follows the date's digits, on the file as filled
//                               and after the program's exit (day two); and the write-ahead
//                               log's file within 5 s of each save of a bill with its new code,
//                               on the file as filled and on day two
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "data/BillNumbering.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace arap;
using namespace arap::bench;

namespace {

const QDate Today(2026, 12, 16);

/// The codes a rule's bill kind holds: `days` days before today, each with `perDay` codes of the
/// rule's own layout, their serial running on from day to day, and `typed` codes typed in layouts
/// of their own (each a head of its own: the day's prefix and a letter, or a letter and a dash).
struct StoredDays {
    int rule;
    int billType;
    const char* table;
    const char* mark;
    int days;
    int typed;
};

constexpr int PerDay = 20;
constexpr int TypedLayouts = 30;

const StoredDays Kinds[] = {
    {4, 0, "ss_sale", "YS", 365, TypedLayouts},        // a year, typed layouts
    {5, 1, "ss_sale", "YF", 32, TypedLayouts},         // 32 days, typed layouts
    {6, 0, "ss_charge", "SK", 5 * 365, 0},             // five years, none typed
    {7, 1, "ss_charge", "FK", 32, 0},                  // 32 days, none typed
    {8, 0, "ss_invoice", "KP", 5 * 365, TypedLayouts}, // five years, typed layouts
    {9, 1, "ss_invoice", "SP", 32, TypedLayouts},      // 32 days, typed layouts
};

/// Stores every kind's codes, the rule's own after `separator` (that of the rules numbered).
void storeDays(db::Connection& c, const QString& separator) {
    db::Transaction tx(c);
    for (const StoredDays& kind : Kinds) {
        const QString table = QString::fromLatin1(kind.table);
        const QString key = table.mid(3) + QStringLiteral("id");
        db::Statement insert = c.prepare(
            QStringLiteral("insert into %1(%2,billcode,billtype) values(?,?,?)").arg(table, key));
        int serial = 0;
        for (int d = kind.days; d >= 1; --d) {
            const QString front = QString::fromLatin1(kind.mark) + separator +
                                  Today.addDays(-d).toString(QStringLiteral("yyyyMMdd")) +
                                  separator;
            QStringList codes;
            for (int i = 0; i < PerDay; ++i)
                codes << front + QStringLiteral("%1").arg(++serial, 4, 10, QChar('0'));
            for (int t = 0; t < kind.typed; ++t)
                codes << front + QChar('A' + t % 26) + (t >= 26 ? QStringLiteral("-") : QString()) +
                             QString::number(t + 1);
            const int first = GetNextKeys(c, table, int(codes.size()));
            for (int i = 0; i < codes.size(); ++i) {
                insert.bind(1, first + i);
                insert.bind(2, codes[i]);
                insert.bind(3, kind.billType);
                insert.run();
                insert.reset();
            }
        }
    }
    tx.commit();
}

/// A new code of `kind`'s rule made inside its save's transaction, and a bill stored with it:
/// answers the ms of the code alone. The write-ahead log's file is noted in `logs` after the
/// save.
double newCodeMs(const StoredDays& kind, LogsAfterSaves& logs) {
    db::Connection c(PoolDataDef);
    db::Transaction tx(c);
    QElapsedTimer timer;
    timer.start();
    const QString code = MakeBillCode(c, kind.rule, false, QString());
    const double ms = timer.nsecsElapsed() / 1e6;
    const QString table = QString::fromLatin1(kind.table);
    c.execute(QStringLiteral("insert into %1(%2,billcode,billtype) values(?,?,?)")
                  .arg(table, table.mid(3) + QStringLiteral("id")),
              {GetNextKey(c, table), code, kind.billType});
    tx.commit();
    logs.noteAfterSave(db::ConnectionDefs::filePath(PoolDataDef));
    return ms;
}

/// Another program changes the code of `kind`'s newest bill, which carries the highest serial
/// once a code was made, through a connection of its own without the program's functions, as
/// any writer may: to a code typed in a layout of its own, which carries no serial.
void anotherProgramChangesACode(const QString& file, const StoredDays& kind) {
    sqlite3* other = OpenRaw(file);
    const QString table = QString::fromLatin1(kind.table);
    const QString key = table.mid(3) + QStringLiteral("id");
    runRaw(other,
           QStringLiteral("update %1 set billcode=billcode||'-'||%2||'X' where %2=(select "
                          "max(%2) from %1 where billtype=?)")
               .arg(table, key),
           {kind.billType});
    sqlite3_close(other);
}

/// The goal: the first code of `many`'s rule after another program changed one of its codes
/// costs at most 1.5 times the same at `few`'s, in turns.
bool afterAnotherProgramGoal(const QByteArray& what, const QString& file, const StoredDays& many,
                             const StoredDays& few, LogsAfterSaves& logs) {
    const TurnTimes t = timeMeasuredInTurns(
        40,
        [&] {
            anotherProgramChangesACode(file, many);
            return newCodeMs(many, logs);
        },
        [&] {
            anotherProgramChangesACode(file, few);
            return newCodeMs(few, logs);
        });
    return ReportGoalInTurns(what.constData(), t, "32 days", GoalKind::Ratio, 1.5);
}

/// The goal: a new code of `many`'s rule costs at most 1.5 times one of `few`'s, in turns.
bool daysGoal(const QByteArray& what, const StoredDays& many, const StoredDays& few,
              const char* fewName, LogsAfterSaves& logs) {
    const TurnTimes t = timeMeasuredInTurns(
        40, [&] { return newCodeMs(many, logs); }, [&] { return newCodeMs(few, logs); });
    return ReportGoalInTurns(what.constData(), t, fewName, GoalKind::Ratio, 1.5);
}

/// The goals under the rules with `separator` after the mark and the date; each save's log noted
/// in `logs` of its pass (the file as filled, day two).
bool goalsAfter(const QString& separator, const char* layoutName, LogsAfterSaves (&logs)[2]) {
    QTemporaryDir dir;
    const QString file = MakeFilledFolder(
        dir,
        [&](const QString& path) {
            auto c = db::Connection::openFile(path);
            storeDays(*c, separator);
            c->execute(QStringLiteral("update xt_billconfig set notype=0,separator=? where "
                                      "billconfigid between 4 and 9"),
                       {separator});
            return QStringLiteral("codes of a year, of five years and of 32 days with %1 typed "
                                  "layouts a day, of five years and of 32 days without, %2")
                .arg(TypedLayouts)
                .arg(QString::fromLatin1(layoutName));
        },
        QString::fromLatin1(layoutName));
    if (file.isEmpty())
        return false;
    TClt_DM1 dm;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            ExitLikeTheProgram(dm);
        // The first code of each rule, for scale: where nothing was kept yet it reads the codes.
        for (const StoredDays& kind : Kinds)
            std::printf("  first code of rule %d (%d days%s): %.2f ms\n", kind.rule, kind.days,
                        kind.typed ? ", typed layouts" : "", newCodeMs(kind, logs[dayTwo]));
        const QByteArray after = QByteArray(", ") + layoutName;
        passed = daysGoal(GoalInPass("a new code, serial running on, 30 typed layouts a day: a "
                                     "year of days" +
                                         after,
                                     dayTwo),
                          Kinds[0], Kinds[1], "32 days", logs[dayTwo]) &&
                 passed;
        passed = daysGoal(GoalInPass("a new code, serial running on, no typed layouts: five "
                                     "years of days" +
                                         after,
                                     dayTwo),
                          Kinds[2], Kinds[3], "32 days", logs[dayTwo]) &&
                 passed;
        // The first code after another program's change reads only the blocks of the codes
        // it changed, however many days and layouts lie behind them.
        passed = afterAnotherProgramGoal(GoalInPass("the first code after another program "
                                                    "changed a code, serial running on, 30 "
                                                    "typed layouts a day: five years of days" +
                                                        after,
                                                    dayTwo),
                                         file, Kinds[4], Kinds[5], logs[dayTwo]) &&
                 passed;
    }
    ExitLikeTheProgram(dm);
    return passed;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "goals") != 0) {
        std::fprintf(stderr, "usage: NumberingBench goals\n");
        return 2;
    }
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
    LogsAfterSaves logs[2];
    const bool separated = goalsAfter(QStringLiteral("-"), "a separator after the date", logs);
    const bool joined = goalsAfter(QString(), "the serial after the date's digits", logs);
    // Every save of a bill with its new code, under both rules.
    const bool logsHeld = ReportLogsOfPasses(
        logs, "the write-ahead log's file within 5 s of each save of a bill with a new code");
    return separated && joined && logsHeld ? 0 : 1;
}
