#pragma once

class QWidget;

namespace arap {

/// Whether the program folder holds the user manual ("使用说明.doc" or "使用说明.CHM").
bool UserManualPresent();

/// Hands the user manual to the desktop over `window`: "使用说明.doc" when the program folder
/// holds it, else "使用说明.CHM"; with neither, "使用说明文件不存在！" in "提示".
void OpenUserManual(QWidget* window);

} // namespace arap
