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
    /// Runs the login window in start-up mode; LoginOk tells the outcome.
    std::function<void()> login;
    /// Runs the company window as the start-up prompt.
    std::function<void()> companyPrompt;
    /// Creates and shows the main window.
    std::function<void()> createMainWindow;
    /// Runs the message loop; returns when the main window has closed.
    std::function<void()> runMessageLoop;
};

/// The program's start-up sequence: globals, single instance, data files, file-manager entry,
/// data module, test connection, login, company prompt, main window, message loop. From a
/// successful login until it returns, the data files' folder is held shared (DataFolderLock),
/// so that no other program compacts, repairs or restores the data file meanwhile. Every way
/// out returns 0.
int RunStartup(const QString& programFolder, const StartupSteps& steps);

/// Whether the company prompt is due: an administrator, and a company name with the brand word.
bool CompanyPromptDue(const QString& operatorRole, const QString& firstCompanyName);

} // namespace arap
