/*
 * Seals texts with libsodium's secretbox into marked Base64 strings and opens them again, under
 * one key kept in a file. protect and unprotect both go through loadOrCreateKey, which reads the
 * file on each call, so no key stays in memory between calls; only protect may create it. protect
 * reports failure by throwing, unprotect by an empty string. One mutex guards the override path,
 * the other the key file.
 */
#include "platform/secret/SecretStore.h"

#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sodium.h>

namespace arap {

namespace {
std::mutex keyMutex;
// Empty selects the default place in the configuration folder; read and written only under
// keyMutex.
QString overridePath;
// Threads that find no key file at once would each make a key: the one that loses the race
// could not write its own and would read the winner's half written.
std::mutex keyFileMutex;

// Fills `key` from the file, or makes the file when `create` is set. After false the buffer may
// hold random bytes that were saved nowhere, so a caller must not use it.
bool loadOrCreateKey(unsigned char key[crypto_secretbox_KEYBYTES], bool create) {
    const QString path = SecretStore::keyFilePath();
    std::lock_guard lock(keyFileMutex);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        if (bytes.size() == crypto_secretbox_KEYBYTES) {
            memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
            return true;
        }
        // A key file of any other length fails the call and stays as it is: a new key in its place
        // could not open texts protected earlier.
        return false;
    }
    if (!create)
        return false;
    if (!paths::makeOwnerOnlyFolder(QFileInfo(path).absolutePath()))
        return false;
    randombytes_buf(key, crypto_secretbox_KEYBYTES);
    // Written through the owner-only family: owner-only from its first byte, and under its name
    // only once whole, so another program never reads half a key. Where another program made
    // the key meanwhile, its key is the one.
    try {
        paths::OwnerOnlyScratch scratch(path, {.mark = QStringLiteral(".new-")});
        scratch.write(QByteArray(reinterpret_cast<const char*>(key), crypto_secretbox_KEYBYTES));
        scratch.place(paths::Placing::IfFree);
        return true;
    } catch (const std::runtime_error&) {
        // The exception alone does not tell a lost race from a failed write; a file now at the
        // path does, and its bytes then replace the random ones in `key`.
        if (!QFileInfo::exists(path))
            return false;
    }
    QFile theirs(path);
    if (!theirs.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = theirs.readAll();
    if (bytes.size() != crypto_secretbox_KEYBYTES)
        return false;
    memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
    return true;
}
} // namespace

QString SecretStore::keyFilePath() {
    std::lock_guard lock(keyMutex);
    return overridePath.isEmpty() ? paths::configFolder() + "/secret.key" : overridePath;
}

void SecretStore::setKeyFilePathForTests(const QString& path) {
    std::lock_guard lock(keyMutex);
    overridePath = path;
}

bool SecretStore::isProtected(const QString& stored) {
    return stored.startsWith(QLatin1String(kMarker));
}

QString SecretStore::protect(const QString& plain) {
    if (plain.isEmpty())
        return QString();
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium init failed");
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadOrCreateKey(key, true))
        throw std::runtime_error("cannot create the secret key file");
    const QByteArray message = plain.toUtf8();
    // Laid out as nonce, MAC, cipher text: "abc" takes 24 + 16 + 3 = 43 bytes, which become 60
    // Base64 characters after the marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), 0);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not repeat under one key. As it is random, protecting the same text twice gives
    // different strings, so stored values cannot be compared to find equal secrets.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    return QLatin1String(kMarker) + QString::fromLatin1(box.toBase64());
}

QString SecretStore::unprotect(const QString& stored) {
    if (!isProtected(stored))
        return stored;
    if (sodium_init() < 0)
        return QString();
    const QByteArray box = QByteArray::fromBase64(stored.mid(int(strlen(kMarker))).toLatin1());
    // Keeps the lengths below from going negative; exactly 40 bytes would be an empty message.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return QString();
    unsigned char key[crypto_secretbox_KEYBYTES];
    // No key is created here, since a new one could not open a text that already exists.
    if (!loadOrCreateKey(key, false))
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The MAC counts as part of the cipher text: a box of 43 bytes gives 19 here and 3 for the
    // plain text.
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, 0);
    const int rc =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce, key);
    sodium_memzero(key, sizeof key);
    // Non-zero when the MAC does not match, through another key or altered bytes.
    if (rc != 0)
        return QString();
    return QString::fromUtf8(plain);
}

} // namespace arap
