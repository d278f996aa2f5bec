// The face printed pages use: a copy of a face whose glyphs a radical (or a look-alike below the
// character Chinese text uses) shares, drawing the same pixels.
#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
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

/// The smallest rectangle holding the dark pixels of `image`.
QRect inkRect(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

/// The glyphs `font` draws `text` with, and the families of the faces that draw them.
std::pair<QList<quint32>, QStringList> shaped(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::pair<QList<quint32>, QStringList> result;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        result.first += run.glyphIndexes();
        result.second += run.rawFont().familyName();
    }
    return result;
}

} // namespace

TEST(PdfTextFont, TheProgramFaceLosesItsLowerSharersAndDrawsTheSame) {
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont font = ProgramFont(0);
        font.setPixelSize(24);
        font.setBold(bold);
        const QFont copy = PdfTextFont(font);
        // The copy, then the copies holding the further characters of a shared glyph.
        ASSERT_GE(copy.families().size(), 2);
        EXPECT_EQ(copy.families().front(), ProgramFontFamily() + " PDF");
        for (qsizetype i = 1; i < copy.families().size(); ++i)
            EXPECT_EQ(copy.families().at(i), ProgramFontFamily() + QStringLiteral(" PDF %1").arg(i + 1));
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
            {U'\u00b7', true}, {U'\u30fb', false}, // neither ranks higher: ・ goes to a copy
            {U'\u2012', true}, {U'\u2013', false}, // – goes to a copy
            {U'A', true},      {U'1', true},
            {U'\uf967', false}, // a compatibility ideograph draws 不's glyph from a copy
        };
        for (const auto& c : characters)
            EXPECT_EQ(face.supportsCharacter(uint(c.code)), c.kept) << std::hex << uint(c.code);
        // Each further sharer is in exactly one copy, which holds nothing but such sharers.
        for (const char32_t c : {U'\u30fb', U'\u2013', U'\uf967'}) {
            int holders = 0;
            for (qsizetype i = 1; i < copy.families().size(); ++i) {
                QFont extra = copy;
                extra.setFamilies({copy.families().at(i)});
                const QRawFont face = QRawFont::fromFont(extra);
                EXPECT_EQ(face.familyName(), copy.families().at(i));
                EXPECT_FALSE(face.supportsCharacter(uint(U'不')));
                holders += face.supportsCharacter(uint(c));
            }
            EXPECT_EQ(holders, 1) << std::hex << uint(c);
        }
        const QString text =
            QStringLiteral("应收金额 业务部门 账户余额 工商银行 0.5 1～3 a／b Total a – b ・ c");
        EXPECT_EQ(drawn(copy, text), drawn(font, text));
    }
}

// A ligature draws several characters with one glyph, which a PDF's text map cannot name: AR PL
// UKai joins 招財進寶 into one emblem that read back as nothing, DejaVu "ffi" into "ﬃ". The
// copies draw each character with its own glyph; a copy comes back as it is.
TEST(PdfTextFont, LigaturesOfEveryFaceAreDrawnAsTheirCharacters) {
    const struct {
        QString family, text;
    } cases[] = {
        {QStringLiteral("AR PL UKai CN"), QStringLiteral("招財進寶 恭喜發財")},
        {QStringLiteral("DejaVu Sans"), QStringLiteral("office ffi fl")},
        {QStringLiteral("Liberation Serif"), QStringLiteral("office ffi fl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        QFont font(c.family);
        font.setPixelSize(24);
        ASSERT_EQ(QRawFont::fromFont(font).familyName(), c.family);
        const QFont copy = PdfTextFont(font);
        const QRawFont face = QRawFont::fromFont(copy);
        ASSERT_EQ(face.familyName(), c.family + " PDF");
        const auto [glyphs, families] = shaped(copy, c.text);
        EXPECT_EQ(glyphs, face.glyphIndexesForString(c.text));
        EXPECT_EQ(PdfTextFont(copy), copy);
    }
    // UKai's own shaping joins the four (the fault the copy mends).
    QFont kai(QStringLiteral("AR PL UKai CN"));
    kai.setPixelSize(24);
    EXPECT_LT(shaped(kai, QStringLiteral("招財進寶")).first.size(), 4);
}

TEST(PdfTextFont, ChineseTextFallingBackToASharingFaceDrawsFromItsCopy) {
    // A family without Chinese whose Chinese text the program face draws: the copy comes second.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), ProgramFontFamily()});
    font.setPixelSize(20);
    const QFont copy = PdfTextFont(font);
    const QStringList families = copy.families();
    ASSERT_GE(families.size(), 3);
    EXPECT_EQ(families.front(), QStringLiteral("DejaVu Sans PDF"));
    EXPECT_EQ(families.at(1), ProgramFontFamily() + " PDF");
    EXPECT_EQ(families.back(), ProgramFontFamily());
    const QString text = QStringLiteral("Total 应收金额");
    EXPECT_EQ(drawn(copy, text), drawn(font, text));
}

// A PDF's text map names a glyph only by the characters the character map sends to it. Noto Sans
// CJK swaps the digits and the ellipsis inside Latin words for Latin forms under a C or English
// locale (ctest's): the copy keeps the mapped glyphs, as under a Chinese locale, so "YS001" does
// not read back as "YS".
TEST(PdfTextFont, TheCopyDrawsOnlyGlyphsItsCharacterMapNames) {
    QFont font = ProgramFont(0);
    font.setPixelSize(20);
    const QFont copy = PdfTextFont(font);
    const QRawFont face = QRawFont::fromFont(copy);
    ASSERT_EQ(face.familyName(), ProgramFontFamily() + " PDF");
    for (const QString text : {"YS001", "Total 1,234.50", "单号YS001…", "A… 9"}) {
        SCOPED_TRACE(text.toStdString());
        const auto [glyphs, families] = shaped(copy, text);
        EXPECT_EQ(families, QStringList(families.size(), face.familyName()));
        EXPECT_EQ(glyphs, face.glyphIndexesForString(text));
    }
    // Where a C or English locale drew the Latin digits, the mapped ones stand in their place:
    // the same advances and sides, at most a pixel taller.
    const QString text = "Total 1,234.50 YS001";
    const QRect latin = inkRect(drawn(font, text)), mapped = inkRect(drawn(copy, text));
    EXPECT_EQ(mapped.left(), latin.left());
    EXPECT_EQ(mapped.right(), latin.right());
    EXPECT_EQ(mapped.bottom(), latin.bottom());
    EXPECT_LE(std::abs(mapped.top() - latin.top()), 1);
}

// A PDF's text map names each glyph by the lowest character the face's character map sends to
// it, so every glyph the print copy shapes must be the one its own character names: under a
// Chinese locale (this test runs under zh_CN.UTF-8 and C.UTF-8) Noto draws straight quotes and
// dashes in forms no character names, and under any "——" becomes the one glyph of "⸺".
TEST(PdfTextFont, EveryGlyphShapedReadsBackAsItsOwnCharacter) {
    const QString texts[] = {
        QStringLiteral("上海“华东”贸易——有限公司 \"ABC\" 2号"),
        QStringLiteral("'Q' …《》‘’「」（）— ――"),
        QStringLiteral("YS001 1,234.50 ——— Total… office"),
    };
    for (const QString& family : {ProgramFontFamily(), QStringLiteral("Noto Serif CJK SC"),
                                  QStringLiteral("Noto Sans Mono CJK SC")}) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE((family + (bold ? " bold" : "")).toStdString());
            QFont font(family);
            font.setPixelSize(20);
            font.setBold(bold);
            const QFont copy = PdfTextFont(font);
            const QRawFont face = QRawFont::fromFont(copy);
            ASSERT_EQ(face.familyName(), family + " PDF");
            // What the PDF's text map names each glyph by, as Qt's PDF writer makes it (from
            // the space on: a control sharing its glyph reads as white space).
            QString bmp;
            for (char16_t c = 0x20; c < 0xd800; ++c)
                bmp += QChar(c);
            for (char16_t c = 0xe000; c != 0; ++c)
                bmp += QChar(c);
            const QList<quint32> glyphs = face.glyphIndexesForString(bmp);
            QHash<quint32, QChar> names;
            for (qsizetype i = 0; i < bmp.size(); ++i)
                if (glyphs[i] != 0 && !names.contains(glyphs[i]))
                    names.insert(glyphs[i], bmp[i]);
            for (const QString& text : texts) {
                const auto [shapedGlyphs, families] = shaped(copy, text);
                EXPECT_EQ(families, QStringList(families.size(), face.familyName()));
                QString read;
                for (const quint32 g : shapedGlyphs)
                    read += names.value(g);
                EXPECT_EQ(read, text);
            }
        }
    }
}
