#include "shell/CompanyInfo.h"

#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/KeyAllocator.h"
#include "app/SelectBuilder.h"
#include "data/CheckedUpdate.h"
#include "platform/db/Database.h"

namespace arap {

namespace {

const QString kTable = QStringLiteral("xt_userinfo");

QVariantList values(const CompanyRecord& r) {
    return {r.username, r.linkman, r.phone, r.fax, r.zip, r.adr, r.remark};
}

QString insertFirstRecord(const CompanyRecord& record) {
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        if (connection.scalar(QStringLiteral("select count(userinfoid) from xt_userinfo")).toInt() >
            0)
            return QStringLiteral("公司名称重复！");
        const int key = GetNextKey(connection, kTable);
        connection.execute(QStringLiteral("insert into xt_userinfo(username,linkman,phone,fax,zip,"
                                          "adr,remark,userinfoid) values (?,?,?,?,?,?,?,?)"),
                           values(record) << key);
        transaction.commit();
        return {};
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10001"), QString::fromUtf8(e.what()));
        return QStringLiteral("保存失败！");
    }
}

} // namespace

void LoadCompanyRecords(MemTable& table) {
    SelectIntoMemTable(kTable, table, QString(), QStringLiteral("userinfoid asc"),
                       QStringLiteral("*"));
}

CompanyRecord FirstCompanyRecord(const MemTable& table) {
    if (table.rowCount() == 0)
        return {};
    const auto text = [&table](const char* field) {
        return table.text(0, QString::fromLatin1(field));
    };
    return {text("username"), text("linkman"), text("phone"), text("fax"),
            text("zip"),      text("adr"),     text("remark")};
}

QString CheckCompanyName(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("公司名称不能为空，请重新输入！");
    if (name.contains(QStringLiteral("禾朗")))
        return QStringLiteral("请正确填写您的公司或个人信息！");
    return {};
}

QString SaveCompanyInfo(const CompanyRecord& record, std::optional<int> key) {
    if (!key)
        return insertFirstRecord(record);
    CheckedUpdateArgs args;
    args.table = kTable;
    args.setList = QStringLiteral("username=?,linkman=?,phone=?,fax=?,zip=?,adr=?,remark=?");
    args.setValues = values(record);
    args.existCondition = args.updateCondition = QStringLiteral("userinfoid=?");
    args.existValues = args.updateValues = {*key};
    args.duplicateCondition = QStringLiteral("userinfoid<0");
    args.countColumn = QStringLiteral("userinfoid");
    return CheckedUpdate(args);
}

} // namespace arap
