/*
 * Ties command names such as B_S_SysLog to the windows and maintenance runs behind them.
 * RegisterSystemWindows stores a lambda for each name and one as the operation log hook, so it has
 * to run before those commands are used. Given an owner window, a stored lambda makes a tab
 * window, runs a modal one from its stack, or passes work to RunToolOperation.
 */
#include "system/SystemWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "bills/BillQueryHooks.h"
#include "data/SessionState.h"
#include "system/Clt_InitData.h"
#include "system/Clt_OpLog.h"
#include "system/Clt_SysLog.h"
#include "system/Maintenance.h"
#include "system/MaintenanceRunner.h"

namespace arap {

void OpenOperationLog(QWidget* owner, qint64 billId, int logFlag) {
    TFrm_Clt_OpLog window(billId, logFlag, owner);
    RunModal(window);
}

namespace {

/// The maintenance commands of the tab "工具": a mode run behind the wait box, its text shown.
CommandRunner maintenanceRunner(int mode) {
    return [mode](QWidget* owner) {
        // Copied on the GUI thread before the run starts, so the worker uses this copy and does
        // not read the session itself.
        const LoggedOperator op = Session();
        // Must come before the worker starts, as an idle connection left open would hold the
        // file's replacement back; the two refresh modes leave it open.
        if (mode == RepairTables)
            ReleaseDataModuleConnection();
        RunToolOperation(owner, WaitProcessText, [mode, op] { return RunMaintenance(mode, op); });
        return 0;
    };
}

} // namespace

void RegisterSystemWindows() {
    RegisterTabWindow(QStringLiteral("B_S_SysLog"),
                      [](QWidget* owner) { return AsTabWindow(new TFrm_Clt_SysLog(owner)); });
    RegisterCommandRunner(QStringLiteral("B_T_Sxzjz"), maintenanceRunner(RefreshKeys));
    RegisterCommandRunner(QStringLiteral("B_T_Sxspm"), maintenanceRunner(RefreshNameCodes));
    RegisterCommandRunner(QStringLiteral("B_T_Xfsj"), maintenanceRunner(RepairTables));
    RegisterCommandRunner(QStringLiteral("B_T_Yssj"), [](QWidget* owner) {
        ReleaseDataModuleConnection();
        RunToolOperation(owner, WaitCompactText, [] { return CompactDataFile(); });
        return 0;
    });
    // Refused beside another program when asked, not after the boxes were ticked and the
    // warning confirmed.
    RegisterCommandRunner(QStringLiteral("B_T_Cshsj"), AloneOnTheFolder([](QWidget* owner) {
                              TFrm_Clt_InitData window(owner);
                              RunModal(window);
                              return 0;
                          }));
    // The bill's referBillType becomes the window's logFlag.
    SetOperationLogHook([](QWidget* owner, const BillCommandTarget& bill) {
        OpenOperationLog(owner, bill.billId, bill.referBillType);
    });
}

} // namespace arap
