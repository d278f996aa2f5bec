// The main window's commands, its start-up and exit sequences and its idle lock.
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "backup/BackupRun.h"
#include "backup/TransferCancel.h"
#include "data/Clt_DM2.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/InputIdleWatcher.h"
#include "platform/sys/SystemClockSetter.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/TimeRefresh.h"
#include "shell/UserManual.h"
#include "shell/XT_Welcome.h"
#include "system/MaintenanceRunner.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>

namespace arap {

namespace {
// The desktop calculators, the first one found runs.
const QStringList kCalculators = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                  QStringLiteral("xcalc")};

/// Runs `step` of `command` with the idle lock `lock` off when the command asks for it; the lock
/// runs again afterwards whatever it was before, also when the step fails.
template <class Step>
auto withIdleLockOff(QTimer& lock, const MainCommand& command, Step step) {
    if (!command.stopsLockTimer)
        return step();
    lock.stop();
    const auto on = qScopeGuard([&lock] { lock.start(); });
    return step();
}
} // namespace

// --- The command mechanism ------------------------------------------------------------------

void TFrm_Main::RunCommand(const QString& button) {
    const MainCommand* command = FindMainCommand(button);
    if (!command)
        return;
    // An administrator in another program may have changed this operator since the login: the
    // windows and actions test the rights as stored now. The main window's own commands (lock,
    // change of operator, exit, window arrangement) stay open to anyone logged in.
    if (command->kind != CommandKind::Own) {
        if (const QString refusal = RefreshOperatorRights(); !refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return;
        }
    }
    if (!PassesRightTest(*command)) {
        ShowInfoBox(CommandRefusalText(*command));
        return;
    }
    switch (command->kind) {
    case CommandKind::Tab:
        runTabCommand(*command);
        break;
    case CommandKind::Run:
        runRunnerCommand(*command);
        break;
    case CommandKind::Own:
        runOwnCommand(*command);
        break;
    }
}

void TFrm_Main::runTabCommand(const MainCommand& command) {
    if (ActivateChild(command.caption)) {
        if (command.marksReuse)
            NewBillWindowReused = true;
        return;
    }
    const TabWindowFactory factory = TabWindowFor(command.button);
    if (!factory)
        return; // the window is not part of the program yet
    // The factory registered for the button gives the window its kind (bill kind, side).
    QWidget* window = factory(this);
    if (!window)
        return;
    if (window->windowTitle().isEmpty())
        window->setWindowTitle(command.caption);
    if (const SessionState& s = Session(); s.MainClientWidth > 0 && s.MainClientHeight > 0)
        window->resize(s.MainClientWidth, s.MainClientHeight);
    AddChildWindow(window);
}

void TFrm_Main::runRunnerCommand(const MainCommand& command) {
    const CommandRunner runner = CommandRunnerFor(command.button);
    if (!runner)
        return; // the window is not part of the program yet
    const int saved = withIdleLockOff(LockTM, command, [&] { return runner(this); });
    switch (command.after) {
    case AfterRun::ReloadWhenSaved:
        if (saved == 1) {
            ReloadOnlyMark = 1;
            RunStartupSequence();
        }
        break;
    case AfterRun::LoadConfigWhenSaved:
        if (saved == 1 && Clt_DM1)
            Clt_DM1->LoadConfigIni();
        break;
    case AfterRun::LoadNewBillDefaults:
        LoadNewBillDefaults();
        break;
    case AfterRun::Nothing:
        break;
    }
}

void TFrm_Main::runOwnCommand(const MainCommand& command) {
    static const QHash<QString, void (TFrm_Main::*)()> handlers = {
        {QStringLiteral("B_S_ChangeOP"), &TFrm_Main::B_S_ChangeOPClick},
        {QStringLiteral("B_S_Lock"), &TFrm_Main::B_S_LockClick},
        {QStringLiteral("B_C_Cd"), &TFrm_Main::B_C_CdClick},
        {QStringLiteral("B_C_Pp"), &TFrm_Main::B_C_PpClick},
        {QStringLiteral("B_C_Pltb"), &TFrm_Main::B_C_PltbClick},
        {QStringLiteral("B_C_Qbgb"), &TFrm_Main::B_C_QbgbClick},
        {QStringLiteral("B_C_Qbzxh"), &TFrm_Main::B_C_QbzxhClick},
        {QStringLiteral("B_M_Zswj"), &TFrm_Main::B_M_ZswjClick},
        {QStringLiteral("B_T_Sxdnsj"), &TFrm_Main::B_T_SxdnsjClick},
    };
    if (const auto handler = handlers.value(command.button)) {
        withIdleLockOff(LockTM, command, [&] { (this->*handler)(); });
        return;
    }
    if (command.button == QLatin1String("B_S_Close2") ||
        command.button == QLatin1String("B_B_Close1"))
        close();
    else if (command.button == QLatin1String("B_T_Azml"))
        OpenWithDesktop(this, QDir::toNativeSeparators(ProgramFolder), QStringLiteral("安装目录"));
    else if (command.button == QLatin1String("B_T_Cwrz"))
        OpenErrorLogFolder();
    else if (command.button == QLatin1String("B_T_Jsq"))
        StartDesktopProgram(this, kCalculators, QStringLiteral("计算器"));
    else if (command.button == QLatin1String("B_M_URL"))
        OpenWithDesktop(this, OfficialSiteAddress, QStringLiteral("官方网站"));
}

void TFrm_Main::OpenErrorLogFolder() {
    // Before the first error there is no folder, and nothing to show: no program failed to open
    // it.
    const QString folder = ProgramFolder + QStringLiteral("/ErrorLog");
    if (QFileInfo(folder).isDir())
        OpenWithDesktop(this, folder, QStringLiteral("错误日志"));
}

void TFrm_Main::OpenNewBillWithCopy(int kind, int sourceBillId) {
    if (kind != 0 && kind != 1)
        return;
    // The bill to copy is the main window's only while this runs; a window opened later copies
    // nothing.
    setProperty("BillCopySource", sourceBillId);
    const auto forget = qScopeGuard([this] { setProperty("BillCopySource", QVariant()); });
    NewBillWindowReused = false;
    RunCommand(kind == 1 ? QStringLiteral("B_Y_YFKD") : QStringLiteral("B_Y_YSKD"));
    if (!NewBillWindowReused)
        return;
    // The reused window is the one of the kind's own command, which knows its kind.
    QMdiSubWindow* active = mdiArea->currentSubWindow();
    if (!active || !active->widget())
        return;
    for (QMenu* menu : active->widget()->findChildren<QMenu*>(QStringLiteral("Pop_CopyData"))) {
        for (QAction* item : menu->actions()) {
            if (item->text() == QStringLiteral("复制单据")) {
                item->trigger();
                break;
            }
        }
    }
}

// --- Own commands ---------------------------------------------------------------------------

void TFrm_Main::B_S_ChangeOPClick() {
    if (ChildWindows().size() >= 2) {
        ShowInfoBox(QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
        return;
    }
    LockTM.stop();
    lockAndLogin(2);
}

void TFrm_Main::B_S_LockClick() {
    LockTM.stop();
    lockAndLogin(3);
}

void TFrm_Main::lockAndLogin(int mode) {
    EditSession().LoginOk = false;
    if (runLogin)
        runLogin(mode);
    if (!Session().LoginOk)
        return;
    InputIdleWatcher::instance().noteInput();
    ReloadOnlyMark = 1;
    // Whoever logged in may be someone else: the new-bill defaults (handler, salesman) are the
    // new operator's.
    RunStartupSequence(true);
}

void TFrm_Main::LockTMTimer() {
    const int idleMinutes = Session().IdleMinutes;
    if (idleMinutes < 1)
        return;
    if (InputIdleWatcher::instance().idleSeconds() < qint64(idleMinutes) * 60)
        return;
    B_S_LockClick();
}

void TFrm_Main::B_M_ZswjClick() {
    OpenUserManual(this);
}

void TFrm_Main::B_T_SxdnsjClick() {
    SystemClockSetter* setter = clockSetter;
    const TimeServerAddress server = ConfiguredTimeServer();
    RunToolOperation(this, WaitRefreshText,
                     [setter, server] { return SyncClockFromTimeServer(server, *setter); });
}

// --- Start-up -------------------------------------------------------------------------------

void TFrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    keepOuterMinimum();
    if (!firstShow_)
        return;
    firstShow_ = false;
    RunStartupSequence();
}

void TFrm_Main::RunStartupSequence(bool afterLogin) {
    const bool reloadOnly = ReloadOnlyMark != 0;
    const bool loadDefaults = !reloadOnly || afterLogin;
    // What the worker managed to read; a failed read leaves the rest to the operator (logged,
    // no message), and the status bar and the reminders still follow.
    struct StartupReads {
        std::optional<SystemSettingRows> settings;
        std::optional<NewBillDefaultRows> defaults;
    };
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [loadDefaults] {
            StartupReads reads;
            try {
                reads.settings = ReadSystemSettings();
                if (loadDefaults)
                    reads.defaults = ReadNewBillDefaults();
            } catch (const std::exception& e) {
                WriteErrorLog(WorkerFailureCode, ErrorLogMessage(e));
            }
            return reads;
        },
        [this, reloadOnly](const StartupReads& reads) {
            // The windows read the session state on the GUI thread: it changes here only.
            if (reads.settings)
                ApplySystemSettings(*reads.settings);
            if (reads.defaults) {
                ApplyNewBillDefaults(*reads.defaults);
                if (!reloadOnly)
                    OpenNavigationTab();
            }
            FillStatusBar();
            if (!reloadOnly)
                ShowRemindersAtStart();
        });
}

void TFrm_Main::OpenNavigationTab() {
    if (ActivateChild(NavigationCaption))
        return;
    AddChildWindow(new TFrm_XT_Welcome(this));
}

void TFrm_Main::ShowRemindersAtStart() {
    SessionState& state = EditSession();
    state.WarnType = IniFile(ProgramFolder + QStringLiteral("/config.ini"))
                         .readInteger(QStringLiteral("Other"), QStringLiteral("warntype"), 1);
    if (state.WarnType == 1 && HasRight(QStringLiteral("0103502")))
        RunCommand(QStringLiteral("B_T_DQTX"));
}

// --- Exit -----------------------------------------------------------------------------------

void TFrm_Main::closeEvent(QCloseEvent* event) {
    if (exiting_) {
        event->accept();
        return;
    }
    // The window never closes here: the exit sequence ends the application.
    event->ignore();
    if (exitStarted_)
        return;
    LockTM.stop();
    if (!UpdateIdle && QFileInfo::exists(UpdaterPath)) {
        RunExitSequence();
        return;
    }
    if (AskQuestion(this, QStringLiteral("是否确定退出系统？")))
        RunExitSequence();
    else
        LockTM.start();
}

void TFrm_Main::RunExitSequence() {
    if (exitStarted_)
        return;
    exitStarted_ = true;
    // The worker gets the operator and the saved settings as they stand now.
    std::optional<BackupRequest> backup;
    if (Clt_DM1 && Clt_DM1->B_flag0 == 1) {
        backup.emplace();
        backup->kind = BackupKind::ExitBackup;
        backup->operatorName = Session().OperatorName;
        backup->settings = BackupSettings::FromDataModule(*Clt_DM1, Session().CompanyName);
        // The wait box's close button ends the sending to a server that does not answer.
        backup->settings.transfer.cancel = std::make_shared<TransferCancel>();
    }
    RunBehindWaitBox(
        this, WaitBackupText, WorkerFailureCode,
        [backup] {
            try {
                if (backup)
                    RunExitBackup(*backup);
                DeleteTmpFolder();
            } catch (...) {
                // The program ends in any case.
            }
            return true;
        },
        [this](bool) { FinishExit(); });
    if (backup)
        OfferWaitBoxCancel(this, [cancel = backup->settings.transfer.cancel] { cancel->cancel(); });
}

void TFrm_Main::RunExitBackup(const BackupRequest& request) {
    BackupRequest run = request;
    run.stamp = Clock::now();
    // Its message is not shown: the program ends in any case, and failures are in the log.
    RunBackup(run);
}

void TFrm_Main::DeleteTmpFolder() {
    const QString folder = ProgramFolder + QStringLiteral("/Tmp");
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return;
    EmptyFolder(folder);
    QDir().rmdir(folder);
}

void TFrm_Main::FinishExit() {
    exiting_ = true;
    exitFinished_ = true;
    if (endApplication)
        endApplication();
    if (!UpdateIdle && QFileInfo::exists(UpdaterPath))
        QProcess::startDetached(UpdaterPath, {});
}

} // namespace arap
