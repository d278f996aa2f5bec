#pragma once

class QTextDocument;
class QWidget;

namespace arap {

/// Holds the text box `box` over `document` (a plain or rich text box) to `limit` characters as
/// a length-limited line box holds its own: what is typed or pasted past the limit is dropped
/// from the end of what came in, with the beep a line box gives for a key past its length, so
/// the text already there stays whole and the caret stays where the typing left it.
void KeepTypedTextWithin(QWidget& box, QTextDocument& document, int limit);

} // namespace arap
