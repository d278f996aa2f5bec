#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QPlainTextEdit;

namespace arap {

/// The web and mail addresses in a line of text, as (start, length): a scheme's address
/// ("http://…", "https://…", "ftp://…", "file://…", "mailto:…") or one that begins with "www.",
/// up to a blank or a punctuation mark that ends a sentence.
QList<QPair<int, int>> WebAddressSpans(const QString& line);

/// Shows the addresses in `edit` as links (underlined, the link colour) as they are typed or
/// loaded. The text stays what it is: nothing is added to it or read from it as markup.
void MarkWebAddresses(QPlainTextEdit& edit);

} // namespace arap
