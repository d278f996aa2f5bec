#pragma once
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>

// The column/value pairs of a save request and the form in which the record save engine binds
// their values. A request carries no SQL text: the engine checks every table and column name
// against the schema and binds every value.

namespace arap {

/// A request whose content cannot be saved: a table or column the schema lacks, a column given
/// twice, a value of a kind that has no stored form. Found inside the engine's transaction, it
/// fails the save.
class RequestFormError : public std::runtime_error {
public:
    explicit RequestFormError(const QString& message);
};

/// One column/value pair of a condition or an assignment list.
struct ColumnValue {
    QString column;
    QVariant value;
};

/// A value of an in-memory table as the engine binds it: texts stay texts, dates and times
/// become ISO text ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss"), yes/no -1/0, a whole
/// number (of any numeric kind) an integer, any other number a double, null null. A whole
/// number binds as an integer so that a text column keeps "5", not "5.0". Throws
/// RequestFormError for lists, maps and other values without a stored form.
QVariant BoundValue(const QVariant& value);

} // namespace arap
