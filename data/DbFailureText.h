#pragma once
#include <QString>

#include <exception>

namespace arap {

namespace db {
class DbError;
}

/// A failure of the database said for the operator: SQLite's own texts are English and name
/// its internals, so a failure of SQLite is said by its kind ("磁盘空间不足！", "数据文件已损坏！",
/// DataFilesInUseText() for a file another program holds …); the failures the database layer
/// finds itself by theirs ("无法写入数据文件：<file>（<why>）", "无法创建锁文件：<file>", …); one a
/// caller found is its own text().
QString DbFailureText(const db::DbError& error);

/// The text a step that must have the data file to itself gives when another program has it
/// open (db::DataFilesInUse).
QString DataFilesInUseText();

/// What the operator reads of a failure that ends a step: a failure the database layer found
/// itself in its words (DbFailureText), any other as its own text (what()), SQLite's included.
QString FailureText(const std::exception& failure);

} // namespace arap
