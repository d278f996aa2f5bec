#pragma once
#include <QMutex>
#include <QString>

namespace arap {

/// Serialises every store and read of LatestVersionText, LatestTitle and LatestContent, which
/// the navigation page's check and the online update window both write from their workers.
QMutex& LatestVersionMutex();

/// Asks the update service (UpdateInfoAddress) for its version file and returns 0 (no usable
/// answer), 1 (this is the latest version: its "version" is not above UpdateBuildNumber) or 2
/// (a newer version exists). Stores "version", "title" and "content" in LatestVersionText,
/// LatestTitle and LatestContent, in that order, as far as they are read. A failed request
/// writes one error-log line "geturlinfo_10002" (third number -1); nothing else is logged.
/// Blocks for at most the connection and response time-outs; never throws. Worker threads only.
int CheckNewVer();

/// Reduces an answer text of the update service to the state of CheckNewVer, storing the three
/// members as it reads them.
int VersionStateFromAnswer(const QString& answer);

/// The page text with every "$xt_checknewver1$" and "$xt_checknewver1_01$" replaced by the
/// marker and detail of a version state: 2 "发现新版本" / "V27.1(Build<title>)", 1 "已是最新版本"
/// / "V27.1(Build<BuildNumber>)", otherwise "最新版本" / "未知".
QString FillVersionText(int state, const QString& page);

} // namespace arap
