#include "printing/ReportFonts.h"
#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontDatabase>

namespace arap {

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kKai = QStringLiteral("AR PL UKai CN");
const QString kMono = QStringLiteral("Noto Sans Mono CJK SC");

/// The families templates name (Windows' Chinese and Latin faces) and the face each prints
/// with; `offered` marks the names the designer lists, in its order.
struct TemplateFamily {
    QString name;
    const QString& face;
    bool offered = false;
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
    {QStringLiteral("Arial"), kSans, true},
    {QStringLiteral("Tahoma"), kSans},
    {QStringLiteral("Verdana"), kSans},
    {QStringLiteral("Segoe UI"), kSans},
    {QStringLiteral("Times New Roman"), kSerif, true},
    {QStringLiteral("Courier New"), kMono, true},
    {QStringLiteral("Courier"), kMono},
};

QFont styled(const QStringList& families, int pixelSize, bool bold, bool italic) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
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
    const QString name = family.trimmed();
    for (const TemplateFamily& f : kFamilies)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
            return f.face;
    return !name.isEmpty() && QFontDatabase::hasFamily(name) ? name : kSerif;
}

QFont ReportFont(const QString& family, int pixelSize, bool bold, bool italic) {
    // The fallback comes first in its copy, so that the face's own Chinese text (or its lack)
    // never leaves a character to the desktop's choice.
    const QStringList fallback =
        PdfTextFont(styled({ProgramFontFamily()}, pixelSize, bold, italic)).families();
    QFont font =
        PdfTextFont(styled(QStringList{ReportFace(family)} + fallback, pixelSize, bold, italic));
    QStringList families = font.families();
    families.removeDuplicates();
    font.setFamilies(families);
    return font;
}

} // namespace arap
