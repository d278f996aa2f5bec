/*
 * Looks up report cells by field name and orders a data set's rows. Both the cell lookup and the
 * sort resolve names through the same case-blind search, so a template may spell a field in any
 * case. Reading an unknown field gives an empty value, while sorting by one throws.
 */
#include "printing/ReportData.h"

#include <QCollator>
#include <algorithm>
#include <stdexcept>

namespace arap {

// With two fields of the same name the first one wins.
int ReportDataSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportDataSet::value(int row, const QString& field) const {
    const int index = fieldIndex(field);
    if (row < 0 || row >= rows.size() || index < 0 || index >= rows.at(row).size())
        return {};
    return rows.at(row).at(index);
}

void ReportDataSet::sortBy(const QString& sortFields) {
    struct Key {
        int index;
        bool descending;
    };
    // All keys are resolved before any row moves, so a throw leaves the order untouched. "Date:D;
    // Code" gives Date descending, then Code ascending.
    QVector<Key> keys;
    for (QString part : sortFields.split(u';', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool descending = false;
        if (part.endsWith(QStringLiteral(":D"), Qt::CaseInsensitive)) {
            descending = true;
            part.chop(2);
        } else if (part.endsWith(QStringLiteral(":A"), Qt::CaseInsensitive)) {
            part.chop(2);
        }
        const int index = fieldIndex(part.trimmed());
        if (index < 0)
            throw std::invalid_argument(
                QStringLiteral("数据集%1没有字段%2").arg(name, part).toStdString());
        keys.append({index, descending});
    }
    if (keys.isEmpty())
        return;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto compare = [&](const QVariant& a, const QVariant& b) {
        bool aNumber = false, bNumber = false;
        const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
        // Text is never compared as a number, even if it looks like one: the strings "10" and "9"
        // sort as text, "10" first, but the integers sort 9, 10.
        const bool numeric = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
        if (numeric && aNumber && bNumber)
            return x < y ? -1 : (x > y ? 1 : 0);
        return collator.compare(a.toString(), b.toString());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& left, const auto& right) {
        for (const Key& key : keys) {
            const int order = compare(left.value(key.index), right.value(key.index));
            if (order != 0)
                return key.descending ? order > 0 : order < 0;
        }
        // Rows equal in every key keep their former order.
        return false;
    });
}

ReportDataSets::ReportDataSets() {
    sets_[0].name = QStringLiteral("frxDBDataset1");
    sets_[1].name = QStringLiteral("frxDBDataset2");
}

const ReportDataSet* ReportDataSets::find(const QString& name) const {
    for (const ReportDataSet& set : sets_)
        if (set.name.compare(name, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

} // namespace arap
