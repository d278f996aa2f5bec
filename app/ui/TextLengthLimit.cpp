#include "app/ui/TextLengthLimit.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace arap {

void KeepTypedTextWithin(QWidget& box, QTextDocument& document, int limit) {
    // Where the last change ended: what came in is cut from its own end, not the text's.
    auto lastChangeEnd = std::make_shared<int>(0);
    QObject::connect(&document, &QTextDocument::contentsChange, &box,
                     [lastChangeEnd](int position, int, int added) {
                         *lastChangeEnd = position + added;
                     });
    QTextDocument* held = &document;
    QObject::connect(&document, &QTextDocument::contentsChanged, &box, [held, limit,
                                                                       lastChangeEnd] {
        // characterCount() holds the closing paragraph mark the text does not.
        const int excess = held->characterCount() - 1 - limit;
        if (excess <= 0)
            return;
        const int end = std::clamp(*lastChangeEnd, excess, held->characterCount() - 1);
        QTextCursor cut(held);
        cut.setPosition(end - excess);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        QApplication::beep();
    });
}

} // namespace arap
