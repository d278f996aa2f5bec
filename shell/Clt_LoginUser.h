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
/// again. Each login attempt runs on a worker behind the wait box; a refusal keeps the window
/// open with what was typed. The window cannot be closed while one of its workers runs.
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

    QLabel* LB_Ver = nullptr;
    QLabel* LB_UseDoc = nullptr;
    PopupEdit* Box_LoginUser = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* LB_CreateShortCut = nullptr;
    QLabel* LB_CopyRight_S = nullptr;
    QLabel* LB_OfficialURL = nullptr;
    /// The hidden panel that drops down under the operator box; it carries Frm_AA_TwoQuery1.
    QWidget* PL_TwoQuery = nullptr;
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1 = nullptr;

    /// The login command: refuses an empty operator box, else starts the login worker.
    void BitBtn1Click();
    /// The exit command: asks, and on Yes closes the window without a login.
    void BitBtn2Click();
    void LB_CreateShortCutClick();
    void LB_UseDocClick();
    /// Before the operator list drops down: sets it up for the staff who may log in.
    void Box_LoginUserPropertiesInitPopup();
    /// Shows or removes the wait box; removing with focus code 2 places the focus on the login
    /// button when a login was remembered, else in the operator box.
    void ShowLoginWaitOverlay(bool show, const QString& text, int focusCode);
    /// Takes the remembered login of a loaded xt_userloginpwd table into the window.
    void FillRememberedLogin(const MemTable& table);
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void FormShow();
    void PrepareLoginWorker();

    QList<QWidget*> dragHandles_;
    bool shown_ = false;
};

} // namespace arap
