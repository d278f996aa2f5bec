#pragma once
#include "app/ui/WorkerDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace arap {

/// The window "我的设置": the operator's leave-lock minutes, the two print switches and the
/// file-manager folder action. It shows the operator state's values and saves them on a worker;
/// a successful save sets the state and closes the window.
class TFrm_Clt_MyCfg : public WorkerDialog {
public:
    explicit TFrm_Clt_MyCfg(QWidget* owner);

    /// Starts the save: the minutes rule first, then the save on a worker. Ignored while a save
    /// runs.
    void StartSave();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// Leave-lock minutes; objectName "Edit1"
    QLineEdit* idleMinutes = nullptr;
    /// "打印单据前先预览"; objectName "CheckBox1"
    QCheckBox* printPreview = nullptr;
    /// "保存单据后直接打印预览"; objectName "CheckBox2"
    QCheckBox* printAfterSave = nullptr;
    /// "将软件加入右键菜单"; objectName "CB_RightMemu"
    QCheckBox* rightMenu = nullptr;
    /// "保存(&S)"; objectName "BitBtn1"
    QPushButton* saveButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn2"
    QPushButton* exitButton = nullptr;

    /// Fills the boxes from the operator state and config.ini.
    void FormShow();
    /// Corrects the minutes text as the focus leaves the box.
    void Edit1Exit();
    /// Puts the focus into the minutes box with the caret at its end.
    void FocusMinutes();
};

} // namespace arap
