#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace arap {

/// The wait texts of the tool commands' runs.
inline const QString WaitRefreshText = QStringLiteral("正在刷新，请稍候......");
inline const QString WaitProcessText = QStringLiteral("正在处理，请稍候......");
inline const QString WaitCompactText = QStringLiteral("正在压缩，请稍候......");

/// Closes the data module's idle connection, which would hold a compaction back (the
/// replacement waits for every open connection). GUI thread, before a run that compacts.
void ReleaseDataModuleConnection();

/// Runs one tool command's `operation` (refresh, repair, compaction, clock) on a worker behind
/// the wait box of `owner` showing `waitText`, then shows its text in "提示"; returns once the
/// text has been read (the caller keeps the idle lock off around the call). One run at a time:
/// a start while another run lasts, also before its wait box is up, does nothing and returns
/// false. GUI thread.
bool RunToolOperation(QWidget* owner, const QString& waitText, std::function<QString()> operation);

} // namespace arap
