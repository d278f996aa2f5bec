// The face printed pages use: a copy of a face whose glyphs a radical (or a look-alike below the
// character Chinese text uses) shares, drawing the same pixels.
#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace arap;

namespace {

QImage drawn(const QFont& font, const QString& text) {
    QImage image(900, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 900, 60), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

} // namespace

TEST(PdfTextFont, TheProgramFaceLosesItsLowerSharersAndDrawsTheSame) {
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont font = ProgramFont(0);
        font.setPixelSize(24);
        font.setBold(bold);
        const QFont copy = PdfTextFont(font);
        ASSERT_EQ(copy.families(), QStringList{ProgramFontFamily() + " PDF"});
        EXPECT_EQ(copy.pixelSize(), 24);
        EXPECT_EQ(copy.bold(), bold);
        const QRawFont face = QRawFont::fromFont(copy);
        EXPECT_EQ(face.familyName(), ProgramFontFamily() + " PDF");
        EXPECT_EQ(face.styleName(), QRawFont::fromFont(font).styleName());
        const struct {
            char32_t code;
            bool kept;
        } characters[] = {
            {U'金', true},     {U'\u2fa6', false}, // ⾦ shares 金's glyph
            {U'门', true},     {U'\u2ed4', false}, // ⻔
            {U'户', true},     {U'\u2f3e', false}, // ⼾ draws the simplified form
            {U'\u3000', true}, {U'\u2003', false}, // ideographic space over em space
            {U'\uff5e', true}, {U'\u301c', false}, // ～ over 〜
            {U'\uff0f', true}, {U'\u2215', false}, // ／ over ∕
            {U'\u00b7', true}, {U'\u30fb', true},  // neither ranks higher: both stay
            {U'A', true},      {U'1', true},
            {U'\uf967', true}, // a compatibility ideograph above 不 never reaches the text
        };
        for (const auto& c : characters)
            EXPECT_EQ(face.supportsCharacter(uint(c.code)), c.kept) << std::hex << uint(c.code);
        const QString text =
            QStringLiteral("应收金额 业务部门 账户余额 工商银行 1～3 a／b Total 0.5");
        EXPECT_EQ(drawn(copy, text), drawn(font, text));
    }
}

TEST(PdfTextFont, FacesWithoutSharersComeBackUnchanged) {
    // DejaVu draws no Chinese; its Chinese comes from the Kai face, which shares no glyphs.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    ASSERT_EQ(QRawFont::fromFont(font).familyName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(PdfTextFont(font), font);
    QFont kai(QStringLiteral("AR PL UKai CN"));
    ASSERT_EQ(QRawFont::fromFont(kai).familyName(), QStringLiteral("AR PL UKai CN"));
    EXPECT_EQ(PdfTextFont(kai), kai);
}

TEST(PdfTextFont, ChineseTextFallingBackToASharingFaceDrawsFromItsCopy) {
    // A family without Chinese whose Chinese text the program face draws: the copy comes second.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), ProgramFontFamily()});
    font.setPixelSize(20);
    const QFont copy = PdfTextFont(font);
    EXPECT_EQ(copy.families(), (QStringList{QStringLiteral("DejaVu Sans"),
                                            ProgramFontFamily() + " PDF", ProgramFontFamily()}));
    const QString text = QStringLiteral("Total 应收金额");
    EXPECT_EQ(drawn(copy, text), drawn(font, text));
}
