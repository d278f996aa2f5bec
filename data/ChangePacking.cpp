#include "data/ChangePacking.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "data/SavePackage.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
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
    return !name.contains(QStringLiteral("by_")) && name != QStringLiteral("picfile");
}

bool isBytes(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray;
}

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QJsonValue fieldValue(const QVariant& value, const QString& field, const QSet<QString>* zeroNull) {
    if (zeroNull && zeroNull->contains(field) && value.toLongLong() == 0)
        return QJsonValue(QJsonValue::Null);
    return VariantToPackageValue(value);
}

QJsonObject keyCondition(const QString& keyName, const QVariant& key) {
    return QJsonObject{{keyName, qint64(key.toLongLong())}};
}

QJsonObject zeroKey(const QString& keyName) {
    return QJsonObject{{keyName, 0}};
}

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
    lists.InsertChangeList = QJsonArray();
    lists.EditChangeList = QJsonArray();
    lists.DeleteChangeList = QJsonArray();
    lists.InsertRowCount = 0;
    lists.EditRowCount = 0;
    lists.DeleteRowCount = 0;

    const QVector<const MemTable::Row*> log = table.changeLog();
    if (log.isEmpty())
        return;
    const QVector<MemTable::Field>& fields = table.fields();
    const auto rule = zeroAsNullFields().constFind(keyName);
    const QSet<QString>* zeroNull = rule == zeroAsNullFields().constEnd() ? nullptr : &*rule;

    for (const MemTable::Row* row : log) {
        switch (row->state) {
        case MemTable::RowState::Inserted: {
            QStringList names;
            QJsonArray values;
            for (int f = 1; f < fields.size(); ++f) {
                const QVariant v = row->values.value(f);
                if (!isListedField(fields[f].name) || isNullValue(v) || isBytes(v))
                    continue;
                names << fields[f].name;
                values.append(fieldValue(v, fields[f].name, zeroNull));
            }
            lists.InsertChangeList.append(names.join(','));
            lists.InsertChangeList.append(values);
            lists.InsertChangeList.append(zeroKey(keyName));
            lists.InsertChangeList.append(QString());
            lists.InsertChangeList.append(keyName);
            ++lists.InsertRowCount;
            break;
        }
        case MemTable::RowState::Modified: {
            const int k = requireKeyField(table, keyName);
            QJsonObject assignments;
            for (int f = 1; f < fields.size(); ++f) {
                const QVariant v = row->values.value(f);
                if (!isListedField(fields[f].name) || isBytes(v))
                    continue;
                // A value the operator cleared is written as null, so the stored value does
                // not come back; a field that was null all along is left alone.
                if (isNullValue(v) && isNullValue(row->originalAt(f)))
                    continue;
                assignments.insert(fields[f].name, fieldValue(v, fields[f].name, zeroNull));
            }
            const QJsonObject condition = keyCondition(keyName, row->originalAt(k));
            lists.EditChangeList.append(assignments);
            lists.EditChangeList.append(condition);
            lists.EditChangeList.append(zeroKey(keyName));
            lists.EditChangeList.append(condition);
            ++lists.EditRowCount;
            break;
        }
        case MemTable::RowState::Deleted: {
            const int k = requireKeyField(table, keyName);
            lists.DeleteChangeList.append(keyCondition(keyName, row->originalAt(k)));
            ++lists.DeleteRowCount;
            break;
        }
        case MemTable::RowState::Unchanged:
            break;
        }
    }
}

void PackDetailChanges(QJsonObject& package, DetailChangeLists& lists, const MemTable* table,
                       const QString& tableName, const QString& keyName, int block) {
    const QString b = QString::number(block);
    if (!table) {
        package.insert("detailtbname" + b, tableName);
        package.insert("insertcnt" + b, 0);
        package.insert("editcnt" + b, 0);
        package.insert("delcnt" + b, 0);
        return;
    }
    BuildDetailChangeLists(lists, *table, keyName);

    package.insert("detailtbname" + b, tableName);
    package.insert("insertcnt" + b, lists.InsertRowCount);
    for (int r = 0; r < lists.InsertRowCount; ++r) {
        QJsonArray row;
        for (int i = 0; i < 5; ++i)
            row.append(lists.InsertChangeList.at(5 * r + i));
        package.insert("insertdata" + QString::number(lists.InsertDataNo++), row);
    }
    package.insert("editcnt" + b, lists.EditRowCount);
    for (int r = 0; r < lists.EditRowCount; ++r) {
        QJsonArray row;
        for (int i = 0; i < 4; ++i)
            row.append(lists.EditChangeList.at(4 * r + i));
        package.insert("editdata" + QString::number(lists.EditDataNo++), row);
    }
    package.insert("delcnt" + b, lists.DeleteRowCount);
    for (int r = 0; r < lists.DeleteRowCount; ++r)
        package.insert("deldata" + QString::number(lists.DeleteDataNo++),
                       QJsonArray{lists.DeleteChangeList.at(r)});
}

void ClearDetailChangeLists(DetailChangeLists& lists) {
    lists.InsertDataNo = 0;
    lists.EditDataNo = 0;
    lists.DeleteDataNo = 0;
    lists.InsertChangeList = QJsonArray();
    lists.EditChangeList = QJsonArray();
    lists.DeleteChangeList = QJsonArray();
}

void PackAttachmentRows(QJsonObject& package, const MemTable& attachments, int referBillType) {
    if (attachments.rowCount() == 0) {
        package.insert("picfilecnt", QStringLiteral("0"));
        return;
    }
    package.insert("picfilecnt", attachments.rowCount());
    static const QString columns = QStringLiteral(
        "opid,opdate,referbilltype,defaultflag,bm,username,filename,remark,filetype,filesize,"
        "filepath,dfileuid,upstatus,showflag");
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    int j = 0;
    for (int r = 0; r < attachments.rowCount(); ++r) {
        const QString source = attachmentText(attachments, r, "filepath");
        if (!QFileInfo(source).isFile())
            continue;
        const qint64 showflag = attachmentValue(attachments, r, "showflag").toLongLong();
        const QJsonArray values{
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
        const QJsonArray row{
            0,       showflag, QString(), attachmentText(attachments, r, "filename"),
            columns, values,   source};
        package.insert("picfiledata" + QString::number(j++), row);
    }
}

} // namespace arap
