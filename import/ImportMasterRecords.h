#pragma once
#include "data/SaveValues.h"
#include "import/ImportRun.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace arap {

struct ImportKindProfile;
struct SaveRecordOptions;
namespace db {
class Connection;
}

/// What a run keeps from its start to its end: the run, its kind and one connection for the
/// lookups of products, partners and categories (each save opens its own).
class ImportContext {
public:
    explicit ImportContext(const ImportRun& run);
    ~ImportContext();
    ImportContext(const ImportContext&) = delete;
    ImportContext& operator=(const ImportContext&) = delete;

    const ImportRun& run;
    const ImportKindProfile& profile;
    db::Connection& lookups() { return *connection_; }
    /// The save options of the run's operator and settings.
    SaveRecordOptions saveOptions() const;

private:
    std::unique_ptr<db::Connection> connection_;
};

/// The answer of InsertImportedRecord: empty `msg` with the new record's key and code, or the
/// refusal or failure text with key 0.
struct InsertedRecord {
    QString msg;
    int key = 0;
    QString code;
};

/// Inserts a product (`recordKind` 0) or trading partner (1) with `values` (without code and
/// key) and `code`, in one transaction: refused with "产品编号重复！" or "单位编号重复！" when
/// a stored record has the code (letter case ignored); an empty code takes the next code of the
/// kind's numbering rule. A failure is logged and answered with "保存失败！".
InsertedRecord InsertImportedRecord(ImportContext& context, int recordKind,
                                    QVector<ColumnValue> values, const QString& code);

/// One product or partner row of the sheet (kinds 0 and 1) made into a record: the result text,
/// empty when it was saved. A 类别 cell that names no category refuses the row ("类别“…”不存在！")
/// before a code is taken; a number cell that holds a text but no number stores 0, and a blank
/// one leaves the column to the table's default, as an unmapped column is.
QString ImportMasterRow(ImportContext& context, int row);

/// One product line of an imported bill, as the sheet gives it.
struct GoodsLine {
    QString code;
    QString name;
    QString model;
    QString unit;
    double qty = 1;
    double lossrate = 0;
    double abqty = 0;
    double price = 0;
    double disc = 1;
    QString remark;
    QStringList userdef = QStringList(6);
};

/// Calculates `line` and finds its product by code or name (an empty text matches nothing; the
/// smallest key wins) or creates it, then appends the line to `lines`. Returns the refusal of a
/// line whose calculated numbers are not showable (IsShowableNumber; no product is made) or the
/// creation's refusal or failure text, in which case no line is appended.
QString FindOrCreateGoods(ImportContext& context, MemTable& lines, const GoodsLine& line);

/// The partner a bill is imported for.
struct ImportedPartner {
    /// The creation's refusal or failure text when `key` is 0.
    QString msg;
    int key = 0;
    /// Its name as stored, which the bill stores as a typed bill does.
    QString name;
    /// A partner found without the flag of the import's side (customer for receivable kinds,
    /// supplier for payable ones): the bill's save gives it (GiveSideFlagToPartner).
    bool lacksSideFlag = false;
};

/// The partner in use named `name`, or one created for the bill with the flag of the import's
/// side; key 0 with the creation's text when it cannot be created. Of several with the name,
/// one flagged for the import's side, else one flagged for neither side, else one of the other
/// side, the lowest key within each. A `flag` other than 0
/// answers key 0 at once.
ImportedPartner FindOrCreateCompany(ImportContext& context, int flag, const QString& name);

/// On the save's connection: gives partner `key` the flag of the import's side (`receivable`:
/// the customer flag, else the supplier flag) when it lacks it, and changes nothing else of it.
void GiveSideFlagToPartner(db::Connection& connection, qint64 key, bool receivable);

} // namespace arap
