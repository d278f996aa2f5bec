#include "import/XlsxWorkbookReader.h"
#include "platform/sys/XmlFault.h"

#include <QDir>
#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <zip.h>

namespace arap {
namespace {

/// The names the readings of parts compare every element and attribute with, made once: a
/// part may hold millions of elements.
constexpr QStringView kRowElement = u"row";
constexpr QStringView kCellElement = u"c";
constexpr QStringView kValueElement = u"v";
constexpr QStringView kInlineElement = u"is";
constexpr QStringView kTextElement = u"t";
constexpr QStringView kPhoneticElement = u"rPh";
constexpr QStringView kWorkbookPropertiesElement = u"workbookPr";
constexpr QStringView kSheetElement = u"sheet";
constexpr QStringView kRelationshipElement = u"Relationship";
constexpr QStringView kSharedStringElement = u"si";
constexpr QStringView kNumberFormatElement = u"numFmt";
constexpr QStringView kCellFormatsElement = u"cellXfs";
constexpr QStringView kStyleFormatsElement = u"cellStyleXfs";
constexpr QStringView kDifferentialFormatsElement = u"dxfs";
constexpr QStringView kCellFormatElement = u"xf";
constexpr QLatin1StringView kReferenceAttribute("r", 1);
constexpr QLatin1StringView kTypeAttribute("t", 1);
constexpr QLatin1StringView kStyleAttribute("s", 1);
constexpr QLatin1StringView kFormatIdAttribute("numFmtId", 8);

const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

/// One archive member as libzip unpacks it, read in the blocks its reader asks for. A member
/// that libzip cannot unpack, or that unpacks to more or fewer bytes than its entry says, is
/// damaged; one with a run of more than `maxRunBytes` bytes between two marks "<" holds a text
/// (or a comment, or a value) that its reader would keep whole, past any a cell may hold; one
/// with a tag of more than `maxAttributes` attributes (each an "=" outside the tag's quoted
/// values; comments, declarations and instructions, "<!" and "<?", are not counted) costs its
/// reader the square of them. Any of these stops the reader as at the member's end, and
/// refusal() tells why.
class MemberDevice : public QIODevice {
public:
    MemberDevice(zip_file_t* file, zip_uint64_t size, const WorkbookLimits& limits)
        : file_(file), size_(size), maxRunBytes_(limits.maxRunBytes),
          maxAttributes_(limits.maxAttributes) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~MemberDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return stopped() ? 0 : qint64(size_ - std::min(read_, size_)) + QIODevice::bytesAvailable();
    }
    /// Why the member stopped short of its end, naming `part`; empty while it did not.
    QString refusal(const QString& part) const {
        if (damaged_)
            return QStringLiteral("工作簿成员已损坏：%1").arg(part);
        if (overlongAt_ >= 0)
            return QStringLiteral("工作簿成员%1从第%2字节起有一段超过%3字节的内容不含任何标记")
                .arg(part, QString::number(overlongAt_ + 1), QString::number(maxRunBytes_));
        if (crowdedAt_ >= 0)
            return QStringLiteral("工作簿成员%1第%2字节起的标记有超过%3个属性")
                .arg(part, QString::number(crowdedAt_ + 1), QString::number(maxAttributes_));
        return {};
    }
    /// Whether the member stopped short of its end (refusal() says why).
    bool stopped() const { return damaged_ || overlongAt_ >= 0 || crowdedAt_ >= 0; }

protected:
    qint64 readData(char* data, qint64 most) override {
        if (stopped() || most <= 0)
            return stopped() ? -1 : 0;
        const zip_int64_t got = zip_fread(file_, data, zip_uint64_t(most));
        if (got < 0 || read_ + zip_uint64_t(got) > size_ || (got == 0 && read_ != size_)) {
            damaged_ = true;
            return -1;
        }
        const char* const end = data + got;
        for (const char* at = data; at < end;) {
            // The bytes up to the next mark, or up to the end of the tag, or of the block.
            const char* stop = end;
            if (tag_ == Tag::Outside) {
                if (const void* mark = std::memchr(at, '<', size_t(end - at)))
                    stop = static_cast<const char*>(mark);
            } else {
                stop = scanTag(at, end);
                if (crowdedAt_ >= 0)
                    return -1;
            }
            run_ += stop - at;
            if (run_ > maxRunBytes_) {
                overlongAt_ = qint64(read_) + (stop - data) - run_;
                return -1;
            }
            at = stop;
            if (at < end && *at == '<') {
                run_ = 0;
                tagAt_ = qint64(read_) + (at - data);
                tag_ = Tag::Opened;
                attributes_ = 0;
                quote_ = 0;
                ++at;
            }
        }
        read_ += zip_uint64_t(got);
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    /// Where a byte stands: in text (or in a comment, a declaration or an instruction), just
    /// after a mark "<", or in a tag.
    enum class Tag { Outside, Opened, Inside };

    /// Reads the tag's bytes from `at` up to its end ">" (after which the text starts), the next
    /// mark "<" (a tag never holds one) or `end`, counting its attributes; where it stops.
    const char* scanTag(const char* at, const char* end) {
        if (tag_ == Tag::Opened) {
            tag_ = *at == '!' || *at == '?' ? Tag::Outside : Tag::Inside;
            if (tag_ == Tag::Outside)
                return at;
        }
        for (; at < end; ++at) {
            if (quote_ != 0) {
                // A value holds no mark "<" its reader would take: the quote ends it.
                const void* closing = std::memchr(at, quote_, size_t(end - at));
                if (!closing)
                    return end;
                at = static_cast<const char*>(closing);
                quote_ = 0;
                continue;
            }
            const char c = *at;
            if (c == '<')
                return at;
            if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                tag_ = Tag::Outside;
                return at + 1;
            } else if (c == '=' && ++attributes_ > maxAttributes_) {
                crowdedAt_ = tagAt_;
                return at;
            }
        }
        return at;
    }

    zip_file_t* file_;
    zip_uint64_t size_;
    qint64 maxRunBytes_;
    int maxAttributes_;
    zip_uint64_t read_ = 0;
    qint64 run_ = 0;         ///< bytes since the last "<"
    qint64 overlongAt_ = -1; ///< where the run past the bound starts in the member
    Tag tag_ = Tag::Outside;
    char quote_ = 0;         ///< the quote of the tag's value being read, 0 outside one
    int attributes_ = 0;     ///< in the tag being read
    qint64 tagAt_ = 0;       ///< where the last mark stands in the member
    qint64 crowdedAt_ = -1;  ///< where the tag of too many attributes starts in the member
    bool damaged_ = false;
};

/// The member `name` of `archive` opened for reading, once its entry is within `limits`.
std::unique_ptr<MemberDevice> openMember(zip_t* archive, const QString& name,
                                         const WorkbookLimits& limits) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0)
        throw WorkbookError(QStringLiteral("工作簿缺少成员：%1").arg(name));
    if (qint64(stat.size) > limits.maxEntryBytes)
        throw WorkbookError(QStringLiteral("工作簿成员过大：%1").arg(name));
    // Small members may pack very well; only a large one with a huge ratio is a bomb.
    if (stat.size > 1024 * 1024 &&
        double(stat.size) >
            limits.maxCompressionRatio * double(std::max<zip_uint64_t>(stat.comp_size, 1)))
        throw WorkbookError(QStringLiteral("工作簿成员的压缩比异常：%1").arg(name));
    zip_file_t* file = zip_fopen_index(archive, stat.index, 0);
    if (!file)
        throw WorkbookError(QStringLiteral("无法读取工作簿成员：%1").arg(name));
    return std::make_unique<MemberDevice>(file, stat.size, limits);
}

/// A reader of one part, read as it is unpacked, that refuses document type declarations, so
/// that no entity can grow. Its refusals name the part and the line and column of the fault.
class PartReader : public QXmlStreamReader {
public:
    PartReader(zip_t* archive, const QString& part, const WorkbookLimits& limits)
        : archive_(archive), part_(part), limits_(limits),
          device_(openMember(archive, part, limits)),
          declaredPlaces_(new qsizetype[size_t(std::max(limits.maxDepth, 1))]),
          declared_(declaredPlaces_.get()) {
        setDevice(device_.get());
        setEntityExpansionLimit(limits.maxEntityExpansion);
    }
    /// Where the reader stands: the part, and the line and column in it.
    QString place() const { return place(lineNumber(), columnNumber()); }
    QString place(qint64 line, qint64 column) const {
        return QStringLiteral("工作簿成员%1第%2行第%3列").arg(part_).arg(line).arg(column);
    }
    /// Reads the next token; throws on a document type declaration, and on an element opened
    /// deeper than `maxDepth`.
    TokenType next() {
        const TokenType token = readNext();
        if (token == DTD)
            throw WorkbookError(place() + QStringLiteral("含有文档类型声明"));
        if (token == StartElement) {
            if (++elements_ > limits_.maxElements)
                throw WorkbookError(place() + QStringLiteral("的元素超过%1个").arg(limits_.maxElements));
            if (depth_ >= limits_.maxDepth)
                throw WorkbookError(place() + QStringLiteral("的元素嵌套超过%1层").arg(limits_.maxDepth));
            // Read once an element, and so as plain counts: a part holds millions of elements.
            const qsizetype declared = namespaceDeclarations().size();
            declared_[depth_++] = declared;
            namespaces_ += declared;
            if (namespaces_ > limits_.maxNamespaces)
                throw WorkbookError(place() + QStringLiteral("同时有效的命名空间声明超过%1个")
                                                  .arg(limits_.maxNamespaces));
        } else if (token == EndElement) {
            closed();
        }
        return token;
    }
    /// The text of the current element, which may hold no element (one is refused as the XML
    /// reader refuses it), leaving the reader at its end; kept as appendElementText keeps it.
    QString valueText() {
        QString text;
        appendElementText(text, false);
        return text;
    }
    /// Throws when the reader stopped on damage: of the member, or of its XML.
    void checkError() const {
        if (!device_->stopped() && !hasError())
            return;
        if (const QString refusal = device_->refusal(part_); !refusal.isEmpty())
            throw WorkbookError(refusal);
        // The bytes a fault of the encoding is placed by are read again from the start, a
        // block at a time, as the reader read them.
        std::unique_ptr<MemberDevice> again;
        const XmlFault fault = XmlFaultOf(*this, [&] {
            if (!again)
                again = openMember(archive_, part_, limits_);
            return again->read(kPieceBytes);
        });
        throw WorkbookError(place(fault.line, fault.column) + QStringLiteral("的XML有误：") +
                            fault.text);
    }
    /// Moves to the next start element; false at the end. Throws on damage or a declaration.
    bool nextElement() {
        while (!atEnd())
            if (next() == StartElement)
                return true;
        checkError();
        return false;
    }
    QString attribute(const QString& name) const { return attributes().value(name).toString(); }
    /// The text of every <t> inside the current element (rich runs joined, phonetic runs left
    /// out), leaving the reader at the element's end.
    QString collectText() {
        QString text;
        int depth = 1;
        bool inPhonetic = false;
        while (depth > 0 && !atEnd()) {
            const TokenType token = next();
            if (token == StartElement) {
                ++depth;
                if (name() == kPhoneticElement)
                    inPhonetic = true;
                else if (name() == kTextElement && !inPhonetic)
                    appendElementText(text), --depth;
            } else if (token == EndElement) {
                --depth;
                if (name() == kPhoneticElement)
                    inPhonetic = false;
            }
        }
        checkError();
        return text;
    }

private:
    /// Appends to `text` the characters of the current element and, where `withElements`, of
    /// the elements it holds (else one is refused), read by next(), so that they open no deeper
    /// than any other, leaving the reader at its end. Kept to one character more than
    /// `maxTextLength`, whatever the pieces add up to: a longer text is refused where a cell
    /// takes it.
    void appendElementText(QString& text, bool withElements = true) {
        const qsizetype kept = qsizetype(limits_.maxTextLength) + 1;
        for (int depth = 1; depth > 0 && !atEnd();) {
            const TokenType token = next();
            if (token == StartElement && !withElements)
                throw WorkbookError(place() + QStringLiteral("的XML有误：出现了不应有的元素"));
            if (token == StartElement)
                ++depth;
            else if (token == EndElement)
                --depth;
            else if ((token == Characters || token == EntityReference) && text.size() < kept)
                text += this->text().left(kept - text.size());
        }
    }

    /// An element open where the reader stood has closed.
    void closed() {
        if (depth_ > 0)
            namespaces_ -= declared_[--depth_];
    }

    static constexpr qint64 kPieceBytes = 64 * 1024;
    zip_t* archive_;
    QString part_;
    WorkbookLimits limits_;
    std::unique_ptr<MemberDevice> device_;
    /// The namespaces each element open where the reader stands declares, the outermost first:
    /// `depth_` of the `maxDepth` places.
    std::unique_ptr<qsizetype[]> declaredPlaces_;
    qsizetype* declared_;
    int depth_ = 0;
    qsizetype namespaces_ = 0; ///< declared by the elements open
    qint64 elements_ = 0;      ///< started in the part
};

/// A relationship target as an archive member name: relative to the part's folder, or from the
/// archive root when it starts with "/". Refused when it would leave the archive, naming
/// `where` the relationship stands.
QString resolveTarget(const QString& partName, const QString& target, const QString& where) {
    if (target.contains(QLatin1Char('\\')) || target.contains(QLatin1Char(':')))
        throw WorkbookError(where + QStringLiteral("的成员路径无效：“%1”").arg(target.left(200)));
    const QString folder = partName.section(QLatin1Char('/'), 0, -2);
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                           : folder.isEmpty()                  ? target
                                                               : folder + QLatin1Char('/') + target;
    QStringList parts;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                throw WorkbookError(where +
                                    QStringLiteral("的成员路径超出文件：“%1”").arg(target.left(200)));
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

/// A row number as a sheet gives it (from 1), counted no further than one past `maxRows`, so
/// that no number of digits can overflow it; 0 for a text that is no such number.
int rowNumber(QStringView digits, int maxRows) {
    if (digits.isEmpty())
        return 0;
    qint64 number = 0;
    for (const char16_t* c = digits.utf16(), *end = c + digits.size(); c < end; ++c) {
        if (*c < u'0' || *c > u'9')
            return 0;
        number = std::min<qint64>(number * 10 + (*c - u'0'), qint64(maxRows) + 1);
    }
    return int(number);
}

/// The row and column (from 0) of a reference like "AB12", each counted no further than one
/// past the limits, which SheetCells then refuses; false for a reference that is not letters A
/// to Z (either case) then digits (a cell that names no row, "inf", "1e5"), which the caller
/// refuses: no cell is read as another's. Plain steps on plain numbers: it runs for every
/// cell of a sheet.
bool cellPosition(QStringView reference, const WorkbookLimits& limits, int& row, int& column) {
    const qint64 pastColumns = qint64(limits.maxColumns) + 1;
    qint64 number = 0;
    const char16_t* const start = reference.utf16();
    const char16_t* const end = start + reference.size();
    const char16_t* at = start;
    for (; at < end; ++at) {
        const char16_t letter = *at >= u'a' && *at <= u'z' ? char16_t(*at - u'a' + u'A') : *at;
        if (letter < u'A' || letter > u'Z')
            break;
        number = number * 26 + (letter - u'A' + 1);
        if (number > pastColumns)
            number = pastColumns;
    }
    if (at == start || at == end)
        return false;
    const qint64 pastRows = qint64(limits.maxRows) + 1;
    qint64 given = 0;
    for (; at < end; ++at) {
        if (*at < u'0' || *at > u'9')
            return false;
        given = given * 10 + (*at - u'0');
        if (given > pastRows)
            given = pastRows;
    }
    if (given == 0)
        return false;
    row = int(given) - 1;
    column = int(number) - 1;
    return true;
}

/// Refuses an archive two of whose members differ only in letter case or a trailing "/": a
/// package's part names are compared without either, so one of the two is a part the workbook's
/// writer never meant, and which of them a reader takes is chance.
void refuseLookalikeMembers(zip_t* archive) {
    QHash<QString, QString> byKey; // the name folded and without a trailing "/" -> the name
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* given = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!given)
            continue;
        const QString name = QString::fromUtf8(given);
        QString key = name.toCaseFolded();
        while (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        const auto found = byKey.constFind(key);
        if (found != byKey.constEnd())
            throw WorkbookError(
                QStringLiteral("工作簿中有两个成员的名字只差大小写或结尾的“/”：“%1”和“%2”")
                    .arg(found.value(), name));
        byKey.insert(key, name);
    }
}


/// What a cell's type attribute says its value is.
enum class CellType {
    Number,  ///< no type, "n", or one the reader does not know: a number, else its text
    Shared,  ///< "s": an index into the shared strings
    Inline,  ///< "inlineStr": the text of its <is>
    Boolean, ///< "b"
    Text,    ///< "str", "e", "d": the value as it stands
};

CellType cellTypeOf(QStringView type) {
    if (type == u"s")
        return CellType::Shared;
    if (type == u"inlineStr")
        return CellType::Inline;
    if (type == u"b")
        return CellType::Boolean;
    if (type == u"str" || type == u"e" || type == u"d")
        return CellType::Text;
    return CellType::Number;
}

} // namespace

CellDateKind DateKindOfFormat(int formatId, const QString& formatCode) {
    if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) ||
        (formatId >= 34 && formatId <= 36) || (formatId >= 50 && formatId <= 58))
        return CellDateKind::Date;
    if (formatId == 22)
        return CellDateKind::DateTime;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 33) ||
        (formatId >= 45 && formatId <= 47))
        return CellDateKind::Time;
    // A format code: letters outside quotes, escapes and brackets decide ("[h]" counts as time).
    bool date = false;
    bool time = false;
    bool quoted = false;
    QString letters; // the date and time letters in order, case folded
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i].toLower();
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char('[')) {
            const int end = formatCode.indexOf(QLatin1Char(']'), i);
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            // Elapsed hours, minutes or seconds: a time letter that no "m" beside it takes
            // for a month.
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside[0]))
                letters += inside[0] == QLatin1Char('h') ? QLatin1Char('h') : QLatin1Char('s');
            i = end < 0 ? int(formatCode.size()) : end;
        } else if (c == QLatin1Char(';'))
            break; // the first section decides for positive numbers and dates
        else if (QStringLiteral("ydmhs").contains(c))
            letters += c;
    }
    // "m" next to an hour or a second is minutes, anywhere else the month.
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QChar c = letters[i];
        if (c == QLatin1Char('m')) {
            qsizetype before = i, after = i;
            while (before > 0 && letters[before - 1] == QLatin1Char('m'))
                --before;
            while (after + 1 < letters.size() && letters[after + 1] == QLatin1Char('m'))
                ++after;
            const bool minutes =
                (before > 0 && letters[before - 1] == QLatin1Char('h')) ||
                (after + 1 < letters.size() && letters[after + 1] == QLatin1Char('s'));
            (minutes ? time : date) = true;
        } else {
            (c == QLatin1Char('h') || c == QLatin1Char('s') ? time : date) = true;
        }
    }
    if (date && time)
        return CellDateKind::DateTime;
    if (time)
        return CellDateKind::Time;
    return date ? CellDateKind::Date : CellDateKind::None;
}

XlsxWorkbookReader::XlsxWorkbookReader(const QString& path, const WorkbookLimits& limits)
    : limits_(limits) {
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        // libzip's own text is English; the operator gets what it means for the file.
        const QString why = error == ZIP_ER_NOZIP   ? QStringLiteral("找不到压缩文件的目录，文件可能不完整")
                            : error == ZIP_ER_INCONS ? QStringLiteral("压缩文件的目录与其内容不符")
                            : error == ZIP_ER_READ || error == ZIP_ER_SEEK
                                ? QStringLiteral("读取文件时出错")
                            : error == ZIP_ER_MEMORY ? QStringLiteral("内存不足")
                                                     : QStringLiteral("文件已损坏");
        throw WorkbookError(
            QStringLiteral("工作簿不是完整的压缩文件（%1，libzip 错误 %2）").arg(why).arg(error));
    }
    try {
        refuseLookalikeMembers(archive_);
        QString workbookPart;
        const QHash<QString, QString> root = relationships(QString());
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key().endsWith(QLatin1String("/officeDocument")))
                workbookPart = it.value();
        if (workbookPart.isEmpty())
            throw WorkbookError(QStringLiteral("压缩文件中没有工作簿"));
        const QHash<QString, QString> parts = relationships(workbookPart);
        PartReader xml(archive_, workbookPart, limits_);
        while (xml.nextElement()) {
            if (xml.name() == kWorkbookPropertiesElement) {
                const QString flag = xml.attribute(QStringLiteral("date1904"));
                dates1904_ = flag == QLatin1String("1") || flag == QLatin1String("true");
            } else if (xml.name() == kSheetElement) {
                const QString id =
                    xml.attributes().value(kRelationships, QStringLiteral("id")).toString();
                const QString part = parts.value(QStringLiteral("id:") + id);
                if (part.isEmpty())
                    continue; // a sheet without a part (a chart sheet's link) holds no table
                sheetNames_.append(xml.attribute(QStringLiteral("name")));
                sheetParts_.append(part);
            }
        }
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it.key().endsWith(QLatin1String("/sharedStrings")))
                readSharedStrings(it.value());
            else if (it.key().endsWith(QLatin1String("/styles")))
                readStyles(it.value());
        }
    } catch (...) {
        zip_discard(archive_);
        throw;
    }
}

XlsxWorkbookReader::~XlsxWorkbookReader() {
    zip_discard(archive_);
}

QStringList XlsxWorkbookReader::sheetNames() const {
    return sheetNames_;
}

QHash<QString, QString> XlsxWorkbookReader::relationships(const QString& partName) const {
    const QString folder = partName.section(QLatin1Char('/'), 0, -2);
    const QString file = partName.section(QLatin1Char('/'), -1);
    const QString relsName = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + file + QStringLiteral(".rels");
    QHash<QString, QString> byType; // "type" -> part, and "id:" + id -> part
    PartReader xml(archive_, relsName, limits_);
    while (xml.nextElement()) {
        if (xml.name() != kRelationshipElement ||
            xml.attribute(QStringLiteral("TargetMode")) == QLatin1String("External"))
            continue;
        const QString part =
            resolveTarget(partName, xml.attribute(QStringLiteral("Target")), xml.place());
        byType.insert(xml.attribute(QStringLiteral("Type")), part);
        byType.insert(QStringLiteral("id:") + xml.attribute(QStringLiteral("Id")), part);
    }
    return byType;
}

void XlsxWorkbookReader::readSharedStrings(const QString& partName) {
    PartReader xml(archive_, partName, limits_);
    sharedStrings_ = SharedStrings(limits_);
    while (xml.nextElement()) {
        if (xml.name() != kSharedStringElement)
            continue;
        const qint64 line = xml.lineNumber();
        const qint64 column = xml.columnNumber();
        sharedStrings_.append(xml.collectText(), [&] { return xml.place(line, column); });
    }
}

void XlsxWorkbookReader::readStyles(const QString& partName) {
    FormatDateKinds formats;
    PartReader xml(archive_, partName, limits_);
    bool inCellXfs = false;
    while (xml.nextElement()) {
        const QStringView element = xml.name();
        if (element == kNumberFormatElement) {
            formats.define(xml.attribute(QStringLiteral("numFmtId")).toInt(),
                           xml.attribute(QStringLiteral("formatCode")));
        } else if (element == kCellFormatsElement) {
            inCellXfs = true;
        } else if (element == kStyleFormatsElement || element == kDifferentialFormatsElement) {
            inCellXfs = false;
        } else if (inCellXfs && element == kCellFormatElement) {
            if (styleDateKinds_.size() >= limits_.maxCellFormats)
                throw WorkbookError(xml.place() + QStringLiteral("的单元格格式超过%1个")
                                                      .arg(limits_.maxCellFormats));
            const QXmlStreamAttributes attributes = xml.attributes();
            styleDateKinds_.append(formats.of(attributes.value(kFormatIdAttribute).toInt()));
        }
    }
}

MemTable XlsxWorkbookReader::readSheet(const QString& name) const {
    const qsizetype index = sheetNames_.indexOf(name);
    if (index < 0)
        throw WorkbookError(QStringLiteral("工作簿中没有工作表：%1").arg(name));
    SheetCells cells(limits_, name);
    PartReader xml(archive_, sheetParts_[index], limits_);
    // A refusal before the cell is known names the sheet and where in its part it stands.
    const auto refuseHere = [&](const QString& what) {
        throw WorkbookError(QStringLiteral("工作表“%1”（%2）").arg(name, xml.place()) + what);
    };
    int row = -1;
    int column = -1;
    // A sheet gives each of its rows once: more rows than a sheet may hold are refused as they
    // come, empty ones included, whatever numbers they give themselves; so are more cells.
    qint64 rowsGiven = 0;
    qint64 cellsGiven = 0;
    while (xml.nextElement()) {
        const QStringView element = xml.name();
        if (element == kRowElement) {
            if (++rowsGiven > limits_.maxRows)
                refuseHere(QStringLiteral("的行数超过%1行").arg(limits_.maxRows));
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView given = attributes.value(QLatin1String("r"));
            if (given.isEmpty()) {
                ++row;
            } else {
                const int number = rowNumber(given, limits_.maxRows);
                if (number == 0)
                    refuseHere(QStringLiteral("的行号无效：“%1”").arg(given.left(40).toString()));
                row = number - 1;
            }
            column = -1;
            continue;
        }
        if (element != kCellElement)
            continue;
        if (++cellsGiven > limits_.maxCellElements)
            throw WorkbookError(
                TooManyCellElementsReason(limits_.maxCellElements, name, xml.place()));
        CellType type = CellType::Number;
        int style = 0;
        {
            // Read as views of the element's own attributes, looked up by the library, and let
            // go before the reader moves on: a sheet holds millions of cells, and the reader
            // would copy attributes still held for each element after.
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView reference = attributes.value(kReferenceAttribute);
            if (const QStringView given = attributes.value(kTypeAttribute); !given.isEmpty())
                type = cellTypeOf(given);
            if (const QStringView given = attributes.value(kStyleAttribute); !given.isEmpty())
                style = given.toInt();
            if (reference.isEmpty()) {
                ++column;
            } else {
                if (!cellPosition(reference, limits_, row, column))
                    refuseHere(
                        QStringLiteral("的单元格引用无效：“%1”").arg(reference.left(40).toString()));
            }
        }
        QXmlStreamReader::TokenType token = xml.next();
        // Most cells of a sheet of formatted empty ones end as they start: their place is all
        // there is to check.
        if (token == QXmlStreamReader::EndElement &&
            (type == CellType::Number || type == CellType::Text || type == CellType::Inline)) {
            cells.set(row, column, QString());
            continue;
        }
        QString value;
        QString inlineText;
        for (int depth = 1;; token = xml.next()) {
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == kValueElement)
                    value = xml.valueText();
                else if (xml.name() == kInlineElement)
                    inlineText = xml.collectText();
                else
                    ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
            if (depth == 0 || xml.atEnd())
                break;
        }
        xml.checkError();
        QString text;
        switch (type) {
        case CellType::Shared: {
            bool ok = false;
            const int at = value.toInt(&ok);
            if (!ok || at < 0 || at >= sharedStrings_.size())
                throw WorkbookError(SheetCellName(name, row, column) +
                                    QStringLiteral("引用了不存在的共享文字“%1”（共享文字共%2项）")
                                        .arg(value.left(40))
                                        .arg(sharedStrings_.size()));
            text = sharedStrings_.at(at);
            break;
        }
        case CellType::Inline:
            text = inlineText;
            break;
        case CellType::Boolean:
            text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                         : QStringLiteral("FALSE");
            break;
        case CellType::Text:
            text = value;
            break;
        case CellType::Number:
            if (value.isEmpty())
                break;
            // A value longer than any text is refused as one, never read from its first
            // characters.
            if (value.size() <= limits_.maxTextLength) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                // An exponent past the doubles is no conversion to Qt, but answers an infinity.
                if (ok || std::isinf(number)) {
                    cells.setNumber(row, column, number,
                                    styleDateKinds_.value(style, CellDateKind::None), dates1904_);
                    continue;
                }
            }
            text = value;
            break;
        }
        cells.set(row, column, text);
    }
    return cells.table();
}

} // namespace arap
