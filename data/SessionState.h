#pragma once
#include <QString>

// The logged-in operator, the company record, the system settings and the new-bill defaults: one
// state that the GUI thread owns. The login, the rights refresh before a command, the settings
// and defaults loads (their GUI-thread step) and the company save write it there; windows read
// it there through Session(). Work on
// a worker thread gets a SessionSnapshot() taken on the GUI thread when the work starts, or
// plain arguments, and never reads the live state: the GUI thread may rewrite it at any moment
// (a change of operator, a settings save).
namespace arap {

/// The logged-in operator.
struct LoggedOperator {
    QString OperatorName;
    QString OperatorRole; ///< "管理员权限" for an administrator, else "其他权限"
    int OperatorId = 0;   ///< the operator's staffid
    QString OperatorDept;
    QString OperatorRights; ///< the operator's right codes joined by "-"
    int IdleMinutes = 0;    ///< minutes of inactivity before the idle lock; below 1 none
    bool PrintPreview = false;
    bool PrintAfterSave = false;
    bool IsSalesman = false; ///< the operator is business staff (ywy_flag)

    /// The administrator flag: the role names the administrator's rights.
    bool isAdministrator() const;
};

/// The company record (the xt_userinfo row).
struct CompanyTexts {
    QString CompanyName;
    QString CompanyContact;
    QString CompanyPhone;
    QString CompanyFax;
    QString CompanyAddress;
    QString CompanyZip;
};

/// The system settings (rows of xt_accountset with typeflag 0), named by their keys; the values
/// hold until the first settings load.
struct SettingValues {
    int PageSize = 30;         ///< rows a page of the paged lists
    QString SoftName;          ///< the main window's caption when set
    QString AmountUnitText;    ///< written before the digit places of printed amounts
    bool amtminus = false;     ///< bill amounts may be negative
    bool printfixed = false;   ///< selected bills print as one report
    bool lower2upper = false;  ///< partner names in upper case
    bool editbillcode = false; ///< the bill number can be typed
    bool editbilldate = false; ///< the bill date can be changed
    int ysdfpfs = 0;           ///< tax option of a new receivable bill
    int yfdfpfs = 0;           ///< tax option of a new payable bill
    int ysahead = 0;           ///< days the due reminders look ahead
    bool handselbill = false;  ///< bills to offset are picked by hand
    bool twoyear = false;      ///< generated codes carry a two-digit year
    // Decimals and thousands separators (on when exactly 1) of quantities, prices, amounts and
    // ratios.
    int point_qty = 0;
    int point_price = 0;
    int point_amt = 0;
    int point_ratio = 0;
    int comma_qty = 0;
    int comma_price = 0;
    int comma_amt = 0;
};

/// The names a new bill starts with.
struct NewBillDefaults {
    QString DefaultChargeItem;
    QString DefaultChargeType;
    QString DefaultChargeAccount;
    QString DefaultInvoiceType;
    QString DefaultBadCause;
    QString DefaultReviewer;
    QString DefaultAccountant;
    QString DefaultHandler;
    QString SalesmanName; ///< the preset salesman: the operator when business staff
};

/// Flags of the windows that only the GUI thread uses.
struct WindowFlags {
    bool LoginOk = false;               ///< the last login window ended with a login
    bool LoginWindowFirstShow = true;   ///< no login window has closed yet
    bool CompanyWindowFirstShow = true; ///< no company window has closed yet
    int MainClientWidth = 0;            ///< the main window's client size for new child windows
    int MainClientHeight = 0;
    int WarnType = 0; ///< the due-reminders switch (config.ini [Other] warntype) at the first start
};

/// The whole state. A copy is an immutable snapshot for a worker.
struct SessionState : LoggedOperator, CompanyTexts, SettingValues, NewBillDefaults, WindowFlags {};

/// The live state, for reading on the GUI thread.
const SessionState& Session();

/// The live state, for writing on the GUI thread only (login, settings and defaults loads,
/// company save, tests).
SessionState& EditSession();

/// A copy of the live state, taken on the GUI thread, to hand to a worker.
SessionState SessionSnapshot();

/// Sets one value of the state on the GUI thread; an unchanged value is left alone, so a text
/// that a reload stores again keeps its buffer.
template <typename T> void AssignIfChanged(T& field, const T& value) {
    if (!(field == value))
        field = value;
}

/// Puts the state back as the program entry leaves it: no operator, settings at their defaults.
void ResetSession();

} // namespace arap
