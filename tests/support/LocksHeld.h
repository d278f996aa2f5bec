#pragma once
// Whether the program still holds SQLite's locks on a data file it has open, shown the way their
// loss shows. The locks are POSIX advisory locks, which a process loses when it closes any
// descriptor of the file: a sqlite3 session that ends then takes itself for the file's last user
// and removes the write-ahead log and its index while the program still writes into them, so
// that what the program saves afterwards no other process ever sees.
#include "platform/db/Database.h"
#include "tests/support/SqliteShell.h"

#include <QFileInfo>
#include <QString>

#include <exception>
#include <functional>

namespace arap::test {

/// A sqlite3 session (a process of its own) opens the data file of `program`, writes a row and
/// ends; then the program saves a row on `program`, a connection that had read the file before
/// the step under test ran and stayed open meanwhile, as the program's connections do. Empty when
/// the write-ahead log is still in place and a further session sees the program's row, else what
/// went wrong. Both rows go again afterwards.
inline QString LostLocks(db::Connection& program) {
    const QString dataFile = program.filePath();
    constexpr int kShellRow = 990001;
    constexpr int kProgramRow = 990002;
    QString lost;
    {
        SqliteShell shell(dataFile);
        if (!shell.started())
            return QStringLiteral("the sqlite3 shell (Debian's sqlite3) is needed");
        const QStringList wrote =
            shell.run(QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(%1,'shell');")
                          .arg(kShellRow));
        if (!wrote.isEmpty() || !shell.quit())
            return QStringLiteral("the session could not write: ") + wrote.join(' ');
    }
    try {
        db::Transaction save(program);
        program.execute(QStringLiteral("insert into xt_baklog(baklogid,bakfile) values(?,?)"),
                        {kProgramRow, QStringLiteral("program")});
        save.commit();
    } catch (const db::DbError& e) {
        return QStringLiteral("the program's save failed: ") + e.text();
    }
    if (!QFileInfo::exists(dataFile + QStringLiteral("-wal")))
        lost = QStringLiteral("the session removed the write-ahead log; ");
    {
        SqliteShell later(dataFile);
        const QStringList seen = later.run(
            QStringLiteral("select bakfile from xt_baklog where baklogid=%1;").arg(kProgramRow));
        if (seen != QStringList{QStringLiteral("program")})
            lost += QStringLiteral("a later session does not see the program's save (") +
                    seen.join(' ') + ')';
        later.quit();
    }
    try {
        program.execute(QStringLiteral("delete from xt_baklog where baklogid in (?,?)"),
                        {kShellRow, kProgramRow});
    } catch (const db::DbError& e) {
        lost += QStringLiteral("; the program cannot write its file: ") + e.text();
    }
    return lost;
}

/// What `step` threw (what()), or "done" when it threw nothing: the refusal of a routine that
/// throws one, beside those of routines that answer theirs.
inline QString ThrownText(const std::function<void()>& step) {
    try {
        step();
        return QStringLiteral("done");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace arap::test
