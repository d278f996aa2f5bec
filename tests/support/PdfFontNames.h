#pragma once
// The fonts of a PDF file as pdffonts lists them, to compare the faces of prints.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace arap::test {

/// The names of the fonts the PDF at `path` uses (its /BaseFont entries), sorted, each once.
inline QStringList PdfFontNames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString bytes = QString::fromLatin1(file.readAll());
    QStringList names;
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
    for (const QRegularExpressionMatch& m : baseFont.globalMatch(bytes))
        names << m.captured(1);
    names.sort();
    names.removeDuplicates();
    return names;
}

} // namespace arap::test
