// The ribbon's glyph icons as a screen at 100 %, 125 %, 150 % or 200 % shows them.
#include "platform/ribbon/Ribbon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace arap;

namespace {

// A glyph icon is drawn for the pixel ratio of the screen it shows on, in as many pixels as the
// screen has for it: never shrunk from a drawing made for another ratio, which blurs its glyph
// and its edge at 125 % and 150 %.
TEST(RibbonLooks, GlyphIconsAreDrawnAtTheScreensOwnPixelRatio) {
    const QIcon icon = Ribbon::glyphIcon(QStringLiteral("收"), QColor(0x2f, 0x6d, 0xb5));
    const QImage twice = icon.pixmap(QSize(32, 32), 2.0).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(twice.size(), QSize(64, 64));
    for (const qreal ratio : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(ratio);
        const QPixmap shown = icon.pixmap(QSize(32, 32), ratio);
        EXPECT_EQ(shown.size(), QSize(32, 32) * ratio);
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
        const QImage shrunk =
            twice.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_NE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shrunk)
            << "shrunk from the drawing for 200 %";
    }
}

} // namespace
