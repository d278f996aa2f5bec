/*
 * Finds web addresses in plain text and makes them visible and clickable in an edit box.
 * FindWebAddresses is the one place that decides what an address is; the highlighter runs it on
 * each block to paint, and the watcher runs it again on the block under the mouse for hints,
 * cursor and clicks. No spans are stored between the two, so both follow the text as it stands.
 */
#include "shell/WebAddressText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>

namespace arap {

namespace {

class WebAddressHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        QTextCharFormat f;
        f.setForeground(QColor(0, 0, 255));
        f.setFontUnderline(true);
        // The spans count from the start of this block's text, which is also what setFormat
        // expects, so no offset is added.
        for (const WebAddressSpan& s : FindWebAddresses(text))
            setFormat(s.position, s.length, f);
    }
};

// Hints and clicks over the viewport of a box of class Box, by the address under the mouse.
template <class Box> class WebAddressWatcher : public QObject {
public:
    // The viewport owns the watcher. Mouse tracking is needed because without it Qt sends move
    // events only while a button is held, and the hand cursor would not follow the mouse.
    WebAddressWatcher(Box* box, std::function<void(const QUrl&)> open)
        : QObject(box->viewport()), box_(box), open_(std::move(open)) {
        box->viewport()->installEventFilter(this);
        box->viewport()->setMouseTracking(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box whose destructor has begun is no longer one, while its viewport still sees
        // events as it goes.
        auto* box = qobject_cast<Box*>(box_.data());
        auto* viewport = qobject_cast<QWidget*>(parent());
        if (!box || !viewport || watched != viewport)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QUrl url = addressAt(*box, help->pos());
            if (url.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), url.toString(), viewport);
            return true;
        }
        // Only a left release over an address is consumed; every other release goes on to the box
        // as usual.
        if (open_ && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QUrl url = addressAt(*box, mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && !url.isEmpty()) {
                open_(url);
                return true;
            }
        }
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool over = open_ && !addressAt(*box, mouse->position().toPoint()).isEmpty();
            viewport->setCursor(over ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The cursor counts through the whole document while spans count within a block: with a block
    // starting at 120, a cursor at 131 is looked up as 11.
    static QUrl addressAt(Box& box, const QPoint& at) {
        const QTextCursor cursor = box.cursorForPosition(at);
        const QTextBlock block = cursor.block();
        const int inBlock = cursor.position() - block.position();
        for (const WebAddressSpan& s : FindWebAddresses(block.text()))
            if (inBlock >= s.position && inBlock < s.position + s.length)
                return s.url;
        return {};
    }

    QPointer<QObject> box_;
    std::function<void(const QUrl&)> open_;
};

} // namespace

QVector<WebAddressSpan> FindWebAddresses(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("(?:https?://|www\\.)[^\\s<>\"'，。；：！？、（）《》【】“”‘’]+"),
        QRegularExpression::CaseInsensitiveOption);
    QVector<WebAddressSpan> spans;
    auto it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString found = m.captured(0);
        // A full stop or comma right after an address ends the sentence, not the address.
        while (!found.isEmpty() && QStringLiteral(".,;:!?)").contains(found.back()))
            found.chop(1);
        if (found.size() <= 4)
            continue;
        const QString href = found.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                 ? QStringLiteral("http://") + found
                                 : found;
        spans.push_back({int(m.capturedStart(0)), int(found.size()), QUrl(href)});
    }
    return spans;
}

void MarkWebAddresses(QPlainTextEdit* box) {
    new WebAddressHighlighter(box->document());
    new WebAddressWatcher<QPlainTextEdit>(box, {});
}

// The document owns the highlighter and the viewport the watcher, so the caller keeps nothing. The
// highlighter stays with the document the box has at this call.
void MarkWebAddresses(QTextEdit* box, std::function<void(const QUrl&)> open) {
    new WebAddressHighlighter(box->document());
    new WebAddressWatcher<QTextEdit>(box, std::move(open));
}

} // namespace arap
