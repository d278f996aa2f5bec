#pragma once
// A PDF's text as a reader the users have gives it back: poppler's pdftotext (poppler-utils).
#include <QProcess>
#include <QString>

namespace arap::test {

/// The text of every page of the PDF at `path`, as pdftotext reads it in the order the page
/// shows it (each line of the page a line), pages ending in a form feed; empty with a failure in
/// `*failure` when the reader cannot run.
inline QString PdfToText(const QString& path, QString* failure) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        *failure = QStringLiteral("pdftotext: ") + reader.errorString() +
                   QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace arap::test
