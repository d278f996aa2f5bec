#include "data/SavePassword.h"

#include "data/CheckedUpdate.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

namespace {

const QString kOldPasswordWrong = QStringLiteral("旧密码错误！");

/// The stored loginpwd of the operator: nullopt when there is no such row, a null QVariant
/// for a NULL value.
std::optional<QVariant> readStoredPassword(int operatorId) {
    db::Connection connection(PoolDataDef);
    db::Statement query =
        connection.prepare(QStringLiteral("select loginpwd from aa_staff where staffid=?"));
    query.bind(1, operatorId);
    if (!query.step())
        return std::nullopt;
    return query.value(0);
}

QString resetPassword(int operatorId) {
    CheckedUpdateArgs args;
    args.table = QStringLiteral("aa_staff");
    args.setList = QStringLiteral("loginpwd=''");
    args.existCondition = args.updateCondition = QStringLiteral("staffid=?");
    args.existValues = args.updateValues = {operatorId};
    args.duplicateCondition = QStringLiteral("staffid<0");
    args.countColumn = QStringLiteral("staffid");
    const QString result = CheckedUpdate(args);
    return result == CheckedUpdateNotFound ? QStringLiteral("操作员不存在！") : result;
}

QString changePassword(const QString& oldPassword, const QString& newPassword, int operatorId) {
    std::optional<QVariant> stored;
    try {
        stored = readStoredPassword(operatorId);
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10002"), ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
    if (!stored || !VerifyPassword(oldPassword, *stored).accepted)
        return kOldPasswordWrong;

    CheckedUpdateArgs args;
    args.table = QStringLiteral("aa_staff");
    args.setList = QStringLiteral("loginpwd=?");
    args.setValues = {StoredPasswordValue(newPassword)};
    if (stored->isNull()) {
        args.existCondition = QStringLiteral("staffid=? and loginpwd is null");
        args.existValues = {operatorId};
    } else {
        args.existCondition = QStringLiteral("staffid=? and loginpwd=?");
        args.existValues = {operatorId, stored->toString()};
    }
    args.updateCondition = args.existCondition;
    args.updateValues = args.existValues;
    args.duplicateCondition = QStringLiteral("staffid<0");
    args.countColumn = QStringLiteral("staffid");
    const QString result = CheckedUpdate(args);
    return result == CheckedUpdateNotFound ? kOldPasswordWrong : result;
}

} // namespace

QString SavePassword(PasswordSaveMode mode, const QString& oldPassword, const QString& newPassword,
                     int operatorId) {
    try {
        if (mode == PasswordSaveMode::Change)
            return changePassword(oldPassword, newPassword, operatorId);
        return resetPassword(operatorId);
    } catch (const std::exception& e) {
        // Hashing is the only step left that can throw here.
        WriteErrorLog(QStringLiteral("A_10002"), ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
}

} // namespace arap
