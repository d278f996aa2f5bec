#pragma once
#include <QString>

namespace arap {

/// Protects secrets kept between runs (passwords, tokens, remembered logins) for the current
/// user: libsodium secretbox with a per-user key file (mode 0600) in the configuration folder.
/// Protected texts carry a marker prefix, so a value stored in the clear by an older file is
/// told apart and still read.
class SecretStore {
public:
    static constexpr const char* kMarker = "enc1:";

    /// The protected form of a text (marker + Base64 of nonce and cipher text).
    /// The empty text stays empty.
    static QString protect(const QString& plain);
    /// The plain text: a value without the marker is returned unchanged (a legacy plain value);
    /// a protected value that cannot be opened (another user's key) counts as empty.
    static QString unprotect(const QString& stored);
    static bool isProtected(const QString& stored);

    /// Key file location; tests point it into their own folder.
    static QString keyFilePath();
    static void setKeyFilePathForTests(const QString& path);
};

} // namespace arap
