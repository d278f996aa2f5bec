#include "app/ui/BoxHint.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

namespace arap {

namespace {

/// Gives the box the least width of its hint, again as its font or style changes.
class HintWidth : public QObject {
public:
    explicit HintWidth(QLineEdit& box) : QObject(&box), box_(box) {
        box.installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box whose destructor has begun is no longer one, while this part of it still sees
        // its events as it goes.
        if (watched == &box_ && qobject_cast<QLineEdit*>(parent()) &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // The box's size hint is room for 17 "x" with its margins, frame and buttons: the same
        // with the hint in place of the "x" is the room the hint needs.
        const int xs = QFontMetrics(box_.font()).horizontalAdvance(QLatin1Char('x')) * 17;
        const int hint =
            int(std::ceil(QFontMetricsF(box_.font()).horizontalAdvance(box_.placeholderText())));
        box_.setMinimumWidth(box_.sizeHint().width() - xs + hint + 1);
    }

    QLineEdit& box_;
};

} // namespace

void KeepsItsHintWhole(QLineEdit& box) {
    new HintWidth(box);
}

} // namespace arap
