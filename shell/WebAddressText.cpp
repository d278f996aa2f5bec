#include "shell/WebAddressText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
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
        for (const WebAddressSpan& s : FindWebAddresses(text))
            setFormat(s.position, s.length, f);
    }
};

// Hints and clicks over the box's viewport, by the address under the mouse.
class WebAddressWatcher : public QObject {
public:
    WebAddressWatcher(QWidget* viewport, std::function<QTextCursor(QPoint)> cursorAt,
                      std::function<void(const QUrl&)> open)
        : QObject(viewport), viewport_(viewport), cursorAt_(std::move(cursorAt)),
          open_(std::move(open)) {
        viewport->installEventFilter(this);
        viewport->setMouseTracking(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QUrl url = addressAt(help->pos());
            if (url.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), url.toString(), viewport_);
            return true;
        }
        if (open_ && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QUrl url = addressAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && !url.isEmpty()) {
                open_(url);
                return true;
            }
        }
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool over = open_ && !addressAt(mouse->position().toPoint()).isEmpty();
            viewport_->setCursor(over ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QUrl addressAt(const QPoint& at) const {
        const QTextCursor cursor = cursorAt_(at);
        const QTextBlock block = cursor.block();
        const int inBlock = cursor.position() - block.position();
        for (const WebAddressSpan& s : FindWebAddresses(block.text()))
            if (inBlock >= s.position && inBlock < s.position + s.length)
                return s.url;
        return {};
    }

    QWidget* viewport_;
    std::function<QTextCursor(QPoint)> cursorAt_;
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
    new WebAddressWatcher(box->viewport(), [box](QPoint at) { return box->cursorForPosition(at); },
                          {});
}

void MarkWebAddresses(QTextEdit* box, std::function<void(const QUrl&)> open) {
    new WebAddressHighlighter(box->document());
    new WebAddressWatcher(
        box->viewport(), [box](QPoint at) { return box->cursorForPosition(at); }, std::move(open));
}

} // namespace arap
