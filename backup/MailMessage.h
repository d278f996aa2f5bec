#pragma once
#include "backup/TransferSettings.h"
#include "platform/sys/FileBytes.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace arap {

/// A mail ready for the wire, produced piece by piece while it is sent: its header and texts are
/// held, attachments are read from their files and Base64-encoded a few kilobytes at a time,
/// so no archive is ever held in memory.
class MailMessage {
public:
    /// Appends bytes sent as they are.
    void addText(const QByteArray& bytes);
    /// Appends the Base64 lines (76 characters, CR LF) of a file's bytes, read when sent.
    void addFileBase64(const QString& path);

    /// Fills `out` with up to `size` next bytes; 0 at the end. Throws std::runtime_error when
    /// an attachment cannot be read.
    size_t read(char* out, size_t size);

private:
    struct Piece {
        QByteArray text;
        QString path;
    };
    bool refill();
    bool refillPending();

    QList<Piece> pieces_;
    qsizetype next_ = 0;
    std::unique_ptr<FileReader> file_;
    QString filePath_;
    QByteArray pending_;
    qsizetype pendingPos_ = 0;
};

/// The addresses of a comma-separated receiver list ("a@x, Name <b@y>" gives a@x and b@y).
QStringList MailAddresses(const QString& list);

/// Writes the verification mail (mode 0: one Base64 text of three lines) or the backup mail
/// (other modes: multipart/mixed with the description text as quoted-printable UTF-8 and one
/// Base64 attachment per file, named by the encoded word of its attachment name; without a
/// file, one Base64 text as the verification mail).
/// Throws std::runtime_error when an attachment is not a readable file.
MailMessage BackupMailMessage(const TransferSettings& settings, const TransferFiles& files,
                              int mode);

/// Quoted-printable form of UTF-8 text lines: each line ended by CR LF, lines longer than 76
/// characters broken with soft line breaks.
QByteArray QuotedPrintable(const QStringList& lines);

} // namespace arap
