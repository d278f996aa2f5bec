#pragma once
#include "app/ui/WorkerDialog.h"
#include "shell/VersionCheck.h"

#include <QElapsedTimer>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace arap {

/// The window "在线升级": asks the update service for the newest version on a worker, shows the
/// answer, downloads the signed updater with its progress and hands it to the main window's exit
/// step, which starts it once the program has ended.
class TFrm_PC_UpdateVer : public WorkerDialog {
public:
    explicit TFrm_PC_UpdateVer(QWidget* owner);
    ~TFrm_PC_UpdateVer() override;

    /// Result of the last check: 0 no usable answer, 1 up to date, 2 a newer version.
    int UpdateState = 0;

    /// Runs the version check on a worker behind the wait box; then ShowUpdateResult.
    void StartUpdateCheck();
    /// Shows the last check's answer.
    void ShowUpdateResult();
    /// "立即升级(&U)" / "立即检测(&U)": downloads when a newer version exists, else checks again.
    void BitBtn1Click();
    /// "退出(&C)": stops a running download at its next block and closes the window.
    void BitBtn2Click();
    /// The download's look: 0 started, 1 finished, 2 failed.
    void SetDownloadState(int state);
    /// The speed label and the gauge for `received` of `length` bytes (0: length unknown).
    void ShowDownloadProgress(qint64 length, qint64 received);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    /// Closes this window and then the window that owns it, whose exit step starts the updater.
    virtual void LaunchUpdater();

private:
    /// The first show has filled the window: a later one (restored from the task bar) keeps
    /// what it holds.
    bool shown_ = false;
    /// objectName "LB_Msg"
    QLabel* message = nullptr;
    /// objectName "LB_OldVer"
    QLabel* currentVersion = nullptr;
    /// objectName "LB_NewVer"
    QLabel* latestVersion = nullptr;
    /// objectName "LB_Title"
    QLabel* contentTitle = nullptr;
    /// objectName "LB_Content"
    QTextEdit* content = nullptr;
    /// objectName "PB_Progress"
    QProgressBar* progress = nullptr;
    /// objectName "LB_Progress"
    QLabel* progressText = nullptr;
    /// objectName "BitBtn1"
    QPushButton* actionButton = nullptr;
    /// objectName "BitBtn2"
    QPushButton* exitButton = nullptr;
    /// objectName "LB_CopyRight_S"
    QLabel* copyright = nullptr;
    /// objectName "LB_OfficialURL"
    QLabel* siteAddress = nullptr;

    void StartDownload();
    bool downloading() const;

    LatestVersion latest_;
    QElapsedTimer downloadStart_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

} // namespace arap
