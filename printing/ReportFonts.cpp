#include "printing/ReportFonts.h"
#include "platform/sys/PdfTextFont.h"

#include <QFontDatabase>

namespace arap {

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kKai = QStringLiteral("AR PL UKai CN");
const QString kMono = QStringLiteral("Noto Sans Mono CJK SC");
// The faces of Latin text metric-compatible with Windows' (fonts-liberation2): text sized for
// Times New Roman, Arial or Courier New takes the same width on paper.
const QString kLatinSerif = QStringLiteral("Liberation Serif");
const QString kLatinSans = QStringLiteral("Liberation Sans");
const QString kLatinMono = QStringLiteral("Liberation Mono");
const QString kNone;

/// The families templates name (Windows' Chinese and Latin faces) and the face each prints
/// with; `latin`, when not empty, draws the family's Latin text in its own widths, `face` then
/// drawing its Chinese; `offered` marks the names the designer lists, in its order.
struct TemplateFamily {
    QString name;
    const QString& face;
    bool offered = false;
    const QString& latin = kNone;
};
const TemplateFamily kFamilies[] = {
    {QStringLiteral("宋体"), kSerif, true},
    {QStringLiteral("SimSun"), kSerif},
    {QStringLiteral("新宋体"), kSerif},
    {QStringLiteral("NSimSun"), kSerif},
    {QStringLiteral("黑体"), kSans, true},
    {QStringLiteral("SimHei"), kSans},
    {QStringLiteral("楷体"), kKai, true},
    {QStringLiteral("KaiTi"), kKai},
    {QStringLiteral("楷体_GB2312"), kKai},
    {QStringLiteral("KaiTi_GB2312"), kKai},
    // No FangSong face is installed; it is a Song style, so the Song face draws it.
    {QStringLiteral("仿宋"), kSerif, true},
    {QStringLiteral("FangSong"), kSerif},
    {QStringLiteral("仿宋_GB2312"), kSerif},
    {QStringLiteral("FangSong_GB2312"), kSerif},
    {QStringLiteral("微软雅黑"), kSans, true},
    {QStringLiteral("Microsoft YaHei"), kSans},
    {QStringLiteral("Microsoft YaHei UI"), kSans},
    {QStringLiteral("Arial"), kSans, true, kLatinSans},
    {QStringLiteral("Tahoma"), kSans},
    {QStringLiteral("Verdana"), kSans},
    {QStringLiteral("Segoe UI"), kSans},
    {QStringLiteral("Times New Roman"), kSerif, true, kLatinSerif},
    {QStringLiteral("Courier New"), kMono, true, kLatinMono},
    {QStringLiteral("Courier"), kMono, false, kLatinMono},
};

const TemplateFamily* templateFamily(const QString& family) {
    const QString name = family.trimmed();
    for (const TemplateFamily& f : kFamilies)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

/// The face that draws the Latin text of `family` before its Chinese face, when installed.
QString latinFace(const QString& family) {
    const TemplateFamily* f = templateFamily(family);
    return f && !f->latin.isEmpty() && QFontDatabase::hasFamily(f->latin) ? f->latin : QString();
}

/// The face that draws the Chinese text of `family`.
QString chineseFace(const QString& family) {
    if (const TemplateFamily* f = templateFamily(family))
        return f->face;
    const QString name = family.trimmed();
    return !name.isEmpty() && QFontDatabase::hasFamily(name) ? name : kSerif;
}

} // namespace

QStringList ReportFontFamilies() {
    QStringList names;
    for (const TemplateFamily& f : kFamilies)
        if (f.offered)
            names << f.name;
    return names;
}

QString ReportFace(const QString& family) {
    const QString latin = latinFace(family);
    return latin.isEmpty() ? chineseFace(family) : latin;
}

QFont ReportFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QStringList faces{chineseFace(family)};
    if (const QString latin = latinFace(family); !latin.isEmpty())
        faces.prepend(latin);
    return PrintFont(faces, pixelSize, bold, italic);
}

} // namespace arap
