#pragma once
// How a value of a result row becomes the program's value, for the readers of this layer alone
// (a statement's current row, the rows PackedRows holds): one rule, whatever holds the value.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <sqlite3.h>

namespace arap::db {

/// Hands the value `v` to `make` as the program holds it: a qlonglong for an integer, a double
/// for a real, a QString (from UTF-8) for a text, a QByteArray for a blob, nothing for a null.
/// `v` answers type() (SQLite's fundamental type), integer(), real(), and text() and blob() as a
/// pointer to its bytes, after which size() gives their count.
template <class Value, class Make> decltype(auto) MakeResultValue(const Value& v, Make&& make) {
    switch (v.type()) {
    case SQLITE_INTEGER:
        return make(qlonglong(v.integer()));
    case SQLITE_FLOAT:
        return make(double(v.real()));
    case SQLITE_TEXT: {
        const char* text = v.text();
        return make(QString::fromUtf8(text, text ? v.size() : 0));
    }
    case SQLITE_BLOB: {
        const char* bytes = v.blob();
        return make(QByteArray(bytes, bytes ? v.size() : 0));
    }
    default:
        return make();
    }
}

/// Appends the value `v` to `values`, made in its place in the array: no value is made, moved
/// and destroyed again.
template <class Value> void AppendResultValue(const Value& v, QVector<QVariant>& values) {
    MakeResultValue(v, [&values](auto&&... held) -> QVariant& {
        return values.emplace_back(std::move(held)...);
    });
}

/// A value of SQLite's as MakeResultValue reads it.
struct SqliteResultValue {
    sqlite3_value* value;
    int type() const { return sqlite3_value_type(value); }
    sqlite3_int64 integer() const { return sqlite3_value_int64(value); }
    double real() const { return sqlite3_value_double(value); }
    const char* text() const { return reinterpret_cast<const char*>(sqlite3_value_text(value)); }
    const char* blob() const { return static_cast<const char*>(sqlite3_value_blob(value)); }
    int size() const { return sqlite3_value_bytes(value); }
};

} // namespace arap::db
