#include "masterdata/StaffOperations.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "platform/db/Database.h"

#include <functional>

namespace arap {

namespace {

const QString DeleteFailedText = QStringLiteral("删除失败！");
const QString StaffSaveFailedText = QStringLiteral("保存失败！");

/// The stored name of a staff member; nothing when the row is gone.
std::optional<QString> staffName(db::Connection& connection, qint64 staffId) {
    const QVariant found = connection.scalar(
        QStringLiteral("select coalesce(name,'') from aa_staff where staffid=?"), {staffId});
    if (!found.isValid())
        return std::nullopt;
    return found.toString();
}

/// Removes the remembered login of a name (names compare as the login compares them).
void forgetRememberedLogin(db::Connection& connection, const QString& name) {
    connection.execute(QStringLiteral("delete from xt_userloginpwd where name=? collate nocase"),
                       {name});
}

/// The answers of a change to one staff member that are not its own.
struct ChangeAnswers {
    QString gone;
    QString failureCode;
    QString failure;
};

/// Runs `change` on the stored member `staffId` (given his name) in one transaction of its own,
/// committed when `change` answers the empty text. A member no longer stored answers
/// `answers.gone`; a database failure rolls back, is logged and answers `answers.failure`.
QString
changeStaffMember(qint64 staffId, const ChangeAnswers& answers,
                  const std::function<QString(db::Connection&, const QString& name)>& change) {
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        const std::optional<QString> name = staffName(connection, staffId);
        if (!name)
            return answers.gone;
        const QString refused = change(connection, *name);
        if (refused.isEmpty())
            transaction.commit();
        return refused;
    } catch (const std::exception& e) {
        WriteErrorLog(answers.failureCode, ErrorLogMessage(e));
        return answers.failure;
    }
}

/// Whether the text is made of ASCII digits alone.
bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

} // namespace

bool HasLoginAdministrator(db::Connection& connection) {
    return connection
               .scalar(QStringLiteral("select count(staffid) from aa_staff where gly_flag<>0 and "
                                      "loginflag<>0 and coalesce(useflag,0)=0"))
               .toInt() > 0;
}

QString LastAdministratorCheck(db::Connection& connection) {
    return HasLoginAdministrator(connection) ? QString() : LastAdministratorSaveText;
}

QString DeleteStaffMember(qint64 staffId) {
    return changeStaffMember(
        staffId, {QString(), QStringLiteral("A_10003"), DeleteFailedText},
        [staffId](db::Connection& connection, const QString& name) {
            const QVariantList key{staffId};
            connection.execute(QStringLiteral("delete from xt_authoritydetail where staffid=?"),
                               key);
            connection.execute(QStringLiteral("delete from aa_stafflvcfg where staffid=?"), key);
            forgetRememberedLogin(connection, name);
            connection.execute(QStringLiteral("delete from aa_staff where staffid=?"), key);
            return HasLoginAdministrator(connection) ? QString() : LastAdministratorDeleteText;
        });
}

QString ResetLoginPassword(qint64 staffId) {
    return changeStaffMember(
        staffId, {OperatorGoneText, QStringLiteral("A_10002"), StaffSaveFailedText},
        [staffId](db::Connection& connection, const QString& name) {
            connection.execute(QStringLiteral("update aa_staff set loginpwd=? where staffid=?"),
                               {StoredPasswordValue(QString()), staffId});
            forgetRememberedLogin(connection, name);
            return QString();
        });
}

std::optional<QDate> BirthDateFromIdCard(const QString& number) {
    // Blanks and control characters around the number do not count; inside it they do.
    qsizetype first = 0;
    qsizetype last = number.size();
    while (first < last && number.at(first).unicode() <= 32)
        ++first;
    while (last > first && number.at(last - 1).unicode() <= 32)
        --last;
    const QString text = number.mid(first, last - first);
    QString digits;
    if (text.size() == 18)
        digits = text.mid(6, 8);
    else if (text.size() == 15)
        digits = QStringLiteral("19") + text.mid(6, 6);
    if (!allDigits(digits))
        return std::nullopt;
    const QDate date(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace arap
