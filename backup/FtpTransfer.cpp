/*
 * Uploads files to an FTP account and turns failures into texts for the operator.
 * FtpVerifyAndUpload runs the session: it connects, settles the name encoding, enters the target
 * folder with the help of CheckFtpRemoteFile, and has FtpBlockUpload send each file. They share
 * one FtpClient, whose current remote folder decides where names are looked up and stored, so the
 * folder steps must come before the uploads.
 */
#include "backup/FtpTransfer.h"

#include "backup/BlockFiles.h"
#include "backup/FtpClient.h"
#include "backup/TransferCancel.h"

#include <QRegularExpression>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace arap {

namespace {

constexpr qint64 kBlockSize = 1024 * 1024;

const QString kNotThere = QStringLiteral("ftp服务器上图文不存在！");

/// The levels of the target folder; a level holding CR, LF or NUL is refused.
QStringList folderLevels(const QString& folder) {
    if (folder.contains('\r') || folder.contains('\n') || folder.contains(QChar(0)))
        throw std::runtime_error("FTP文件夹的名称中含有换行符或空字符，已拒绝");
    // Both slashes separate and empty parts are dropped, so "/Backup\2024/" gives "Backup" and
    // "2024", entered from the folder the login starts in.
    return folder.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
}

} // namespace

QString CheckFtpRemoteFile(FtpClient& client, const QString& name, int itemNo,
                           const QStringList& secrets, QString* listed) {
    QStringList names;
    const auto failure = FailureOf([&] { names = client.listNames(); }, secrets);
    if (failure) {
        LogTransferFailure(QStringLiteral("S_10007"), *failure, secrets);
        // The match works because listNames runs outside RunFtpStep here, so a refusal carries the
        // server's bare text; a step prefix would break it.
        if (*failure == QStringLiteral("Directory not found."))
            return kNotThere;
        return QStringLiteral("序号") + QString::number(itemNo) +
               QStringLiteral("：ftp服务器上图文不存在！详细信息：") + *failure;
    }
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            if (listed)
                *listed = entry;
            return QString();
        }
    }
    return kNotThere;
}

QString FtpBlockUpload(FtpClient& client, const TransferSettings& settings, const QString& path,
                       int itemNo) {
    const QStringList secrets = settings.secrets();
    const auto failure = FailureOf(
        [&] {
            const BlockFiles blocks(settings.programFolder + "/F_BlockList", path, kBlockSize,
                                    false);
            const QString remote = FileNamePart(path);
            RunFtpStep(QStringLiteral("上传文件"), [&] {
                // STOR empties the remote file first, so sending a file again does not append to
                // its old content. A 2.5 MiB file takes one STOR and three APPE, in block order.
                client.storeEmpty(remote);
                for (const QString& block : blocks.paths()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    client.appendFile(remote, block);
                }
            });
        },
        secrets);
    if (!failure)
        return QString();
    // A cancel surfaces as a failure too, so the flag is asked before anything is logged.
    if (settings.cancel && settings.cancel->cancelled())
        return TransferCancelledText(CancellableChannel::Ftp, 1);
    LogTransferFailure(QStringLiteral("S_10009"), *failure, secrets);
    return QStringLiteral("序号") + QString::number(itemNo) +
           QStringLiteral("：上传失败！详细信息：") + *failure;
}

QString FtpVerifyAndUpload(const TransferSettings& settings, const TransferFiles& files, int mode) {
    const QStringList secrets = settings.secrets();
    FtpClient client;
    client.setCancel(settings.cancel);
    QString result;
    int itemNo = 1;
    const auto failure = FailureOf(
        [&] {
            ThrowIfCancelled(settings.cancel);
            const QStringList levels = folderLevels(settings.ftp.folder);
            client.connect(settings.ftp, settings.caBundle);
            const bool utf8 = client.supports(QStringLiteral("UTF8"));
            // Sent with command because a refusal is no failure here: the second form is tried
            // when the first does not get 200, and UTF-8 is used either way once UTF8 is listed.
            if (utf8 && client.command(QStringLiteral("OPTS UTF8 ON")).code != 200)
                client.command(QStringLiteral("OPTS UTF-8 NLST"));
            client.setUtf8Names(utf8);
            // A folder listed in another letter case is entered as listed: servers on
            // case-sensitive file systems know it only so.
            RunFtpStep(QStringLiteral("进入目标文件夹"), [&] {
                // Each CWD moves the next listing one level down. For "Backup/2024" on a server
                // listing "backup", this sends CWD backup, then MKD 2024 and CWD 2024 if that
                // level is not listed.
                for (const QString& level : levels) {
                    QString listed = level;
                    if (!CheckFtpRemoteFile(client, level, itemNo, secrets, &listed).isEmpty())
                        client.require(QStringLiteral("MKD ") + level);
                    client.require(QStringLiteral("CWD ") + listed);
                }
            });
            const TransferFiles work = FilesToSend(
                settings, files, mode,
                {QStringLiteral("禾朗数据备份_ftp服务器验证文件.txt"),
                 QStringLiteral(
                     "这是一份来自禾朗软件数据备份测试，备份数据将上传到您的ftp服务器上。"),
                 QStringLiteral(
                     "请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的ftp服务器上！")});
            // itemNo is shared by pointer, so the lambda and the failure text below use the number
            // as SendEachFile leaves it.
            result = SendEachFile(work, &itemNo, [&](const QString& path) {
                ThrowIfCancelled(settings.cancel);
                return FtpBlockUpload(client, settings, path, itemNo);
            });
            ThrowIfCancelled(settings.cancel);
        },
        secrets);
    // The operator's own doing: said, not logged as a failure; the server gets no goodbye.
    if (settings.cancel && settings.cancel->cancelled())
        return TransferCancelledText(CancellableChannel::Ftp, mode);
    // Reached after success and failure alike; quit swallows its own errors, so the goodbye does
    // not change the answer.
    client.quit();
    if (!failure)
        return result;
    LogTransferFailure(QStringLiteral("S_10008"), *failure, secrets);
    if (mode == 0)
        return QStringLiteral("验证失败！详细信息：") + *failure;
    return QStringLiteral("序号") + QString::number(itemNo) +
           QStringLiteral("：上传图文失败！详细信息：") + *failure;
}

} // namespace arap
