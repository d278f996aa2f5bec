#pragma once
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace arap {

/// Makes `label` a link: the hand cursor, `hint` as its tool tip, and `click` run when the left
/// button is released over it.
void OnLabelClick(QLabel* label, const QString& hint, std::function<void()> click);

/// The maker's web address as a window's footer link ("LB_OfficialURL"): blue and underlined,
/// hint "点击打开官方网站"; a click hands the address to the desktop over `window`.
QLabel* OfficialSiteLink(QWidget* window);

/// The short copyright notice ("LB_CopyRight_S") in grey; a click shows the full line in "提示"
/// over `window`.
QLabel* CopyrightLink(QWidget* window);

} // namespace arap
