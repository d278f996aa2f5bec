#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <optional>

namespace arap {

/// The company record (xt_userinfo) as the company window edits it.
struct CompanyRecord {
    QString username; ///< company name
    QString linkman;  ///< contact person
    QString phone;
    QString fax;
    QString zip;
    QString adr;    ///< address
    QString remark; ///< company profile
};

/// Reads every xt_userinfo row ordered by userinfoid into `table` (closed when the read fails;
/// the select builder logs it).
void LoadCompanyRecords(MemTable& table);

/// The record shown by the window: the first row of a loaded table, or an empty record.
CompanyRecord FirstCompanyRecord(const MemTable& table);

/// The check before a save: "公司名称不能为空，请重新输入！" for an empty name,
/// "请正确填写您的公司或个人信息！" while the name still holds the brand word "禾朗",
/// else the empty text.
QString CheckCompanyName(const QString& name);

/// Stores the record. With `key` (the loaded record's userinfoid) the row is updated through
/// CheckedUpdate; without one a first record is added with a new key, refused with
/// "公司名称重复！" when the table already holds a record. Texts are stored exactly as given
/// (the empty text, never NULL). Returns the empty text when stored, else the text to show;
/// a database failure gives "保存失败！" and is logged ("A_10001" insert, "A_10002" update).
/// Worker thread; never throws.
QString SaveCompanyInfo(const CompanyRecord& record, std::optional<int> key);

} // namespace arap
