#pragma once
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"

#include <optional>

class QPushButton;
class QTreeWidget;

namespace arap {

class DataGrid;
enum class RightOperation;

/// "打印配置": the print styles of one bill kind at a time (the kind tree on the left), with
/// the commands that open a template in the designer or the preview, add and edit styles in
/// 打印资料, import, export and restore templates, and delete styles with their files. The list
/// loads on a worker behind the wait box; the window cannot close while a worker runs.
class TFrm_PR_PrintCfgList : public WorkerDialog {
    Q_OBJECT
public:
    explicit TFrm_PR_PrintCfgList(QWidget* owner = nullptr);
    ~TFrm_PR_PrintCfgList() override;

    /// The kind listed, 0 应收单 to 3 付款单: the position of the clicked tree node.
    int StyleKind = 0;
    /// The rows on show.
    MemTable& rows() { return FDM_Master1; }
    DataGrid* grid() const { return styleGrid; }

    /// Reloads the list of `StyleKind` on a worker.
    void LoadPrintStyleList();
    /// A kind node chosen (a click, or the keys): that kind's list, also for the node already
    /// selected.
    void TreeView1Click(int kind);
    /// 编辑样式: the style's template in the designer.
    void BitBtn1Click();
    /// 新增样式.
    void BitBtn2Click();
    /// 修改抬头, and a double click on a row.
    void BitBtn8Click();
    /// 预览样式: the template with the style's header and no bill.
    void BitBtn5Click();
    /// 导入样式: a template file as a new style.
    void ImportPrintStyle();
    /// 导出样式: a copy of the style's template.
    void BitBtn4Click();
    /// 恢复默认: the kind's factory sample over the style's template.
    void BitBtn9Click();
    /// 删除样式: the ticked styles with their templates, on a worker.
    void BitBtn7Click();

Q_SIGNALS:
    void listLoaded();
    /// A delete ended (after its failure list, if any).
    void stylesDeleted();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The template the operator imports ("*.fr3"); nothing when cancelled.
    virtual std::optional<QString> chooseImportFile();
    /// Where the export goes, proposing `proposedName`; nothing when cancelled.
    virtual std::optional<QString> chooseExportFile(const QString& proposedName);

private:
    /// Tests a right of 打印配置; shows its refusal when it is missing.
    bool passes(const QString& code, RightOperation operation);
    /// The current row when the list has rows.
    std::optional<int> currentStyleRow() const;
    /// Tests a right, then gives the current row when the list has rows.
    std::optional<int> rowForCommand(const QString& code, RightOperation operation);
    /// Opens the template of `row` through the bill print, in the designer or the preview, once
    /// its file is there; else shows why (`emptyText` for a row without a file name).
    void openTemplate(int row, bool design, const QString& emptyText);
    /// Opens the editor on the list (`row`: the edited style, -1 for a new one) and shows what
    /// it stored.
    void openEditor(int editFlag, int row, const QString& importFile);

    MemTable FDM_Master1;
    bool started_ = false;
    /// The four kinds; objectName "TreeView1"
    QTreeWidget* kindTree = nullptr;
    /// The styles; objectName "cxGrid1"
    DataGrid* styleGrid = nullptr;
    /// objectNames "BitBtn1" 编辑样式, "BitBtn2" 新增样式, "BitBtn8" 修改抬头, "BitBtn10" 导入样式,
    /// "BitBtn4" 导出样式, "BitBtn9" 恢复默认, "BitBtn7" 删除样式, "BitBtn5" 预览样式,
    /// "BitBtn3" 退出(&C)
    QPushButton* editTemplateButton = nullptr;
    QPushButton* addStyleButton = nullptr;
    QPushButton* editHeaderButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* restoreButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* exitButton = nullptr;
};

} // namespace arap
