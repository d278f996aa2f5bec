#pragma once
#include "import/ImportKindProfile.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

/// The pages of the import wizard, in the order the operator walks them.
enum class ImportPage { Choice, Mapping, Result };

/// An entry of the wizard's list of import kinds.
struct ImportKindItem {
    QString text;
    int kind = -1;
};

/// The sheets of a workbook read for the wizard, or the reason it could not be read.
struct WorkbookSheets {
    QString path;
    QStringList names;
    QString failure; ///< WorkbookError's reason; empty when read
};

/// A sheet read for the wizard's mapping, or the reason it could not be read.
struct ImportSheet {
    QString path;
    MemTable table;
    QString failure; ///< WorkbookError's reason; empty when read
};

/// One mapping row: the system field's caption and the sheet column chosen for it.
struct MappingRow {
    QString caption;
    QString column;
};

/// What a step asks the window to do besides showing its message: where the focus goes.
enum class ImportFocus { None, Path, Sheet };

/// The outcome of a wizard step: a message for the operator (empty when the step passed) and
/// the control that takes the focus.
struct ImportStep {
    QString message;
    ImportFocus focus = ImportFocus::None;
    bool passed() const { return message.isEmpty(); }
};

/// Where a saved result list went: the file (empty when the list held no line) or, when it
/// could not be written, the reason.
struct ResultFile {
    QString path;
    QString failure;
};

/// Saves the lines of a result list as `fileName` in `folder` ("InSuccessInfo.txt",
/// "InErrorInfo.txt"), replacing an earlier file: UTF-8 with a byte-order mark like the
/// program's other text exports, each line ending in CR CR LF as the lists have always been
/// saved. An empty list writes nothing.
ResultFile SaveResultLines(const QStringList& lines, const QString& folder,
                           const QString& fileName);

/// The headless import wizard: its kinds and caption per window kind, its pages and buttons,
/// the workbook and sheet choice, and the column mapping with its proposals and required check.
class AA_InputData1Model {
public:
    /// Fills the kinds for a window kind (0 products, 1 partners, 2 receivable bills, 3 payable
    /// bills) and selects the first of them.
    explicit AA_InputData1Model(int windowKind);

    /// The window caption for the window kind ("导入数据" for an unknown one).
    QString caption() const { return caption_; }
    /// The rights module of the window kind's ribbon command ("导入产品" …; empty for an
    /// unknown kind): its 新增 right lets the import run.
    QString rightsModule() const { return rightsModule_; }
    const QVector<ImportKindItem>& kinds() const { return kinds_; }
    /// Makes the kind of the list's entry `index` the import kind; the page stays.
    void Box_InputFlagPropertiesChange(int index);
    /// The import kind in force (the window kind while the list is empty).
    int InputFlag() const { return inputFlag_; }

    ImportPage page() const { return page_; }
    bool backEnabled() const { return page_ != ImportPage::Choice; }
    bool nextEnabled() const { return page_ != ImportPage::Result; }

    /// Opens the chosen workbook and lists its sheets, the first one chosen. The path stays
    /// even when the workbook cannot be read; the sheets of the previous workbook stay then.
    /// choosePath, ReadWorkbookSheets and takeWorkbookSheets in one.
    ImportStep SpeedButton1Click(const QString& path);
    /// Takes `path` as the chosen workbook when the file is there; refuses it otherwise.
    ImportStep choosePath(const QString& path);
    /// Reads the sheet names of the workbook at `path`; any thread (a workbook can be large).
    static WorkbookSheets ReadWorkbookSheets(const QString& path);
    /// Takes the sheets ReadWorkbookSheets read of the chosen workbook, the first one chosen;
    /// a refusal names the file and keeps the sheets of the previous workbook.
    ImportStep takeWorkbookSheets(const WorkbookSheets& read);
    QString workbookPath() const { return path_; }
    const QStringList& sheetNames() const { return sheetNames_; }
    QString sheet() const { return sheet_; }
    void setSheet(const QString& name) { sheet_ = name; }

    /// "下一步(&N)": on the choice page reads the sheet and builds the mapping rows with their
    /// proposals; on the mapping page checks the required rows and shows the result page.
    /// On the choice page it is checkChoice, ReadImportSheet and takeImportSheet in one.
    ImportStep BitBtn2Click();
    /// The choice page's checks before its sheet is read (a file and a sheet chosen, the file
    /// still there).
    ImportStep checkChoice() const;
    /// Reads the sheet `sheet` of the workbook at `path` for the mapping; any thread. A
    /// refusal is logged with the file and the sheet.
    static ImportSheet ReadImportSheet(const QString& path, const QString& sheet);
    /// Takes the sheet ReadImportSheet read and builds the mapping rows with their proposals;
    /// a refusal (naming the file) leaves the page and the mapping of the previous pass.
    ImportStep takeImportSheet(ImportSheet&& read);
    /// "上一步(&P)": back one page; nothing on the choice page.
    void BitBtn1Click();

    const QVector<MappingRow>& mapping() const { return mapping_; }
    /// Chooses a column for a mapping row (empty clears it).
    void setMappingColumn(int row, const QString& column);
    /// The pick list of every mapping row: the empty entry, then the sheet's columns.
    QStringList pickList() const;
    /// The sheet read by the last pass over the choice page.
    const MemTable& sheetTable() const { return sheetTable_; }

    /// The template workbook of the import kind under `programFolder`; empty when the kind has
    /// none or its file is missing ("导入模板不存在！").
    QString templatePath(const QString& programFolder) const;

private:
    ImportStep nextFromChoice();
    ImportStep nextFromMapping();

    QString caption_;
    QString rightsModule_;
    QVector<ImportKindItem> kinds_;
    int inputFlag_ = -1;
    ImportPage page_ = ImportPage::Choice;
    QString path_;
    QStringList sheetNames_;
    QString sheet_;
    QVector<MappingRow> mapping_;
    MemTable sheetTable_;
};

} // namespace arap
