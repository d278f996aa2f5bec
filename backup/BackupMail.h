#pragma once
#include "backup/TransferSettings.h"

namespace arap {

/// Sends the verification mail (mode 0) or the backup mail with every file of `files` attached
/// (other modes) through the mail account's server: TLS required (STARTTLS, or TLS from the
/// first byte on port 465) with the server's certificate and name verified, then a login with
/// LOGIN or PLAIN. Returns an empty text when the server took the mail; otherwise
/// "验证失败！详细信息：" and the failure in the operator's words, naming the step it stopped in
/// and giving the server's refusal where there was one ("登录邮箱时失败：邮箱账号或密码不正确。
/// 服务器应答：“535 …”（host:port）"), also logged under "S_10001" (secrets hidden). Cancelled
/// through `settings.cancel`, it ends at once and answers TransferCancelledText, logging nothing.
/// Never throws.
QString SendBackupMail(const TransferSettings& settings, const TransferFiles& files, int mode);

} // namespace arap
