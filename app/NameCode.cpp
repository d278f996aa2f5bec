#include "app/NameCode.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace arap {

namespace {

// First code of each initial in GB2312 level 1 (rows 0xB0 to 0xD7), which is sorted by
// reading; I, U and V begin no reading.
struct Boundary {
    unsigned code;
    char letter;
};
constexpr std::array<Boundary, 23> Level1 = {{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
constexpr unsigned Level1Last = 0xD7F9;

// Level 2 (rows 0xD8 to 0xF7) is sorted by radical, so each character needs its own entry.
constexpr char Level2[] =
#include "app/NameCodeTable.inc"
    ;
static_assert(sizeof(Level2) == 32 * 94 + 1);

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    /// Converts `in`; an input sequence that cannot be converted becomes `replacement` and
    /// conversion goes on after its first unit (`unit` bytes).
    QByteArray convert(const QByteArray& in, const QByteArray& replacement, int unit) const {
        QByteArray out;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                // EILSEQ or an incomplete sequence at the end: replace one unit and go on.
                out.append(replacement);
                const size_t skip = std::min<size_t>(srcLeft, static_cast<size_t>(unit));
                src += skip;
                srcLeft -= skip;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

QByteArray toCodePage936(const QString& text) {
    // UTF-32 input lets an unconvertible character be skipped as one unit.
    QByteArray utf32;
    for (const uint c : text.toUcs4())
        utf32.append(reinterpret_cast<const char*>(&c), sizeof c);
    return Iconv("CP936", "UTF-32LE").convert(utf32, "?", 4);
}

QString fromCodePage936(const QByteArray& bytes) {
    const QByteArray utf8 = Iconv("UTF-8", "CP936").convert(bytes, "?", 1);
    return QString::fromUtf8(utf8);
}

char level1Letter(unsigned code) {
    char letter = Level1.front().letter;
    for (const Boundary& b : Level1) {
        if (b.code > code)
            break;
        letter = b.letter;
    }
    return letter;
}

} // namespace

QString MakeNameCode(const QString& name) {
    if (name.isEmpty())
        return QString();
    const QByteArray in = toCodePage936(name);
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size();) {
        const auto first = static_cast<unsigned char>(in[i]);
        const auto second = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0u;
        if (first < 0xA1 || second < 0xA1) {
            out.append(static_cast<char>(first));
            ++i;
            continue;
        }
        const unsigned code = first << 8 | second;
        if (code >= Level1.front().code && code <= Level1Last) {
            out.append(level1Letter(code));
        } else if (first >= 0xD8 && first <= 0xF7 && second <= 0xFE) {
            out.append(Level2[(first - 0xD8) * 94 + (second - 0xA1)]);
        } else {
            out.append(static_cast<char>(first));
            out.append(static_cast<char>(second));
        }
        i += 2;
    }
    return fromCodePage936(out);
}

} // namespace arap
