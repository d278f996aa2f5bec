// A text box held to a length takes what is typed or pasted up to it and drops only what came in
// past it: the text already there stays whole and the caret stays where the typing left it, in a
// plain and a rich text box alike.
#include "app/ui/TextLengthLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace arap {
namespace {

template <class Box>
void expectHeldToTen() {
    Box box;
    KeepTypedTextWithin(box, *box.document(), 10);
    box.show();
    box.setFocus();
    const struct {
        const char* name;
        QString before;
        int caret;
        QString typed;
        bool pasted;
        QString after;
        int caretAfter;
    } cases[] = {
        {"typed at the end", "abcdefgh", 8, "XYZ", false, "abcdefghXY", 10},
        {"typed in the middle of a full text", "abcdefghij", 3, "XY", false, "abcdefghij", 3},
        {"pasted in the middle", "abcdef", 2, "WXYZ12", true, "abWXYZcdef", 6},
        {"typed within the length", "abc", 1, "XY", false, "aXYbc", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.setPlainText(c.before);
        QTextCursor caret = box.textCursor();
        caret.setPosition(c.caret);
        box.setTextCursor(caret);
        if (c.pasted) {
            QApplication::clipboard()->setText(c.typed);
            box.paste();
        } else {
            QTest::keyClicks(&box, c.typed);
        }
        EXPECT_EQ(box.toPlainText(), c.after);
        EXPECT_EQ(box.textCursor().position(), c.caretAfter);
    }
}

TEST(TextLengthLimit, DropsOnlyWhatCamePastTheLength) {
    {
        SCOPED_TRACE("plain text box");
        expectHeldToTen<QPlainTextEdit>();
    }
    {
        SCOPED_TRACE("rich text box");
        expectHeldToTen<QTextEdit>();
    }
}

} // namespace
} // namespace arap
