/*
 * Gathers what a transfer needs before it starts and holds the steps the channels share. The
 * settings are copied from the data module and config.ini into one value, FilesToSend then picks
 * the verification file or the given files, and SendEachFile runs the channel's upload over them
 * and joins the failure texts. Messages bound for the error log have the settings' secrets
 * replaced first.
 */
#include "backup/TransferSettings.h"

#include "data/Clt_DM2.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/OwnerOnlyScratch.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace arap {

TransferSettings TransferSettings::FromDataModule(const TClt_DM1& dm, const QString& companyName) {
    TransferSettings s;
    // The two time-outs of the mail settings are not listed, so they keep their defaults of 5000
    // ms and 300 s. `cancel` also stays empty in the result.
    s.mail = {dm.E_host, dm.E_port, dm.E_username, dm.E_password, dm.E_rcvname};
    s.ftp = {dm.F_host, dm.F_port, dm.F_username, dm.F_password, dm.F_folder};
    s.netdisk.code = dm.B_N_code;
    s.netdisk.folder = dm.B_N_folder;
    s.netdisk.token = {dm.B_N_access_token, dm.B_N_refresh_token, dm.B_N_expires_in,
                       dm.B_N_date_token};
    s.netdisk.appKey = dm.NetdiskAppKey;
    s.netdisk.appId = dm.NetdiskAppId;
    s.netdisk.secretKey = dm.NetdiskSecretKey;
    const IniFile ini = IniFile::Load(dm.ConfigPath());
    const QString section = QStringLiteral("Baidu_NetDisk_Cfg");
    // The present value is passed as the fallback, so an address missing from the file keeps its
    // built-in default.
    auto address = [&](const char* key, QString* value) {
        *value = ini.readString(section, QString::fromLatin1(key), *value);
    };
    address("B_N_oauthaddress", &s.netdisk.oauthAddress);
    address("B_N_fileaddress", &s.netdisk.fileAddress);
    address("B_N_uploadaddress", &s.netdisk.uploadAddress);
    s.caBundle = ini.readString(QStringLiteral("Other"), QStringLiteral("cabundle"));
    s.companyName = companyName;
    s.versionText = VersionText();
    s.programFolder = ProgramFolder;
    return s;
}

QStringList TransferSettings::secrets() const {
    return {mail.password,
            ftp.password,
            netdisk.code,
            netdisk.secretKey,
            netdisk.token.accessToken,
            netdisk.token.refreshToken};
}

// "C:\data/a.zip" gives "a.zip". Without a separator the cut is -1 and the whole text is returned.
QString FileNamePart(const QString& path) {
    const qsizetype cut =
        std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')});
    return path.mid(cut + 1);
}

QString HideSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        // A secret of one to three characters would turn item numbers and words into stars.
        if (secret.size() < 4)
            continue;
        text.replace(secret, QStringLiteral("***"));
        // In a URL the secret "a/b+c" appears as "a%2Fb%2Bc". Case is ignored because the hex
        // digits may be written either way, as %2F or %2f.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, QStringLiteral("***"), Qt::CaseInsensitive);
    }
    return text;
}

void LogTransferFailure(const QString& code, const QString& message, const QStringList& secrets) {
    WriteErrorLog(code, HideSecrets(message, secrets), -1, -1);
}

TransferFiles FilesToSend(const TransferSettings& settings, const TransferFiles& files, int mode,
                          const VerificationFile& verification) {
    if (mode != 0)
        return files;
    const QString path = settings.programFolder + '/' + verification.fileName;
    const QString text = settings.companyName + QStringLiteral("，您好：\r\n") +
                         verification.line2 + "\r\n" + verification.line3 + "\r\n" +
                         Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + "\r\n";
    // It holds the company's name.
    paths::WriteOwnerOnlyFile(path, text.toUtf8());
    return {{QString(), path, QString()}};
}

// The number is stored before the upload runs, so it still names the right file, 7 for the third,
// if `upload` throws. Such an exception ends the loop and the texts joined so far are lost.
QString SendEachFile(const TransferFiles& files, int* itemNo,
                     const std::function<QString(const QString& path)>& upload) {
    QString result;
    for (qsizetype k = 0; k < files.size(); ++k) {
        *itemNo = TransferItemNo(k);
        const QString& path = files.at(k).path;
        if (QFileInfo(path).isFile())
            result += upload(path);
        else
            result += QStringLiteral("序号") + QString::number(*itemNo) +
                      QStringLiteral("：上传图文失败！原始图文不存在！");
    }
    return result;
}

} // namespace arap
