#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace arap {

/// The members of a JSON object with their values as written in the text: a string's
/// characters, a number's digits exactly as sent (sign, decimal point and exponent kept), the
/// words true/false/null, and arrays or objects as their JSON text. Nothing when the text is
/// not one JSON object.
std::optional<QHash<QString, QString>> ReadJsonMembers(const QByteArray& text);

} // namespace arap
