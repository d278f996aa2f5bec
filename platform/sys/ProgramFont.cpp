/*
 * Builds a font from one fixed family name; a size of zero or less keeps Qt's default.
 */
#include "platform/sys/ProgramFont.h"

namespace arap {

QString ProgramFontFamily() {
    return QStringLiteral("Noto Sans CJK SC");
}

QFont ProgramFont(int pointSize) {
    QFont font(ProgramFontFamily());
    font.setStyleHint(QFont::SansSerif);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace arap
