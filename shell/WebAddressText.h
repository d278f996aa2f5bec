#pragma once
#include <QString>
#include <QUrl>
#include <QVector>
#include <functional>

class QPlainTextEdit;
class QTextEdit;

namespace arap {

/// A web address found in a text: where it stands and the address it opens.
struct WebAddressSpan {
    int position = 0;
    int length = 0;
    QUrl url;
};

/// The web addresses of a text ("http://…", "https://…", "www.…"), in their order; an address
/// ends at white space, quotes, angle brackets or Chinese punctuation.
QVector<WebAddressSpan> FindWebAddresses(const QString& text);

/// Underlines the web addresses of the box in blue as it is edited and shows an address as the
/// hint when the mouse rests on it. With `open`, a click on an address hands it over.
void MarkWebAddresses(QPlainTextEdit* box);
void MarkWebAddresses(QTextEdit* box, std::function<void(const QUrl&)> open = {});

} // namespace arap
