#include "platform/sys/XmlFault.h"

#include <QXmlStreamReader>
#include <utility>

namespace arap {
namespace {

/// The line and column (characters before it on its line, plus one) of the first byte of the
/// document `pieces` gives that no UTF-8 sequence holds; false when there is none, or where the
/// document starts with a mark of UTF-16 or UTF-32, or a zero byte, which is no UTF-8.
bool firstBadUtf8(const std::function<QByteArray()>& pieces, qint64& line, qint64& column) {
    line = 1;
    column = 1;
    QByteArray data; // the bytes not yet read: a sequence a piece's end cuts waits for the next
    bool started = false;
    for (bool last = false; !last;) {
        const QByteArray piece = pieces();
        last = piece.isEmpty();
        data += piece;
        if (!started) {
            // Its first bytes tell the document's kind.
            if (!last && data.size() < 3)
                continue;
            if (data.startsWith("\xFE\xFF") || data.startsWith("\xFF\xFE") ||
                data.startsWith(QByteArray(1, '\0')))
                return false;
            started = true;
            // A byte order mark is no character of the first line.
            if (data.startsWith("\xEF\xBB\xBF"))
                data.remove(0, 3);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        const qsizetype size = data.size();
        qsizetype i = 0;
        while (i < size) {
            const unsigned char lead = bytes[i];
            int length = 0;
            char32_t least = 0;
            if (lead < 0x80)
                length = 1;
            else if (lead >= 0xC2 && lead <= 0xDF)
                length = 2, least = 0x80;
            else if (lead >= 0xE0 && lead <= 0xEF)
                length = 3, least = 0x800;
            else if (lead >= 0xF0 && lead <= 0xF4)
                length = 4, least = 0x10000;
            else
                return true;
            if (i + length > size) {
                if (last)
                    return true;
                break;
            }
            char32_t code = length == 1 ? lead : lead & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80)
                    return true;
                code = (code << 6) | (bytes[i + k] & 0x3F);
            }
            if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return true;
            i += length;
            if (code == u'\n')
                ++line, column = 1;
            else
                column += code > 0xFFFF ? 2 : 1;
        }
        data.remove(0, i);
    }
    return false;
}

} // namespace

XmlFault XmlFaultOf(const QXmlStreamReader& reader, const QByteArray& data) {
    bool given = false;
    return XmlFaultOf(reader, [&] {
        const bool first = !std::exchange(given, true);
        return first ? data : QByteArray();
    });
}

XmlFault XmlFaultOf(const QXmlStreamReader& reader, const std::function<QByteArray()>& pieces) {
    XmlFault fault{{}, reader.lineNumber(), reader.columnNumber()};
    // Qt words these faults the same whatever the input: the kind says it all.
    static const QLatin1String kBadEncoding("Encountered incorrectly encoded content.");
    switch (reader.error()) {
    case QXmlStreamReader::NoError:
        break;
    case QXmlStreamReader::PrematureEndOfDocumentError:
        fault.text = QStringLiteral("内容不完整");
        break;
    case QXmlStreamReader::UnexpectedElementError:
        fault.text = QStringLiteral("出现了不应有的元素");
        break;
    case QXmlStreamReader::NotWellFormedError:
        if (reader.errorString() != kBadEncoding) {
            fault.text = QStringLiteral("格式不对（%1）").arg(reader.errorString());
            break;
        }
        fault.text = QStringLiteral("文字的编码有误");
        fault.badEncoding = true;
        // UTF-8 is what a document without a declaration or a UTF-16 or UTF-32 mark is in.
        if (const QStringView declared = reader.documentEncoding();
            declared.isEmpty() || declared.compare(u"UTF-8", Qt::CaseInsensitive) == 0) {
            qint64 line = 0;
            qint64 column = 0;
            if (firstBadUtf8(pieces, line, column))
                fault.line = line, fault.column = column;
        }
        break;
    case QXmlStreamReader::CustomError:
        fault.text = QStringLiteral("无法读取（%1）").arg(reader.errorString());
        break;
    }
    return fault;
}

} // namespace arap
