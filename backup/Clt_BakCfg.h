#pragma once
#include "app/ui/WorkerDialog.h"
#include "backup/Clt_BakCfgModel.h"

#include <QMap>

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace arap {

class TransferCancel;

/// The window "备份配置": the backup, mail, FTP and cloud-disk settings of config.ini, saved
/// after the checks on a worker, each channel verified on a worker with the values shown.
class TFrm_Clt_BakCfg : public WorkerDialog {
public:
    explicit TFrm_Clt_BakCfg(QWidget* owner);

    /// 1 after a successful save; the opener then has the data module reread config.ini.
    int SettingsSaved = 0;

    /// The save command: the checks in their order, then the save worker.
    void BitBtn1Click();
    /// A verification command: the channel's checks, the question, then the worker behind the
    /// wait box, whose close button cancels a mail or FTP verification at once (the server may
    /// never answer).
    void VerifyClick(BakCfgChannel channel);
    /// 退出: closes the window; during a verification it cancels the verification and closes
    /// once it has ended.
    void ExitClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// Loads the fields from config.ini.
    void FormShow();
    /// The values the fields hold.
    BakCfgValues shownValues() const;
    /// Writes the text fields back after a correction.
    void showValues(const BakCfgValues& values);
    /// Applies the number rule to one field as it loses the focus.
    void correctOnExit(QLineEdit* edit, BakCfgNumberField field);
    /// Shows a refusal and gives its field the focus.
    void refuse(const BakCfgRefusal& refusal);
    /// "获取授权码：": opens the cloud disk's authorisation page, where the code is shown.
    void Label20Click();
    /// Opens one of the maker's help pages, `page` being its path on the maker's site.
    void openHelpPage(const QString& page);
    /// The folder chooser of the local backup path.
    void Edit_OldPathPropertiesButtonClick();

    QString StoredNextDate;
    QDateTime shownAt_;
    QMap<QString, QCheckBox*> boxes_;
    QMap<QString, QLineEdit*> edits_;
    QDateTimeEdit* cfgTime = nullptr;  ///< objectName "DateTimePicker1"
    QPushButton* saveButton = nullptr; ///< objectName "BitBtn1"
    /// The cancel of the verification running, if any.
    std::shared_ptr<TransferCancel> verifying_;
    /// 退出 was pressed during a verification: the window closes when it ends.
    bool closeAfterVerification_ = false;
};

} // namespace arap
