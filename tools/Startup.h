#pragma once
#include "shell/FolderMenuEntry.h"

#include <QString>
#include <functional>

namespace arap {

/// The windows that the start-up sequence opens, supplied by the program's entry so that this
/// sequence stays free of the windows' units (and can be driven by tests).
struct StartupSteps {
    /// Shows an information message with the caption "提示".
    std::function<void(const QString& text)> showMessage;
    /// Runs `work` (on a worker) while a wait box says `text`, and returns when it has ended;
    /// what it throws is thrown again. Empty: `work` runs on the calling thread.
    std::function<void(const QString& text, const std::function<void()>& work)> waitWhile;
    /// Runs the login window in start-up mode; LoginOk tells the outcome.
    std::function<void()> login;
    /// Runs the company window as the start-up prompt.
    std::function<void()> companyPrompt;
    /// Creates and shows the main window.
    std::function<void()> createMainWindow;
    /// Runs the message loop; returns when the main window has closed.
    std::function<void()> runMessageLoop;
};

/// The text of the wait box while the data files on a network share are put into the rollback
/// journal (which waits for another program that keeps one open in WAL mode).
inline const QString WaitDataFilesOnShareText =
    QStringLiteral("正在准备网络共享上的数据文件，请稍候......");

/// The program's start-up sequence: globals, single instance, data files, file-manager entry,
/// on a network share the data files' journal (behind a wait box from its start), data module,
/// test connection (a data file of a newer data version than the program's is refused there,
/// unwritten), login, company prompt, main window, message loop. From a
/// successful login until it returns, the data files' folder is held shared (DataFolderLock),
/// so that no other program compacts, repairs or restores the data file meanwhile. Every way
/// out returns 0.
int RunStartup(const QString& programFolder, const StartupSteps& steps);

/// Whether the company prompt is due: an administrator, and a company name with the brand word.
bool CompanyPromptDue(const QString& operatorRole, const QString& firstCompanyName);

} // namespace arap
