#pragma once
// A PDF's pages as poppler, a reader the users have, draws them (pdftoppm) and the places of its
// words as it reads them (pdftotext -bbox): what a print shows is checked in its ink, since a
// text cut at the edge of its box still reads back whole.
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QVector>

namespace arap::test {

namespace detail {

/// The standard output of `program` run over `arguments`; empty with the reason in `*failure`
/// when it cannot run or fails.
inline QByteArray PopplerOutput(const QString& program, const QStringList& arguments,
                                QString* failure) {
    QProcess reader;
    reader.start(program, arguments);
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        *failure = program + QStringLiteral(": ") + reader.errorString() +
                   QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return reader.readAllStandardOutput();
}

/// A text of pdftotext's XHTML with its entities read.
inline QString XhtmlText(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace detail

/// Page `page` (from 1) of the PDF at `path` as pdftoppm draws it at `dpi`; a null image with
/// the reason in `*failure` when it cannot.
inline QImage PdfPageImage(const QString& path, int page, int dpi, QString* failure) {
    const QString number = QString::number(page);
    const QByteArray png =
        detail::PopplerOutput(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                               number, QStringLiteral("-l"), number, QStringLiteral("-png"), path},
                              failure);
    return png.isEmpty() ? QImage() : QImage::fromData(png, "PNG");
}

/// The title of the PDF at `path` as poppler's pdfinfo reads it (a viewer's window shows it);
/// empty with the reason in `*failure` when it cannot.
inline QString PdfTitle(const QString& path, QString* failure) {
    const QString info = QString::fromUtf8(detail::PopplerOutput(
        QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path},
        failure));
    static const QRegularExpression title(QStringLiteral("^Title:\\s*(.*)$"),
                                          QRegularExpression::MultilineOption);
    return title.match(info).captured(1).trimmed();
}

/// A word of a PDF page as pdftotext reads it: its text and its box in points from the page's
/// top left corner.
struct PdfWord {
    int page; // from 1
    QString text;
    QRectF box;
};

/// Every word of the PDF at `path`, page by page in reading order; empty with the reason in
/// `*failure` when the reader cannot run.
inline QVector<PdfWord> PdfWords(const QString& path, QString* failure) {
    const QString html = QString::fromUtf8(
        detail::PopplerOutput(QStringLiteral("pdftotext"),
                              {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                               QStringLiteral("UTF-8"), path, QStringLiteral("-")},
                              failure));
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, detail::XhtmlText(m.captured(5)), QRectF(topLeft, bottomRight)});
    }
    return words;
}

} // namespace arap::test
