#include "data/DmHelpers.h"

#include <QCryptographicHash>
#include <QFile>
#include <stdexcept>

namespace arap {

QString EncodeMimeHeader(const QString& text) {
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) +
           QStringLiteral("?=");
}

QString Md5OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            (QStringLiteral("无法读取文件：") + path + " (" + file.errorString() + ')')
                .toStdString());
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        throw std::runtime_error((QStringLiteral("无法读取文件：") + path).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

QString Md5OfText(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace arap
