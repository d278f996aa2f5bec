#pragma once
#include <QString>

namespace arap {

/// The RFC 2047 "B" encoded word of a text's UTF-8 bytes: "=?UTF-8?B?" + Base64 + "?=",
/// one word on one line however long.
QString EncodeMimeHeader(const QString& text);

/// Lower-case hexadecimal MD5 of a file's bytes; throws std::runtime_error when it cannot be read.
QString Md5OfFile(const QString& path);

/// Lower-case hexadecimal MD5 of a text's UTF-8 bytes.
QString Md5OfText(const QString& text);

} // namespace arap
