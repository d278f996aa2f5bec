#pragma once
#include <QString>
#include <optional>

namespace arap {

/// The level code a new category receives under its parent: `parentCode` followed by the pair
/// after `highestSibling`'s last pair in the order "0123456789abcdefghijklmnopqrstuvwxyz"
/// ("01" when the parent has no child yet). Nothing when the highest pair is "zz": the parent
/// is full. Free pairs below the highest are never handed out again.
std::optional<QString> NextLevelCode(const QString& parentCode, const QString& highestSibling);

/// A new category row. `table` and `keyColumn` are "aa_companytype"/"companytypeid" or
/// "aa_goodstype"/"goodstypeid"; `parentKey` is -1 for a top category; an empty `code` makes
/// the level code the category's code.
struct CategoryNodeInsert {
    QString table;
    QString keyColumn;
    QString name;
    QString nameCode;
    qint64 parentKey = -1;
    QString code;
};

/// Inserts a category in one BEGIN IMMEDIATE transaction of its own, which also allocates the
/// level code, so two additions under one parent never share it. Returns the empty text when the
/// row was committed, else the text to show: "节点溢出！" (the parent holds "zz"),
/// "编号重复，请重新输入！" (the typed code is already in the table; a code left empty, which
/// takes the level code, is not tested),
/// "您所选择的隶属于(父项)已被其他用户删除，请重新选择！" (the parent is gone), or "保存失败！"
/// for a database failure (logged under "A_10001"). The tests run in that order.
QString InsertCategoryNode(const CategoryNodeInsert& node);

/// The change of one category: its name, mnemonic code and code (its parent and level code
/// never change). An unchanged name is not written; an unchanged code is not tested.
struct CategoryNodeUpdate {
    QString table;
    QString keyColumn;
    qint64 key = 0;
    QString name;
    QString nameCode;
    bool nameChanged = true;
    QString code;
    bool codeChanged = true;
    /// The version the category's row was read with: a row changed or deleted meanwhile is
    /// refused (CheckedUpdateArgs::read).
    std::optional<qint64> readVersion;
};

/// Writes a category's change through the guarded update: "保存失败！该资料不存在！" when the row
/// is gone, "保存失败！编号重复！" when another category carries the new code, "保存失败！" for a
/// database failure; empty when committed.
QString UpdateCategoryNode(const CategoryNodeUpdate& node);

} // namespace arap
