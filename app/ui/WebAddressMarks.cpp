/*
 * Finds addresses line by line with one shared regular expression; the highlighter formats the
 * spans that WebAddressSpans returns for each text block, so both agree on what an address is.
 */
#include "app/ui/WebAddressMarks.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace arap {

namespace {

// Ends at a blank, a bracket or a quote, and leaves off a sentence's last stop ("，。；" …).
const QRegularExpression& addressPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:(?:https?|ftp|file)://|mailto:|www\.)[^\s<>"'()（）【】《》「」，。；、！？]*)"
                       R"([^\s<>"'()（）【】《》「」，。；、！？.,;:!?])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

class WebAddressHighlighter : public QSyntaxHighlighter {
public:
    WebAddressHighlighter(QTextDocument* document, const QColor& link)
        : QSyntaxHighlighter(document) {
        format_.setForeground(link);
        format_.setFontUnderline(true);
    }

protected:
    void highlightBlock(const QString& text) override {
        for (const auto& [start, length] : WebAddressSpans(text))
            setFormat(start, length, format_);
    }

private:
    QTextCharFormat format_;
};

} // namespace

QList<QPair<int, int>> WebAddressSpans(const QString& line) {
    QList<QPair<int, int>> spans;
    auto it = addressPattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        spans.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    return spans;
}

void MarkWebAddresses(QPlainTextEdit& edit) {
    // The document owns the highlighter and deletes it; the link colour is read once, here.
    new WebAddressHighlighter(edit.document(), edit.palette().color(QPalette::Link));
}

} // namespace arap
