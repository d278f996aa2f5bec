#pragma once
#include "app/ui/WorkerDialog.h"
#include "platform/popup/PopupEdit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace arap {

class MemTable;
class TFrm_AA_TwoQuery;

/// The login window "系统登录": a borderless dialog in which an operator picks a name, types
/// the password and logs in. The opener constructs it, sets LoginMode (1 start-up, 2 change of
/// operator, 3 leave-lock), runs it with exec() and reads LoginOk afterwards: true only when an
/// operator logged in and the session state describes that operator.
///
/// In modes 1 and 2 a worker first runs behind the wait box (the upgrade scripts in mode 1
/// only, then the remembered login); in mode 3 the current operator must type the password
/// again, which only that operator's own staff row (by key) accepts. Each login attempt runs on a
/// worker behind the wait box; a refusal keeps the window open with what was typed. The window
/// cannot be closed while one of its workers runs.
class TFrm_Clt_LoginUser : public WorkerDialog {
public:
    /// While LoginWindowFirstShow holds (the start-up window) the window stands alone, centred
    /// on the screen; later ones are owned by and centred on `owner` (the main window).
    explicit TFrm_Clt_LoginUser(QWidget* owner);
    ~TFrm_Clt_LoginUser() override;

    int LoginMode = 1;
    QString RememberedName;
    QString RememberedPassword;
    /// Set when the operator answered Yes to leaving in leave-lock mode: the opener then runs
    /// the program's exit sequence.
    bool ExitChosen = false;

    /// The login command: refuses an empty operator box, else starts the login worker.
    void BitBtn1Click();
    /// The exit command: asks, and on Yes closes the window without a login.
    void BitBtn2Click();
    void LB_CreateShortCutClick();
    void LB_UseDocClick();
    /// Before the operator list drops down: sets it up for the staff who may log in.
    void Box_LoginUserPropertiesInitPopup();
    /// Takes the remembered login of a loaded xt_userloginpwd table into the window.
    void FillRememberedLogin(const MemTable& table);
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The version line over the picture; objectName "LB_Ver"
    QLabel* versionLine = nullptr;
    /// "使用说明", shown when the manual is there; objectName "LB_UseDoc"
    QLabel* manualLink = nullptr;
    /// The operator's name, picked from the list; objectName "Box_LoginUser"
    PopupEdit* operatorBox = nullptr;
    /// The typed password; objectName "MaskEdit1"
    QLineEdit* password = nullptr;
    /// "登录(&O)"; objectName "BitBtn1"
    QPushButton* loginButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn2"
    QPushButton* exitButton = nullptr;
    /// "记住密码"; objectName "CheckBox1"
    QCheckBox* rememberPassword = nullptr;
    /// "创建快捷方式", start-up mode only; objectName "LB_CreateShortCut"
    QLabel* shortcutLink = nullptr;
    /// The copyright line; objectName "LB_CopyRight_S"
    QLabel* copyrightLink = nullptr;
    /// The maker's web address; objectName "LB_OfficialURL"
    QLabel* webSiteLink = nullptr;
    /// The hidden panel that drops down under the operator box; objectName "PL_TwoQuery"
    QWidget* operatorListPanel = nullptr;
    /// The operator pick list on that panel; objectName "Frm_AA_TwoQuery1"
    TFrm_AA_TwoQuery* operatorList = nullptr;

    void buildLayout();
    void FormShow();
    /// The show-time work: the upgrade scripts (start-up mode only), then the remembered login.
    void PrepareLoginWorker();
    void StartRememberedLoginLoad();
    /// After the show-time work: the focus on the login button when a login was remembered,
    /// else in the operator box.
    void FocusAfterLoad();

    QList<QWidget*> dragHandles_;
    bool shown_ = false;
};

} // namespace arap
