#pragma once
#include "backup/TransferSettings.h"

namespace arap {

class FtpClient;

/// Whether the current remote folder lists `name` (whole line, letter case ignored): an empty
/// text when it does, "ftp服务器上图文不存在！" when not or when the server answers
/// "Directory not found.", else "序号", `itemNo` and "：ftp服务器上图文不存在！详细信息：" with
/// the failure, which is logged under "S_10007". `listed` receives the entry as the server
/// spells it. Never throws.
QString CheckFtpRemoteFile(FtpClient& client, const QString& name, int itemNo,
                           const QStringList& secrets, QString* listed = nullptr);

/// Sends the local file `path` into the current remote folder under its own name: cuts it into
/// 1 MiB block files in F_BlockList (removed again before it returns), creates the remote file
/// empty with STOR and appends each block with APPE, 1 ms apart. Returns an empty text, or
/// "序号", `itemNo`, "：上传失败！详细信息：" and the failure, also logged under "S_10009".
/// Never throws.
QString FtpBlockUpload(FtpClient& client, const TransferSettings& settings, const QString& path,
                       int itemNo);

/// Connects to the FTP account, agrees on UTF-8 names when the server offers them, makes and
/// enters the target folder level by level, then uploads the verification file (mode 0) or
/// every file of `files` (mode 1). Returns the files' texts joined, empty when all went up; a
/// failure of the connection or folder steps replaces them ("验证失败！详细信息：" in mode 0,
/// "序号" and the item number with "：上传图文失败！详细信息：" otherwise), naming the step it
/// stopped in and the server's refusal ("登录FTP服务器时失败：服务器应答：“…”"), and is logged
/// under "S_10008". Cancelled through `settings.cancel`, it ends at once and answers
/// TransferCancelledText, logging nothing. Never throws.
QString FtpVerifyAndUpload(const TransferSettings& settings, const TransferFiles& files, int mode);

} // namespace arap
