#pragma once
#include <QDate>
#include <QString>

namespace arap {

/// The main window's caption: SoftName when set, else the product title with the version text.
QString MainWindowCaption();

/// Status-bar panel 1: "安装目录：" and the program folder.
QString StatusFolderText();

/// Status-bar panel 2 for a day: "今天是：", the date "yyyy-MM-dd", the weekday ("星期天" for
/// Sunday) and the lunar date, blank-separated. Outside the lunar table the text ends with the
/// blank that would precede the lunar date.
QString StatusDateText(const QDate& day);

/// Status-bar panel 3: the operator's name and role, "name[role]".
QString StatusOperatorText();

/// Status-bar panel 4: "官方网站：" and the maker's web address.
QString StatusSiteText();

} // namespace arap
