#pragma once
#include <QFont>
#include <QString>

namespace arap {

/// The one sans-serif family of every window: Noto Sans CJK SC (Debian's fonts-noto-cjk, which
/// the project's scripts install). It draws Chinese and Latin alike, so no window falls back to
/// whatever family the desktop picks for Chinese text.
QString ProgramFontFamily();

/// The program's family at `pointSize`.
QFont ProgramFont(int pointSize);

} // namespace arap
