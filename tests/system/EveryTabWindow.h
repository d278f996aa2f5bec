#pragma once
// A main window with every area's windows behind its ribbon, and the ribbon's commands that open
// a window as a tab of it: the tests that go through all those windows share them.
#include "app/ui/WindowRegistry.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"
#include "tools/StartupWindows.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace arap::test {

/// The main window started and at its smallest (835 x 500 with its frame, less on a smaller
/// screen); null when it did not get there.
inline std::unique_ptr<TFrm_Main> StartSmallestMainWindow() {
    std::unique_ptr<TFrm_Main> main = StartMainWindow();
    const QSize size = CappedToWorkArea(QSize(835, 500), *main);
    main->resize(size);
    if (!ProcessUntil([&] { return main->size() == size; }))
        return nullptr;
    return main;
}

/// Stores a partner of both sides, a product and, on each side, a bill of one line settled in
/// part by a receipt or payment and invoiced in part, all dated today: the queries then list a
/// row for each of their row commands to act on.
inline void StoreABillOfEachSide() {
    const QString today = DefaultTestMoment().date().toString("yyyy-MM-dd");
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
              "values(900,'K900','甲商行',1,1)");
    c.execute("insert into aa_goods(goodsid,tablecode,name) values(100,'P100','螺丝')");
    for (int side = 0; side < 2; ++side) {
        const int bill = 900 + side;
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,company_name,"
                  "billdate,actdate,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
                  "values(?,?,?,0,900,'甲商行',?,?,100,100,40,60,100,40,60,0)",
                  {bill, QStringLiteral("YS-%1").arg(bill), side, today, today});
        c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,"
                  "amt) values(?,?,100,'P100','螺丝',2,50,100)",
                  {9000 + side, bill});
        for (const char* table : {"charge", "invoice"}) {
            const QString t = QString::fromLatin1(table);
            c.execute(QStringLiteral("insert into ss_%1(%1id,billcode,billtype,billstate,companyid,"
                                     "company_name,billdate,actdate,t_amt) "
                                     "values(?,?,?,0,900,'甲商行',?,?,40)")
                          .arg(t),
                      {bill, QStringLiteral("%1-%2").arg(t.left(2).toUpper()).arg(bill), side,
                       today, today});
            c.execute(QStringLiteral("insert into ss_%1detail(%1detailid,%1id,saleid,d_amt) "
                                     "values(?,?,?,40)")
                          .arg(t),
                      {9000 + side, bill, bill});
        }
    }
}

class EveryTabWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SignInAdministrator();
        EditSession().IdleMinutes = 0;
        EditSession().LoginOk = true;
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        RegisterAllWindows();
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }

    /// The ribbon's commands that open a window as a tab, each once, in the ribbon's order.
    QStringList tabCommands() const {
        QStringList commands;
        for (QAction* action : main_->findChildren<QAction*>())
            if (!action->objectName().isEmpty() && TabWindowFor(action->objectName()) &&
                !commands.contains(action->objectName()))
                commands << action->objectName();
        return commands;
    }

    /// Runs `command` and answers its tab once the window has loaded, the main window active.
    QMdiSubWindow* openTab(const QString& command) {
        main_->RunCommand(command);
        QMdiSubWindow* tab = main_->mdiArea->currentSubWindow();
        if (!tab)
            return nullptr;
        WaitForWorkers();
        QApplication::processEvents();
        main_->activateWindow();
        if (!QTest::qWaitForWindowActive(main_.get()))
            return nullptr;
        return tab;
    }

    /// Closes `tab`, lets what it started end and waits until it is gone with its tab, so that
    /// its command opens a new window again.
    void closeTab(QMdiSubWindow* tab) {
        const QString caption = tab->windowTitle();
        tab->close();
        WaitForWorkers();
        ASSERT_TRUE(ProcessUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !main_->TabCaptions().contains(caption);
        }));
    }

    std::unique_ptr<TFrm_Main> main_;
};

} // namespace arap::test
