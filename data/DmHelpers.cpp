/*
 * Turns text and file contents into ASCII strings, a Base64 header word or an MD5 in hexadecimal,
 * through independent functions that share no state.
 */
#include "data/DmHelpers.h"

#include "platform/sys/FileBytes.h"

#include <QCryptographicHash>
#include <stdexcept>

namespace arap {

QString EncodeMimeHeader(const QString& text) {
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) +
           QStringLiteral("?=");
}

QString Md5OfFile(const QString& path) {
    // The hash is fed 1 MiB at a time, so a large file is not loaded whole; an empty block ends
    // the loop.
    QCryptographicHash hash(QCryptographicHash::Md5);
    try {
        FileReader file(path);
        for (QByteArray block; !(block = file.read(1 << 20)).isEmpty();)
            hash.addData(block);
    } catch (const FileReadError& e) {
        throw std::runtime_error(
            (QStringLiteral("无法读取文件：") + path + " (" + QString::fromUtf8(e.what()) + ')')
                .toStdString());
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString Md5OfText(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace arap
