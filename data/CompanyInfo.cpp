/*
 * Moves the company record between xt_userinfo and the window that edits it. LoadCompanyRecords
 * fills a table, FirstCompanyRecord takes its top row, and SaveCompanyInfo writes the edited
 * record back under that row's key, or as a new row when there is no key. Saving does not call
 * CheckCompanyName, so the caller has to run that check first.
 */
#include "data/CompanyInfo.h"

#include "data/CheckedUpdate.h"
#include "data/DuplicateCheckedInsert.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"

namespace arap {

namespace {

const QString kTable = QStringLiteral("xt_userinfo");

// Bound by position: this order must match both the insert's column list and the update's set list
// in SaveCompanyInfo.
QVariantList values(const CompanyRecord& r) {
    return {r.username, r.linkman, r.phone, r.fax, r.zip, r.adr, r.remark};
}

} // namespace

// Ascending key order puts the lowest key in row 0, the row FirstCompanyRecord reads.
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
    // Filled in the order CompanyRecord declares its fields; all are QString, so a swapped pair
    // would still compile.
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
    if (!key) {
        // The first record only: any row already there counts as a duplicate.
        return InsertWithDuplicateCheck(
            {kTable,
             {QStringLiteral("username"), QStringLiteral("linkman"), QStringLiteral("phone"),
              QStringLiteral("fax"), QStringLiteral("zip"), QStringLiteral("adr"),
              QStringLiteral("remark")},
             values(record),
             QString(),
             {},
             QStringLiteral("公司名称"),
             QStringLiteral("userinfoid")});
    }
    CheckedUpdateArgs args;
    args.table = kTable;
    args.setList = QStringLiteral("username=?,linkman=?,phone=?,fax=?,zip=?,adr=?,remark=?");
    args.setValues = values(record);
    args.existCondition = args.updateCondition = QStringLiteral("userinfoid=?");
    args.existValues = args.updateValues = {*key};
    // Matches only negative keys, so with keys from 1 up an update finds no duplicate, whatever
    // the name.
    args.duplicateCondition = QStringLiteral("userinfoid<0");
    args.countColumn = QStringLiteral("userinfoid");
    return CheckedUpdate(args);
}

} // namespace arap
