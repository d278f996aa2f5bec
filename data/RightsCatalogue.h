#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The fixed catalogue every right code is made from: 42 modules and 8 operations in one group.
// The rights grid takes its rows and columns from it, and refusal texts take its words.

namespace arap {

/// The one group of the catalogue, the first two digits of every code.
inline constexpr int RightGroup = 1;
/// Modules are numbered from 1 to this.
inline constexpr int RightModuleCount = 42;
/// Operations are numbered from FirstRightOperation ("浏览") to LastRightOperation ("反作废").
inline constexpr int FirstRightOperation = 2;
inline constexpr int LastRightOperation = 9;
inline constexpr int RightOperationCount = LastRightOperation - FirstRightOperation + 1;

/// The 42 module names in catalogue order (module 1 first).
const QStringList& RightModuleNames();
/// The 8 operation names in catalogue order (operation 2 first).
const QStringList& RightOperationNames();
/// The name of module `module` (1 to 42); empty outside the catalogue.
QString RightModuleName(int module);
/// The name of operation `operation` (2 to 9); empty outside the catalogue.
QString RightOperationName(int operation);
/// The module number of a module name; 0 when the catalogue has no such module.
int RightModuleNumber(const QString& name);

/// The three parts of a right code.
struct RightCodeParts {
    int group = 0;
    int module = 0;
    int operation = 0;

    /// Whether the catalogue has a cell for these parts (group 1, module 1-42, operation 2-9).
    bool inCatalogue() const;
    bool operator==(const RightCodeParts&) const = default;
};

/// The seven-digit code of a module and an operation: the group in two digits, the module in
/// three and the operation in two, each padded with "0" ("0104103" for 权限设置/新增).
QString RightCode(int module, int operation, int group = RightGroup);
/// The parts of a stored code: exactly seven decimal digits read as 2 + 3 + 2; anything else
/// (shorter, longer, letters, blanks) gives nothing.
std::optional<RightCodeParts> ReadRightCode(const QString& code);

/// The rights text of a logged-in operator who is no administrator: the codes in the order
/// given (the login reads them in ascending order) joined by "-"; empty for no code.
QString OperatorRightsText(const QStringList& codes);

} // namespace arap
