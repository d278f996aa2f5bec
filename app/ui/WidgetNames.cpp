/*
 * Sets object names in list order; each pointer must be non-null.
 */
#include "app/ui/WidgetNames.h"

#include <QObject>

namespace arap {

void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts) {
    for (const auto& [widget, name] : parts)
        widget->setObjectName(QLatin1String(name));
}

} // namespace arap
