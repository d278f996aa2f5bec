#include "data/ChangePacking.h"

#include "data/Globals.h"
#include "data/RowVersion.h"
#include "data/SessionState.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "platform/sys/SideBySide.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace arap {

namespace {

// Detail tables whose lines point at optional dictionaries: a zero there means "none" and is
// stored as null, keyed by the name of the detail key column.
const QHash<QString, QSet<QString>>& zeroAsNullFields() {
    static const QHash<QString, QSet<QString>> rule{
        {QStringLiteral("goodsmaterialsid"), {"unitid", "brandid", "colorid"}},
        {QStringLiteral("saledetailid"),
         {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid",
          "c_opid", "batchnostoreid", "houseid", "goodsid"}},
        {QStringLiteral("allotdetailid"), {"unitid", "batchnostoreid", "goodsid"}},
        {QStringLiteral("baldetailid"), {"unitid", "batchnostoreid", "goodsid"}},
        {QStringLiteral("comdisdetailid"), {"unitid", "batchnostoreid", "goodsid"}},
        {QStringLiteral("purchasedetailid"),
         {"goodsmodalid", "pareaid", "unitid", "storeid", "packingtypeid", "deliverytypeid",
          "c_opid"}},
        {QStringLiteral("housechargeitemid"), {"departmentid"}},
    };
    return rule;
}

bool isListedField(const QString& name) {
    // A row's version is the engine's to test and raise, never a value to write.
    return !name.contains(QStringLiteral("by_")) && name != QStringLiteral("picfile") &&
           name.compare(RowVersionColumn, Qt::CaseInsensitive) != 0;
}

/// The version a stored row was loaded with, when its table keeps one.
std::optional<qint64> loadedVersion(const MemTable& table, const MemTable::Row& row) {
    const int f = table.fieldIndex(RowVersionColumn);
    if (f < 0 || row.originalAt(f).isNull())
        return std::nullopt;
    return row.originalAt(f).toLongLong();
}

bool isBytes(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray;
}

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

/// `zeroNull`: the field is one of its table's zero-key rule.
QVariant fieldValue(const QVariant& value, bool zeroNull) {
    if (zeroNull && value.toLongLong() == 0)
        return QVariant();
    return value;
}

/// A field's name as a text that copies and frees without touching a count: its characters
/// are kept for the life of the process, one copy for each name ever packed (the schema's
/// columns, a few hundred), so the name of each of a large save's values costs nothing more
/// than its place in the list.
QString lastingName(const QString& name) {
    static std::mutex mutex;
    static QSet<QString> kept;
    const std::lock_guard lock(mutex);
    auto it = kept.constFind(name);
    // A copy of its own: a name that is itself a view of another's characters would not last.
    if (it == kept.constEnd())
        it = kept.insert(QString(name.constData(), name.size()));
    return QString::fromRawData(it->constData(), it->size());
}

/// The new lines a thread of their own makes the lists of, from how many a save makes them
/// side by side, on at most how many threads, and in slices of how many lines.
constexpr qsizetype kInsertedRowsPerThread = 2500;
constexpr qsizetype kMostThreads = 4;
constexpr qsizetype kInsertedRowsPerSlice = 500;

int requireKeyField(const MemTable& table, const QString& keyName) {
    const int k = table.fieldIndex(keyName);
    if (k < 0)
        throw std::out_of_range(("no field " + keyName).toStdString());
    return k;
}

QVariant attachmentValue(const MemTable& t, int row, const char* field) {
    const int f = t.fieldIndex(QString::fromLatin1(field));
    return f < 0 ? QVariant() : t.value(row, f);
}

QString attachmentText(const MemTable& t, int row, const char* field) {
    return attachmentValue(t, row, field).toString();
}

} // namespace

void BuildDetailChangeLists(DetailChangeLists& lists, const MemTable& table,
                            const QString& keyName) {
    lists = DetailChangeLists();
    const QVector<const MemTable::Row*> log = table.changeLog();
    if (log.isEmpty())
        return;
    const QVector<MemTable::Field>& fields = table.fields();
    const auto rule = zeroAsNullFields().constFind(keyName);
    const QSet<QString>* zeroNull = rule == zeroAsNullFields().constEnd() ? nullptr : &*rule;
    // What a field's name says is judged once for the table, not once for each line's value:
    // over the 10,000 lines of a receipt the names' comparisons took 25 to 60 ms, a tenth and
    // more of its save.
    QVector<bool> listed(fields.size());
    QVector<bool> zeroNullOf(fields.size());
    QVector<QString> names(fields.size());
    qsizetype listedCount = 0;
    for (int f = 1; f < fields.size(); ++f) {
        listed[f] = isListedField(fields[f].name);
        listedCount += listed[f];
        zeroNullOf[f] = zeroNull && zeroNull->contains(fields[f].name);
        if (listed[f])
            names[f] = lastingName(fields[f].name);
    }
    // A new line leaves some of its fields null (a receipt's line 8 of the 25 listed): its list
    // takes the room of its values alone. Room left unused still lies among the lists in use,
    // whose pages the system faults in anew at a large save (some 13 MB for a receipt of 10,000
    // lines with room for every listed field). The fields are judged once: the list is then made
    // from those that are written.
    const auto listOf = [&](const MemTable::Row& row) {
        const QVector<QVariant>& values = row.values();
        const qsizetype fieldCount = std::min(fields.size(), values.size());
        QVarLengthArray<int, 64> written;
        for (int f = 1; f < fieldCount; ++f) {
            if (!listed[f])
                continue;
            const QVariant& v = values.at(f);
            if (!isNullValue(v) && !isBytes(v))
                written.append(f);
        }
        DetailInsertRow insert;
        insert.values.reserve(written.size());
        for (const int f : written)
            insert.values.emplaceBack(
                ColumnValue{names[f], fieldValue(values.at(f), zeroNullOf[f])});
        return insert;
    };
    QVector<const MemTable::Row*> insertedRows;
    for (const MemTable::Row* row : log)
        if (row->state() == MemTable::RowState::Inserted)
            insertedRows.push_back(row);
    // The lists of a large save's new lines are made side by side: making them, and faulting in
    // the pages they take, is work over every value of every line that the save's transaction
    // waits for on one thread. Each thread takes the next slice of lines not yet taken, so a
    // thread that a busy machine starts late leaves its share to the others, and each slice
    // fills its own places of the list, so the lines keep the order of the change log.
    const qsizetype count = insertedRows.size();
    const qsizetype slices = (count + kInsertedRowsPerSlice - 1) / kInsertedRowsPerSlice;
    const std::size_t threads =
        std::size_t(std::clamp<qsizetype>(count / kInsertedRowsPerThread, 1, kMostThreads));
    lists.InsertChangeList.resize(count);
    DetailInsertRow* const made = lists.InsertChangeList.data();
    std::atomic<qsizetype> nextSlice{0};
    std::vector<std::exception_ptr> failures(threads);
    SideBySide(threads, [&](std::size_t t) {
        try {
            for (qsizetype s = nextSlice++; s < slices; s = nextSlice++) {
                const qsizetype end = std::min(count, (s + 1) * kInsertedRowsPerSlice);
                for (qsizetype i = s * kInsertedRowsPerSlice; i < end; ++i)
                    made[i] = listOf(*insertedRows[i]);
            }
        } catch (...) {
            failures[t] = std::current_exception();
            nextSlice = slices;
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    for (const MemTable::Row* row : log) {
        switch (row->state()) {
        case MemTable::RowState::Inserted:
            break;
        case MemTable::RowState::Modified: {
            const int k = requireKeyField(table, keyName);
            DetailEditRow edit;
            edit.assignments.reserve(listedCount);
            for (int f = 1; f < fields.size(); ++f) {
                if (!listed[f])
                    continue;
                const QVariant v = row->values().value(f);
                if (isBytes(v))
                    continue;
                // A value the operator cleared is written as null, so the stored value does
                // not come back; a field that was null all along is left alone.
                if (isNullValue(v) && isNullValue(row->originalAt(f)))
                    continue;
                edit.assignments.push_back({names[f], fieldValue(v, zeroNullOf[f])});
            }
            edit.key = row->originalAt(k).toLongLong();
            edit.rowver = loadedVersion(table, *row);
            lists.EditChangeList.push_back(std::move(edit));
            break;
        }
        case MemTable::RowState::Deleted: {
            const int k = requireKeyField(table, keyName);
            lists.DeleteChangeList.push_back(
                {row->originalAt(k).toLongLong(), loadedVersion(table, *row)});
            break;
        }
        case MemTable::RowState::Unchanged:
            break;
        }
    }
}

std::optional<qint64> StoredRowVersion(const MemTable& rows, int row) {
    const int f = rows.fieldIndex(RowVersionColumn);
    if (f < 0 || row < 0 || row >= rows.rowCount() || rows.value(row, f).isNull())
        return std::nullopt;
    return rows.value(row, f).toLongLong();
}

void PackDetailChanges(SaveRequest& request, const MemTable* table, const QString& tableName,
                       const QString& keyName, int block) {
    if (block != request.detailBlocks.size())
        throw std::invalid_argument(
            ("detail block " + QString::number(block) + " out of order").toStdString());
    DetailBlock added{tableName, keyName, {}, {}, {}};
    if (table) {
        DetailChangeLists lists;
        BuildDetailChangeLists(lists, *table, keyName);
        added.insertdata = std::move(lists.InsertChangeList);
        added.editdata = std::move(lists.EditChangeList);
        added.deldata = std::move(lists.DeleteChangeList);
    }
    request.detailBlocks.push_back(std::move(added));
}

void PackAttachmentRows(SaveRequest& request, const MemTable& attachments, int referBillType) {
    request.picfilecnt = attachments.rowCount();
    static const QStringList columns{
        "opid",   "opdate",   "referbilltype", "defaultflag", "bm",       "username", "filename",
        "remark", "filetype", "filesize",      "filepath",    "dfileuid", "upstatus", "showflag"};
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int r = 0; r < attachments.rowCount(); ++r) {
        // A row whose file has gone is packed too: the save refuses it by name.
        const QString source = attachmentText(attachments, r, "filepath");
        const qint64 showflag = attachmentValue(attachments, r, "showflag").toLongLong();
        const QVariantList values{
            Session().OperatorId,
            now,
            referBillType,
            attachmentValue(attachments, r, "defaultflag").toBool() ? -1 : 0,
            attachmentValue(attachments, r, "bm").toBool() ? -1 : 0,
            attachmentText(attachments, r, "username"),
            attachmentText(attachments, r, "filename"),
            attachmentText(attachments, r, "remark"),
            attachmentText(attachments, r, "filetype"),
            attachmentText(attachments, r, "filesize"),
            source,
            attachmentText(attachments, r, "dfileuid"),
            0,
            showflag,
        };
        AttachmentRow row{showflag, attachmentText(attachments, r, "filename"), {}, source};
        for (int c = 0; c < columns.size(); ++c)
            row.values.push_back({columns[c], values[c]});
        request.picfiledata.push_back(std::move(row));
    }
}

} // namespace arap
