#include "app/ui/DropDownRows.h"

#include <QComboBox>

namespace arap {

void DropDownRows(QComboBox& box, int rows) {
    box.setMaxVisibleItems(rows);
    box.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

} // namespace arap
