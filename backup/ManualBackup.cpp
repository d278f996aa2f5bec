#include "backup/ManualBackup.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/FileDialog.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WaitBox.h"
#include "backup/TransferCancel.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/sys/Clock.h"

#include <QFileInfo>

#include <memory>

namespace arap {

ManualBackupDialogs ManualBackupDialogs::Standard() {
    ManualBackupDialogs d;
    d.chooseFile = [](QWidget* owner, const QString& proposedName) {
        // The overwrite question is ours, asked for the very file the run will write.
        return RunFileDialog(owner, {.mode = FileDialogMode::SaveFile,
                                     .caption = QStringLiteral("备份文件"),
                                     .at = proposedName,
                                     .filters = {QStringLiteral("备份文件 (*.zip *.ZIP)")},
                                     .confirmOverwrite = false})
            .paths.value(0);
    };
    d.inform = [](QWidget* owner, const QString& text) { ShowMessage(owner, text); };
    d.confirmOverwrite = AskToOverwrite;
    return d;
}

void ManualBackup(QWidget* owner, const ManualBackupDialogs& dialogs,
                  const BackupChannels& channels,
                  std::function<void(const BackupOutcome&)> onDone) {
    BackupRequest request;
    request.kind = BackupKind::BackupData;
    request.stamp = Clock::now();
    request.operatorName = Session().OperatorName;
    const QString chosen = dialogs.chooseFile(
        owner, ProposedBackupName(VersionText(), request.operatorName, request.stamp));
    if (chosen.trimmed().isEmpty())
        return;
    request.archivePath = QFileInfo(chosen.trimmed()).absoluteFilePath();
    if (IsRefusedBackupTarget(ProgramFolder, request.archivePath)) {
        dialogs.inform(owner, QStringLiteral("不能备份到数据文件或临时目录中，请另选文件名！"));
        return;
    }
    if (QFileInfo(request.archivePath).isDir()) {
        dialogs.inform(owner, QStringLiteral("请输入备份文件名！"));
        return;
    }
    if (QFileInfo::exists(request.archivePath)) {
        if (!dialogs.confirmOverwrite(owner))
            return;
        request.replaceExisting = true;
    }
    if (Clt_DM1)
        request.settings = BackupSettings::FromDataModule(*Clt_DM1, Session().CompanyName);
    // The wait box's close button ends the sending to a server that does not answer; the
    // archive is made and logged whatever it is pressed.
    const auto cancel = std::make_shared<TransferCancel>();
    request.settings.transfer.cancel = cancel;
    RunBehindWaitBox(
        owner, WaitBackupText, QStringLiteral("S_10000"),
        [request, channels] { return RunBackup(request, channels); },
        [owner, inform = dialogs.inform, onDone](const BackupOutcome& outcome) {
            // config.ini holds the token the sending obtained; so does the data module now,
            // which the next backup's settings are taken from.
            if (outcome.netdiskToken && Clt_DM1) {
                Clt_DM1->B_N_access_token = outcome.netdiskToken->accessToken;
                Clt_DM1->B_N_refresh_token = outcome.netdiskToken->refreshToken;
                Clt_DM1->B_N_expires_in = outcome.netdiskToken->expiresIn;
                Clt_DM1->B_N_date_token = outcome.netdiskToken->dateToken;
            }
            inform(owner, BackupResultText(outcome));
            if (onDone)
                onDone(outcome);
        });
    OfferWaitBoxCancel(owner, [cancel] { cancel->cancel(); });
}

} // namespace arap
