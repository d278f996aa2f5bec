/*
 * Builds error-log messages from exceptions and appends them to a text file for each day. A catch
 * site usually passes the result of ErrorLogMessage to WriteErrorLog, which swallows its own
 * failures so that logging cannot disturb the caller.
 */
#include "data/ErrorLog.h"

#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <mutex>

namespace arap {

namespace {
std::mutex logMutex;
}

QString ErrorLogMessage(const std::exception& failure, const QString& statement) {
    const auto* database = dynamic_cast<const db::DbError*>(&failure);
    const QString text = database ? database->message() : QString::fromUtf8(failure.what());
    return statement.isEmpty() ? text : text + '(' + statement + ')';
}

QString FailedStatement(const std::exception& failure) {
    const auto* database = dynamic_cast<const db::DbError*>(&failure);
    return database ? database->statement() : QString();
}

QString ErrorLogPath(const QDate& day) {
    return ProgramFolder + "/ErrorLog/" + day.toString(QStringLiteral("yyyy-MM-dd")) + ".txt";
}

void WriteErrorLog(const QString& code, const QString& message, int second, int third) {
    try {
        // One clock reading gives both the stamp and the file name, so a line written around
        // midnight lands in the file of its own date. With the default arguments the third bracket
        // reads "[0_-1_0]".
        const QDateTime now = Clock::now();
        const QString line = '[' + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + "] [" +
                             code + "] [0_" + QString::number(second) + '_' +
                             QString::number(third) + "] " + message + "\r\n";
        std::lock_guard lock(logMutex);
        paths::makeOwnerOnlyFolder(ProgramFolder + "/ErrorLog");
        QFile file(ErrorLogPath(now.date()));
        // Tested before opening, which creates the file, and under the lock, so two threads cannot
        // both add the mark. An existing empty file counts as new.
        const bool isNew = !file.exists() || file.size() == 0;
        if (!paths::openOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append))
            return;
        QByteArray bytes;
        if (isNew)
            bytes.append("\xFF\xFE", 2);
        // Low byte first: 表 (U+8868) becomes 68 88.
        for (QChar c : line) {
            const char16_t u = c.unicode();
            bytes.append(char(u & 0xFF));
            bytes.append(char(u >> 8));
        }
        file.write(bytes);
    } catch (...) {
        // The log is the last resort: a failure to write it is dropped.
    }
}

} // namespace arap
