#pragma once
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace arap {

/// How the print style editor opens.
struct PrintStyleEditRequest {
    /// 0: a new style (新增样式, 导入样式); 1: the style of `listRow` (修改抬头).
    int EditFlag = 0;
    /// The kind of the list the editor was opened from, 0 to 3.
    int StyleKind = 0;
    /// 导入样式: the chosen template, whose name without its last extension is the proposed
    /// style name; empty: the kind's factory sample.
    QString ImportFile;
    /// The list's rows: a saved style is appended, an edited one rewritten in row `listRow`.
    MemTable* listRows = nullptr;
    int listRow = -1;
};

/// "打印资料": one print style's name, custom header, description and default flag. What it
/// shows is read on a worker; 保存(&S) stores the style on a worker through SavePrintStyleRow,
/// writes the stored row into the opener's list (no reload) and closes. A refused or failed save
/// keeps the window open with what was entered; 退出(&C) and Esc close without saving.
class TFrm_PR_PrintCfgEdit1 : public WorkerDialog {
public:
    TFrm_PR_PrintCfgEdit1(const PrintStyleEditRequest& request, QWidget* owner = nullptr);

    /// 保存(&S): the stored right of adding or editing a style first (HasStoredRight), then the
    /// template of a new style, then the save, refused when another editor saved the style since
    /// this one read it.
    void BitBtn2Click();
    /// The style's row as read, and after a save as stored.
    const MemTable& styleRow() const { return FDM_Edit1; }
    /// The template file name a new style gets.
    QString newPrintFile() const { return NewPrintFile; }

protected:
    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// Fills the controls from the loaded row (edit) or the next number of the kind (new).
    void FillEditorFields(int mode, int highestCurNo);
    /// Focuses the style name with the caret at its end.
    void FocusStyleName();
    /// Starts the save once the template and the name pass.
    void CheckAndStartSave();
    /// Writes the stored row into the opener's list.
    void PutRowIntoList();

    PrintStyleEditRequest request_;
    QString ImportFile;
    QString NewPrintFile;
    QString TemplateFile;
    int EditFlag = 0;
    qint64 PrintCfgId = 0;
    int CurNo = 0;
    int StyleKind = 0;
    MemTable FDM_Edit1;
    bool started_ = false;

    /// 样式类型; objectName "ComboBox1"
    QComboBox* styleKindBox = nullptr;
    /// 样式名称, 自定义抬头, 说明, 打印文件名称; objectNames "Edit1", "Edit2", "Edit4", "Edit3"
    QLineEdit* styleName = nullptr;
    QLineEdit* customHeader = nullptr;
    QLineEdit* description = nullptr;
    QLineEdit* printFile = nullptr;
    /// 默认样式; objectName "CheckBox1"
    QCheckBox* defaultStyle = nullptr;
    /// objectNames "BitBtn2" (保存), "BitBtn3" (退出)
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace arap
