#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

/// One row of an import kind's mapping: the field's caption (a leading "*" marks it required)
/// and, for products and partners, the table column it fills.
struct ImportField {
    QString caption;
    QString column;
    bool required() const { return caption.startsWith(QLatin1Char('*')); }
};

/// How the rows of a bill kind's sheet carry its lines.
enum class ImportLayout { None, LinePerRow, ProductColumns, NoLines };

/// What one import kind is, as data: its name, the mapping catalogue, where its records go and
/// which template workbook shows its columns.
struct ImportKindProfile {
    int kind = -1;
    QString name;                ///< "产品资料" …
    QVector<ImportField> fields; ///< the mapping catalogue in row order
    QString table;               ///< "aa_goods", "aa_company" or "ss_sale"
    int side = 0;                ///< bills: 1 receivable, 2 payable; 0 otherwise
    ImportLayout layout = ImportLayout::None;
    QString templateFile;   ///< file name under the program folder's "Template"
    QString keyColumn;      ///< "goodsid", "companyid" or "saleid"
    QString categoryTable;  ///< products and partners: "aa_goodstype" or "aa_companytype"
    QString categoryColumn; ///< its key, also the record's category column
    int numberingRule = 0;  ///< `billconfigid` that makes a missing code
    QString checkCaption;   ///< names the code in the duplicate refusal ("产品编号")
    QString resultWords; ///< "行(%1)" or "第(%1)笔应收单！": how a result line names its number

    QStringList captions() const;
    bool isBill() const { return side != 0; }
    bool hasLines() const {
        return layout == ImportLayout::LinePerRow || layout == ImportLayout::ProductColumns;
    }
    /// A line of the result lists: "导入成功！" or "导入失败！", the number in the kind's words,
    /// and for a failure its reason.
    QString resultLine(bool failed, int number, const QString& reason) const;
};

/// The profile of an import kind 0 to 7; an empty profile (kind -1, no fields) otherwise.
const ImportKindProfile& ImportKindProfileOf(int kind);

/// The column proposed for a mapping caption: the first column (sheet order) that equals the
/// caption, carries it without its "*", or holds it inside (), （）, [] or 【】. Empty when none.
QString ProposeColumn(const QString& caption, const QStringList& columns);

} // namespace arap
