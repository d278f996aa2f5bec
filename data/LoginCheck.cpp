/*
 * Checks a typed password against aa_staff, turns the accepted row into an operator profile and
 * keeps one login remembered. RunLogin leads the sequence: CheckLogin picks the row, ReadOperator
 * copies it into a profile, StoreRememberedLogin saves what was typed. None of these writes the
 * session state; ApplyOperator and RefreshOperatorRights do, on the GUI thread, so the profile is
 * the hand-over between the threads. The row index from CheckLogin points into the caller's
 * `login` table and holds only until that table is filled again.
 */
#include "data/LoginCheck.h"

#include "data/CheckedUpdate.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/secret/SecretStore.h"

namespace arap {

namespace {

const QString kLoginLogCode = QStringLiteral("Clt_LoginUser_10000");

// Any value other than 0 counts as set, negatives included; text that is no number converts to 0
// and so reads as not set.
bool flagSet(const QVariant& value) {
    return !value.isNull() && value.toLongLong() != 0;
}

/// Replaces a plain password that just opened by its hash; the condition on the old value keeps
/// a password changed meanwhile from being overwritten.
void replacePlainPassword(const QVariant& staffId, const QString& plain, const QString& typed) {
    // The failure ends here because the password has already been accepted: it costs only the
    // replacement, and the plain value stays stored for a later login to replace.
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        connection.execute(
            QStringLiteral("update aa_staff set loginpwd=? where staffid=? and loginpwd=?"),
            {HashPassword(typed), staffId, plain});
        transaction.commit();
    } catch (const std::exception& e) {
        WriteErrorLog(kLoginLogCode, ErrorLogMessage(e));
    }
}

// `storedPassword` reaches the column as given, so the caller protects it first. The values must
// keep the order of the question marks in `setList`.
CheckedUpdateArgs rememberedLoginUpdate(const QString& name, const QString& storedPassword) {
    CheckedUpdateArgs args;
    args.table = QStringLiteral("xt_userloginpwd");
    args.setList = QStringLiteral("name=?,pwd=?");
    args.setValues = {name, storedPassword};
    args.duplicateCondition = QStringLiteral("userloginpwdid<0");
    args.countColumn = QStringLiteral("userloginpwdid");
    return args;
}

// Runs after an update that found no row. If another program inserts its row between the two
// steps, the select yields nothing and that program's login stays.
void insertRememberedLogin(const QString& name, const QString& storedPassword) {
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        // The table keeps one row: insert only while it is still empty.
        connection.execute(QStringLiteral("insert into xt_userloginpwd(name,pwd) select ?,? "
                                          "where not exists (select 1 from xt_userloginpwd)"),
                           {name, storedPassword});
        transaction.commit();
    } catch (const std::exception& e) {
        WriteErrorLog(kLoginLogCode, ErrorLogMessage(e));
    }
}

/// The staff rows that may log in as `name`, or only the row of `staffId` when it is not 0.
void selectLoginRows(const QString& name, int staffId, MemTable& login) {
    // The key branch ignores `name`, which lets RefreshOperatorRights pass an empty one. Both
    // branches test loginflag and useflag, so an operator barred since the program was locked
    // finds no row.
    if (staffId != 0)
        SelectIntoMemTable(QStringLiteral("aa_staff"), login,
                           QStringLiteral("staffid=? and loginflag=1 and useflag=0"),
                           QStringLiteral("staffid"), QStringLiteral("*"), {staffId});
    else
        SelectIntoMemTable(QStringLiteral("aa_staff"), login,
                           QStringLiteral("name=? collate ZH and loginflag=1 and useflag=0"),
                           QStringLiteral("name asc"), QStringLiteral("*"), {name});
}

} // namespace

LoginCheckResult CheckLogin(const QString& name, const QString& password, MemTable& login,
                            int staffId) {
    try {
        selectLoginRows(name, staffId, login);
        for (int row = 0; row < login.rowCount(); ++row) {
            const QVariant stored = login.value(row, QStringLiteral("loginpwd"));
            // A password that fails on one row is tried on the next, since names may repeat: with
            // two namesakes and the second one's password typed, row 0 is passed over and the
            // answer is row 1.
            const PasswordCheck check = VerifyPassword(password, stored);
            if (!check.accepted)
                continue;
            // The stored text goes along as the old value that the update compares. The row in
            // `login` is not changed and still holds the plain password afterwards.
            if (check.replaceWithHash)
                replacePlainPassword(login.value(row, QStringLiteral("staffid")), stored.toString(),
                                     password);
            return {QString(), row};
        }
        // An unknown name, a barred operator and a wrong password end here alike, with the same
        // text.
        return {LoginRefusedText, -1};
    } catch (const std::exception&) {
        return {LoginErrorText, -1};
    }
}

// The order of the reads decides what survives a failure: if `idlemin` is missing, name, role, key
// and department are filled and the rest keeps its defaults.
OperatorProfile ReadOperator(const MemTable& login, int row, MemTable& rightDetail) {
    OperatorProfile p;
    try {
        p.name = login.text(row, QStringLiteral("name"));
        p.role = flagSet(login.value(row, QStringLiteral("gly_flag"))) ? QStringLiteral("管理员权限")
                                                                     : QStringLiteral("其他权限");
        p.id = int(login.integer(row, QStringLiteral("staffid")));
        p.dept = login.text(row, QStringLiteral("department_name"));
        p.idleMinutes = int(login.integer(row, QStringLiteral("idlemin")));
        p.printPreview = flagSet(login.value(row, QStringLiteral("printpreview")));
        p.printAfterSave = flagSet(login.value(row, QStringLiteral("defaultprint")));
        if (flagSet(login.value(row, QStringLiteral("ywy_flag"))))
            p.salesman = p.name;
        // Needs `p.id` from above. Codes "A" and "B" give "A-B"; no codes give the empty text,
        // just as for an administrator, so only the role tells the two apart. For an administrator
        // `rightDetail` is left untouched.
        if (!flagSet(login.value(row, QStringLiteral("gly_flag")))) {
            SelectIntoMemTable(QStringLiteral("xt_authoritydetail"), rightDetail,
                               QStringLiteral("staffid=?"), QStringLiteral("tablecode asc"),
                               QStringLiteral("tablecode"), {p.id});
            QStringList codes;
            for (int r = 0; r < rightDetail.rowCount(); ++r)
                codes << rightDetail.text(r, QStringLiteral("tablecode"));
            p.rights = codes.join('-');
        }
        // Must stay the last step of the try block: RunLogin takes it as proof that every value
        // was read.
        p.complete = true;
    } catch (const std::exception&) {
        // The reading stops at the failing column; the login still completes.
    }
    return p;
}

// Writes the defaults of an incomplete profile too, so values that were not reached replace those
// of the earlier operator instead of leaving them in force.
void ApplyOperator(const OperatorProfile& p) {
    SessionState& s = EditSession();
    AssignIfChanged(s.OperatorName, p.name);
    AssignIfChanged(s.OperatorRole, p.role);
    AssignIfChanged(s.OperatorId, p.id);
    AssignIfChanged(s.OperatorDept, p.dept);
    AssignIfChanged(s.IdleMinutes, p.idleMinutes);
    AssignIfChanged(s.PrintPreview, p.printPreview);
    AssignIfChanged(s.PrintAfterSave, p.printAfterSave);
    AssignIfChanged(s.IsSalesman, p.salesman.has_value());
    if (p.salesman)
        AssignIfChanged(s.SalesmanName, *p.salesman);
    AssignIfChanged(s.OperatorRights, p.rights);
}

void LoadOperator(const MemTable& login, int row, MemTable& rightDetail) {
    ApplyOperator(ReadOperator(login, row, rightDetail));
}

QString RefreshOperatorRights() {
    MemTable login, rightDetail;
    selectLoginRows(QString(), Session().OperatorId, login);
    // A closed table means the read failed, which says nothing about the operator. Only a table
    // that was read and has no row counts as removed, so this test comes first.
    if (!login.isActive())
        return QString();
    if (login.rowCount() == 0)
        return OperatorRemovedRefusalText();
    // `rightDetail` is new in this call, so whether it is active afterwards shows if this reading
    // got the codes.
    const OperatorProfile stored = ReadOperator(login, 0, rightDetail);
    // An administrator's codes are not read; anyone else's that could not be read stay as read.
    if (!flagSet(login.value(0, QStringLiteral("gly_flag"))) && !rightDetail.isActive())
        return QString();
    // Only role and rights are renewed; name, department, idle minutes and print choices stay as
    // they were at login.
    SessionState& s = EditSession();
    AssignIfChanged(s.OperatorRole, stored.role);
    AssignIfChanged(s.OperatorRights, stored.rights);
    return QString();
}

void StoreRememberedLogin(const QString& name, const QString& password, bool ticked) {
    try {
        if (!ticked) {
            // The result is not looked at: in an empty table there is nothing to forget.
            CheckedUpdate(rememberedLoginUpdate(QStringLiteral(""), QStringLiteral("")));
            return;
        }
        // Protected once, before any write, so the update and the insert store the same text and
        // an exception here leaves the table as it was.
        const QString protectedPassword = SecretStore::protect(password);
        if (CheckedUpdate(rememberedLoginUpdate(name, protectedPassword)) == CheckedUpdateNotFound)
            insertRememberedLogin(name, protectedPassword);
    } catch (const std::exception& e) {
        WriteErrorLog(kLoginLogCode, ErrorLogMessage(e));
    }
}

QString RunLogin(const LoginRequest& request, MemTable& login, MemTable& rightDetail,
                 OperatorProfile& profile) {
    // The leave-lock opens for the operator who locked alone: without that key, for nobody.
    if (request.mode == 3 && request.lockedOperatorId == 0)
        return LoginRefusedText;
    // In the other modes the key is forced to 0, which selects by name. In mode 3 it cannot be 0
    // here, because the test above has returned; otherwise a namesake could open the lock.
    const LoginCheckResult check = CheckLogin(request.name, request.password, login,
                                              request.mode == 3 ? request.lockedOperatorId : 0);
    if (!check.message.isEmpty())
        return check.message;
    // `profile` is assigned only after acceptance, so a refusal leaves the caller's value alone.
    profile = ReadOperator(login, check.row, rightDetail);
    // A loading that a failure ended early ends the login's own steps there as well.
    if (profile.complete && (request.mode == 1 || request.mode == 2))
        StoreRememberedLogin(request.name, request.password, request.remember);
    // An incomplete profile gets here too and counts as logged in.
    return {};
}

void LoadRememberedLogins(MemTable& table) {
    SelectIntoMemTable(QStringLiteral("xt_userloginpwd"), table, QString(),
                       QStringLiteral("name asc"), QStringLiteral("*"));
}

RememberedLogin FirstRememberedLogin(const MemTable& table) {
    // Separates a failed read from an empty table, which is the normal case of no remembered
    // login.
    if (!table.isActive())
        throw std::out_of_range("xt_userloginpwd was not read");
    if (table.rowCount() == 0)
        return {};
    return {table.text(0, QStringLiteral("name")),
            SecretStore::unprotect(table.text(0, QStringLiteral("pwd")))};
}

} // namespace arap
