#pragma once
#include <QString>
#include <QVariant>

namespace arap {

/// Stored login passwords (aa_staff.loginpwd) take one of these forms:
/// - the empty text or NULL: no password; only the empty typed password opens;
/// - a hashed text: "pb$" + Base64 salt (22 characters) + "$" + Base64 key (24 characters),
///   50 characters in all, the key being the first 18 bytes of PBKDF2-HMAC-SHA256 over the
///   UTF-8 password with the 16-byte salt and 600000 iterations;
/// - any other text: a plain password left by an older data file, to be replaced by its hash
///   at the next successful login.

/// What checking a typed password against a stored value found.
struct PasswordCheck {
    bool accepted = false;
    /// The stored value is a plain password that the typed one matched: store HashPassword of
    /// the typed password in its place.
    bool replaceWithHash = false;
};

/// The hashed text of a non-empty password, with a new random salt. An empty password is
/// stored as the empty text, never hashed: the caller handles it. Throws std::runtime_error
/// when the random source or the derivation fails.
QString HashPassword(const QString& password);

/// Checks a typed password against a stored loginpwd value (a text, or a null QVariant).
/// The hash comparison takes the same time whatever the first differing byte.
PasswordCheck VerifyPassword(const QString& typed, const QVariant& stored);

/// True when the stored value has the exact hashed form (marker, "$", both parts decoding to
/// 16 and 18 bytes).
bool IsHashedPassword(const QString& stored);

/// The value to store for a newly chosen password: the empty text for an empty password,
/// otherwise its hash.
QString StoredPasswordValue(const QString& password);

} // namespace arap
