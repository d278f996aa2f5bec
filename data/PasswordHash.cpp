/*
 * Makes and checks the stored form of login passwords. HashPassword joins the marker, a random
 * salt and the key derived from both password and salt; VerifyPassword takes such a text apart
 * with splitHashed, derives a key from the typed password with the same salt and compares the two.
 * Text that splitHashed does not accept is compared as a plain password.
 */
#include "data/PasswordHash.h"

#include <QByteArray>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace arap {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 18;
// The stored text does not carry this count, so another value here would make every hash stored
// before it fail to match.
constexpr int kIterations = 600000;
// 3 for the marker, 22 for the salt, 1 for the "$" and 24 for the key: 16 bytes leave 22 unpadded
// Base64 characters, 18 bytes fill exactly 24.
constexpr int kHashedLength = 50;
const QString kMarker = QStringLiteral("pb$");

QByteArray deriveKey(const QString& password, const QByteArray& salt) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), kIterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("password key derivation failed");
    return key;
}

QByteArray toBase64(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
}

/// Decodes one unpadded Base64 part; an empty result when it is not exactly `expectedBytes`.
QByteArray decodePart(QStringView part, int expectedBytes) {
    const auto decoded = QByteArray::fromBase64Encoding(
        part.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedBytes)
        return {};
    // Unpadded text with stray low bits would decode too; only the canonical form counts.
    if (toBase64(decoded.decoded) != part.toLatin1())
        return {};
    return decoded.decoded;
}

struct HashParts {
    QByteArray salt;
    QByteArray key;
};

// Gives both parts or neither, so callers need to test only the salt. The second "$" sits at index
// 25, after the marker (0 to 2) and the salt (3 to 24); the key runs from 26 to the end.
HashParts splitHashed(const QString& stored) {
    if (stored.size() != kHashedLength || !stored.startsWith(kMarker) || stored.at(25) != '$')
        return {};
    for (QChar c : stored)
        if (c.unicode() > 0x7f)
            return {};
    HashParts parts{decodePart(QStringView(stored).mid(3, 22), kSaltBytes),
                    decodePart(QStringView(stored).mid(26), kKeyBytes)};
    if (parts.salt.isEmpty() || parts.key.isEmpty())
        return {};
    return parts;
}

} // namespace

QString HashPassword(const QString& password) {
    // A new salt on each call gives the same password a different text every time, so two stored
    // hashes cannot be compared to see whether the passwords match.
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    return kMarker + QString::fromLatin1(toBase64(salt)) + '$' +
           QString::fromLatin1(toBase64(deriveKey(password, salt)));
}

bool IsHashedPassword(const QString& stored) {
    return !splitHashed(stored).salt.isEmpty();
}

PasswordCheck VerifyPassword(const QString& typed, const QVariant& stored) {
    // NULL (a row an outside tool or an older folder left) opens as the empty password does:
    // taking any typed text for it would let anyone log in as that operator.
    if (!stored.isValid() || stored.isNull())
        return {typed.isEmpty(), false};
    const QString text = stored.toString();
    if (text.isEmpty())
        return {typed.isEmpty(), false};
    // The hashed form is tried before the plain comparison, so typing the stored hash text itself
    // is put through the derivation and does not match as plain text.
    const HashParts parts = splitHashed(text);
    if (!parts.salt.isEmpty()) {
        const QByteArray key = deriveKey(typed, parts.salt);
        return {CRYPTO_memcmp(key.constData(), parts.key.constData(), kKeyBytes) == 0, false};
    }
    const bool same = typed == text;
    return {same, same};
}

QString StoredPasswordValue(const QString& password) {
    return password.isEmpty() ? QString(QLatin1String("")) : HashPassword(password);
}

} // namespace arap
