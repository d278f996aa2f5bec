/*
 * Words database failures for the user. FailureText accepts any standard exception and passes the
 * DbErrors of a specific kind to DbFailureText, which builds the text from the kind and subject
 * and falls back on the SQLite result code for Kind::Other.
 */
#include "data/DbFailureText.h"

#include "platform/db/Database.h"

#include <QDir>

#include <sqlite3.h>

namespace arap {

namespace {

/// A failure of SQLite said by its kind.
QString sqliteFailureText(const db::DbError& error) {
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_READ, 266, gives
    // 10, SQLITE_IOERR, so the extended variants share their primary code's text.
    switch (error.code() & 0xFF) {
    // Zero is no SQLite failure, so the error's own text is all there is to show.
    case 0:
        return error.text();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DataFilesInUseText();
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足！");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏！");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据文件时出错！");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有写入数据文件的权限！");
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据文件打不开！");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足！");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据表的约束！");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("数据库操作被中止！");
    default:
        // Shows the full code, not the masked one, so the extended detail is kept.
        return QStringLiteral("数据库出错（错误代码 %1）！").arg(error.code());
    }
}

} // namespace

QString DbFailureText(const db::DbError& error) {
    using Kind = db::DbError::Kind;
    const QString subject = error.subject();
    switch (error.kind()) {
    case Kind::DataFilesInUse:
        return DataFilesInUseText();
    case Kind::ConnectionsStayOpen:
        return QStringLiteral("数据文件正在使用，请稍后再试！");
    case Kind::LockFileNotMade:
        return QStringLiteral("无法创建锁文件：") + subject;
    case Kind::FileNotMade:
        return QStringLiteral("无法创建文件：") + subject;
    case Kind::FileNotWritten:
        // The cause is worded by the same function, so a full disk reads as the file's name
        // followed by the disk-space text in brackets.
        return QStringLiteral("无法写入文件：") + subject + QStringLiteral("（") +
               DbFailureText(error.cause()) + QStringLiteral("）");
    case Kind::DataFileNotWritten:
        return QStringLiteral("无法写入数据文件：") + subject + QStringLiteral("（") +
               DbFailureText(error.cause()) + QStringLiteral("）");
    case Kind::UnknownDefinition:
        return QStringLiteral("连接定义不存在：") + subject;
    case Kind::WalKeptOnShare:
        return QStringLiteral("另一程序正以只能在本机共用的方式（WAL）打开数据文件，网络共享上"
                              "的程序不能同时使用它，请先退出该程序：") +
               QDir::toNativeSeparators(subject);
    // Listed instead of a default label, so that compiler switch warnings can point out a kind
    // added later.
    case Kind::Other:
        break;
    }
    return sqliteFailureText(error);
}

QString DataFilesInUseText() {
    return QStringLiteral("其他程序正在使用数据文件，请先退出其他程序！");
}

// A DbError of Kind::Other keeps its what() text here, while DbFailureText would word it by its
// SQLite code; what() is read as UTF-8.
QString FailureText(const std::exception& failure) {
    if (const auto* database = dynamic_cast<const db::DbError*>(&failure);
        database && database->kind() != db::DbError::Kind::Other)
        return DbFailureText(*database);
    return QString::fromUtf8(failure.what());
}

} // namespace arap
