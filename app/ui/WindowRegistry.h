#pragma once
#include <QString>
#include <functional>

class QWidget;

// The main window finds the windows of its commands here. Each area registers its own windows
// from its Register…Windows() routine, which the program's start-up calls once, so the main
// window never includes the units of the windows it opens.
namespace arap {

/// Creates the child window of a tab command with `owner` as its owner; the window captions
/// itself with the command's caption. Which kind of window it is (bill kind, side of a query or
/// report) is fixed by the registration, not by a program-wide value.
using TabWindowFactory = std::function<QWidget*(QWidget* owner)>;
/// Runs a modal window or an action of a command and returns its saved flag (0 when nothing
/// was saved or the command reports nothing).
using CommandRunner = std::function<int(QWidget* owner)>;

/// Registers the window of a tab command; a later registration replaces an earlier one.
void RegisterTabWindow(const QString& button, TabWindowFactory factory);
/// Registers the runner of a Run command; a later registration replaces an earlier one.
void RegisterCommandRunner(const QString& button, CommandRunner runner);
/// `runner` behind a test of the folder: while another program is logged in on the program
/// folder or has its data file open, it shows "其他程序正在使用数据文件，请先退出其他程序！"
/// and answers 0 without running. For the commands whose work would be refused beside another
/// program only at its end, after the operator chose what to do.
CommandRunner AloneOnTheFolder(CommandRunner runner);
/// The registered factory or runner; empty when the command has none (it then only tests the
/// right).
TabWindowFactory TabWindowFor(const QString& button);
CommandRunner CommandRunnerFor(const QString& button);

} // namespace arap
