#include "app/Globals.h"
#include "app/PasswordHash.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "data/LoginCheck.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "shell/Clt_LoginUser.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace arap;

namespace {

/// A login window in the given mode, shown (not modal) with its start-up worker finished.
struct ShownLogin {
    explicit ShownLogin(int mode) : window(nullptr) {
        window.LoginMode = mode;
        window.show();
        EXPECT_TRUE(test::ProcessUntil([this] { return !window.busy(); }));
    }
    ~ShownLogin() { WaitForWorkers(); }
    /// Types a password and presses the login button; returns when the attempt has ended.
    void logIn(const QString& name, const QString& password) {
        if (!name.isNull())
            window.Box_LoginUser->setText(name);
        window.MaskEdit1->setText(password);
        window.BitBtn1->click();
        EXPECT_TRUE(test::ProcessUntil([this] { return !window.busy(); }));
        WaitForWorkers();
    }
    TFrm_Clt_LoginUser window;
};

using LoginWindowTest = test::ProgramFolderTest;

} // namespace

TEST_F(LoginWindowTest, AWrongPasswordIsRefusedAndTheRightOneLogsIn) {
    test::SetAdminPassword(HashPassword("秘密"));
    test::MessageBoxCatcher boxes;
    ShownLogin login(1);
    login.logIn("管理员", "不对");
    EXPECT_EQ(boxes.texts, QStringList{LoginRefusedText});
    EXPECT_EQ(boxes.captions, QStringList{"提示"});
    EXPECT_TRUE(login.window.isVisible());
    EXPECT_EQ(login.window.MaskEdit1->text(), "不对"); // what was typed stays
    EXPECT_FALSE(Session().LoginOk);

    login.logIn(QString(), "秘密");
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(Session().LoginOk);
    EXPECT_FALSE(login.window.isVisible());
    EXPECT_EQ(login.window.result(), QDialog::Accepted);
    EXPECT_EQ(Session().OperatorName, "管理员");
}

TEST_F(LoginWindowTest, AnEmptyOperatorBoxIsRefusedWithoutAWorker) {
    test::MessageBoxCatcher boxes;
    ShownLogin login(2);
    login.window.BitBtn1->click();
    EXPECT_EQ(boxes.texts, QStringList{"操作员不能为空，请重新选择！"});
    EXPECT_FALSE(login.window.busy());
    EXPECT_EQ(login.window.focusWidget(), login.window.Box_LoginUser);
}

TEST_F(LoginWindowTest, ARememberedLoginIsFilledInAndTheFocusWaitsOnTheLoginButton) {
    StoreRememberedLogin("管理员", "", true);
    ShownLogin remembered(1);
    EXPECT_EQ(remembered.window.Box_LoginUser->text(), "管理员");
    EXPECT_TRUE(remembered.window.CheckBox1->isChecked());
    EXPECT_EQ(remembered.window.focusWidget(), remembered.window.BitBtn1);

    StoreRememberedLogin("管理员", "", false);
    ShownLogin forgotten(2);
    EXPECT_EQ(forgotten.window.Box_LoginUser->text(), "");
    EXPECT_FALSE(forgotten.window.CheckBox1->isChecked());
    EXPECT_EQ(forgotten.window.focusWidget(), forgotten.window.Box_LoginUser);
    EXPECT_FALSE(forgotten.window.LB_CreateShortCut->isVisible()); // start-up mode only
}

TEST_F(LoginWindowTest, LeaveLockAsksForTheCurrentOperatorsPasswordOnly) {
    EditSession().OperatorName = "管理员";
    test::SetAdminPassword(HashPassword("锁"));
    ShownLogin lock(3);
    EXPECT_EQ(lock.window.windowTitle(), "离开锁定");
    EXPECT_EQ(lock.window.Box_LoginUser->text(), "管理员");
    EXPECT_FALSE(lock.window.Box_LoginUser->isEnabled());
    EXPECT_FALSE(lock.window.CheckBox1->isVisible());
    EXPECT_EQ(lock.window.focusWidget(), lock.window.MaskEdit1);
    lock.window.MaskEdit1->setText("锁匙");
    EXPECT_EQ(lock.window.MaskEdit1->displayText(), "**");
    lock.logIn(QString(), "锁");
    EXPECT_TRUE(Session().LoginOk);
}

TEST_F(LoginWindowTest, TheExitQuestionFollowsTheMode) {
    struct Case {
        int mode;
        const char* question;
        bool exitChosen;
    } cases[] = {{1, "是否确定退出系统？", false},
                 {2, "是否确定退出更换操作员？", false},
                 {3, "是否确定退出系统？", true}};
    for (const Case& k : cases) {
        test::MessageBoxCatcher boxes(QMessageBox::No);
        ShownLogin login(k.mode);
        login.window.BitBtn2->click();
        EXPECT_TRUE(login.window.isVisible()) << k.mode; // No: nothing happens
        boxes.setAnswer(QMessageBox::Yes);
        login.window.BitBtn2->click();
        EXPECT_FALSE(login.window.isVisible()) << k.mode;
        EXPECT_EQ(boxes.texts, QStringList(2, k.question)) << k.mode;
        EXPECT_EQ(login.window.ExitChosen, k.exitChosen) << k.mode;
        EXPECT_FALSE(Session().LoginOk);
    }
}

TEST_F(LoginWindowTest, EnterLeadsFromTheOperatorBoxToThePasswordAndThenLogsIn) {
    ShownLogin login(2);
    login.window.Box_LoginUser->setText("管理员");
    QTest::keyClick(login.window.Box_LoginUser, Qt::Key_Return);
    EXPECT_EQ(login.window.focusWidget(), login.window.MaskEdit1);
    EXPECT_FALSE(login.window.busy());
    QTest::keyClick(login.window.MaskEdit1, Qt::Key_Return);
    EXPECT_TRUE(test::ProcessUntil([&] { return !login.window.isVisible(); }));
    WaitForWorkers();
    EXPECT_TRUE(Session().LoginOk);
}

TEST_F(LoginWindowTest, DownOpensThePickListOfOperatorsAndEnterTakesTheName) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_staff(staffid,tablecode,name,namecode,loginflag,useflag) "
                  "values (2,'0002','出纳','CN',1,0),(3,'0003','离职','LZ',1,1),"
                  "(4,'0004','不许登录','BXDL',0,0)");
    }
    ShownLogin login(1);
    TFrm_AA_TwoQuery* list = login.window.Frm_AA_TwoQuery1;
    const auto listed = [list] {
        QStringList names;
        for (int row = 0; row < list->FDM_Pop.rowCount(); ++row)
            names << list->FDM_Pop.text(row, "name");
        return names;
    };
    QTest::keyClick(login.window.Box_LoginUser, Qt::Key_Down);
    ASSERT_TRUE(login.window.Box_LoginUser->isPopupVisible());
    list->RunPendingLoad();
    // Only those in service who may log in; no add-new in an operator list.
    EXPECT_EQ(listed(), (QStringList{"管理员", "出纳"}));
    EXPECT_FALSE(list->SpBtAdd->isVisibleTo(list));
    QStringList columns;
    for (const GridColumnSpec& column : list->cxGrid1->columns())
        columns << column.field;
    EXPECT_EQ(columns, (QStringList{"tablecode", "name", "namecode", "gly_flag"}));
    EXPECT_EQ(login.window.PL_TwoQuery->width(),
              std::max(400, login.window.Box_LoginUser->width()));
    EXPECT_EQ(QApplication::focusWidget(), list->Edit1);

    QTest::keyClick(list->Edit1, Qt::Key_Down);
    QTest::keyClick(list->Edit1, Qt::Key_Return);
    EXPECT_FALSE(login.window.Box_LoginUser->isPopupVisible());
    EXPECT_EQ(login.window.Box_LoginUser->text(), "出纳");

    // Typing narrows the list; the pick replaces the name.
    QTest::keyClick(login.window.Box_LoginUser, Qt::Key_Down);
    list->RunPendingLoad();
    QTest::keyClicks(list->Edit1, "gly");
    list->RunPendingLoad();
    EXPECT_EQ(listed(), QStringList{"管理员"});
    QTest::keyClick(list->Edit1, Qt::Key_Return);
    EXPECT_EQ(login.window.Box_LoginUser->text(), "管理员");
}

TEST_F(LoginWindowTest, TheManualLinkShowsWhenAManualIsInTheProgramFolder) {
    EXPECT_TRUE(TFrm_Clt_LoginUser(nullptr).LB_UseDoc->isHidden());
    QFile manual(path("使用说明.doc"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    EXPECT_FALSE(TFrm_Clt_LoginUser(nullptr).LB_UseDoc->isHidden());
}
