#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace arap::test {

/// The sqlite3 command-line tool (Debian's `sqlite3`) open on a file, as a user who looks at
/// the data with it leaves it: a process of its own that keeps the file open between the
/// statements it is given and holds whatever SQLite holds there.
class SqliteShell {
public:
    explicit SqliteShell(const QString& file) {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("sqlite3"), {file});
        started_ = process_.waitForStarted(kWaitMs);
    }
    ~SqliteShell() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }
    SqliteShell(const SqliteShell&) = delete;
    SqliteShell& operator=(const SqliteShell&) = delete;

    bool started() const { return started_; }

    /// Runs `sql` (statements and dot-commands) and answers what the tool wrote for them, its
    /// error messages included, one line each; waits until it has run them all.
    QStringList run(const QString& sql) {
        process_.write(sql.toUtf8() + "\n.print " + kEnd + "\n");
        QStringList lines;
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(kWaitMs))
                    return lines << QStringLiteral("(no answer)");
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line == QLatin1String(kEnd))
                return lines;
            lines << line;
        }
    }

    /// Ends the tool as a user does (end of input): true when it ended with code 0.
    bool quit() {
        process_.closeWriteChannel();
        return process_.waitForFinished(kWaitMs) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

private:
    static constexpr int kWaitMs = 60000;
    static constexpr char kEnd[] = "-- end of the statements --";
    QProcess process_;
    bool started_ = false;
};

} // namespace arap::test
