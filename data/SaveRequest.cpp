#include "data/SaveRequest.h"

#include <QStringList>
#include <algorithm>
#include <mutex>

namespace arap {

namespace {

QString columnNames(const QVector<ColumnValue>& pairs) {
    QStringList names;
    names.reserve(pairs.size());
    for (const ColumnValue& p : pairs)
        names << p.column;
    return names.join(',');
}

QJsonArray valueList(const QVector<ColumnValue>& pairs) {
    QJsonArray values;
    for (const ColumnValue& p : pairs)
        values.append(VariantToPackageValue(p.value));
    return values;
}

QJsonObject pairObject(const QVector<ColumnValue>& pairs) {
    QJsonObject object;
    for (const ColumnValue& p : pairs)
        object.insert(p.column, VariantToPackageValue(p.value));
    return object;
}

QJsonObject keyPair(const QString& keyColumn, qint64 key) {
    return QJsonObject{{keyColumn, key}};
}

/// `m_content` (and `m_fldname`) as the engine reads them for the update flag.
void addMasterValues(QJsonObject& package, const SaveRequest& r) {
    switch (r.updateflag) {
    case SaveUpdateFlag::Insert:
        package.insert("m_fldname", columnNames(r.m_content));
        package.insert("m_content", valueList(r.m_content));
        return;
    case SaveUpdateFlag::Update:
        package.insert("m_fldname", QString());
        package.insert("m_content", pairObject(r.m_content));
        return;
    case SaveUpdateFlag::Unchanged:
        package.insert("m_fldname", QString());
        package.insert("m_content", QString());
        return;
    }
}

/// Adds the rows of one kind of every block under `prefix`k, k running on from block to block,
/// and each block's count under `countKey`i.
template <typename Rows>
void addRowsOfKind(QJsonObject& package, const QVector<DetailBlock>& blocks, Rows rowsOf,
                   const QString& countKey, const QString& prefix) {
    int k = 0;
    for (int i = 0; i < blocks.size(); ++i) {
        const auto& rows = rowsOf(blocks[i]);
        package.insert(countKey + QString::number(i), int(rows.size()));
        for (const auto& row : rows)
            package.insert(prefix + QString::number(k++), PackageRow(row, blocks[i].keyColumn));
    }
}

} // namespace

QJsonArray PackageRow(const DetailInsertRow& row, const QString& keyColumn) {
    return QJsonArray{columnNames(row.values), valueList(row.values), keyPair(keyColumn, 0),
                      QString(), keyColumn};
}

QJsonArray PackageRow(const DetailEditRow& row, const QString& keyColumn) {
    const QJsonObject condition = keyPair(keyColumn, row.key);
    return QJsonArray{pairObject(row.assignments), condition, keyPair(keyColumn, 0), condition};
}

QJsonArray PackageRow(const DetailDeleteRow& row, const QString& keyColumn) {
    return QJsonArray{keyPair(keyColumn, row.key)};
}

QJsonArray PackageRow(const AttachmentRow& row) {
    return QJsonArray{0,
                      row.showflag,
                      QString(),
                      row.filename,
                      columnNames(row.values),
                      valueList(row.values),
                      row.filepath};
}

SaveRecordFlag SaveRequest::modalflag() const {
    return billflag == SaveBillKind::Product || billflag == SaveBillKind::Staff ||
                   billflag == SaveBillKind::Company || billflag == SaveBillKind::Department ||
                   billflag == SaveBillKind::Dictionary
               ? SaveRecordFlag::MasterData
               : SaveRecordFlag::Bill;
}

QJsonObject SaveRequest::toPackage() const {
    // Flags and the block count are written as texts, keys and counts as numbers; the engine
    // reads either form.
    QJsonObject p{
        {"modalflag", QString::number(int(modalflag()))},
        {"billflag", QString::number(int(billflag))},
        {"updateflag", QString::number(int(updateflag))},
        {"m_tbname", m_tbname},
        {"m_pkname", m_pkname},
        {"m_pkid", m_pkid},
        {"m_billcodde", m_billcodde},
        {"m_billid", m_billid},
        {"d_tbcnt", QString::number(detailBlocks.size())},
        {"m_checkfld", m_checkfld.isEmpty() ? QJsonValue(QString()) : pairObject(m_checkfld)},
    };
    if (m_nocode)
        p.insert("m_nocode", true);
    addMasterValues(p, *this);

    for (int i = 0; i < detailBlocks.size(); ++i)
        p.insert("detailtbname" + QString::number(i), detailBlocks[i].detailtbname);
    addRowsOfKind(
        p, detailBlocks, [](const DetailBlock& b) -> const auto& { return b.insertdata; },
        "insertcnt", "insertdata");
    addRowsOfKind(
        p, detailBlocks, [](const DetailBlock& b) -> const auto& { return b.editdata; }, "editcnt",
        "editdata");
    addRowsOfKind(
        p, detailBlocks, [](const DetailBlock& b) -> const auto& { return b.deldata; }, "delcnt",
        "deldata");

    if (picfilecnt || !picfiledata.isEmpty()) {
        // The engine reads rows up to the count only, so the count never falls below them.
        const int count = std::max(picfilecnt.value_or(0), int(picfiledata.size()));
        // A bill without attachments sends the count as the text "0".
        p.insert("picfilecnt", count == 0 ? QJsonValue(QStringLiteral("0")) : QJsonValue(count));
        for (int j = 0; j < picfiledata.size(); ++j)
            p.insert("picfiledata" + QString::number(j), PackageRow(picfiledata[j]));
    }
    return p;
}

namespace {

std::mutex observerMutex;
SaveRecordObserver& observerSlot() {
    static SaveRecordObserver observer;
    return observer;
}

} // namespace

SaveRecordObserver SetSaveRecordObserver(SaveRecordObserver observer) {
    std::lock_guard lock(observerMutex);
    return std::exchange(observerSlot(), std::move(observer));
}

SaveResult SaveRecord(const SaveRequest& request, const SaveRecordOptions& options) {
    SaveRecordObserver observer;
    {
        std::lock_guard lock(observerMutex);
        observer = observerSlot();
    }
    if (observer)
        observer(request, options);
    return SaveRecordByJson(request.toPackage(), options);
}

} // namespace arap
