#pragma once
#include <QString>
#include <functional>

namespace arap::db {
class Connection;
}

namespace arap {

struct SessionState;

/// What differs between the callers of the record save engine beyond the request itself. The
/// engine runs on a worker and reads no shared state: the operator and the settings it needs
/// come here, filled on the GUI thread from a snapshot of the session state (ForSession).
struct SaveRecordOptions {
    /// The operator accepted the receivable or payable bill window's offer to set the bill
    /// against the partner's open prepaid receipts (payments).
    bool offsetCharges = false;
    /// The operator accepted the offer to set it against the partner's invoices issued
    /// (received) in advance.
    bool offsetInvoices = false;
    /// Refusal text of a master record whose duplicate condition matches another row; empty
    /// takes the record kind's own ("产品编号重复！" for 200, "员工编号重复！" for 201).
    QString duplicateText;
    /// Refusal text of an updated master record whose duplicate condition matches another
    /// row; empty takes `duplicateText`.
    QString duplicateUpdateText;
    /// Refusal text of an updated bill whose new code another row of its table holds (letter
    /// case ignored); empty lets the code through unchecked.
    QString takenBillCodeText;
    /// The operator the operation log names.
    QString OperatorName;
    /// The operator's department, whose mark may lead a generated code.
    QString OperatorDept;
    /// The `twoyear` setting: generated codes carry a two-digit year.
    bool twoyear = false;
    /// The `amtunit` setting, written before the digit places of automatic offset lines.
    QString AmountUnitText;
    /// A last test on the save's connection after every row is written and before the commit
    /// (a rule over the whole table that the new rows must keep): a non-empty answer refuses
    /// the save with that text and nothing is kept. Empty: no such test.
    std::function<QString(db::Connection&)> finalCheck;
    /// The caller's own writes that belong with the saved record (an imported bill gives its
    /// partner the flag of the bill's side), run on the save's connection after every row is
    /// written and before `finalCheck`: they are kept with the save or not at all. Empty: none.
    std::function<void(db::Connection&)> companionWrites;
    /// The names of a bill's header (business item, staff, department) are texts as typed, not
    /// picks from their lists: an import's, which are the sheet's. They are then not checked
    /// against the lists; a window's are (RefuseMissingCitations).
    bool namesAsTyped = false;
    /// The error-log code of a failed save; empty: the engine's own ("B_10013").
    QString failureLogCode;

    /// Options carrying the operator and settings of `session` (a snapshot), the rest default.
    static SaveRecordOptions ForSession(const SessionState& session);
};

/// The engine's answer. `msg` is empty after a committed save, else the refusal text or
/// "保存失败！". `m_pkid` is the key of the saved master row (the new key after an insert),
/// 0 after a refusal or failure and after a save that had nothing to write. `m_billcode` is the
/// code the save stored (typed or generated); after a refusal or failure the code as it stood when
/// the save stopped.
struct SaveResult {
    QString msg;
    int m_pkid = 0;
    QString m_billcode;

    bool saved() const { return msg.isEmpty(); }
    bool operator==(const SaveResult&) const = default;
};

} // namespace arap
