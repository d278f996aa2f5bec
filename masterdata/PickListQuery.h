#pragma once
#include "data/PagedSelect.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The headless part of the two pick-list frames: the list query with its search and paging,
// the columns each table shows, and what the add-new command of each table opens.
namespace arap {

/// The search condition of a pick list for a typed text. The empty text gives " 1=1". Otherwise
/// a row matches when one of the table's search columns contains the text: products by code,
/// name, mnemonic code, model, unit, bar code and remark; partners by name, mnemonic code, code,
/// bank, account number and tax number; staff by name, mnemonic code, number, phone, address and
/// remark; any other table by name and mnemonic code. The condition is `searchCondition`'s.
SqlCondition PickSearchCondition(const QString& table, const QString& text);

/// One column of a pick list.
struct PickColumn {
    enum class Kind { Text, Check, Price };
    QString field;
    QString caption;
    int width = 100;
    Kind kind = Kind::Text;
};

/// The base filter of the login window's operator list; such a list shows the administrator
/// flag and offers no add-new command (nor does the plain operator list, "loginflag=1").
inline const QString OperatorListFilter = QStringLiteral("loginflag=1 and 9=9");

/// The columns of the two-column pick list for a table: products, partners, staff (with the
/// administrator flag in the operator list), or name and mnemonic code for any other table.
/// A product list shows the purchase price on the payable side (`billSide` non-zero), else the
/// sale price.
QVector<PickColumn> TwoPickColumns(const QString& table, int billSide, const QString& baseFilter);

/// The record window that an add-new command opens, the right it needs and its refusal text.
struct AddNewPlan {
    enum class Window { None, Staff, Company, Goods, Department, Dictionary };
    Window window = Window::None;
    QString rightCode;
    QString refusalText;
};

/// The add-new plan of the two-column pick list: staff, partners (also when the table is the
/// partner view's FROM text) and products; any other table has none.
AddNewPlan TwoQueryAddNewPlan(const QString& setupTableName, const QString& tableName);
/// The add-new plan of the one-column pick list: the department record for "aa_department",
/// the dictionary entry editor for every other table.
AddNewPlan OneQueryAddNewPlan(const QString& setupTableName);

/// What the dictionary entry editor is told about a dictionary table.
struct DictionaryKind {
    QString keyField; ///< the key column ("unitid" …); the passed key column for other tables
    QString caption;  ///< "单位" …; empty for tables without a descriptor
    QString kindName; ///< "计量单位" …
    bool known = false;
};
DictionaryKind DictionaryKindOf(const QString& table, const QString& keyField);

/// Paging of a pick list: what the next load fetches, what the last one found, and the states
/// of the five paging buttons and of the page label.
struct PickPaging {
    enum Command { FirstOrSearch = 0, Prior = 1, Next = 2, Last = 3, All = 4 };
    int FetchMode = 1; ///< 1 one page, 0 every row
    int PageNo = 1;
    int PageSize = 30; ///< rows a page: the setting, copied on the GUI thread before a load
    int PageCommand = FirstOrSearch;
    int TotalRows = 0;
    int PageCount = 0;
    bool firstEnabled = false, priorEnabled = false, nextEnabled = false, lastEnabled = false,
         allEnabled = false;

    /// The paging commands: set FetchMode, PageNo and PageCommand for the next load.
    void first();
    void prior();
    void next();
    void last();
    void all();
    /// After a load: sets the buttons by the page reached and the command, keeps PageNo within
    /// 1..PageCount (buttons that no rule concerns keep their state).
    void applyPageState();
    /// "第p/n[t]页", or "第0/0[0]页" when the list found nothing.
    QString label() const;
    bool labelEnabled() const { return TotalRows != 0 && PageCount != 0; }
};

/// The status panels' texts of a paged list: "总记录：", "总页数：", "当前页：" and their numbers.
QStringList PagingStatusTexts(const PickPaging& paging);

/// The list query of a pick list: table, key, select list, base filter and search.
struct PickListQuery {
    QString TableName;
    QString KeyFieldName;
    QString FieldList;
    QString BaseFilter;
    SqlCondition Search{QStringLiteral(" 1=1"), {}};

    /// Configures the list for a table and empties the search.
    void setup(const QString& table, const QString& keyField, const QString& fields,
               const QString& baseFilter);

    /// The search, then " and a.useflag=0" (never a record in disuse), then the base filter.
    SqlCondition listCondition() const;
    /// The FROM text: the table with the alias "a".
    QString source() const { return TableName + QStringLiteral(" a"); }
    QString order() const { return KeyFieldName + QStringLiteral(" asc"); }
    /// The statements a load with this fetch mode runs.
    PagedStatements statements(int fetchMode) const;
    /// Loads the page `paging` asks for into `target` and records the totals in `paging`.
    void load(MemTable& target, PickPaging& paging) const;
};

} // namespace arap
