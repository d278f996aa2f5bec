#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace arap {
namespace db {
class Connection;
}

/// The number's decimal digits written over the end of `mask`: the first (mask length − digit
/// count) characters of the mask, then the digits; the digits alone when they are at least as
/// long as the mask. PadCodeNumber("0000", 42) is "0042", PadCodeNumber("000", 12345) "12345".
QString PadCodeNumber(const QString& mask, qint64 number);

/// The date parts of a code made on `date` by the numbering method `codeType`, in order: "年"
/// the year; "年月" year, month; "月年" month, year; "年月日" year, month, day; "月日年" month,
/// day, year; none for "自定义" and any other text (compared exactly). The year has two digits
/// when `twoYear` is set, else four; month and day have two.
QStringList CodeDateParts(const QString& codeType, const QDate& date, bool twoYear);

/// Makes the next code of numbering rule `ruleId` (the `billconfigid` of `xt_billconfig`): the
/// bill number of a bill table, or the `tablecode` of a master-record table ("aa_…").
///
/// The code is the prefix (optional department mark of `operatorDept`, the logged-in operator's
/// department, and the date joint, the rule's mark and separator, the date part of today's date
/// by `codetype`, with a two-digit year when `twoYear`, the `twoyear` setting, is set) followed
/// by the serial: one more than the highest serial stored in the
/// rule's table (rules 4, 6, 8 count only rows of `billtype` 0, rules 5, 7, 9 only rows of
/// `billtype` 1), zero-filled to the width of `startno` (at most 15 characters) or written in
/// full when longer. With `notype` set only codes that begin with today's prefix (in any letter
/// case, as codes are compared) count, so the serial starts again at 1 with each new prefix;
/// with it clear the serial runs on over the table.
///
/// Serials are compared as numbers, so a serial that has outgrown the width still advances, and
/// a stored code whose tail does not end in a digit is passed over. The routine reserves
/// nothing: it runs on the caller's connection, and a code is taken once the caller stores it
/// inside the same `BEGIN IMMEDIATE` transaction; stored that way, no code is issued twice.
///
/// Throws std::runtime_error when the rule does not exist or names a table without the code
/// column, and db::DbError on a database failure; it never returns an empty code.
/// Reads no shared state: the caller passes the setting and the department from its snapshot.
QString MakeBillCode(db::Connection& connection, int ruleId, bool twoYear,
                     const QString& operatorDept);

/// The codes numbering rule `ruleId` makes today that a column showing the codes of every
/// operator is to be wide enough for: the next code (MakeBillCode, for `operatorDept`), and where
/// the rule marks departments the same code under the marks of the departments in use that are
/// drawn widest by SQLite's estimate (DrawnWidthEstimate, WidestCodeCandidates), for the grid to
/// measure in its font. Throws as MakeBillCode does.
QStringList WidestBillCodes(db::Connection& connection, int ruleId, bool twoYear,
                            const QString& operatorDept);

} // namespace arap
