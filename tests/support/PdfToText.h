#pragma once
// A PDF's text as a reader the users have gives it back: poppler's pdftotext (poppler-utils).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace arap::test {

namespace detail {

/// What pdftotext, given `mode` ("-layout", "-raw"), reads of the PDF at `path`; empty with a
/// failure in `*failure` when the reader cannot run.
inline QString PdfToTextIn(const QString& mode, const QString& path, QString* failure) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {mode, QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        *failure = QStringLiteral("pdftotext: ") + reader.errorString() +
                   QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace detail

/// The text of every page of the PDF at `path`, as pdftotext reads it in the order the page
/// shows it (each line of the page a line), pages ending in a form feed; empty with a failure in
/// `*failure` when the reader cannot run.
inline QString PdfToText(const QString& path, QString* failure) {
    return detail::PdfToTextIn(QStringLiteral("-layout"), path, failure);
}

/// The text of each page of the PDF at `path` (the first page first) in the order it was drawn,
/// as pdftotext's raw mode reads it: the lines of a cell one after the other, whatever stands
/// beside them, so that a text wrapped in its cell reads back whole once the line breaks are
/// taken out. Empty with a failure in `*failure` when the reader cannot run.
inline QStringList PdfPagesInDrawingOrder(const QString& path, QString* failure) {
    QStringList pages = detail::PdfToTextIn(QStringLiteral("-raw"), path, failure).split('\f');
    // The last page's form feed ends the text.
    pages.removeLast();
    return pages;
}

} // namespace arap::test
