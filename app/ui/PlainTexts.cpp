#include "app/ui/PlainTexts.h"

#include <QApplication>
#include <QLabel>
#include <QProxyStyle>
#include <QString>
#include <QWidget>

namespace arap {

namespace {

/// The style the application had, with every label it polishes made plain text unless its
/// format was chosen. A label is polished before it is first measured or painted, and Qt's
/// labels (a message box's, a tooltip's) are polished like the program's own, so no text of
/// theirs is read as markup before this has run.
class PlainTextStyle : public QProxyStyle {
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        // Qt::AutoText is every label's format until the program chooses one.
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
};

} // namespace

void InstallPlainTexts(QApplication& app) {
    // The proxy takes the style it wraps into its own keeping, so the application's change of
    // style leaves it alive.
    app.setStyle(new PlainTextStyle(QApplication::style()));
}

void SetLiteralWindowTitle(QWidget& window, const QString& title) {
    // "[*][*]" is how a title says "[*]" itself.
    QString literal = title;
    literal.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window.setWindowTitle(literal);
}

} // namespace arap
