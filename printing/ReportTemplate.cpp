/*
 * Turns report templates into XML and back. ParseReportTemplate walks the document once, forwards
 * only, checking numbers, band kinds and object kinds as it meets them and throwing a
 * runtime_error that names the place. LoadReportTemplate puts a size bound in front of it, and
 * ReadTemplateFile turns the exceptions into a text for the operator. SerializeReportTemplate
 * writes the same element and attribute names and leaves out several values that parsing fills in
 * by default, so names and defaults must be changed on both sides together.
 */
#include "printing/ReportTemplate.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/XmlFault.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <stdexcept>

namespace arap {

namespace {

// The position in this table is the ReportBandKind value, both when reading and when writing, so
// the order must follow the enum. The search in ParseReportTemplate has the length 6 written out.
const char* const bandNames[] = {"ReportTitle", "PageHeader",    "MasterData",
                                 "DetailData",  "ReportSummary", "PageFooter"};
// Indexed by ReportObjectKind in the same way; these are the element names inside a band, and
// their count, 5, is written out in the parser's search.
const char* const objectNames[] = {"memo", "line", "rectangle", "picture", "checkbox"};

// The text is carried as UTF-8 inside the exception, so whoever shows it has to decode what() as
// UTF-8, as ReadTemplateFile does.
[[noreturn]] void refuse(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

/// The range a number of a template may take. Pages are drawn in whole pixels (1/96 inch) and
/// point sizes turned into pixel sizes, all in int: a number past these, or not finite, is no
/// template's and is refused as the template is read.
struct TemplateNumberRange {
    // Both ends belong to the range: a margin of 0 or 5000 passes.
    double min;
    double max;
};
// Paper: up to 5 m a side, as a roll printer takes; margins within it (millimetres).
constexpr TemplateNumberRange kPaperMm{1, 5000};
constexpr TemplateNumberRange kMarginMm{0, 5000};
// Band heights, and objects' places and sizes (a line's may run back): within 100,000 pixels
// (26 m), thousands of pages' worth of paper and far inside an int.
constexpr TemplateNumberRange kBandHeight{0, 100000};
// Also checks widths and heights, so a negative size is accepted as well as a negative place.
constexpr TemplateNumberRange kPlace{-100000, 100000};
// Font sizes in points and line widths in pixels.
constexpr TemplateNumberRange kFontSize{1, 1000};
constexpr TemplateNumberRange kLineWidth{0, 1000};

// A template file, pictures held in it included: a page's worth of objects and pictures is a
// few hundred kilobytes.
constexpr qint64 kMaxTemplateBytes = qint64(64) << 20;

/// A number attribute of the element `where` names (the page, a band or an object, and its line).
double number(const QXmlStreamAttributes& a, const char* name, double fallback,
              const TemplateNumberRange& range, const QString& where) {
    // A missing attribute and an empty one are treated alike: both give the fallback, which isn't
    // checked against the range.
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Only the first 40 characters of the value are quoted, which keeps a damaged file from
    // filling the message.
    if (!ok)
        refuse(where + QStringLiteral("的属性%1的值“%2”不是数字")
                           .arg(QLatin1String(name), text.left(40).toString()));
    if (!std::isfinite(d) || d < range.min || d > range.max)
        refuse(where + QStringLiteral("的属性%1的值“%2”不在%3到%4之间")
                           .arg(QLatin1String(name), text.left(40).toString(),
                                QString::number(range.min), QString::number(range.max)));
    return d;
}

// Unlike number(), this keeps an attribute that is present but empty: the fallback stands in only
// when the attribute is absent.
QString text(const QXmlStreamAttributes& a, const char* name, const QString& fallback = {}) {
    return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : fallback;
}

QString num(double d) {
    return QString::number(d, 'g', 10);
}

} // namespace

QString ReportBandKindName(ReportBandKind kind) {
    return QLatin1String(bandNames[int(kind)]);
}

// Returns the first match in band order, whatever the letter case, hidden objects included. The
// pointer leads into the template's own lists, so adding or removing bands or objects can leave it
// dangling.
ReportObject* ReportTemplate::findObject(const QString& name) {
    for (ReportBand& band : bands)
        for (ReportObject& object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

// Hidden bands are passed over, so null means that no visible band of this kind exists, not that
// the template has none. Of several visible ones the first is returned.
const ReportBand* ReportTemplate::findBand(ReportBandKind kind) const {
    for (const ReportBand& band : bands)
        if (band.kind == kind && band.visible)
            return &band;
    return nullptr;
}

// Returns a whole template or throws; a partly read one never reaches the caller. Fields without
// an attribute in the file keep the fallback given at their reading.
ReportTemplate ParseReportTemplate(const QByteArray& xml) {
    ReportTemplate report;
    QXmlStreamReader reader(xml);
    // The reader's own texts are English; the operator gets the fault and its place.
    const auto refuseDamage = [&reader, &xml] {
        const XmlFault fault = XmlFaultOf(reader, xml);
        refuse(QStringLiteral("报表模板文件已损坏：%1（第%2行第%3列）")
                   .arg(fault.text)
                   .arg(fault.line)
                   .arg(fault.column));
    };
    // Qt decodes a small file whole before its first element: bytes not in its encoding stop
    // the reader there, which is a damaged template, not another kind of file.
    if (!reader.readNextStartElement() && XmlFaultOf(reader, xml).badEncoding)
        refuseDamage();
    // An empty file, or one that isn't XML, has no root element; the name is then empty and the
    // file is refused here as another kind of file.
    if (reader.name() != u"report")
        refuse(QStringLiteral("不是报表模板文件"));
    // Gives the line the reader has reached at the moment of the call, so the place texts are
    // built before the reader moves on.
    const auto line = [&reader] { return QStringLiteral("（第%1行）").arg(reader.lineNumber()); };
    int bandCount = 0;
    // readNextStartElement returns false at the parent's end tag but also on a fault; the two are
    // told apart after the loop.
    while (reader.readNextStartElement()) {
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"page") {
            ReportPageSetup& p = report.page;
            const QString where = QStringLiteral("页面设置") + line();
            // Binds the element's attributes and place. The call inside is qualified because the
            // plain name would mean this lambda itself.
            const auto number = [&](const char* name, double fallback,
                                    const TemplateNumberRange& range) {
                return arap::number(a, name, fallback, range, where);
            };
            p.widthMm = number("width", p.widthMm, kPaperMm);
            p.heightMm = number("height", p.heightMm, kPaperMm);
            p.landscape = text(a, "orientation") == u"landscape";
            p.leftMm = number("left", p.leftMm, kMarginMm);
            p.topMm = number("top", p.topMm, kMarginMm);
            p.rightMm = number("right", p.rightMm, kMarginMm);
            p.bottomMm = number("bottom", p.bottomMm, kMarginMm);
            p.printerName = text(a, "printer");
            // Moves to the end tag of the page element. Without it the next readNextStartElement
            // would meet that end tag, return false and end the loop before any band was read.
            reader.skipCurrentElement();
        } else if (reader.name() == u"onstart") {
            // readElementText also consumes the end tag; a child element inside raises a reader
            // error, which the check after the loop reports.
            report.onStart.append(reader.readElementText());
        } else if (reader.name() == u"band") {
            ReportBand band;
            const QString kind = text(a, "kind");
            // Bands and objects are named as the designer shows them, with their order in the
            // template, since a damaged one's name may be empty or shared.
            const QString bandPlace = QStringLiteral("第%1个报表区“%2”").arg(++bandCount);
            // A search by exact, case-sensitive name: "MasterData" stops at k = 2, which becomes
            // ReportBandKind(2), and an unknown kind runs to 6.
            int k = 0;
            while (k < 6 && kind != QLatin1String(bandNames[k]))
                ++k;
            if (k == 6)
                refuse(bandPlace.arg(text(a, "name").left(40)) + line() +
                       QStringLiteral("的类型“%1”未知").arg(kind.left(40)));
            band.kind = ReportBandKind(k);
            band.name = text(a, "name", kind);
            const QString bandName = bandPlace.arg(band.name.left(40));
            band.height = number(a, "height", 0, kBandHeight, bandName + line());
            band.masterKey = text(a, "masterkey");
            band.detailKey = text(a, "detailkey");
            // Only "0" hides a band, so any other value leaves it visible; stretch is the reverse
            // and needs exactly "1". Objects follow the same two patterns.
            band.visible = text(a, "visible", QStringLiteral("1")) != u"0";
            band.stretch = text(a, "stretch") == u"1";
            while (reader.readNextStartElement()) {
                const QXmlStreamAttributes o = reader.attributes();
                ReportObject object;
                object.name = text(o, "name");
                // The object isn't in the band yet, so the band's size plus one is its number
                // counted from 1. An object without a name is described by its element name alone.
                const QString where =
                    bandName +
                    QStringLiteral("的第%1个对象%2")
                        .arg(band.objects.size() + 1)
                        .arg(object.name.isEmpty()
                                 ? reader.name().left(40).toString()
                                 : reader.name().left(40).toString() +
                                       QStringLiteral("“%1”").arg(object.name.left(40))) +
                    line();
                int t = 0;
                while (t < 5 && reader.name() != QLatin1String(objectNames[t]))
                    ++t;
                if (t == 5)
                    refuse(where + QStringLiteral("不是已知的报表对象"));
                const auto number = [&](const char* name, double fallback,
                                        const TemplateNumberRange& range) {
                    return arap::number(o, name, fallback, range, where);
                };
                object.kind = ReportObjectKind(t);
                object.geometry = QRectF(number("x", 0, kPlace), number("y", 0, kPlace),
                                         number("width", 0, kPlace), number("height", 0, kPlace));
                object.fontFamily = text(o, "font", object.fontFamily);
                object.fontSize = number("size", object.fontSize, kFontSize);
                object.bold = text(o, "bold") == u"1";
                object.italic = text(o, "italic") == u"1";
                object.horizontalAlign = text(o, "align", object.horizontalAlign);
                object.verticalAlign = text(o, "valign", object.verticalAlign);
                object.wordWrap = text(o, "wrap") == u"1";
                object.frame = text(o, "frame");
                object.lineWidth = number("linewidth", 1, kLineWidth);
                object.displayFormat = text(o, "format");
                object.visible = text(o, "visible", QStringLiteral("1")) != u"0";
                // Without a data attribute this gives an empty array, the state in which the
                // writer leaves the attribute out again.
                object.pictureData = QByteArray::fromBase64(text(o, "data").toLatin1());
                // Read last, because it moves the reader past the object's end tag, ready for the
                // next object of the band.
                object.text = reader.readElementText();
                band.objects.append(object);
            }
            report.bands.append(band);
        } else {
            // Unknown elements directly under the root are skipped with all they contain, whereas
            // an unknown element inside a band is refused.
            reader.skipCurrentElement();
        }
    }
    // A file cut off in the middle ends the loops just as a complete one does; this check keeps it
    // from being returned as a shorter template.
    if (reader.hasError())
        refuseDamage();
    return report;
}

ReportTemplate LoadReportTemplate(const QString& path) {
    // Passing the bound plus one lets the size check tell a file of exactly 64 MB (67,108,864
    // bytes), which is accepted, from a longer one.
    const QByteArray xml = ReadFileBytes(path, kMaxTemplateBytes + 1);
    if (xml.size() > kMaxTemplateBytes)
        refuse(QStringLiteral("报表模板文件超过%1 MB").arg(kMaxTemplateBytes >> 20));
    return ParseReportTemplate(xml);
}

// Returns an empty text on success and otherwise the message to show. A null `report` merely tests
// whether the file can be read.
QString ReadTemplateFile(const QString& file, const QString& path, const QString& missing,
                         ReportTemplate* report) {
    QString reason;
    try {
        // Read into a local first, so the caller's template stays as it was when reading fails.
        const ReportTemplate read = LoadReportTemplate(path);
        if (report)
            *report = read;
        return {};
    } catch (const FileReadError& e) {
        // A file that isn't there gets the caller's own text, unchanged; other read failures join
        // the parser's in the common message.
        if (e.missing())
            return missing;
        reason = QString::fromUtf8(e.what());
    } catch (const std::runtime_error& e) {
        reason = QString::fromUtf8(e.what());
    }
    // The single arg call with three texts fills the places in one pass, so a "%3" within the path
    // is kept as it stands.
    return QStringLiteral("%1“%2”无法读取：%3").arg(file, QDir::toNativeSeparators(path), reason);
}

QByteArray SerializeReportTemplate(const ReportTemplate& report) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    const ReportPageSetup& p = report.page;
    // The attributes written next still belong to this empty element; it is closed when the next
    // element starts.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(p.widthMm));
    w.writeAttribute(QStringLiteral("height"), num(p.heightMm));
    w.writeAttribute(QStringLiteral("orientation"),
                     p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(p.leftMm));
    w.writeAttribute(QStringLiteral("top"), num(p.topMm));
    w.writeAttribute(QStringLiteral("right"), num(p.rightMm));
    w.writeAttribute(QStringLiteral("bottom"), num(p.bottomMm));
    if (!p.printerName.isEmpty())
        w.writeAttribute(QStringLiteral("printer"), p.printerName);
    for (const QString& expression : report.onStart)
        w.writeTextElement(QStringLiteral("onstart"), expression);
    for (const ReportBand& band : report.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), ReportBandKindName(band.kind));
        // Written even when empty: the parser puts the kind in place of a missing name, so an
        // omitted empty name would come back changed.
        w.writeAttribute(QStringLiteral("name"), band.name);
        w.writeAttribute(QStringLiteral("height"), num(band.height));
        if (!band.masterKey.isEmpty())
            w.writeAttribute(QStringLiteral("masterkey"), band.masterKey);
        if (!band.detailKey.isEmpty())
            w.writeAttribute(QStringLiteral("detailkey"), band.detailKey);
        if (!band.visible)
            w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
        if (band.stretch)
            w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
        for (const ReportObject& o : band.objects) {
            w.writeStartElement(QLatin1String(objectNames[int(o.kind)]));
            if (!o.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), o.name);
            w.writeAttribute(QStringLiteral("x"), num(o.geometry.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.geometry.y()));
            w.writeAttribute(QStringLiteral("width"), num(o.geometry.width()));
            w.writeAttribute(QStringLiteral("height"), num(o.geometry.height()));
            // Font, alignment, wrapping and format are saved for memos only; for other kinds such
            // settings are dropped, and the defaults return on reading.
            if (o.kind == ReportObjectKind::Memo) {
                w.writeAttribute(QStringLiteral("font"), o.fontFamily);
                w.writeAttribute(QStringLiteral("size"), num(o.fontSize));
                if (o.bold)
                    w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.italic)
                    w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), o.horizontalAlign);
                w.writeAttribute(QStringLiteral("valign"), o.verticalAlign);
                if (o.wordWrap)
                    w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (!o.displayFormat.isEmpty())
                    w.writeAttribute(QStringLiteral("format"), o.displayFormat);
            }
            if (!o.frame.isEmpty())
                w.writeAttribute(QStringLiteral("frame"), o.frame);
            // The 1 must stay equal to the fallback the parser uses for linewidth, or omitted
            // widths would change when read back.
            if (o.lineWidth != 1)
                w.writeAttribute(QStringLiteral("linewidth"), num(o.lineWidth));
            if (!o.visible)
                w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
            if (!o.pictureData.isEmpty())
                w.writeAttribute(QStringLiteral("data"),
                                 QString::fromLatin1(o.pictureData.toBase64()));
            // Must follow the last attribute, since writing the text closes the start tag. The
            // writer escapes characters such as "<" and "&".
            w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

void SaveReportTemplate(const ReportTemplate& report, const QString& path) {
    try {
        // The XML is built completely in memory before the write begins.
        paths::WriteOwnerOnlyFile(path, SerializeReportTemplate(report));
    } catch (const paths::LiveDataFileRefused&) {
        // Rethrown as it is, so the caller still gets its type and text; the handler below
        // replaces the message with a general one naming the path.
        throw;
    } catch (const std::runtime_error&) {
        refuse(QStringLiteral("无法保存报表模板%1").arg(path));
    }
}

} // namespace arap
