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

    QLineEdit* ComboBox1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QLineEdit* MaskEdit3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    /// The save command: the new password twice alike and at most 50 characters, then the
    /// worker.
    void BitBtn1Click();
    /// The reset command: asks, then the worker with the reset mode.
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartSaveWorker();
};

} // namespace arap
