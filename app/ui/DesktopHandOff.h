#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace arap {

/// Hands a folder, a file or a web address to the desktop's opener ("xdg-open" when the desktop
/// has it, else Qt's own hand-off, whose warnings stay off the terminal). When nothing
/// takes it (no opener, or the opener finds no program for it) the operator is told in an
/// information box over `window`, with where the target is so that it can be copied and opened
/// by hand: "无法打开<what>：系统中没有可以打开它的程序！" and a line "位置：<full path>" (a file
/// or folder) or "网址：<address>". Returns at once; GUI thread.
void OpenWithDesktop(QWidget* window, const QString& target, const QString& what);

/// Starts the first of `programs` found on the search path, detached. When none is found, or
/// it cannot be started, says "无法打开<what>：系统中没有安装<what>程序！" over `window`.
void StartDesktopProgram(QWidget* window, const QStringList& programs, const QString& what);

} // namespace arap
