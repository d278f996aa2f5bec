/*
 * Keeps one widget at a computed place over another by watching the area's resize and show events.
 */
#include "app/ui/KeepPlaced.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace arap {

namespace {

class Placer : public QObject {
public:
    // Being a child of the part, the watcher is deleted with it, and Qt then drops the filter from
    // the area.
    Placer(QWidget& part, QWidget& area, std::function<QRect(const QWidget&)> where)
        : QObject(&part), part_(part), where_(std::move(where)) {
        area.installEventFilter(this);
        place(area);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            place(*static_cast<QWidget*>(watched));
        // The event is only observed, so the area still handles it.
        return QObject::eventFilter(watched, event);
    }

private:
    void place(const QWidget& area) {
        part_.setGeometry(where_(area));
        part_.raise();
    }
    QWidget& part_;
    std::function<QRect(const QWidget&)> where_;
};

} // namespace

void KeepPlaced(QWidget& part, QWidget& area, std::function<QRect(const QWidget& area)> where) {
    new Placer(part, area, std::move(where));
}

} // namespace arap
