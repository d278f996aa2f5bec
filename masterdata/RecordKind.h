#pragma once
#include "data/SaveRequest.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>

namespace arap::db {
class Connection;
}

// What one kind of master-data record window is, as data: the record window framework builds
// its fields, loads, checks and saves from it, so a further kind adds a RecordKind and no code.

namespace arap {

struct SessionState;
struct QueryView;

/// How a field holds its value and how the save compares and writes it.
enum class RecordValueKind {
    Text,     ///< one-line text
    Memo,     ///< several lines of text
    Days,     ///< whole number edited without decimals (days)
    Ratio,    ///< number with the ratio decimals (`point_ratio`)
    Price,    ///< number with the price decimals (`point_price`, SetPriceEditFormat)
    Flag,     ///< check box, stored 1 or 0
    Category, ///< chosen from the category tree: key in the column, name beside it
    Pick,     ///< chosen from a pick list: the name is the stored text
    Date,     ///< date that may be empty: "yyyy-mm-dd" or the empty text, stored NULL when empty
    Choice,   ///< text typed or chosen from the field's `choices`
};

/// Where a field stands: its grid (1 the header, 2 the page), row, first column and span.
struct RecordCell {
    int panel = 2;
    int row = 0;
    int column = 1;
    int span = 1;
};

/// Where a pick field's pick list reads its rows.
struct RecordPickSource {
    QString table;
    QString keyField;
    QString fieldList = QStringLiteral("*");
    QString filter;
    /// The two-column list (code, name, mnemonic) instead of the one-column one.
    bool twoColumns = false;
};

/// One field of a record window.
struct RecordField {
    QString column;
    /// The control's name, its objectName ("Edit1").
    QString objectName;
    /// The label's design caption, ending with "："; empty for check boxes.
    QString label;
    RecordValueKind kind = RecordValueKind::Text;
    int maxLength = 0;
    RecordCell cell;
    /// objectName of the control Enter moves to (`SaveButtonsEnterTarget`: the first usable of
    /// the three buttons); empty: Enter is the control's own.
    QString enterTarget;
    QString hint;
    /// Grey text of an empty edit.
    QString placeholder;
    /// Caption of a check box, and whether it stands on the box's left (else on its right).
    QString checkText;
    bool captionLeft = false;
    /// Value of the field in a new record; invalid: empty.
    QVariant newValue;
    /// Category fields: the view column that holds the chosen category's name.
    QString nameColumn;
    /// Category fields: "no category" is stored as 0 (and written on insert) rather than NULL.
    bool noneIsZero = false;
    /// Memo fields: web addresses in the text show as links.
    bool showsLinks = false;
    /// Memo fields: the vertical scroll bar stands beside the text also while the text fits.
    bool verticalScrollBar = false;
    /// Pick fields: the list they pick from.
    RecordPickSource pick;
    /// Choice fields: the items of the list.
    QStringList choices;
};

/// One kind of master-data record window.
struct RecordKind {
    /// Registered name and window caption ("往来单位资料").
    QString caption;
    /// Client size.
    QSize size;
    /// The page's tab caption; empty: the fields stand without a tab.
    QString pageCaption;
    /// Each label stands above its box, in the box's columns, rather than beside it.
    bool labelsAbove = false;
    QVector<RecordField> fields;
    /// The table written and its key.
    QString table;
    QString keyColumn;
    /// The view the record is read through (FROM text and field list), a start-up constant.
    const QueryView* view = nullptr;
    /// Grid layout whose captions rename the labels.
    QString captionGrid;
    /// Hint of the side column that holds the pop-up panels and the buttons; empty: none.
    QString sideHint;
    /// Code column and its numbering rule; an empty column: the kind has no code.
    QString codeColumn;
    int codeRule = 0;
    /// The name column (required), and the column that gets its mnemonic code.
    QString nameColumn;
    QString nameCodeColumn;
    /// Columns whose values together identify a record, and the refusal texts of a duplicate.
    /// An edit is tested only when it changes one of them, so a record may keep an identity
    /// that another record holds as well (stored by an import, an outside tool, an older
    /// folder).
    QStringList duplicateColumns;
    QString duplicateInsertText;
    QString duplicateUpdateText;
    /// The required texts (the name, the code of an edit) count as empty when they hold only
    /// blanks; otherwise only the empty text is refused, and a name of blanks is stored as typed.
    bool blankIsEmpty = false;
    /// Error-log codes of a failed save of a new record and of an edited one.
    QString insertFailureCode = QStringLiteral("A_10001");
    QString updateFailureCode = QStringLiteral("A_10002");
    /// Columns every record of the kind holds with one value (its list in a shared table):
    /// written into a new record and part of its duplicate test; never shown or changed.
    QVector<ColumnValue> fixedValues;
    /// Rights of 保存新增 (adding) and 保存退出 (editing).
    QString addRight;
    QString editRight;
    /// The module the rights refusal names ("往来单位目录").
    QString rightsModule;
    SaveBillKind billKind = SaveBillKind::Company;
    /// At least one of these flags must be ticked, else `oneOfFlagsText` is shown.
    QStringList oneOfFlags;
    QString oneOfFlagsText;
    /// The category table the tree is built from, and its order.
    QString categoryTable;
    /// Presets that only the window's first new record takes (the typed search text as name).
    QStringList firstRecordOnlyPresets;
    /// Whether the table keeps the start date and the last change (startdate, updatetime,
    /// updateop); a table without those columns gets none of them written.
    bool stamped = true;
    /// Where the last change of a stored record is told, and in which colour; an invalid colour
    /// leaves the window's own.
    RecordCell updateLogCell{2, 13, 4, 2};
    QColor updateLogColor;
    /// A new record writes its empty texts as empty texts; otherwise it leaves them out, to the
    /// table's defaults (NULL).
    bool emptyTextsStored = false;
    /// Values a new record takes from the operator and the settings.
    std::function<QVariantMap(const SessionState&)> sessionPresets;
    /// Letters a to z of the name in upper case, when the operator leaves it, while this says
    /// so; empty: the name keeps its letter case.
    std::function<bool(const SessionState&)> upperCaseName;
    /// A rule over the whole table that a save must keep, tested inside the save's transaction
    /// after the rows are written: a non-empty answer refuses the save. Empty: none.
    std::function<QString(db::Connection&)> saveCheck;

    /// The field of a column, or null.
    const RecordField* fieldOfColumn(const QString& column) const;
    /// The field of a control name, or null.
    const RecordField* fieldNamed(const QString& objectName) const;
};

/// The Enter target of a record's last field: the first of the window's save and cancel buttons
/// the operator may use.
inline constexpr const char* SaveButtonsEnterTarget = "BitBtn";

/// A field of `kind` with its column, control name, label (empty for check boxes), length
/// limit (0 none), place and the control Enter moves to.
RecordField MakeRecordField(const char* column, const char* objectName, const char* label,
                            int maxLength, RecordCell cell, const char* enterTarget,
                            RecordValueKind kind = RecordValueKind::Text);
/// `field` as a record's remark (a memo): the web addresses in its text shown as links, and its
/// vertical scroll bar kept beside the text.
RecordField AsRemark(RecordField field);

/// A record of a "tablecode"-coded, named table on one page "基本信息": code numbered by
/// `codeRule` and unique (refused with `duplicateInsertText`, or "保存失败！编号重复！" on an
/// edit that changes it), mnemonic code "namecode" from "name", a name or code of blanks taken
/// for empty, the preset name for the first new record only.
void UseCodedNamedRecord(RecordKind& kind, int codeRule, const QString& duplicateInsertText);

} // namespace arap
