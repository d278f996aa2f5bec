#pragma once
#include <QString>

namespace arap {

/// What the update service said: the state of CheckNewVer — 0 (no usable answer), 1 (this is
/// the latest version: its "version" is not above UpdateBuildNumber) or 2 (a newer version
/// exists) — and its "version", "title" and "content" as far as they were read, in that order.
/// A value handed from the worker that asked to the window that shows it.
struct LatestVersion {
    int state = 0;
    QString LatestVersionText;
    QString LatestTitle;
    QString LatestContent;
};

/// Asks the update service (UpdateInfoAddress) for its version file. A failed request writes
/// one error-log line "geturlinfo_10002" (third number -1); nothing else is logged. Blocks for
/// at most the connection and response time-outs; never throws. Worker threads only.
LatestVersion CheckNewVer();

/// Reduces an answer text of the update service to what CheckNewVer returns.
LatestVersion VersionStateFromAnswer(const QString& answer);

/// The page text with every "$xt_checknewver1$" and "$xt_checknewver1_01$" replaced by the
/// marker and detail of `latest`'s state: 2 "发现新版本" / "V27.1(Build<title>)", 1 "已是最新版本"
/// / "V27.1(Build<BuildNumber>)", otherwise "最新版本" / "未知".
QString FillVersionText(const LatestVersion& latest, const QString& page);

} // namespace arap
