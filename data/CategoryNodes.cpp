/*
 * Adds and changes rows of two category trees, where a row's level code is its parent's code plus
 * two characters. An insert reads the parent's code and its highest child, derives the next code,
 * runs its tests, then takes a key and writes the row, all in one transaction. A change opens no
 * transaction here: it is turned into conditions and values for CheckedUpdate. Both answer with an
 * empty text on success.
 */
#include "data/CategoryNodes.h"

#include "data/CheckedUpdate.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/Refusal.h"
#include "platform/db/Database.h"

namespace arap {

namespace {
// A character's position is its digit value in base 36. Digits before lower-case letters is also
// their character order, so max(levelcode) in SQL agrees with this arithmetic.
const QString kAlphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");

/// Table and key names reach SQL text, so only the two category tables pass.
bool isCategoryTable(const QString& table, const QString& keyColumn) {
    return (table == QLatin1String("aa_companytype") &&
            keyColumn == QLatin1String("companytypeid")) ||
           (table == QLatin1String("aa_goodstype") && keyColumn == QLatin1String("goodstypeid"));
}
} // namespace

// Reads the sibling's last two characters as a base-36 number and adds one: parent "01" with
// sibling "010z" gives 0*36+35+1 = 36, written "10", so the result is "0110".
std::optional<QString> NextLevelCode(const QString& parentCode, const QString& highestSibling) {
    if (highestSibling.size() < 2)
        return parentCode + QStringLiteral("01");
    // A character outside the alphabet gives -1 here and counts as 0 below.
    const int high = kAlphabet.indexOf(highestSibling.at(highestSibling.size() - 2));
    const int low = kAlphabet.indexOf(highestSibling.back());
    const int next = std::max(high, 0) * 36 + std::max(low, 0) + 1;
    // "zz" gives 35*36+35+1 = 1296, which no longer fits in two characters.
    if (next >= 36 * 36)
        return std::nullopt;
    return parentCode + kAlphabet.at(next / 36) + kAlphabet.at(next % 36);
}

QString InsertCategoryNode(const CategoryNodeInsert& node) {
    if (!isCategoryTable(node.table, node.keyColumn))
        return QStringLiteral("保存失败！");
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        const QString& table = node.table;
        const QString& key = node.keyColumn;
        QString parentCode;
        QVariant highest;
        if (node.parentKey == -1) {
            highest = connection.scalar(
                QStringLiteral("select max(levelcode) from %1 where parentid=-1").arg(table));
        } else {
            parentCode =
                connection
                    .scalar(QStringLiteral("select levelcode from %1 where %2=?").arg(table, key),
                            {node.parentKey})
                    .toString();
            // Exactly the parent's children: its code and one pair more.
            highest = connection.scalar(
                QStringLiteral("select max(levelcode) from %1 where length(levelcode)=? and "
                               "substr(levelcode,1,?)=?")
                    .arg(table),
                {parentCode.size() + 2, parentCode.size(), parentCode});
        }
        // Without a sibling max() yields null, which turns into an empty text and so starts the
        // parent at "01".
        const std::optional<QString> levelCode = NextLevelCode(parentCode, highest.toString());
        if (!levelCode)
            throw Refusal(QStringLiteral("节点溢出！"));
        // Only a code the operator typed is tested: one left empty takes the new level code,
        // which the operator never saw, so "编号重复" would name nothing they could retype.
        if (!node.code.isEmpty() &&
            connection
                    .scalar(QStringLiteral("select count(*) from %1 where tablecode=? collate nocase")
                                .arg(table),
                            {node.code})
                    .toInt() > 0)
            throw Refusal(QStringLiteral("编号重复，请重新输入！"));
        const QString code = node.code.isEmpty() ? *levelCode : node.code;
        // A deleted parent was read above as an empty level code, so the computed code would
        // belong to the top level; this test keeps such a row from being written. Top categories,
        // with -1, skip it.
        if (node.parentKey > 0 &&
            connection
                    .scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(table, key),
                            {node.parentKey})
                    .toInt() == 0)
            throw Refusal(QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！"));
        // The key is taken on the same connection, inside the open transaction and after the last
        // refusal.
        const int newKey = GetNextKey(connection, table);
        connection.execute(
            QStringLiteral("insert into %1(name,namecode,parentid,tablecode,levelcode,%2) "
                           "values(?,?,?,?,?,?)")
                .arg(table, key),
            {node.name, node.nameCode, node.parentKey, code, *levelCode, newKey});
        transaction.commit();
        return QString();
    } catch (const Refusal& refusal) {
        return refusal.text();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10001"), ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
}

QString UpdateCategoryNode(const CategoryNodeUpdate& node) {
    if (!isCategoryTable(node.table, node.keyColumn))
        return QStringLiteral("保存失败！");
    CheckedUpdateArgs args;
    args.table = node.table;
    if (node.nameChanged) {
        args.setList = QStringLiteral("name=?,namecode=?,");
        args.setValues = {node.name, node.nameCode};
    }
    // The name fragment ends in a comma because this assignment follows in either case; the values
    // are appended in the order of their placeholders.
    args.setList += QStringLiteral("tablecode=?");
    args.setValues << node.code;
    args.existCondition = node.keyColumn + QStringLiteral("=?");
    args.existValues = {node.key};
    if (node.codeChanged) {
        // The row's own code is no duplicate (a change of letter case only).
        args.duplicateCondition = QStringLiteral("tablecode=? collate nocase and %1<>?").arg(node.keyColumn);
        args.duplicateValues = {node.code, node.key};
    } else {
        // This condition has no placeholder, so duplicateValues stays empty.
        args.duplicateCondition = node.keyColumn + QStringLiteral("<0");
    }
    args.updateCondition = args.existCondition;
    args.updateValues = args.existValues;
    // CheckedUpdate compares this column with the key in `read`, so it has to be the key column.
    args.countColumn = node.keyColumn;
    if (node.readVersion)
        args.read = CheckedUpdateArgs::ReadRow{node.key, *node.readVersion};
    return CheckedUpdate(args);
}

} // namespace arap
