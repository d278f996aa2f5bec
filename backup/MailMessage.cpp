#include "backup/MailMessage.h"

#include "data/DmHelpers.h"
#include "platform/sys/Clock.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <cstring>
#include <stdexcept>

namespace arap {

namespace {

/// 57 source bytes make one Base64 line of 76 characters.
constexpr qint64 kBase64Chunk = 57 * 256;

const QString kDashes = QString(140, '-');

QByteArray base64Lines(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

/// The folder of a path without its separator; a root keeps it.
QString folderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut < 0)
        return QString();
    const QString folder = path.left(cut);
    return folder.isEmpty() || folder.endsWith(':') ? path.left(cut + 1) : folder;
}

QByteArray mailDate(const QDateTime& now) {
    const int offset = now.offsetFromUtc() / 60;
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') +
           QByteArray::number(std::abs(offset) / 60 * 100 + std::abs(offset) % 60)
               .rightJustified(4, '0');
}

QByteArray header(const TransferSettings& settings, const QString& subject) {
    QStringList receivers = MailAddresses(settings.mail.receivers);
    return "From: " + EncodeMimeHeader(settings.companyName).toUtf8() + " <" +
           settings.mail.username.toUtf8() + ">\r\nTo: " + receivers.join(", ").toUtf8() +
           "\r\nSubject: " + EncodeMimeHeader(subject).toUtf8() +
           "\r\nDate: " + mailDate(Clock::now()) + "\r\nMIME-Version: 1.0\r\n";
}

} // namespace

void MailMessage::addText(const QByteArray& bytes) {
    pieces_.append({bytes, {}});
}

void MailMessage::addFileBase64(const QString& path) {
    pieces_.append({{}, path});
}

bool MailMessage::refill() {
    pending_.clear();
    pendingPos_ = 0;
    try {
        return refillPending();
    } catch (const FileReadError& e) {
        throw std::runtime_error((filePath_ + ": " + QString::fromUtf8(e.what())).toStdString());
    }
}

bool MailMessage::refillPending() {
    while (pending_.isEmpty()) {
        if (file_) {
            const QByteArray chunk = file_->read(kBase64Chunk);
            if (!chunk.isEmpty()) {
                pending_ = base64Lines(chunk);
                return true;
            }
            file_.reset();
            continue;
        }
        if (next_ >= pieces_.size())
            return false;
        const Piece& piece = pieces_.at(next_++);
        if (piece.path.isEmpty()) {
            pending_ = piece.text;
            continue;
        }
        filePath_ = piece.path;
        file_ = std::make_unique<FileReader>(piece.path);
    }
    return true;
}

size_t MailMessage::read(char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        if (pendingPos_ >= pending_.size() && !refill())
            break;
        const size_t n = std::min(size - done, size_t(pending_.size() - pendingPos_));
        std::memcpy(out + done, pending_.constData() + pendingPos_, n);
        pendingPos_ += qsizetype(n);
        done += n;
    }
    return done;
}

QStringList MailAddresses(const QString& list) {
    QStringList out;
    for (QString item : list.split(',')) {
        const qsizetype open = item.indexOf('<');
        const qsizetype close = item.indexOf('>', open);
        if (open >= 0 && close > open)
            item = item.mid(open + 1, close - open - 1);
        item = item.trimmed();
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

QByteArray QuotedPrintable(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8();
        int column = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes[i]);
            const bool last = i + 1 == bytes.size();
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !last))
                piece = QByteArray(1, char(c));
            else
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            if (column + piece.size() > (last ? 76 : 75)) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += int(piece.size());
        }
        out += "\r\n";
    }
    return out;
}

MailMessage BackupMailMessage(const TransferSettings& settings, const TransferFiles& files,
                              int mode) {
    const QString greeting = settings.companyName + QStringLiteral("，您好：");
    MailMessage message;
    // A mail with nothing to attach is one text.
    auto textOnly = [&](const QString& subject, const QStringList& lines) {
        message.addText(header(settings, subject) +
                        "Content-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n" +
                        base64Lines((lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8()));
    };
    if (mode == 0) {
        textOnly(
            QStringLiteral("禾朗数据备份_验证邮件"),
            {greeting,
             QStringLiteral("这是一封来自禾朗软件数据备份测试，备份数据将以附件的方式发送给您。"),
             QStringLiteral("请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当数据备份文件"
                            "过大时可能会发送不成功，请手动发送超大附件邮件！")});
        return message;
    }

    const QString subject = QStringLiteral("禾朗数据备份_") + settings.versionText + '_' +
                            Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList lines{greeting, QStringLiteral("以下是备份文件说明。"), kDashes};
    if (files.isEmpty()) {
        textOnly(subject, lines);
        return message;
    }
    for (const TransferFile& file : files) {
        if (!QFileInfo(file.path).isFile())
            throw std::runtime_error(
                QStringLiteral("%1: no such file").arg(file.path).toStdString());
        lines << QStringLiteral("备份路径：") + folderOf(file.path)
              << QStringLiteral("备份名称：") + FileNamePart(file.path)
              << QStringLiteral("附件名称：") + FileNamePart(file.attachmentName) << kDashes;
    }
    const QByteArray boundary =
        "=_arap_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    message.addText(header(settings, subject) +
                    "Content-Type: multipart/mixed; boundary=\"" + boundary +
                    "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n--" + boundary +
                    "\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                    "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                    QuotedPrintable(lines));
    for (const TransferFile& file : files) {
        const QByteArray name = EncodeMimeHeader(file.attachmentName).toUtf8();
        message.addText("\r\n--" + boundary +
                        "\r\nContent-Type: application/octet-stream; name=\"" + name +
                        "\"\r\nContent-Transfer-Encoding: base64\r\n"
                        "Content-Disposition: attachment; filename=\"" +
                        name + "\"\r\n\r\n");
        message.addFileBase64(file.path);
    }
    message.addText("\r\n--" + boundary + "--\r\n");
    return message;
}

} // namespace arap
