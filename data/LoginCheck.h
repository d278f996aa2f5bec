#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <optional>

namespace arap {

/// The refusal of a login whose name, state or password does not fit.
inline const QString LoginRefusedText = QStringLiteral("操作员或密码有误，请重新输入！");
/// The refusal when the check itself failed unexpectedly.
inline const QString LoginErrorText = QStringLiteral("登录错误！");

/// The answer of CheckLogin: an empty message means accepted, and `row` is then the
/// operator's row in the check's table.
struct LoginCheckResult {
    QString message;
    int row = -1;
};

/// Checks an operator name and a typed password. Fills `login` with every column of the
/// aa_staff rows of that name (compared as Access did, case ignored) that may log in
/// (loginflag 1) and are in service (useflag 0), ordered by name; the first row whose stored
/// password accepts the typed one (VerifyPassword) is the operator. With a `staffId` other than
/// 0 only that one row counts, whatever its name: staff names may repeat, and the leave-lock
/// opens for the operator who locked, never for a namesake. A plain password that matched is
/// replaced by its hash on a connection of its own; a failure there is logged under
/// "Clt_LoginUser_10000" and the login still succeeds. A failed read is logged by the select
/// builder and refuses. Any other failure gives LoginErrorText. Worker thread; never throws.
LoginCheckResult CheckLogin(const QString& name, const QString& password, MemTable& login,
                            int staffId = 0);

/// One logged-in operator, read but not yet stored in the session state.
struct OperatorProfile {
    QString name;
    QString role;
    int id = 0;
    QString dept;
    int idleMinutes = 0;
    bool printPreview = false;
    bool printAfterSave = false;
    /// The operator's name when ywy_flag is set; SalesmanName is left as it was otherwise.
    std::optional<QString> salesman;
    QString rights;
    /// False when a failure ended the reading early (the values not reached stay empty).
    bool complete = false;
};

/// Reads the operator of `login`'s row `row`: name, role ("管理员权限" when gly_flag is set,
/// else "其他权限"), key, department, idle minutes, print preview, print after save, salesman
/// (ywy_flag) and the rights: the operator's xt_authoritydetail codes in ascending order joined
/// by "-", read into `rightDetail`; empty for an administrator, whose rows are not read. Null
/// values read as empty, 0 or not set. A failure (such as a missing column) ends the reading
/// there without a message, and the values not reached stay empty. Touches no shared state: runs
/// on any thread. Never throws.
OperatorProfile ReadOperator(const MemTable& login, int row, MemTable& rightDetail);

/// Stores an operator into the session state: OperatorName, OperatorRole, OperatorId,
/// OperatorDept, IdleMinutes, PrintPreview, PrintAfterSave, IsSalesman, OperatorRights, and
/// SalesmanName when the operator is a salesman (the new-bill defaults' reload clears it for one
/// who is not). Nothing of an earlier operator survives. GUI thread only; unchanged values are
/// not written.
void ApplyOperator(const OperatorProfile& profile);

/// ReadOperator and ApplyOperator in one call, on the GUI thread.
void LoadOperator(const MemTable& login, int row, MemTable& rightDetail);

/// Before a command starts: the logged-in operator's role and rights become what the stored
/// staff row (by OperatorId) and its right codes hold now, so that a right, the administrator
/// flag or the row itself that an administrator removed in another program counts at once,
/// not at the next login (and a right granted meanwhile counts too). One read of the row and
/// its codes. Returns OperatorRemovedRefusalText() when the row is gone, may no longer log in
/// or has left, else the empty text. A failed read (logged by the select builder) leaves the
/// rights as they were read at login, so a damaged table can still be repaired. GUI thread only.
QString RefreshOperatorRights();

/// Keeps or forgets the remembered login (xt_userloginpwd, at most one row): ticked writes the
/// name and the password in protected form (SecretStore) into every row, inserting the one row
/// when the table is empty; not ticked blanks name and password of every row and never inserts.
/// A failed insert is logged under "Clt_LoginUser_10000"; a failed update is logged by
/// CheckedUpdate. Never throws.
void StoreRememberedLogin(const QString& name, const QString& password, bool ticked);

/// One login attempt as the login window takes it when the operator confirms.
struct LoginRequest {
    QString name;
    QString password;
    bool remember = false;
    /// 1 start-up, 2 change of operator, 3 leave-lock.
    int mode = 1;
    /// In mode 3 the key of the operator who locked the program: only that staff row opens it
    /// (none when 0).
    int lockedOperatorId = 0;
};

/// The login sequence between the wait box and the window's close: CheckLogin (in mode 3 on
/// the locked operator's row alone); on acceptance
/// ReadOperator into `profile` and, in modes 1 and 2 only and when the operator was read whole,
/// StoreRememberedLogin. Returns the
/// empty text when the operator is logged in (the caller then stores `profile` with
/// ApplyOperator on the GUI thread and sets LoginOk), else the refusal to show; a refusal
/// changes no table. Touches no shared state. Worker thread; never throws.
QString RunLogin(const LoginRequest& request, MemTable& login, MemTable& rightDetail,
                 OperatorProfile& profile);

/// Reads every xt_userloginpwd row, ordered by name, into `table` (closed when the read fails;
/// the failure is logged by the select builder).
void LoadRememberedLogins(MemTable& table);

/// The remembered login of a loaded table: the first row's name and its password unprotected
/// (a value kept in the clear by an older file is used as it is; one that cannot be read back
/// under this user gives the empty text). Both empty when there is no row. Throws
/// std::out_of_range when the table was not loaded (its read failed).
struct RememberedLogin {
    QString name;
    QString password;
};
RememberedLogin FirstRememberedLogin(const MemTable& table);

} // namespace arap
