/*
 * Builds the bar under a paged list and keeps it in step with the paging state. A click only
 * passes a command to the callback; the bar changes its texts and buttons when showState is
 * called. The arrays of buttons and panels are matched by position throughout.
 */
#include "masterdata/ListPagingBar.h"

#include "app/ui/LinkLabel.h"
#include "masterdata/PickListQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace arap {

// The callback must hold a target, since a click on an empty std::function throws.
ListPagingBar::ListPagingBar(QWidget* parent, std::function<void(Command)> onCommand)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Panel4"));
    setFixedHeight(21);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* panels = new QWidget(this);
    panels->setObjectName(QStringLiteral("StatusBar1"));
    auto* panelLayout = new QHBoxLayout(panels);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    for (QLabel*& panel : panels_) {
        panel = new QLabel(panels);
        panel->setFixedWidth(105);
        panelLayout->addWidget(panel);
    }
    layout->addWidget(panels);
    layout->addStretch();
    const std::pair<const char*, const char*> buttons[] = {{"首页", "SpBtFirst"},
                                                           {"上一页", "SpBtPrior"},
                                                           {"下一页", "SpBtNext"},
                                                           {"尾页", "SpBtLast"},
                                                           {"全部", "SpBtAll"}};
    // The index becomes the command, so this order must equal the enum's: button 2 is "下一页" and
    // Next is 2.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(buttons[i].first));
        button->setObjectName(QString::fromLatin1(buttons[i].second));
        button->setFixedSize(46, 20);
        button->setAutoRaise(true);
        button->setStyleSheet(LinkCommandStyle());
        // Buttons stay disabled until the first showState.
        button->setEnabled(false);
        layout->addWidget(button);
        // Each button keeps its own copy of the callback, so whatever that refers to has to
        // outlive the bar's clicks.
        connect(button, &QToolButton::clicked, this, [onCommand, i] { onCommand(Command(i)); });
        buttons_[i] = button;
    }
}

void ListPagingBar::showState(const PickPaging& p) {
    const bool enabled[] = {p.firstEnabled, p.priorEnabled, p.nextEnabled, p.lastEnabled,
                            p.allEnabled};
    for (int i = 0; i < 5; ++i)
        buttons_[i]->setEnabled(enabled[i]);
    // Three texts are read by index, so the list must hold at least three.
    const QStringList texts = PagingStatusTexts(p);
    for (int i = 0; i < 3; ++i)
        panels_[i]->setText(texts[i]);
}

// Reads the labels back, so it gives three empty texts before the first showState.
QStringList ListPagingBar::statusTexts() const {
    return {panels_[0]->text(), panels_[1]->text(), panels_[2]->text()};
}

} // namespace arap
