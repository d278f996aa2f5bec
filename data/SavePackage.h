#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

// The save package: the JSON object through which a window hands a record to the record save
// engine. It keeps the keys and shape every builder knows (`modalflag` … `m_checkfld`,
// `picfilecnt`, the detail blocks and change rows, `picfiledata`j), but carries no SQL text:
//  - `m_fldname` and the column list of an insert row are column names joined by ",";
//  - `m_content` of an insert and the value list of an insert row are JSON arrays of values in
//    the order of those names; `m_content` of an update is a JSON object of column/value pairs;
//  - every condition (`m_checkfld`, the condition pieces of change rows) is a JSON object of
//    column/value pairs that must all match;
//  - values are JSON values: text, numbers, true/false (stored -1/0), null.
// The engine checks every table and column name against the schema and binds every value.

namespace arap {

/// A package that cannot be read: a required key is missing, or an integer key holds a text
/// that is not a whole number. Raised to the caller of the engine before any database work.
class SavePackageError : public std::runtime_error {
public:
    explicit SavePackageError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

/// A piece of a package whose form is wrong (an array where a value belongs, a change row with
/// too few elements). Found inside the engine's transaction, it fails the save.
class PackageFormError : public std::runtime_error {
public:
    explicit PackageFormError(const QString& message);
};

/// The text form of a scalar: the content of a JSON string, the decimal text of a JSON number.
/// Empty for a missing key; null, true/false, arrays and objects have no text form.
std::optional<QString> PackageText(const QJsonValue& value);

/// The whole number of a scalar's text form, or nothing when it is none.
std::optional<qint64> PackageInteger(const QJsonValue& value);

/// A package value as it is bound into a statement: text stays text, a whole number becomes an
/// integer, any other number a double, true/false -1/0, null null. Throws PackageFormError for
/// arrays and objects.
QVariant PackageValueToVariant(const QJsonValue& value);

/// A value of an in-memory table as a package value: dates and times as ISO text ("yyyy-mm-dd",
/// "yyyy-mm-dd hh:mm:ss"), yes/no as -1/0, numbers and texts as they are, null as null.
QJsonValue VariantToPackageValue(const QVariant& value);

/// One column/value pair of a condition or an assignment list.
struct ColumnValue {
    QString column;
    QVariant value;
};

/// The pairs of a JSON object of column/value pairs, in key order. Throws PackageFormError when
/// the value is not an object or a value is an array or object.
QVector<ColumnValue> PackagePairs(const QJsonValue& value, const QString& what);

} // namespace arap
