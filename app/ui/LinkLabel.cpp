#include "app/ui/LinkLabel.h"

#include "app/ui/DesktopHandOff.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <utility>

namespace arap {

namespace {

// Lives as the label's child, so the click goes with the label. A click is a left press on the
// label and its release over it; the press is the label's, so it starts no drag of a window
// behind it, and the second click of a double click adds nothing: a link opens its target once,
// however fast the clicks come.
class LabelClickFilter : public QObject {
public:
    LabelClickFilter(QLabel* label, std::function<void()> click)
        : QObject(label), label_(label), click_(std::move(click)) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_)
            return QObject::eventFilter(watched, event);
        // Only a mouse event is one: the cast waits for the type.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() != Qt::LeftButton)
                break;
            pressed_ = true;
            return true;
        case QEvent::MouseButtonDblClick:
            if (mouse()->button() != Qt::LeftButton)
                break;
            pressed_ = false;
            return true;
        case QEvent::MouseButtonRelease: {
            if (mouse()->button() != Qt::LeftButton)
                break;
            const bool clicked =
                std::exchange(pressed_, false) && label_->rect().contains(mouse()->position().toPoint());
            if (clicked)
                click_();
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* label_;
    std::function<void()> click_;
    bool pressed_ = false;
};

} // namespace

void OnLabelClick(QLabel* label, const QString& hint, std::function<void()> click) {
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
    new LabelClickFilter(label, std::move(click));
}

QString LinkCommandStyle() {
    return QStringLiteral(
        "QAbstractButton { color: blue } QAbstractButton:disabled { color: gray }");
}

QLabel* OfficialSiteLink(QWidget* window) {
    auto* link = new QLabel(OfficialSiteAddress);
    link->setObjectName(QStringLiteral("LB_OfficialURL"));
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    OnLabelClick(link, QStringLiteral("点击打开官方网站"), [window] {
        OpenWithDesktop(window, OfficialSiteAddress, QStringLiteral("官方网站"));
    });
    return link;
}

QLabel* CopyrightLink(QWidget* window) {
    auto* notice = new QLabel(CopyrightLabel);
    notice->setObjectName(QStringLiteral("LB_CopyRight_S"));
    notice->setStyleSheet(QStringLiteral("color: grey;"));
    OnLabelClick(notice, QString(), [window] { ShowMessage(window, CopyrightText); });
    return notice;
}

} // namespace arap
