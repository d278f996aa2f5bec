#include "app/ui/PartsLetGo.h"

#include <QObject>

namespace arap {

void LetGoOfParts(QObject& window) {
    for (QObject* part : window.findChildren<QObject*>())
        QObject::disconnect(part, nullptr, &window, nullptr);
}

} // namespace arap
