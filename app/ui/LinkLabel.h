#pragma once
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace arap {

/// Makes `label` a link: the hand cursor, `hint` as its tool tip, and `click` run once a click,
/// when the left button pressed on it is released over it; the second click of a double click
/// runs nothing.
void OnLabelClick(QLabel* label, const QString& hint, std::function<void()> click);

/// The style sheet of a command drawn as a link, for every kind of button: blue while it can be
/// used and grey while it is disabled, so that a command out of use never looks available.
QString LinkCommandStyle();

/// The maker's web address as a window's footer link ("LB_OfficialURL"): blue and underlined,
/// hint "点击打开官方网站"; a click hands the address to the desktop over `window`.
QLabel* OfficialSiteLink(QWidget* window);

/// The short copyright notice ("LB_CopyRight_S") in grey; a click shows the full line in "提示"
/// over `window`.
QLabel* CopyrightLink(QWidget* window);

} // namespace arap
