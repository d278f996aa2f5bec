#pragma once
#include "app/ui/WorkerDialog.h"
#include "data/SavePassword.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace arap {

/// The window "更改登录密码" in which the logged-in operator changes the own password or
/// resets it to empty. The save runs on a worker behind the wait box; a success closes the
/// window without a message, a refusal or failure is shown and keeps what was typed.
class TFrm_Clt_UserChangePWD : public WorkerDialog {
public:
    explicit TFrm_Clt_UserChangePWD(QWidget* owner);

    PasswordSaveMode SaveMode = PasswordSaveMode::Change;

    /// The save command: the new password twice alike and at most 50 characters, then the
    /// worker.
    void BitBtn1Click();
    /// The reset command: asks, then the worker with the reset mode.
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// The logged-in operator, read-only; objectName "ComboBox1"
    QLineEdit* operatorBox = nullptr;
    /// The current password; objectName "MaskEdit1"
    QLineEdit* oldPassword = nullptr;
    /// The new password; objectName "MaskEdit2"
    QLineEdit* newPassword = nullptr;
    /// The new password again; objectName "MaskEdit3"
    QLineEdit* repeatedPassword = nullptr;
    /// "重置密码为空"; objectName "SpeedButton1"
    QToolButton* resetButton = nullptr;
    /// "保存(&S)"; objectName "BitBtn1"
    QPushButton* saveButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn2"
    QPushButton* exitButton = nullptr;

    void StartSaveWorker();
};

} // namespace arap
