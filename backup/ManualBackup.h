#pragma once
#include "backup/BackupRun.h"

#include <QString>
#include <functional>

class QWidget;

namespace arap {

/// The questions of the manual backup; tests replace them.
struct ManualBackupDialogs {
    /// The save dialog "备份文件" proposing `proposedName`; the chosen path, empty when
    /// cancelled.
    std::function<QString(QWidget* owner, const QString& proposedName)> chooseFile;
    /// Shows a message ("提示").
    std::function<void(QWidget* owner, const QString& text)> inform;
    /// Asks "文件名已存在，是否覆盖？"; true for Yes.
    std::function<bool(QWidget* owner)> confirmOverwrite;

    static ManualBackupDialogs Standard();
};

/// The command "手动备份": asks for the archive (the stamp taken before the dialog), refuses the
/// data file and the staging folder, asks before replacing a file, then runs the backup on a
/// worker behind the wait box "正在备份数据，请稍候......" over `owner` and shows its result.
/// `onDone` (optional) gets the outcome after the message. GUI thread.
void ManualBackup(QWidget* owner,
                  const ManualBackupDialogs& dialogs = ManualBackupDialogs::Standard(),
                  const BackupChannels& channels = BackupChannels::Standard(),
                  std::function<void(const BackupOutcome&)> onDone = {});

} // namespace arap
