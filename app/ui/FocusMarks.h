#pragma once

class QApplication;

namespace arap {

/// Gives the application a style over the desktop's own that marks the control with the keys
/// whenever it has them: a button, a tool button, a check box, also a flat button (the query
/// windows' 查询, 删除, 打印, 退出), which the desktop's style draws with no mark at all, and also
/// when the keys came by a click or by the program (an Enter chain, a refusal, a command's end)
/// rather than by Tab, after which the desktop's style shows no mark until Tab is pressed; and
/// the current item of a tree or list with the keys, framed as a grid frames its current cell.
void InstallFocusMarks(QApplication& app);

} // namespace arap
