#include "tools/StartupWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WaitBox.h"
#include "attachments/AttachmentsWindows.h"
#include "backup/BackupWindows.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillsWindows.h"
#include "data/Globals.h"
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

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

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

void RunBehindStartupWaitBox(const QString& text, const std::function<void()>& work) {
    // No window of the program is on screen yet: the box has a small window of its own.
    QWidget holder(nullptr, Qt::Window | Qt::FramelessWindowHint);
    holder.setObjectName(QStringLiteral("StartupWait"));
    holder.setWindowTitle(ApplicationTitle());
    holder.resize(TFrm_WaitLoading1::DesignWidth, TFrm_WaitLoading1::DesignHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        holder.move(screen->availableGeometry().center() - holder.rect().center());
    holder.show();
    ShowWaitOverlay(&holder, true, text);
    std::atomic_bool done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    check.start(30);
    RunNestedLoop(&holder, [&loop] { loop.exec(); });
    worker.join();
    ShowWaitOverlay(&holder, false, QString());
    if (failure)
        std::rethrow_exception(failure);
}

void InstallStartupWindows(StartupSteps& steps) {
    steps.waitWhile = &RunBehindStartupWaitBox;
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
