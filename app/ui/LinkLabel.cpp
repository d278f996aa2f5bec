#include "app/ui/LinkLabel.h"

#include "app/ui/DesktopHandOff.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace arap {

namespace {

// Lives as the label's child, so the click goes with the label.
class LabelClickFilter : public QObject {
public:
    LabelClickFilter(QLabel* label, std::function<void()> click)
        : QObject(label), click_(std::move(click)) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            click_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> click_;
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
