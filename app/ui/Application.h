#pragma once

class QApplication;
class QTranslator;

namespace arap {

/// Process-wide settings of the user interface: Chinese locale and Qt's own Chinese texts
/// (standard buttons such as "确定"), and number/date formats that never follow the desktop's
/// regional settings ("." decimals, "yyyy-mm-dd" dates are formatted explicitly everywhere), the
/// keys every window shares (InstallProgramKeys) and the mark of the control with the keys
/// (InstallFocusMarks).
void SetUpApplication(QApplication& app);

/// Loads Qt's own Chinese texts, as SetUpApplication installs them, into `translator`; false
/// where the system lacks them.
bool LoadQtChineseTexts(QTranslator& translator);

} // namespace arap
