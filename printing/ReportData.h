#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace arap {

/// Rows a report prints: the named columns of a select, read by the templates through the
/// data set's name ("frxDBDataset1") and the column aliases.
class ReportDataSet {
public:
    QString name;
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    int fieldIndex(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    /// Orders the rows by "field;field:D" (":D" descending, ":A" or nothing ascending), stably;
    /// an empty text keeps the order. Throws std::invalid_argument for a field the set lacks.
    void sortBy(const QString& sortFields);
};

/// The two data sets of a bill report: 0 the bills' master rows, 1 their lines.
class ReportDataSets {
public:
    ReportDataSets();
    ReportDataSet& set(int index) { return sets_[index]; }
    const ReportDataSet& set(int index) const { return sets_[index]; }
    /// The set of that name (case ignored), or null.
    const ReportDataSet* find(const QString& name) const;

private:
    ReportDataSet sets_[2];
};

} // namespace arap
