// Shows the backup windows for screenshots, from a factory program folder:
//   shot out.png 6 -- build/tests/backup_tests --gtest_also_run_disabled_tests
//        --gtest_filter=BackupWindowsDemo.DISABLED_BakCfg
// (DISABLED_BakLog and DISABLED_RestoreFile likewise).
#include "backup/BackupRun.h"
#include "backup/Clt_BakCfg.h"
#include "backup/Clt_BakLog.h"
#include "backup/Clt_RestoreFile.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace arap {
namespace {

using BackupWindowsDemo = test::ProgramFolderTest;

TEST_F(BackupWindowsDemo, DISABLED_BakCfg) {
    // Set before the window is constructed, so the name is already in the session when the
    // constructor runs.
    EditSession().CompanyName = QStringLiteral("禾朗");
    TFrm_Clt_BakCfg window(nullptr);
    window.show();
    test::Part<QCheckBox>(window, "CheckBox3")->setChecked(true);
    // The condition is never true, so only the 8000 limit ends this call; until then the window
    // stays up for the screenshot.
    test::ProcessUntil([] { return false; }, 8000);
    // Runs while the window, a local, still exists; it is destroyed at the closing brace.
    WaitForWorkers();
}

/// Three backups of today and yesterday, with print templates.
void MakeBackups(const QString& folder) {
    EditSession().OperatorName = QStringLiteral("管理员");
    // QFile does not create missing folders, so both levels must exist before the templates are
    // opened for writing.
    QDir().mkpath(folder + "/Print/报表");
    for (const char* name : {"/Print/应收单.fr3", "/Print/报表/对账单.fr3"}) {
        QFile f(folder + QString::fromUtf8(name));
        f.open(QIODevice::WriteOnly);
        f.write("template");
    }
    // Oldest first; the last stamp lies just under two minutes before the default test moment,
    // 10:00:00.
    const QDateTime stamps[] = {QDateTime(QDate(2026, 12, 15), QTime(18, 5, 12)),
                                QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15)),
                                QDateTime(QDate(2026, 12, 16), QTime(9, 58, 2))};
    for (int i = 0; i < 3; ++i) {
        BackupRequest r;
        // Only i = 0, the backup of 15 December, is an exit backup.
        r.kind = i == 0 ? BackupKind::ExitBackup : BackupKind::BackupData;
        r.stamp = stamps[i];
        r.operatorName = QStringLiteral("管理员");
        // The index names the archive: i = 2 gives 手动备份2.zip, which DISABLED_RestoreFile opens.
        r.archivePath = folder + "/手动备份" + QString::number(i) + ".zip";
        RunBackup(r, BackupChannels{});
    }
}

TEST_F(BackupWindowsDemo, DISABLED_BakLog) {
    MakeBackups(folder());
    TFrm_Clt_BakLog window(nullptr);
    window.show();
    test::ProcessUntil([] { return false; }, 8000);
    WaitForWorkers();
}

TEST_F(BackupWindowsDemo, DISABLED_RestoreFile) {
    MakeBackups(folder());
    TFrm_Clt_RestoreFile window(nullptr);
    window.show();
    window.VerifyChosenFile(folder() + "/手动备份2.zip");
    test::ProcessUntil([&] { return !window.busy(); });
    // Unticked rows show their stripes; a selected one is aqua as a ticked one.
    auto* list = test::Part<QTreeWidget>(window, "ListView1");
    // Row 0 keeps its state and at most rows 1 to 4 are unticked; with three rows, only 1 and 2.
    for (int i = 1; i < list->topLevelItemCount() && i < 5; ++i)
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    // Row 3 was unticked by the loop, so the selection colour shows on an unticked row.
    if (list->topLevelItemCount() > 3)
        list->setCurrentItem(list->topLevelItem(3));
    test::ProcessUntil([] { return false; }, 8000);
    WaitForWorkers();
}

} // namespace
} // namespace arap
