#include "app/NameCode.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace arap;

TEST(MakeNameCode, NamesMixedWithLatinDigitsAndPunctuation) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"", ""},
        {"张三", "ZS"},
        {"啊", "A"}, // first level-1 character
        {"座", "Z"}, // last level-1 character
        {"亍", "C"}, // first level-2 character
        {"丨", "["}, // a radical form without a reading
        {"abc张三", "abcZS"},
        {"A-1 号", "A-1 H"},
        {"广州市天河区", "GZSTHQ"},
        {"（１Ａ）公司。", "（１Ａ）GS。"}, // full-width forms and symbols stay
        {"深圳市鑫鹏达贸易有限公司", "SZSXPDMYYXGS"},
        {"丂张", "丂Z"},  // GBK-only character, second byte below 0xA1: copied byte by byte
        {"仭张", "仭张"}, // its second byte pairs with the next byte, which then stays
        {"😀张", "?Z"},    // not in GBK at all
        {"Tab\t李", "Tab\tL"},
        {"Li明", "LiM"},
        {"A B", "A B"},
        {"（北京）", "（BJ）"},
        {"喆", "喆"},           // GBK outside GB2312
        {"鼽鼾齄", "QHZ"},      // the last level-2 characters
        {"哦啪擦芭", "OPCB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNameCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

TEST(MakeNameCode, LevelOneBoundaries) {
    // Each pair: the first character of a letter, then the character just before it.
    const struct {
        const char* pair;
        char letter;
    } boundaries[] = {{"芭澳", 'B'}, {"擦怖", 'C'}, {"搭错", 'D'}, {"蛾堕", 'E'}, {"发贰", 'F'},
                      {"噶咐", 'G'}, {"哈过", 'H'}, {"击祸", 'J'}, {"喀骏", 'K'}, {"垃阔", 'L'},
                      {"妈络", 'M'}, {"拿穆", 'N'}, {"哦诺", 'O'}, {"啪沤", 'P'}, {"期瀑", 'Q'},
                      {"然群", 'R'}, {"撒弱", 'S'}, {"塌所", 'T'}, {"挖唾", 'W'}, {"昔误", 'X'},
                      {"压迅", 'Y'}, {"匝孕", 'Z'}};
    char previous = 'A';
    for (const auto& b : boundaries) {
        const QString pair = QString::fromUtf8(b.pair);
        EXPECT_EQ(MakeNameCode(pair), QString(QChar(b.letter)) + QChar(previous)) << b.pair;
        previous = b.letter;
    }
}

TEST(MakeNameCode, LevelTwoFirstRowAndRadicalForms) {
    const QString row = QStringLiteral("亍丌兀丐廿卅丕亘丞鬲孬噩丨禺丿匕乇夭爻卮氐囟胤馗毓睾鼗丶亟"
                                       "鼐乜乩亓芈孛啬嘏仄厍厝厣厥厮靥赝匚"
                                       "叵匦匮匾赜卦卣刂刈刎刭刳刿剀剌剞剡剜蒯剽劂劁劐劓冂罔亻仃仉"
                                       "仂仨仡仫仞伛仳伢佤仵伥伧伉伫佞佧攸"
                                       "佚佝");
    const QString letters = QStringLiteral("CJWGNSPGCGNE[Y[BTYYZDXYKYGT[JNNJQMBSGZSCYJSYY[PGKBZGY["
                                           "YWJKGKLJYWKPJQHY[W[DZLSGMRYPYWWCCKZNKYYG");
    ASSERT_EQ(row.size(), 94);
    for (int i = 0; i < 94; ++i)
        EXPECT_EQ(MakeNameCode(row.mid(i, 1)), letters.mid(i, 1)) << row.mid(i, 1).toStdString();
    EXPECT_EQ(MakeNameCode(row), letters);

    const QString radicals =
        QStringLiteral("丨丿丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌囗彳彡犭夂饣忄丬氵"
                       "宀辶彐屮纟攵灬礻肀钅疒衤虍");
    ASSERT_EQ(radicals.size(), 41);
    EXPECT_EQ(MakeNameCode(radicals), QString(41, '['));
    // Further level-2 characters, each by its reading.
    EXPECT_EQ(MakeNameCode(QStringLiteral("饷耦镤葆璎蚓燹蠊")), QString("XOPBYYXL"));
}

TEST(MakeNameCode, EveryGb2312CharacterGivesOneInitial) {
    int initials = 0;
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const QString name = QString::fromUcs4(&c, 1);
        const QString code = MakeNameCode(name);
        if (code.size() == 1 && code.at(0).unicode() < 0x80) {
            const QChar l = code.at(0);
            EXPECT_TRUE(((l >= 'A' && l <= 'Z') || l == '[') && l != 'I' && l != 'U' && l != 'V')
                << int(c);
            ++initials;
        } else {
            EXPECT_EQ(code, name) << int(c); // outside GB2312: unchanged
        }
    }
    EXPECT_EQ(initials, 3755 + 3008);
}

// Every level-2 character against the initials of its standard modern readings
// (NameCodeReadings.txt, made from the Unicode Han database by scripts/gen-namecode-readings.py).
TEST(MakeNameCode, LevelTwoFollowsTheModernReadings) {
    const struct {
        const char* name;
        const char* code;
    } oldReadings[] = {{"芎", "X"}, {"碡", "Z"}, {"蚵", "K"},
                       {"豉", "C"}, {"蹒", "P"}, {"豆豉", "DC"}};
    for (const auto& c : oldReadings)
        EXPECT_EQ(MakeNameCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;

    QFile file(QStringLiteral(ARAP_TEST_DATA_DIR "/NameCodeReadings.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringDecoder gb2312("GB2312");
    ASSERT_TRUE(gb2312.isValid());
    int checked = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 95)
            continue;
        const int row = fields[0].toInt(nullptr, 16);
        for (int cell = 0; cell < 94; ++cell) {
            const char bytes[] = {char(row), char(0xA1 + cell)};
            const QString ch = gb2312.decode(QByteArray(bytes, 2));
            const QString code = MakeNameCode(ch);
            EXPECT_TRUE(code.size() == 1 && fields[cell + 1].contains(code.toLatin1()))
                << ch.toStdString() << " gives " << code.toStdString() << ", readings "
                << fields[cell + 1].toStdString();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3008);
}
