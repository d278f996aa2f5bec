#include "tools/StartupWindows.h"

#include "app/ui/DialogSetup.h"
#include "attachments/AttachmentsWindows.h"
#include "backup/BackupWindows.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillsWindows.h"
#include "import/ImportWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "printing/PrintingWindows.h"
#include "reports/ReportsWindows.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserInfo.h"
#include "shell/ShellWindows.h"
#include "shell/XT_WarnList.h"
#include "system/SystemWindows.h"
#include "tools/Startup.h"

namespace arap {

void RegisterAllWindows() {
    RegisterShellWindows();
    RegisterMasterDataWindows();
    RegisterBillsWindows();
    RegisterReportsWindows();
    RegisterPrintingWindows();
    RegisterImportWindows();
    RegisterAttachmentsWindows();
    RegisterBackupWindows();
    RegisterSystemWindows();
    RegisterDueReminderBillViewer(&OpenExistingBill);
}

void InstallStartupWindows(StartupSteps& steps) {
    steps.login = [] {
        TFrm_Clt_LoginUser window(nullptr);
        window.LoginMode = 1;
        RunModal(window);
    };
    steps.companyPrompt = [] {
        TFrm_Clt_UserInfo window(nullptr);
        window.UserInfoMode = 0;
        window.MakeStartupPrompt();
        RunModal(window);
    };
}

} // namespace arap
