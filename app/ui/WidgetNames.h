#pragma once
#include <initializer_list>
#include <utility>

class QObject;

namespace arap {

/// Gives each widget its control name as objectName: the name tests and style rules find it by,
/// while the member says what the widget holds.
void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts);

} // namespace arap
