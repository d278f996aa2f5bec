/*
 * Drives the login window through its real widgets and checks what comes out: the session, the
 * focus, the message boxes, the pixels drawn and the error log. ShownLogin carries the usual path:
 * it sets the mode, shows the window, waits for the start-up work, then types, clicks and waits
 * again for each attempt. Mode 1 is the start-up login, 2 the change of operator and 3 the
 * leave-lock, which takes its operator from the session. The session is shared state, so tests
 * write the fields they depend on before opening a window, and put the first-show flags back
 * afterwards. The last tests also cover box placement, the drawing of the window and how the
 * shell's other windows fit a small screen.
 */
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/PasswordHash.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "shell/About.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_SysCfg.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <QScopeGuard>

using namespace arap;

namespace {

/// A login window in the given mode, shown (not modal) with its start-up worker finished.
struct ShownLogin {
    // The mode is set before show(), so the work done on showing already sees it.
    explicit ShownLogin(int mode) : window(nullptr) {
        window.LoginMode = mode;
        window.show();
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow. A window that stays busy therefore fails the test but does
        // not stop it.
        EXPECT_TRUE(test::ProcessUntil([this] { return !window.busy(); }));
    }
    // A destructor's body runs before the members are destroyed, so the window still exists while
    // its workers finish.
    ~ShownLogin() { WaitForWorkers(); }
    /// Types a password and presses the login button; returns when the attempt has ended.
    void logIn(const QString& name, const QString& password) {
        // A null name leaves the operator box as it is; an empty but non-null one would clear it.
        // Callers pass QString() for a second attempt, or in the leave-lock, where the name is
        // already there.
        if (!name.isNull())
            test::Part<PopupEdit>(window, "Box_LoginUser")->setText(name);
        test::Part<QLineEdit>(window, "MaskEdit1")->setText(password);
        test::Part<QPushButton>(window, "BitBtn1")->click();
        EXPECT_TRUE(test::ProcessUntil([this] { return !window.busy(); }));
        // busy() speaks for this window alone; the second wait covers the workers as a whole, so
        // the caller can check the session straight away.
        WaitForWorkers();
    }
    TFrm_Clt_LoginUser window;
};

using LoginWindowTest = test::ProgramFolderTest;

} // namespace

TEST_F(LoginWindowTest, AWrongPasswordIsRefusedAndTheRightOneLogsIn) {
    test::SetAdminPassword(HashPassword("秘密"));
    // Declared before the window, so it is destroyed after it and can answer a box raised at any
    // time in the window's life.
    test::MessageBoxAnswerer boxes;
    ShownLogin login(1);
    login.logIn("管理员", "不对");
    EXPECT_EQ(boxes.texts, QStringList{LoginRefusedText});
    EXPECT_EQ(boxes.captions, QStringList{"提示"});
    EXPECT_TRUE(login.window.isVisible());
    EXPECT_EQ(test::Part<QLineEdit>(login.window, "MaskEdit1")->text(),
              "不对"); // what was typed stays
    EXPECT_FALSE(Session().LoginOk);

    // The same window is used again with the name still in its box, so this also shows that a
    // refusal leaves the window ready for another attempt. The count of boxes staying at 1 means
    // that success adds no message.
    login.logIn(QString(), "秘密");
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(Session().LoginOk);
    EXPECT_FALSE(login.window.isVisible());
    EXPECT_EQ(login.window.result(), QDialog::Accepted);
    EXPECT_EQ(Session().OperatorName, "管理员");
}

TEST_F(LoginWindowTest, AnEmptyOperatorBoxIsRefusedWithoutAWorker) {
    test::MessageBoxAnswerer boxes;
    ShownLogin login(2);
    test::Part<QPushButton>(login.window, "BitBtn1")->click();
    // Nothing is waited for between the click and these checks: the refusal has to come within the
    // click itself, and a worker started by it would still show as busy.
    EXPECT_EQ(boxes.texts, QStringList{"操作员不能为空，请重新选择！"});
    EXPECT_FALSE(login.window.busy());
    EXPECT_EQ(login.window.focusWidget(), test::Part<PopupEdit>(login.window, "Box_LoginUser"));
}

TEST_F(LoginWindowTest, ARememberedLoginIsFilledInAndTheFocusWaitsOnTheLoginButton) {
    // The last argument is the remember flag. With it set, the name is filled in and the box
    // ticked, which leaves nothing but the button to press.
    StoreRememberedLogin("管理员", "", true);
    ShownLogin remembered(1);
    EXPECT_EQ(test::Part<PopupEdit>(remembered.window, "Box_LoginUser")->text(), "管理员");
    EXPECT_TRUE(test::Part<QCheckBox>(remembered.window, "CheckBox1")->isChecked());
    EXPECT_EQ(remembered.window.focusWidget(),
              test::Part<QPushButton>(remembered.window, "BitBtn1"));

    // The same name is stored with the flag off. The new window must ignore the name, start with
    // an empty operator box and put the focus there, as that is the first thing to fill in.
    StoreRememberedLogin("管理员", "", false);
    ShownLogin forgotten(2);
    EXPECT_EQ(test::Part<PopupEdit>(forgotten.window, "Box_LoginUser")->text(), "");
    EXPECT_FALSE(test::Part<QCheckBox>(forgotten.window, "CheckBox1")->isChecked());
    EXPECT_EQ(forgotten.window.focusWidget(),
              test::Part<PopupEdit>(forgotten.window, "Box_LoginUser"));
    EXPECT_FALSE(test::Part<QLabel>(forgotten.window, "LB_CreateShortCut")
                     ->isVisible()); // start-up mode only
}

TEST_F(LoginWindowTest, LeaveLockAsksForTheCurrentOperatorsPasswordOnly) {
    // The lock shows and checks the operator in the session, so both the name and the id have to
    // be set before the window is made.
    EditSession().OperatorName = "管理员";
    EditSession().OperatorId = test::FactoryAdminId;
    test::SetAdminPassword(HashPassword("锁"));
    // A namesake without a password: the empty text would open the lock for him.
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_staff(staffid,tablecode,name,gly_flag,loginflag,useflag,"
                  "loginpwd) values(50,'0050','管理员',0,1,0,'')");
    }
    test::MessageBoxAnswerer boxes;
    ShownLogin lock(3);
    EXPECT_EQ(lock.window.windowTitle(), "离开锁定");
    EXPECT_EQ(test::Part<PopupEdit>(lock.window, "Box_LoginUser")->text(), "管理员");
    EXPECT_FALSE(test::Part<PopupEdit>(lock.window, "Box_LoginUser")->isEnabled());
    EXPECT_FALSE(test::Part<QCheckBox>(lock.window, "CheckBox1")->isVisible());
    EXPECT_EQ(lock.window.focusWidget(), test::Part<QLineEdit>(lock.window, "MaskEdit1"));
    // Two characters typed show as two asterisks, so the password is masked. The text is a
    // throwaway: logIn below replaces it.
    test::Part<QLineEdit>(lock.window, "MaskEdit1")->setText("锁匙");
    EXPECT_EQ(test::Part<QLineEdit>(lock.window, "MaskEdit1")->displayText(), "**");
    // Staff member 50 has the same name and an empty password, so a check by name alone would let
    // this through. The refusal, and the unchanged OperatorId after the right password, show that
    // the check is tied to the session's own operator.
    lock.logIn(QString(), "");
    EXPECT_EQ(boxes.texts, QStringList{LoginRefusedText});
    EXPECT_FALSE(Session().LoginOk);
    EXPECT_TRUE(lock.window.isVisible());
    lock.logIn(QString(), "锁");
    EXPECT_TRUE(Session().LoginOk);
    EXPECT_EQ(Session().OperatorId, test::FactoryAdminId);
}

// A password longer than the 50 characters the boxes take is refused visibly where it is typed,
// never cut unseen: in 更改登录密码 the 51st character typed (or pasted) beeps and shows a hint
// under the box, which stays while the box is full. The boxes of the login and of the leave-lock
// take as many, so the same 64 characters typed there log in with the password that was set.
TEST_F(LoginWindowTest, APasswordTooLongForItsBoxesIsRefusedVisiblyAndStillLogsIn) {
    EditSession().OperatorName = "管理员";
    EditSession().OperatorId = test::FactoryAdminId;
    QString typed;
    // Even positions give digits and odd ones letters, so the text begins 0b2d4f and runs to 64
    // characters. It is plain ASCII because the keys are sent one by one, and its variety makes a
    // cut in the wrong place visible.
    for (int i = 0; typed.size() < 64; ++i)
        typed += QChar(i % 2 ? 'a' + i % 26 : '0' + i % 10);
    const QString hint = QStringLiteral("密码最多只能输入50个字符！");
    // Types `text` into `box` as the operator does; returns the hint shown under it, if any.
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
        // The hint is looked up as a child of the box, so each password box answers for its own.
        // It may not exist yet, and a missing or hidden hint both give an empty string. Calling
        // this with no text types nothing and just reads the hint.
        auto* shown = box->findChild<QLabel*>(QStringLiteral("PasswordLengthHint"));
        return shown && shown->isVisible() ? shown->text() : QString();
    };
    {
        // The block closes the change window and its box answerer before the login windows open,
        // so each part counts its own messages.
        test::MessageBoxAnswerer boxes;
        TFrm_Clt_UserChangePWD change(nullptr);
        change.show();
        change.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&change));
        auto* newPassword = test::Part<QLineEdit>(change, "MaskEdit2");
        auto* repeated = test::Part<QLineEdit>(change, "MaskEdit3");
        EXPECT_EQ(typeInto(newPassword, typed), hint);
        EXPECT_EQ(newPassword->text(), typed.left(50));
        EXPECT_TRUE(newPassword->hasFocus()) << "the hint takes no keys";
        // Backspace takes the box from 50 characters to 49, one below the limit, and that must be
        // enough to remove the hint.
        QTest::keyClick(newPassword, Qt::Key_Backspace);
        EXPECT_EQ(typeInto(newPassword, QString()), QString()) << "gone once the box is not full";
        // Puts back the character just deleted, the one at index 49, so that this box again holds
        // the first 50 and matches the repeated password.
        QTest::keyClick(newPassword, typed.at(49).toLatin1());
        // Pasted: what the box cannot take is refused in the same way.
        QApplication::clipboard()->setText(typed);
        repeated->setFocus();
        // A paste arrives as one insertion of 64 characters instead of single keys, so it reaches
        // the limit by another path. The first 50 are kept and the hint appears just the same.
        QTest::keyClick(repeated, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(repeated->text(), typed.left(50));
        auto* repeatedHint = repeated->findChild<QLabel*>(QStringLiteral("PasswordLengthHint"));
        ASSERT_NE(repeatedHint, nullptr);
        EXPECT_TRUE(repeatedHint->isVisible());
        test::Part<QPushButton>(change, "BitBtn1")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !change.busy(); }));
        WaitForWorkers();
        EXPECT_EQ(boxes.texts, QStringList());
        EXPECT_FALSE(change.isVisible());
        EXPECT_FALSE(repeatedHint->isVisible());
        // The stored value is a hash, so it is checked by verifying the first 50 characters
        // against it. The 14 refused ones are no part of the password.
        EXPECT_TRUE(VerifyPassword(typed.left(50), test::AdminPassword()).accepted);
    }
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        // The flag is cleared in each round; otherwise the login in mode 1 would leave it true and
        // the check for mode 3 would prove nothing.
        EditSession().LoginOk = false;
        test::MessageBoxAnswerer boxes;
        ShownLogin login(mode);
        login.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login.window));
        // In mode 3 the name comes from the session, set at the start of the test, so it is
        // entered for mode 1 alone.
        if (mode == 1)
            test::Part<PopupEdit>(login.window, "Box_LoginUser")->setText("管理员");
        auto* password = test::Part<QLineEdit>(login.window, "MaskEdit1");
        EXPECT_EQ(typeInto(password, typed), hint);
        // The button is clicked directly because logIn would replace the text that was typed key
        // by key.
        test::Part<QPushButton>(login.window, "BitBtn1")->click();
        EXPECT_TRUE(test::ProcessUntil([&] { return !login.window.busy(); }));
        WaitForWorkers();
        EXPECT_EQ(boxes.texts, QStringList());
        EXPECT_TRUE(Session().LoginOk);
    }
}

TEST_F(LoginWindowTest, TheExitQuestionFollowsTheMode) {
    // Modes 1 and 3 ask the same question, but only the lock reports the choice through
    // ExitChosen, so the two have to be told apart by that flag and not by the text.
    struct Case {
        int mode;
        const char* question;
        bool exitChosen;
    } cases[] = {{1, "是否确定退出系统？", false},
                 {2, "是否确定退出更换操作员？", false},
                 {3, "是否确定退出系统？", true}};
    for (const Case& k : cases) {
        // The first answer is No and the second Yes on the same window, so each case also shows
        // that declining leaves the exit button working. The question is therefore expected twice.
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
        ShownLogin login(k.mode);
        test::Part<QPushButton>(login.window, "BitBtn2")->click();
        EXPECT_TRUE(login.window.isVisible()) << k.mode; // No: nothing happens
        boxes.setAnswer(test::MessageBoxAnswerer::Yes);
        test::Part<QPushButton>(login.window, "BitBtn2")->click();
        EXPECT_FALSE(login.window.isVisible()) << k.mode;
        EXPECT_EQ(boxes.texts, QStringList(2, k.question)) << k.mode;
        EXPECT_EQ(login.window.ExitChosen, k.exitChosen) << k.mode;
        EXPECT_FALSE(Session().LoginOk);
    }
}

TEST_F(LoginWindowTest, EnterLeadsFromTheOperatorBoxToThePasswordAndThenLogsIn) {
    ShownLogin login(2);
    test::Part<PopupEdit>(login.window, "Box_LoginUser")->setText("管理员");
    QTest::keyClick(test::Part<PopupEdit>(login.window, "Box_LoginUser"), Qt::Key_Return);
    EXPECT_EQ(login.window.focusWidget(), test::Part<QLineEdit>(login.window, "MaskEdit1"));
    // Enter in the operator box moves the focus and no more; a login started here would show as
    // busy.
    EXPECT_FALSE(login.window.busy());
    // The password box is still empty, so this logs in with an empty password, which the fixture's
    // administrator accepts.
    QTest::keyClick(test::Part<QLineEdit>(login.window, "MaskEdit1"), Qt::Key_Return);
    // The wait is for the window to disappear, as that happens only once the attempt has
    // succeeded; a refused login would keep it visible and fail here.
    EXPECT_TRUE(test::ProcessUntil([&] { return !login.window.isVisible(); }));
    WaitForWorkers();
    EXPECT_TRUE(Session().LoginOk);
}

TEST_F(LoginWindowTest, DownOpensThePickListOfOperatorsAndEnterTakesTheName) {
    {
        db::Connection c(PoolDataDef);
        // Of the three, 出纳 alone may log in and is in service: 离职 has useflag 1 and 不许登录 has
        // loginflag 0. With the administrator already in the table, two names are left to list.
        c.execute("insert into aa_staff(staffid,tablecode,name,namecode,loginflag,useflag) "
                  "values (2,'0002','出纳','CN',1,0),(3,'0003','离职','LZ',1,1),"
                  "(4,'0004','不许登录','BXDL',0,0)");
    }
    ShownLogin login(1);
    TFrm_AA_TwoQuery* list = test::Part<TFrm_AA_TwoQuery>(login.window, "Frm_AA_TwoQuery1");
    // Reads the names from the data set behind the grid, in row order, so the checks cover the
    // sorting as well as the filter.
    const auto listed = [list] {
        QStringList names;
        for (int row = 0; row < list->FDM_Pop.rowCount(); ++row)
            names << list->FDM_Pop.text(row, "name");
        return names;
    };
    QTest::keyClick(test::Part<PopupEdit>(login.window, "Box_LoginUser"), Qt::Key_Down);
    ASSERT_TRUE(test::Part<PopupEdit>(login.window, "Box_LoginUser")->isPopupVisible());
    // The popup being open does not mean its rows are there, so the load is waited for before the
    // names are read.
    ASSERT_TRUE(test::PickListLoaded(*list));
    // Only those in service who may log in; no add-new in an operator list.
    EXPECT_EQ(listed(), (QStringList{"管理员", "出纳"}));
    // isVisibleTo asks whether the button would show with the list, so a button hidden in its own
    // right is told apart from one hidden by a parent.
    EXPECT_FALSE(test::Part<QToolButton>(list, "SpBtAdd")->isVisibleTo(list));
    QStringList columns;
    for (const GridColumnSpec& column : test::Part<DataGrid>(list, "cxGrid1")->columns())
        columns << column.field;
    EXPECT_EQ(columns, (QStringList{"tablecode", "name", "namecode", "gly_flag"}));
    // A header row: the columns' captions, and "序号" over the rows numbered from 1.
    DataGrid* grid = test::Part<DataGrid>(list, "cxGrid1");
    EXPECT_TRUE(grid->view()->horizontalHeader()->isVisible());
    EXPECT_TRUE(grid->view()->verticalHeader()->isVisible());
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"员工编号", "员工姓名", "助记码", "管理员"}));
    // The corner button is a child that Qt's table view makes itself, so it is found by type and
    // not by name.
    auto* corner = grid->view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isVisible());
    QFont captionFont = grid->styles().header.font;
    // The width is measured without bold, which makes it a lower limit: the corner must hold at
    // least 序号 in the regular face plus 4 pixels.
    captionFont.setBold(false);
    EXPECT_GE(corner->width(), QFontMetrics(captionFont).horizontalAdvance("序号") + 4);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Vertical).toString(), "1");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), "2");
    // The list is as wide as the operator box but no narrower than 400: a box of 300 gives 400,
    // one of 450 gives 450.
    EXPECT_EQ(test::Part<QWidget>(login.window, "PL_TwoQuery")->width(),
              std::max(400, test::Part<PopupEdit>(login.window, "Box_LoginUser")->width()));
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QLineEdit>(list, "Edit1"));

    // The focus stays in the filter box, which passes Down on to the list. The mark goes from the
    // first row, 管理员, to the second, 出纳, and Enter takes that one and closes the popup.
    QTest::keyClick(test::Part<QLineEdit>(list, "Edit1"), Qt::Key_Down);
    QTest::keyClick(test::Part<QLineEdit>(list, "Edit1"), Qt::Key_Return);
    EXPECT_FALSE(test::Part<PopupEdit>(login.window, "Box_LoginUser")->isPopupVisible());
    EXPECT_EQ(test::Part<PopupEdit>(login.window, "Box_LoginUser")->text(), "出纳");

    // Typing narrows the list; the pick replaces the name.
    QTest::keyClick(test::Part<PopupEdit>(login.window, "Box_LoginUser"), Qt::Key_Down);
    ASSERT_TRUE(test::PickListLoaded(*list));
    // The three letters leave a single row, so Enter takes it without a Down first. The load is
    // waited for again because typing fetches the rows anew.
    QTest::keyClicks(test::Part<QLineEdit>(list, "Edit1"), "gly");
    ASSERT_TRUE(test::PickListLoaded(*list));
    EXPECT_EQ(listed(), QStringList{"管理员"});
    QTest::keyClick(test::Part<QLineEdit>(list, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(test::Part<PopupEdit>(login.window, "Box_LoginUser")->text(), "管理员");
}

TEST_F(LoginWindowTest, TheManualLinkShowsWhenAManualIsInTheProgramFolder) {
    // The window is never shown, so isVisible() would be false in either case; isHidden() tells
    // whether the link itself was hidden. Each check makes a new window, as the folder is looked
    // at when one is constructed.
    EXPECT_TRUE(test::Part<QLabel>(TFrm_Clt_LoginUser(nullptr), "LB_UseDoc")->isHidden());
    QFile manual(path("使用说明.doc"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    EXPECT_FALSE(test::Part<QLabel>(TFrm_Clt_LoginUser(nullptr), "LB_UseDoc")->isHidden());
}

// A click on 使用说明 opens the .doc manual when both are there, else the .CHM one, and says so when
// there is none. The desktop's opener here notes what it was given.
TEST_F(LoginWindowTest, TheManualLinkOpensTheDocBeforeTheChm) {
    QTemporaryDir bin;
    const QString opened = bin.filePath("opened.txt");
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script appends its first argument to the record. Qt replaces %1 with the record's path,
    // while $1 is left for the shell.
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened).toUtf8());
    // Closing writes the script out, and Linux refuses to run a file that is still open for
    // writing.
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray searchPath = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", searchPath); });
    // The folder goes in front so that this xdg-open is found first; the rest of the path stays
    // for whatever else is looked up there.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + searchPath);
    const auto readOpened = [&] {
        // The record does not exist until the script has run, so a failed open counts as nothing
        // opened yet.
        QFile f(opened);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    const struct {
        QStringList files;
        // Null means that there is no manual to open and the message is expected instead.
        const char* opened;
    } cases[] = {
        {{"使用说明.doc", "使用说明.CHM"}, "使用说明.doc"},
        {{"使用说明.CHM"}, "使用说明.CHM"},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(",").toStdString());
        // The script appends, so a record from the previous case would satisfy the wait below at
        // once.
        QFile::remove(opened);
        // Both names are removed first, so the .CHM case is not decided by the .doc left from the
        // case before.
        for (const char* name : {"使用说明.doc", "使用说明.CHM"})
            QFile::remove(path(name));
        for (const QString& name : c.files) {
            QFile manual(path(name));
            ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
        }
        test::MessageBoxAnswerer boxes;
        ShownLogin login(1);
        auto* link = test::Part<QLabel>(login.window, "LB_UseDoc");
        EXPECT_EQ(link->isHidden(), c.files.isEmpty());
        if (c.files.isEmpty())
            link->show(); // as if the manual went after the window opened
        QTest::mouseClick(link, Qt::LeftButton);
        if (!c.opened) {
            EXPECT_EQ(boxes.texts, QStringList{"使用说明文件不存在！"});
            continue;
        }
        // The opener runs as a separate process and may write after the click has returned, so the
        // record is polled.
        EXPECT_TRUE(test::ProcessUntil([&] { return !readOpened().isEmpty(); }));
        EXPECT_EQ(readOpened(), path(QString::fromUtf8(c.opened)));
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
}

TEST_F(LoginWindowTest, InLockAndChangeOperatorModesTheBoxesBelongToTheLoginWindow) {
    EditSession().OperatorName = "管理员";
    test::SetAdminPassword(HashPassword("锁"));
    const bool firstShow = Session().LoginWindowFirstShow;
    EditSession().LoginWindowFirstShow = false; // later logins are owned by the main window
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 1200, 800);
    mainWindow.show();
    for (int mode : {2, 3}) {
        TFrm_Clt_LoginUser login(&mainWindow);
        login.LoginMode = mode;
        login.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !login.busy(); })) << mode;
        test::MessageBoxAnswerer boxes;
        test::Part<PopupEdit>(login, "Box_LoginUser")->setText("管理员");
        test::Part<QLineEdit>(login, "MaskEdit1")->setText("不对");
        test::Part<QPushButton>(login, "BitBtn1")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !login.busy(); })) << mode;
        // This raises the second box: the first was the refusal of the wrong password, this one is
        // the exit question. Hence two parents below.
        test::Part<QPushButton>(login, "BitBtn2")->click();
        ASSERT_EQ(boxes.parents.size(), 2) << mode;
        // With the main window as parent, a box could end up behind the login window or be centred
        // over the wrong one.
        for (const QPointer<QWidget>& parent : boxes.parents)
            EXPECT_EQ(parent, &login) << mode;
        EXPECT_EQ(login.parentWidget(), &mainWindow) << mode;
    }
    EditSession().LoginWindowFirstShow = firstShow;
}

TEST_F(LoginWindowTest, AStandardBoxIsCentredOverTheWindowItBelongsTo) {
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 1200, 800);
    mainWindow.show();
    QDialog login(&mainWindow);
    // Apart from frames, this centre is at about (379, 288) and the main window's at (599, 399). A
    // box centred over the wrong window would be some 330 pixels off, far beyond the limit below.
    login.setGeometry(40, 30, 680, 518); // away from the main window's centre
    login.show();
    QDialog box(&login);
    box.resize(300, 120);
    CentreOverWindow(box, &login);
    // The distance is the horizontal and vertical offsets added together; 2 leaves room for halves
    // rounded in each direction.
    EXPECT_LE((box.geometry().center() - login.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(LoginWindowTest, TheWhiteHalfHasAVisibleEdge) {
    ShownLogin login(1);
    // grab() renders the window itself, so the image holds what the window paints and no frame
    // from the window manager.
    const QImage image = login.window.grab().toImage();
    const int w = image.width(), h = image.height();
    // The right half is white up to the window's edge; the edge itself must not be.
    EXPECT_EQ(QColor(image.pixel(w - 12, h / 2)), QColor(Qt::white));
    // The three points lie on the right, top and bottom edges, the last two at three quarters of
    // the width and so within the white half. White is 255 in grey, and below 200 the line stands
    // out from it.
    for (const QPoint edge : {QPoint(w - 1, h / 2), QPoint(w * 3 / 4, 0), QPoint(w * 3 / 4, h - 1)})
        EXPECT_LT(qGray(image.pixel(edge)), 200) << edge.x() << ',' << edge.y();
}

// The version line is black type on the picture: its darkest pixels are black, and the picture
// behind it light enough to read them on.
TEST_F(LoginWindowTest, TheVersionLineIsBlackOnALightPicture) {
    ShownLogin login(1);
    auto* version = test::Part<QLabel>(login.window, "LB_Ver");
    const QImage image = login.window.grab().toImage();
    // The label's place is mapped to the window's coordinates, because the grabbed image starts at
    // the window's corner and not at the label's parent.
    const QRect line(version->mapTo(&login.window, QPoint(0, 0)), version->size());
    int darkest = 255;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    // Smoothed type rarely reaches pure black in each stroke, so the darkest pixel is allowed to
    // be slightly above 0.
    EXPECT_LT(darkest, 40);
    // Just beyond the line's end, where no letter stands.
    EXPECT_GT(qGray(image.pixel(line.right() + 4, line.center().y())), 170);
}

// The picture over the operator box is 32 pixels square and drawn to its whole size, not a small
// icon in the middle of its place.
TEST_F(LoginWindowTest, ThePictureOverTheBoxesFillsItsThirtyTwoPixels) {
    ShownLogin login(1);
    auto* picture = test::Part<QLabel>(login.window, "Image2");
    EXPECT_EQ(picture->size(), QSize(32, 32));
    const QImage image = login.window.grab().toImage();
    const QRect place(picture->mapTo(&login.window, QPoint(0, 0)), picture->size());
    // The bounds start inside out, so the first pixel that is not white sets all four. If the
    // whole place is white, they stay crossed and the width comes out as -32, which fails the
    // check.
    int left = place.right() + 1, right = place.left() - 1, top = place.bottom() + 1,
        bottom = place.top() - 1;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // At least 28 of the 32 pixels must be drawn, which allows a thin margin in the picture; a
    // 16-pixel icon in the middle would give 16 and fail.
    EXPECT_GE(right - left + 1, 28);
    EXPECT_GE(bottom - top + 1, 28);
}

TEST_F(LoginWindowTest, WindowsFitASmallScreen) {
    // The small screen is found by name among those the test platform provides, so the test cannot
    // run without that set-up.
    QScreen* small = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == "Small")
            small = s;
    ASSERT_NE(small, nullptr) << "the tests' screens are missing";
    const QRect area = small->availableGeometry();
    const bool loginFirst = Session().LoginWindowFirstShow;
    const bool companyFirst = Session().CompanyWindowFirstShow;
    // With both flags off the windows count as later ones, owned by the main window, as they are
    // once the program is running.
    EditSession().LoginWindowFirstShow = EditSession().CompanyWindowFirstShow = false;
    QWidget mainWindow;
    // The main window stands at the small screen's corner, so the windows it owns belong to that
    // screen and not to the primary one.
    mainWindow.setGeometry(QRect(area.topLeft(), QSize(600, 380)));
    mainWindow.show();
    // Declared after the main window, so the windows are destroyed first and detach from it. In
    // the other order the parent would delete its children and these pointers would delete them
    // again.
    std::vector<std::unique_ptr<QDialog>> windows;
    windows.push_back(std::make_unique<TFrm_Clt_LoginUser>(&mainWindow));
    windows.push_back(std::make_unique<TFrm_Clt_SysCfg>(&mainWindow));
    windows.push_back(std::make_unique<TFrm_Clt_UserChangePWD>(&mainWindow));
    windows.push_back(std::make_unique<TFrm_Clt_UserInfo>(&mainWindow));
    windows.push_back(std::make_unique<TFrm_Clt_GridCfg>(&mainWindow));
    windows.push_back(std::make_unique<TFrm_About>(&mainWindow));
    for (const auto& w : windows) {
        const QString caption = w->windowTitle();
        // The minimum sizes are checked besides the actual ones, because a window whose minimum
        // exceeds the screen could not be made to fit at all.
        EXPECT_LE(w->minimumWidth(), area.width()) << caption.toStdString();
        EXPECT_LE(w->minimumHeight(), area.height()) << caption.toStdString();
        EXPECT_LE(w->width(), area.width()) << caption.toStdString();
        EXPECT_LE(w->height(), area.height()) << caption.toStdString();
        // Shown there, every button of it comes into sight and nothing is squeezed.
        w->show();
        QStringList out;
        // Layouts settle over several passes of the event loop, so the check is repeated until
        // nothing is out of sight. The list is kept outside the lambda so that a failure names the
        // controls from the last try.
        EXPECT_TRUE(test::ProcessUntil([&] {
            out = test::ControlsOutOfSight(*w);
            return out.isEmpty();
        })) << caption.toStdString()
            << ": " << out.join(QStringLiteral(", ")).toStdString();
        w->hide();
    }
    EditSession().LoginWindowFirstShow = loginFirst;
    EditSession().CompanyWindowFirstShow = companyFirst;
}

// A remembered login that cannot be read leaves the window as it is without one: no message,
// the focus in the operator box, and only the select's own line in the error log.
TEST_F(LoginWindowTest, ARememberedLoginThatCannotBeReadLeavesTheWindowUsable) {
    {
        db::Connection c(PoolDataDef);
        // With the table gone the select itself fails, which is a different case from finding no
        // row. The block gives the connection up before the window opens.
        c.execute("drop table xt_userloginpwd");
    }
    test::MessageBoxAnswerer boxes;
    ShownLogin login(2);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(login.window.focusWidget(), test::Part<PopupEdit>(login.window, "Box_LoginUser"));
    const QStringList lines = test::ErrorLogLines();
    // Exactly one line is expected: a second would mean that the same failure was logged again
    // further up. The ASSERT also guards first() below, which needs a list that is not empty.
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().contains("[A_10000]"));
}
