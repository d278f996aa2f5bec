#include "app/VersionLine.h"
#include "app/ui/GridExport.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "app/ui/WorkArea.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/MasterDataWindows.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ribbon/Ribbon.h"
#include "platform/sys/Clock.h"
#include "platform/sys/DesktopIdleTime.h"
#include "platform/sys/InputIdleWatcher.h"
#include "platform/sys/ProgramFont.h"
#include "platform/sys/SystemClockSetter.h"
#include "shell/About.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/ShellWindows.h"
#include "shell/XT_WarnList.h"
#include "shell/XT_Welcome.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/MenuArrowClear.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/PythonPeer.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/StaffPassword.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace arap {
namespace {

/// A stand-in for a working window: captions itself as its command's window would.
QWidget* MakeWindow(const QString& caption) {
    auto* w = new QWidget;
    w->setWindowTitle(caption);
    return w;
}

class MainWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        LogIn(QStringLiteral("管理员"), QStringLiteral("管理员权限"), QString());
        EditSession().IdleMinutes = 0;
        RegisterShellWindows();
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void LogIn(const QString& name, const QString& role, const QString& rights) {
        EditSession().OperatorName = name;
        EditSession().OperatorRole = role;
        EditSession().OperatorRights = rights;
        EditSession().LoginOk = true;
        test::StoreSessionOperator();
    }
    /// The program's own runners of `buttons` again once the returned guard goes, for the tests
    /// that follow.
    static auto KeepRunners(const QStringList& buttons) {
        QVector<CommandRunner> kept;
        for (const QString& button : buttons)
            kept << CommandRunnerFor(button);
        return qScopeGuard([buttons, kept] {
            for (int i = 0; i < buttons.size(); ++i)
                RegisterCommandRunner(buttons[i], kept[i]);
        });
    }
    /// Creates, shows and starts the main window, and waits for its start-up run.
    TFrm_Main& Start() {
        main_ = std::make_unique<TFrm_Main>();
        if (!programsLogin_)
            main_->runLogin = [this](int mode) {
                logins_.append(mode);
                // As the login window does: the operator who logged in is stored.
                if (acceptLogin_ && loginAs_)
                    ApplyOperator(*loginAs_);
                EditSession().LoginOk = acceptLogin_;
            };
        main_->endApplication = [this] { ++ended_; };
        main_->resize(1200, 800);
        main_->show();
        WaitForWorkers();
        return *main_;
    }

    std::unique_ptr<TFrm_Main> main_;
    QList<int> logins_;
    bool acceptLogin_ = true;
    std::optional<OperatorProfile> loginAs_; ///< who logs in at the login window, if anyone new
    bool programsLogin_ = false; ///< the program's own login window instead of the stand-in
    int ended_ = 0;
};

/// Lets closed windows go, as the event loop does.
void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, StartsWithTheNavigationTabAndAFilledStatusBar) {
    TFrm_Main& main = Start();
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});
    ASSERT_EQ(main.ChildWindows().size(), 1);
    EXPECT_TRUE(main.ChildWindows().front()->isMaximized());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("禾朗应收应付管理软件27.1"));
    EXPECT_EQ(main.PanelText(0), QStringLiteral("就绪"));
    EXPECT_EQ(main.PanelText(1), QStringLiteral("安装目录：") + folder());
    EXPECT_EQ(main.PanelText(2), QStringLiteral("今天是：2026-12-16 星期三 丙午年(马) 冬月初八"));
    EXPECT_EQ(main.PanelText(3), QStringLiteral("管理员[管理员权限]"));
    EXPECT_TRUE(main.PanelText(4).startsWith(QStringLiteral("官方网站：")));
    EXPECT_TRUE(main.LockTM.isActive());
    EXPECT_EQ(main.LockTM.interval(), 10000);

    // The page was produced into the program folder and is shown.
    auto* welcome = qobject_cast<TFrm_XT_Welcome*>(main.ChildWindows().front()->widget());
    ASSERT_NE(welcome, nullptr);
    QFile page(path("Navigator/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("今日应收单数<span class=\"Warn_Red\"> 0 </span>")));
    EXPECT_FALSE(text.contains(QStringLiteral("$xt_")));
    EXPECT_TRUE(test::Part<QTextBrowser>(welcome, "CppWebBrowser1")
                    ->toPlainText()
                    .contains(QStringLiteral("系统提醒")));
    EXPECT_FALSE(test::Part<WaitActivityIndicator>(welcome, "AID_Tree")->isVisible());
}

// The panels share the bar in tenths (1, 2, 3, 2, 2); at 1024 pixels the install folder and
// the website would not fit their two tenths, so they take room the other panels do not need.
TEST_F(MainWindowTest, TheStatusBarShowsEveryPanelWholeAt1024PixelsWide) {
    TFrm_Main& main = Start();
    // A site address of a usual length, and the folder as the program's (the test's own).
    const QString site = OfficialSiteAddress;
    const auto restore = qScopeGuard([site] { OfficialSiteAddress = site; });
    OfficialSiteAddress = QStringLiteral("https://www.example-software.com.cn/arap");
    main.FillStatusBar();
    for (const int width : {1024, 1200}) {
        SCOPED_TRACE(width);
        main.resize(width, 700);
        ASSERT_TRUE(test::ProcessUntil([&] { return main.width() == width; }));
        QWidget* row = test::Part<QLabel>(&main, "Panel0")->parentWidget();
        // Each panel's text fits it, the panels one after the other inside the bar's row.
        const auto shown = [&] {
            QString wrong;
            int right = -1;
            for (int i = 0; i < 5; ++i) {
                const QByteArray name = "Panel" + QByteArray::number(i);
                auto* panel = test::Part<QLabel>(&main, name.constData());
                const QMargins m = panel->contentsMargins();
                if (panel->width() - m.left() - m.right() <
                        panel->fontMetrics().horizontalAdvance(panel->text()) ||
                    panel->x() <= right || panel->geometry().right() >= row->width())
                    wrong += QStringLiteral("%1 %2 at %3 ")
                                 .arg(panel->text())
                                 .arg(panel->width())
                                 .arg(panel->x());
                right = panel->geometry().right();
            }
            return wrong;
        };
        EXPECT_TRUE(test::ProcessUntil([&] { return shown().isEmpty(); })) << shown().toStdString();
    }
}

TEST_F(MainWindowTest, RibbonHoldsEveryTabGroupAndCommand) {
    TFrm_Main& main = Start();
    Ribbon& ribbon = *main.dxRibbon1;
    ASSERT_EQ(ribbon.tabCount(), 6);
    const QStringList tabs = {"基础数据", "业务", "统计", "工具", "窗口", "帮助"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ribbon.tabCaption(i), tabs[i]);
    EXPECT_EQ(ribbon.currentTab(), 0);
    const QList<QStringList> basic = {{"系统字典"},
                                      {"部门目录", "员工目录"},
                                      {"往来单位分类", "往来单位目录", "导入往来单位"},
                                      {"产品分类", "产品目录", "导入产品"},
                                      {"退出系统"}};
    EXPECT_EQ(ribbon.groupCaptions(0), basic);
    const QList<QStringList> stats = {{"应收应付汇总账", "应收应付月度图"},
                                      {"应收总账", "应收账龄表"},
                                      {"应付总账", "应付账龄表"},
                                      {"业务项目统计", "结算账户统计", "员工统计", "产品统计"},
                                      {"销账统计"},
                                      {"到期提醒"}};
    EXPECT_EQ(ribbon.groupCaptions(2), stats);
    QStringList menu;
    for (QAction* a : ribbon.applicationMenu()->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{"公司信息", "-", "系统设置", "系统日志", "-", "更改登录密码",
                                 "更换操作员", "离开锁定", "-", "退出系统"}));
    // Its items are large: the icon at 32 pixels, and under the caption the description where
    // the command has one.
    QMenu* appMenu = ribbon.applicationMenu();
    EXPECT_EQ(appMenu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, appMenu), 32);
    for (QAction* a : appMenu->actions()) {
        if (!a->isSeparator()) {
            EXPECT_GE(appMenu->actionGeometry(a).height(), 40) << a->text().toStdString();
        }
    }
    EXPECT_EQ(Ribbon::applicationItemDescription(main.findChild<QAction*>("B_S_ConCfg")),
              QStringLiteral("公司信息"));
    EXPECT_EQ(Ribbon::applicationItemDescription(main.findChild<QAction*>("B_S_SysSet")),
              QString());

    // Every command of the table sits somewhere in the ribbon or its menu.
    int placed = 0;
    for (const MainCommand& c : MainCommandTable())
        placed += main.findChild<QAction*>(c.button) != nullptr;
    EXPECT_EQ(placed, MainCommandTable().size());
    auto* yskd = main.findChild<QAction*>(QStringLiteral("B_Y_YSKD"));
    ASSERT_NE(yskd, nullptr);
    EXPECT_EQ(yskd->toolTip(), QStringLiteral("添加一笔应收款"));
}

TEST_F(MainWindowTest, CommandsWithoutTheirRightShowTheRefusal) {
    TFrm_Main& main = Start();
    LogIn(QStringLiteral("张三"), QStringLiteral("其他权限"), QStringLiteral("0101302-0103602"));
    const struct {
        const char* button;
        const char* text;
    } cases[] = {
        {"B_Y_YSKD",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
         "应收开单中添加【浏览】权限！"},
        {"B_B_CustomerInput",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
         "员工资料->导入往来单位中添加【新增】权限！"},
        {"B_T_Sdbf",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
         "备份数据中添加【新增】权限！"},
        {"B_T_DQTX",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
         "到期提醒中添加【浏览】权限！"},
        {"B_S_SysSet",
         "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工目录->"
         "员工资料中勾选管理员标志！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        int created = 0;
        RegisterTabWindow(QString::fromUtf8(c.button), [&](QWidget*) {
            ++created;
            return MakeWindow(QStringLiteral("x"));
        });
        test::MessageBoxAnswerer answer;
        main.RunCommand(QString::fromUtf8(c.button));
        EXPECT_EQ(answer.texts.size(), 1);
        EXPECT_EQ(answer.texts.value(0), QString::fromUtf8(c.text));
        EXPECT_EQ(answer.captions.value(0), QStringLiteral("提示"));
        EXPECT_EQ(created, 0);
    }
    // A right the operator holds passes (here with no window registered: nothing opens).
    test::MessageBoxAnswerer none;
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    EXPECT_EQ(none.texts.size(), 0);
}

// An administrator in another program changes this operator after the login: the next command
// tests the rights the stored staff row holds then. A right, the administrator flag or the row
// itself taken away refuses it; a right granted lets it run. The main window's own commands
// (the lock, the change of operator) stay the way out.
TEST_F(MainWindowTest, RightsChangedInAnotherProgramCountFromTheNextCommand) {
    TFrm_Main& main = Start();
    const QStringList replaced{"B_B_DepartmentList", "B_T_Cshsj", "B_T_Wdsz"};
    const auto restore = KeepRunners(replaced);
    int ran = 0;
    for (const QString& button : replaced)
        RegisterCommandRunner(button, [&ran](QWidget*) {
            ++ran;
            return 0;
        });
    const QString removed = OperatorRemovedRefusalText();
    const struct {
        const char* label;
        bool administrator;
        const char* rights;
        const char* change; // as the other program stores it, for the operator's key
        const char* button;
        QString refusalBefore, refusalAfter; // empty: the command runs
    } cases[] = {
        {"right removed",
         false,
         "0100202-0100502",
         "delete from xt_authoritydetail where staffid=? and tablecode='0100202'",
         "B_B_DepartmentList",
         {},
         RightRefusalText(QStringLiteral("部门目录"), RightOperation::Browse)},
        {"administrator flag removed",
         true,
         "",
         "update aa_staff set gly_flag=0 where staffid=?",
         "B_T_Cshsj",
         {},
         AdminOnlyRefusalText()},
        {"staff row deleted",
         true,
         "",
         "delete from aa_staff where staffid=?",
         "B_T_Wdsz",
         {},
         removed},
        {"no longer allowed to log in",
         false,
         "0100202",
         "update aa_staff set loginflag=0 where staffid=?",
         "B_B_DepartmentList",
         {},
         removed},
        {"left the business",
         false,
         "0100202",
         "update aa_staff set useflag=1 where staffid=?",
         "B_B_DepartmentList",
         {},
         removed},
        {"right granted",
         false,
         "",
         "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) "
         "values(900,?,'0100202')",
         "B_B_DepartmentList",
         RightRefusalText(QStringLiteral("部门目录"), RightOperation::Browse),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EditSession().OperatorId = 20;
        LogIn(QStringLiteral("张三"),
              c.administrator ? QStringLiteral("管理员权限") : QStringLiteral("其他权限"),
              QString::fromUtf8(c.rights));
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(changed ? "after the change" : "before the change");
            if (changed)
                db::Connection(PoolDataDef).execute(QString::fromUtf8(c.change), {20});
            const QString& refusal = changed ? c.refusalAfter : c.refusalBefore;
            test::MessageBoxAnswerer boxes;
            ran = 0;
            main.RunCommand(QString::fromUtf8(c.button));
            EXPECT_EQ(boxes.texts, refusal.isEmpty() ? QStringList() : QStringList{refusal});
            EXPECT_EQ(ran, refusal.isEmpty() ? 1 : 0);
        }
    }
    db::Connection(PoolDataDef).execute(QStringLiteral("delete from aa_staff where staffid=20"));
    const int logins = int(logins_.size());
    main.RunCommand(QStringLiteral("B_S_Lock"));
    EXPECT_EQ(logins_.mid(logins), QList<int>{3});
}

// Where no window stands, the window area shows the main window's colour, the window colour:
// with the navigation window minimised the area is bare but for its icon.
TEST_F(MainWindowTest, TheBareWindowAreaShowsTheWindowColour) {
    TFrm_Main& main = Start();
    ASSERT_EQ(main.ChildWindows().size(), 1);
    main.ChildWindows().front()->showMinimized();
    QCoreApplication::processEvents();
    const QImage area = main.mdiArea->viewport()->grab().toImage();
    EXPECT_EQ(area.pixelColor(area.width() / 2, area.height() / 3), QColor(Qt::white));
}

TEST_F(MainWindowTest, ASecondClickActivatesTheOpenWindow) {
    TFrm_Main& main = Start();
    int created = 0;
    QList<int> sides; // the side each query window was made for, in order
    // As the query windows register: each button's factory gives the window its side.
    const auto query = [&](int side) {
        return [&, side](QWidget*) {
            ++created;
            sides << side;
            return MakeWindow(side == 0 ? QStringLiteral("应收查询") : QStringLiteral("应付查询"));
        };
    };
    RegisterTabWindow(QStringLiteral("B_Y_YSCX"), query(0));
    RegisterTabWindow(QStringLiteral("B_Y_YFCX"), query(1));
    RegisterTabWindow(QStringLiteral("B_B_StaffList"),
                      [&](QWidget*) { return MakeWindow(QStringLiteral("员工目录")); });

    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    main.RunCommand(QStringLiteral("B_Y_YFCX"));
    EXPECT_EQ(created, 2);
    EXPECT_EQ(sides, (QList<int>{0, 1}));
    EXPECT_EQ(main.TabCaptions(), (QStringList{"导航窗口", "应收查询", "应付查询"}));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付查询"));

    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    EXPECT_EQ(created, 2) << "no second window";
    EXPECT_EQ(sides, (QList<int>{0, 1})) << "no window is made for an open one";
    EXPECT_EQ(main.mdiArea->currentSubWindow(), main.ChildWindow(QStringLiteral("应收查询")));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收查询"));

    // A minimised window comes back maximised.
    QMdiSubWindow* payable = main.ChildWindow(QStringLiteral("应付查询"));
    payable->showMinimized();
    main.RunCommand(QStringLiteral("B_Y_YFCX"));
    EXPECT_TRUE(payable->isMaximized());
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付查询"));

    // Choosing a tab shows its window.
    main.cxPageControl1->setCurrentIndex(1);
    EXPECT_EQ(main.mdiArea->currentSubWindow(), main.ChildWindow(QStringLiteral("应收查询")));

    // The bill commands note a reused window for the copy of a bill.
    RegisterTabWindow(QStringLiteral("B_Y_YSKD"),
                      [&](QWidget*) { return MakeWindow(QStringLiteral("应收开单")); });
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收开单"));
    EXPECT_FALSE(main.NewBillWindowReused);
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    EXPECT_TRUE(main.NewBillWindowReused);
}

TEST_F(MainWindowTest, TabCloseAndWindowCommandsSpareTheNavigationWindow) {
    TFrm_Main& main = Start();
    for (const char* b : {"B_Y_YSCX", "B_B_StaffList", "B_B_GoodsList"}) {
        const QString button = QString::fromUtf8(b);
        RegisterTabWindow(
            button, [button](QWidget*) { return MakeWindow(FindMainCommand(button)->caption); });
        main.RunCommand(button);
    }
    ASSERT_EQ(main.ChildWindows().size(), 4);

    // The close button of the active tab closes its window and the tab goes with it.
    main.cxPageControl1CanClose();
    FlushDeletes();
    EXPECT_EQ(main.TabCaptions(), (QStringList{"导航窗口", "应收查询", "员工目录"}));
    SyncMainWindowTab(NavigationCaption, true);
    EXPECT_EQ(main.mdiArea->currentSubWindow()->windowTitle(), NavigationCaption);
    main.cxPageControl1CanClose();
    FlushDeletes();
    EXPECT_EQ(main.ChildWindows().size(), 3) << "the navigation window stays";

    // 全部最小化 leaves the navigation window and brings its tab to the front.
    main.RunCommand(QStringLiteral("B_Y_YSCX"));
    main.RunCommand(QStringLiteral("B_C_Qbzxh"));
    for (QMdiSubWindow* w : main.ChildWindows())
        EXPECT_EQ(w->isMinimized(), w->windowTitle() != NavigationCaption);
    EXPECT_EQ(main.ActiveTabCaption(), NavigationCaption);

    // 全部关闭: No changes nothing, Yes leaves exactly the navigation window.
    {
        test::MessageBoxAnswerer no(test::MessageBoxAnswerer::No);
        main.RunCommand(QStringLiteral("B_C_Qbgb"));
        EXPECT_EQ(no.texts.value(0), QStringLiteral("是否确定全部关闭当前子窗口？"));
        EXPECT_EQ(no.captions.value(0), QStringLiteral("询问"));
    }
    EXPECT_EQ(main.ChildWindows().size(), 3);
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        main.RunCommand(QStringLiteral("B_C_Qbgb"));
    }
    FlushDeletes();
    EXPECT_EQ(main.ChildWindows().size(), 1);
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});

    // The navigation window's own close box only minimises it.
    main.ChildWindows().front()->close();
    FlushDeletes();
    ASSERT_EQ(main.ChildWindows().size(), 1);
    EXPECT_TRUE(main.ChildWindows().front()->isMinimized());
}

/// A working window with a box that has the keys; `asks` makes it ask before it closes, as a bill
/// with unsaved lines does.
class TypingWindow : public QWidget {
public:
    TypingWindow(const QString& caption, bool asks) : asks_(asks) {
        setWindowTitle(caption);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Box"));
        setFocusProxy(box);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (asks_ && !AskQuestion(this, QStringLiteral("是否关闭？")))
            event->ignore();
    }

private:
    bool asks_;
};

/// A command's stand-in window: its caption, and whether it asks before it closes.
struct TypingTab {
    const char* button;
    const char* caption;
    bool asks = false;
};

/// Opens a TypingWindow for each command, in order, and makes the main window the active one.
void OpenTypingWindows(TFrm_Main& main, std::initializer_list<TypingTab> tabs) {
    for (const TypingTab& tab : tabs) {
        const QString caption = QString::fromUtf8(tab.caption);
        RegisterTabWindow(QString::fromLatin1(tab.button), [caption, asks = tab.asks](QWidget*) {
            return new TypingWindow(caption, asks);
        });
        main.RunCommand(QString::fromLatin1(tab.button));
    }
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
}

// Ctrl+F4 closes the active window as its tab's close button does, typed in any box of it: a
// window that asks first asks (No keeps it), the navigation window stays as it is, and no child
// window holds a close key of its own beside the main window's.
TEST_F(MainWindowTest, CtrlF4ClosesTheActiveWindowAsItsCloseButtonDoes) {
    TFrm_Main& main = Start();
    OpenTypingWindows(main, {{"B_Y_YSCX", "应收查询"}, {"B_B_StaffList", "员工目录", true}});
    for (QMdiSubWindow* child : main.ChildWindows())
        for (QAction* action : child->actions())
            EXPECT_TRUE(action->shortcuts().isEmpty()) << action->text().toStdString();
    // Types Ctrl+F4 into the active window's box (the main window when it has none).
    const auto ctrlF4 = [&] {
        QWidget* active = main.mdiArea->currentSubWindow()->widget();
        if (auto* box = active->findChild<QLineEdit*>(QStringLiteral("Box")))
            box->setFocus();
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
        QTest::keyClick(keys, Qt::Key_F4, Qt::ControlModifier);
        FlushDeletes();
    };
    {
        test::MessageBoxAnswerer no(test::MessageBoxAnswerer::No);
        ctrlF4();
        EXPECT_EQ(no.texts, QStringList{QStringLiteral("是否关闭？")});
    }
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, "应收查询", "员工目录"}));
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        ctrlF4();
    }
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, "应收查询"}));
    ASSERT_TRUE(main.ActivateChild(QStringLiteral("应收查询")));
    ctrlF4();
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});
    ASSERT_EQ(main.mdiArea->currentSubWindow()->windowTitle(), NavigationCaption);
    ctrlF4();
    ASSERT_EQ(main.ChildWindows().size(), 1);
    EXPECT_FALSE(main.ChildWindows().front()->isMinimized());
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});
}

// A tab closed by Ctrl+F4 or by its close button gives way to the tab used before it, whatever
// the order the tabs were opened in, and the keys are back in the box they were in there.
TEST_F(MainWindowTest, AClosedTabGivesWayToTheTabUsedBeforeWithItsKeys) {
    TFrm_Main& main = Start();
    const auto box = [&](const QString& caption) {
        return main.ChildWindow(caption)->widget()->findChild<QLineEdit*>(QStringLiteral("Box"));
    };
    const std::function<void()> closes[] = {
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier); },
        [&] {
            const int tab = main.cxPageControl1->currentIndex();
            auto* close =
                qobject_cast<QToolButton*>(main.cxPageControl1->tabButton(tab, QTabBar::RightSide));
            ASSERT_NE(close, nullptr);
            close->click();
        }};
    for (const auto& close : closes) {
        OpenTypingWindows(main, {{"B_Y_YSCX", "应收查询"},
                                 {"B_B_StaffList", "员工目录"},
                                 {"B_B_GoodsList", "产品目录"}});
        // 应收查询 is used, with the keys in its box, before 产品目录, the last opened.
        ASSERT_TRUE(main.ActivateChild(QStringLiteral("应收查询")));
        box(QStringLiteral("应收查询"))->setFocus();
        ASSERT_TRUE(main.ActivateChild(QStringLiteral("产品目录")));
        box(QStringLiteral("产品目录"))->setFocus();
        close();
        FlushDeletes();
        EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收查询"));
        EXPECT_EQ(main.mdiArea->activeSubWindow(), main.ChildWindow(QStringLiteral("应收查询")));
        EXPECT_TRUE(test::ProcessUntil(
            [&] { return QApplication::focusWidget() == box(QStringLiteral("应收查询")); }));
        for (const char* caption : {"应收查询", "员工目录"})
            main.ChildWindow(QString::fromUtf8(caption))->close();
        FlushDeletes();
    }
}

// A window minimised from its title bar gives way to the shown window used before it, whose tab
// becomes current; a click on the minimised window's tab brings it back, also when its tab stayed
// current because no other window was shown.
TEST_F(MainWindowTest, AMinimisedWindowComesBackByItsTab) {
    TFrm_Main& main = Start();
    OpenTypingWindows(main, {{"B_Y_YSCX", "应收查询"}, {"B_B_StaffList", "员工目录"}});
    const auto clickTab = [&](const QString& caption) {
        const int tab = int(main.TabCaptions().indexOf(caption));
        ASSERT_GE(tab, 0);
        QTest::mouseClick(main.cxPageControl1, Qt::LeftButton, Qt::NoModifier,
                          main.cxPageControl1->tabRect(tab).center());
    };
    QMdiSubWindow* staff = main.ChildWindow(QStringLiteral("员工目录"));
    staff->showMinimized();
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收查询"));
    EXPECT_EQ(main.mdiArea->activeSubWindow(), main.ChildWindow(QStringLiteral("应收查询")));
    clickTab(QStringLiteral("员工目录"));
    EXPECT_FALSE(staff->isMinimized());
    EXPECT_TRUE(staff->isMaximized());
    EXPECT_EQ(main.mdiArea->activeSubWindow(), staff);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("员工目录"));

    // With every other window minimised the minimised window's tab stays current.
    for (const char* caption : {"导航窗口", "应收查询"})
        main.ChildWindow(QString::fromUtf8(caption))->showMinimized();
    staff->showMinimized();
    ASSERT_EQ(main.ActiveTabCaption(), QStringLiteral("员工目录"));
    clickTab(QStringLiteral("员工目录"));
    EXPECT_FALSE(staff->isMinimized());
    EXPECT_EQ(main.mdiArea->activeSubWindow(), staff);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("员工目录"));
}

/// A working window taller than the smallest main window's area: its layout needs 900 pixels
/// above its 保存 button.
QWidget* MakeTallWindow(const QString& caption) {
    auto* window = new QWidget;
    window->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(window);
    auto* body = new QWidget(window);
    body->setMinimumHeight(900);
    layout->addWidget(body);
    layout->addWidget(new QPushButton(QStringLiteral("保存"), window));
    return window;
}

// In the smallest main window a window shown in the area (after the one scrolled down to its
// buttons was closed, or chosen by its tab) starts at its top left corner: the area scrolled
// back, the window's title bar in sight at the area's top, and no scroll bar where it fits.
TEST_F(MainWindowTest, AWindowShownInTheAreaStartsAtItsTopWhereverTheOneBeforeWasScrolled) {
    enum class Way { CloseTheScrolledOne, ChooseItsTab };
    for (const Way way : {Way::CloseTheScrolledOne, Way::ChooseItsTab}) {
        SCOPED_TRACE(way == Way::CloseTheScrolledOne ? "closed" : "chosen by its tab");
        TFrm_Main& main = Start();
        const QSize smallest = CappedToWorkArea(TFrm_Main::SmallestOuterSize, main);
        main.resize(smallest);
        ASSERT_TRUE(test::ProcessUntil([&] { return main.size() == smallest; }));
        RegisterTabWindow(QStringLiteral("B_Y_YSKD"),
                          [](QWidget*) { return MakeTallWindow(QStringLiteral("应收开单")); });
        main.RunCommand(QStringLiteral("B_Y_YSKD"));
        QMdiSubWindow* bill = main.ChildWindow(QStringLiteral("应收开单"));
        ASSERT_NE(bill, nullptr);
        QScrollBar* down = main.mdiArea->verticalScrollBar();
        QScrollBar* across = main.mdiArea->horizontalScrollBar();
        // Scrolled down to its 保存 by the wheel, as the operator does.
        auto* save = bill->widget()->findChild<QPushButton*>();
        ASSERT_TRUE(test::ProcessUntil([&] {
            test::TurnWheel(bill->widget(), -3);
            return save->visibleRegion().boundingRect().size() == save->size();
        })) << "保存 brought into sight";
        ASSERT_GT(down->value(), 0);

        const auto tabOf = [&](const QString& caption) {
            return int(main.TabCaptions().indexOf(caption));
        };
        if (way == Way::CloseTheScrolledOne) {
            auto* close = qobject_cast<QToolButton*>(main.cxPageControl1->tabButton(
                tabOf(QStringLiteral("应收开单")), QTabBar::RightSide));
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            FlushDeletes();
        } else {
            QTest::mouseClick(main.cxPageControl1, Qt::LeftButton, Qt::NoModifier,
                              main.cxPageControl1->tabRect(tabOf(NavigationCaption)).center());
        }
        QMdiSubWindow* navigation = main.ChildWindow(NavigationCaption);
        ASSERT_EQ(main.mdiArea->activeSubWindow(), navigation);
        const auto startsAtItsTop = [&](QMdiSubWindow* window) {
            return test::ProcessUntil([&] {
                return down->value() == 0 && across->value() == 0 &&
                       window->geometry() == main.mdiArea->viewport()->rect();
            });
        };
        EXPECT_TRUE(startsAtItsTop(navigation))
            << "导航窗口 at " << navigation->y() << ", " << navigation->width() << " wide in "
            << main.mdiArea->viewport()->width() << ", scrolled " << down->value();
        EXPECT_FALSE(across->isVisible());
        EXPECT_FALSE(down->isVisible());
        if (way == Way::ChooseItsTab) {
            // Chosen again, the tall window starts at its top as well.
            QTest::mouseClick(
                main.cxPageControl1, Qt::LeftButton, Qt::NoModifier,
                main.cxPageControl1->tabRect(tabOf(QStringLiteral("应收开单"))).center());
            ASSERT_EQ(main.mdiArea->activeSubWindow(), bill);
            EXPECT_TRUE(test::ProcessUntil([&] { return down->value() == 0 && bill->y() == 0; }))
                << "应收开单 at " << bill->y() << ", scrolled " << down->value();
        }
        main_.reset();
        WaitForWorkers();
    }
}

TEST_F(MainWindowTest, ChangeOfOperatorNeedsTheOtherWindowsClosed) {
    TFrm_Main& main = Start();
    RegisterTabWindow(QStringLiteral("B_B_StaffList"),
                      [](QWidget*) { return MakeWindow(QStringLiteral("员工目录")); });
    main.RunCommand(QStringLiteral("B_B_StaffList"));
    {
        test::MessageBoxAnswerer answer;
        main.RunCommand(QStringLiteral("B_S_ChangeOP"));
        EXPECT_EQ(answer.texts.value(0), QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
    }
    EXPECT_TRUE(logins_.isEmpty());
    EXPECT_TRUE(main.LockTM.isActive());

    main.ChildWindow(QStringLiteral("员工目录"))->close();
    FlushDeletes();
    acceptLogin_ = false;
    main.RunCommand(QStringLiteral("B_S_ChangeOP"));
    EXPECT_EQ(logins_, QList<int>{2});
    EXPECT_FALSE(main.LockTM.isActive()) << "nobody logged in: the timer stays stopped";

    acceptLogin_ = true;
    EditSession().OperatorName = QStringLiteral("李四");
    main.RunCommand(QStringLiteral("B_S_ChangeOP"));
    WaitForWorkers();
    EXPECT_EQ(main.ReloadOnlyMark, 1);
    EXPECT_EQ(main.PanelText(3), QStringLiteral("李四[管理员权限]"));
    EXPECT_TRUE(main.LockTM.isActive());
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption}) << "no second navigation tab";
}

// A change of operator or a leave-lock may bring someone else: new bills then start with the new
// operator as handler, and with a salesman only when the new operator is business staff.
TEST_F(MainWindowTest, ALoginAtTheMainWindowReloadsTheNewBillDefaultsForWhoeverLoggedIn) {
    db::Connection(PoolDataDef).execute(QStringLiteral("update aa_staff set jbr_flag=0"));
    const auto staff = [](const char* name, bool salesman) {
        OperatorProfile p;
        p.name = QString::fromUtf8(name);
        p.role = QStringLiteral("管理员权限");
        if (salesman)
            p.salesman = p.name;
        return p;
    };
    ApplyOperator(staff("张三", true));
    Start();
    ASSERT_EQ(Session().DefaultHandler, QStringLiteral("张三"));
    ASSERT_EQ(Session().SalesmanName, QStringLiteral("张三"));
    const struct {
        const char* command;
        const char* name;
        bool salesman;
    } logins[] = {
        {"B_S_ChangeOP", "李四", false},
        {"B_S_Lock", "张三", true},
        {"B_S_Lock", "王五", false},
        {"B_S_ChangeOP", "赵六", true},
    };
    for (const auto& login : logins) {
        SCOPED_TRACE(login.name);
        loginAs_ = staff(login.name, login.salesman);
        main_->RunCommand(QString::fromUtf8(login.command));
        WaitForWorkers();
        const QString name = QString::fromUtf8(login.name);
        EXPECT_EQ(Session().OperatorName, name);
        EXPECT_EQ(Session().DefaultHandler, name);
        EXPECT_EQ(Session().SalesmanName, login.salesman ? name : QString());
    }
}

TEST_F(MainWindowTest, IdleLockFiresAfterTheIdleMinutesOnly) {
    TFrm_Main& main = Start();
    EditSession().IdleMinutes = 1;
    InputIdleWatcher::instance().noteInput();
    Clock::advanceFixed(59 * 1000);
    main.LockTMTimer();
    EXPECT_TRUE(logins_.isEmpty());

    // Input postpones the lock.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &key);
    Clock::advanceFixed(30 * 1000);
    main.LockTMTimer();
    EXPECT_TRUE(logins_.isEmpty());

    Clock::advanceFixed(30 * 1000);
    main.LockTMTimer();
    EXPECT_EQ(logins_, QList<int>{3});
    WaitForWorkers();
    EXPECT_TRUE(main.LockTM.isActive()) << "the reload run starts the timer again";

    // Idle minutes below one never lock, however long nothing happens.
    EditSession().IdleMinutes = 0;
    Clock::advanceFixed(24LL * 3600 * 1000);
    main.LockTMTimer();
    EXPECT_EQ(logins_.size(), 1);

    // F12 locks at once, idle minutes or not; a refused login leaves the timer stopped.
    acceptLogin_ = false;
    main.RunCommand(QStringLiteral("B_S_Lock"));
    EXPECT_EQ(logins_, (QList<int>{3, 3}));
    EXPECT_FALSE(main.LockTM.isActive());
}

// Where the desktop gives its idle time, work in another program postpones the lock; where it
// gives none (Wayland, offscreen), the program's own input is counted.
TEST_F(MainWindowTest, IdleLockCountsTheDesktopsInputWhereItIsKnown) {
    TFrm_Main& main = Start();
    EditSession().IdleMinutes = 1;
    std::optional<qint64> desktopIdleMs;
    InputIdleWatcher& watcher = InputIdleWatcher::instance();
    const auto previous = watcher.setDesktopIdleSource([&] { return desktopIdleMs; });
    const struct {
        const char* situation;
        std::optional<qint64> desktopIdleMs;
        qint64 ownIdleSeconds;
        bool locks;
    } cases[] = {
        {"working in another program", 5 * 1000, 120, false},
        {"idle everywhere", 61 * 1000, 120, true},
        {"the desktop idle longer than the program", 600 * 1000, 30, false},
        {"no desktop idle time", std::nullopt, 59, false},
        {"no desktop idle time, program idle", std::nullopt, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        logins_.clear();
        main.LockTM.start();
        watcher.noteInput();
        Clock::advanceFixed(c.ownIdleSeconds * 1000);
        desktopIdleMs = c.desktopIdleMs;
        main.LockTMTimer();
        EXPECT_EQ(logins_.size(), c.locks ? 1 : 0);
        WaitForWorkers();
    }
    watcher.setDesktopIdleSource(previous);
}

// Offscreen there is no desktop to ask: the program's own input count stays.
// 刷新电脑时间 runs as the other tool commands do: the idle lock goes off at the click, the wait
// box stands over the window while the time server is asked and the clock is moved, the result
// is shown in "提示" once the box has gone, and only after it was read the lock runs again, also
// where it was off before the click.
TEST_F(MainWindowTest, TheClockRefreshRunsBehindTheWaitBoxWithTheIdleLockOff) {
    TFrm_Main& main = Start();
    test::PythonServer answering(QString::fromUtf8(test::kSntpServerScript), {"3600", "ok"});
    test::PythonServer unsynchronised(QString::fromUtf8(test::kSntpServerScript), {"0", "bad"});
    ASSERT_GT(answering.port(), 0);
    ASSERT_GT(unsynchronised.port(), 0);
    struct Seen {
        bool sampled = false;
        QString waitText; ///< without its animated dots; empty when no box is up
        bool lockOn = true;
    };
    const auto sample = [&main] {
        Seen seen{true, {}, main.LockTM.isActive()};
        if (TFrm_WaitLoading1* box = WaitOverlayOf(&main); box && box->isVisible())
            seen.waitText = box->text().remove(QRegularExpression(QStringLiteral("\\.*$")));
        return seen;
    };
    const struct {
        const char* name;
        const test::PythonServer& server;
        bool permitted;
        bool lockOnBefore;
        const char* text;
        int moves;
    } cases[] = {
        {"the clock is moved", answering, true, true, "刷新成功！", 1},
        {"the system refuses the move", answering, false, false, "刷新失败！", 1},
        {"the server gives no valid time", unsynchronised, true, false, "刷新失败！", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile(ProgramFolder + QStringLiteral("/config.ini"))
            .writeString(QStringLiteral("Other"), QStringLiteral("timeserver"),
                         QStringLiteral("127.0.0.1:%1").arg(c.server.port()));
        test::RecordingClockSetter setter;
        setter.permitted = c.permitted;
        Seen whileMoving;
        setter.whileMoving = [&] {
            QMetaObject::invokeMethod(
                &main, [&] { whileMoving = sample(); }, Qt::BlockingQueuedConnection);
        };
        main.clockSetter = &setter;
        QStringList texts, captions;
        Seen atResult;
        const MessageHandler previous = SetMessageHandler([&](const MessageRequest& request) {
            texts << request.text;
            captions << request.caption;
            atResult = sample();
            return MessageAnswer::Ok;
        });
        const auto restore = qScopeGuard([&] { SetMessageHandler(previous); });
        if (c.lockOnBefore)
            main.LockTM.start();
        else
            main.LockTM.stop();
        main.RunCommand(QStringLiteral("B_T_Sxdnsj"));
        ASSERT_TRUE(test::ProcessUntil([&] { return !texts.isEmpty(); }));
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(captions, QStringList{QStringLiteral("提示")});
        EXPECT_EQ(setter.moves.size(), c.moves);
        if (c.moves) {
            ASSERT_TRUE(whileMoving.sampled);
            EXPECT_EQ(whileMoving.waitText, QStringLiteral("正在刷新，请稍候"));
            EXPECT_FALSE(whileMoving.lockOn);
        }
        EXPECT_TRUE(atResult.waitText.isEmpty()) << "the box goes before the result is shown";
        EXPECT_FALSE(atResult.lockOn) << "the lock stays off while the result is read";
        EXPECT_TRUE(main.LockTM.isActive());
    }
    main.clockSetter = &DefaultSystemClockSetter();
}

TEST(DesktopIdleTime, OffscreenGivesNone) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(DesktopIdleMilliseconds(), std::nullopt);
    EXPECT_EQ(X11IdleMilliseconds(nullptr), std::nullopt);
}

TEST_F(MainWindowTest, NoToTheExitQuestionKeepsTheWindowOpen) {
    TFrm_Main& main = Start();
    main.LockTM.stop();
    {
        test::MessageBoxAnswerer no(test::MessageBoxAnswerer::No);
        main.close();
        EXPECT_EQ(no.texts.value(0), QStringLiteral("是否确定退出系统？"));
        EXPECT_EQ(no.captions.value(0), QStringLiteral("询问"));
    }
    WaitForWorkers();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.ExitFinished());
    EXPECT_TRUE(main.LockTM.isActive()) << "No starts the timer again, even when it was stopped";
}

// Enter at a question presses its default button: 是 for each of these, as for every question
// of the program but the designer's removal of a band.
TEST_F(MainWindowTest, EnterAnswersEachQuestionYes) {
    struct Case {
        const char* asker;
        const char* text;
        std::function<bool(TFrm_Main&)> ask; ///< asks, and says whether the step went on
    };
    const Case cases[] = {
        {"the grid export", "文件名已存在，是否覆盖？",
         [](TFrm_Main& main) { return StandardExportDialogs().confirmOverwrite(&main, "x.xlsx"); }},
        {"全部关闭", "是否确定全部关闭当前子窗口？",
         [](TFrm_Main& main) {
             main.RunCommand(QStringLiteral("B_Y_YSCX"));
             main.RunCommand(QStringLiteral("B_C_Qbgb"));
             FlushDeletes();
             return main.ChildWindows().size() == 1;
         }},
        {"the login window's 退出", "是否确定退出系统？",
         [](TFrm_Main& main) {
             TFrm_Clt_LoginUser login(&main);
             login.LoginMode = 1;
             login.show();
             EXPECT_TRUE(test::ProcessUntil([&] { return !login.busy(); }));
             test::Part<QPushButton>(login, "BitBtn2")->click();
             const bool closed = !login.isVisible();
             WaitForWorkers();
             return closed;
         }},
        {"the main window's close", "是否确定退出系统？",
         [](TFrm_Main& main) {
             main.LockTM.stop();
             main.close();
             WaitForWorkers();
             return main.ExitFinished();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asker);
        TFrm_Main& main = Start();
        test::MessageBoxAnswerer enter(test::MessageBoxAnswerer::Enter);
        EXPECT_TRUE(c.ask(main)) << "the step did not go on after Enter";
        EXPECT_EQ(enter.texts, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(enter.answers, QList<MessageAnswer>{MessageAnswer::Yes});
    }
}

TEST_F(MainWindowTest, YesToTheExitQuestionRemovesTmpAndEnds) {
    TFrm_Main& main = Start();
    ASSERT_TRUE(QDir().mkpath(path("Tmp/a/b")));
    QFile f(path("Tmp/a/b/x.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        main.RunCommand(QStringLiteral("B_S_Close2"));
    }
    WaitForWorkers();
    EXPECT_TRUE(main.ExitFinished());
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(QFileInfo::exists(path("Tmp")));
}

// A downloaded updater waits: closing the main window asks nothing, ends the program and then
// starts the updater. Without a download under way the close asks as always.
TEST_F(MainWindowTest, AWaitingUpdaterIsStartedAtTheCloseWithoutAQuestion) {
    const QString started = path("updater-started.txt");
    UpdaterPath = path("arap-upgrader");
    QFile updater(UpdaterPath);
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(started).toUtf8());
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto restore = qScopeGuard([] {
        UpdaterPath.clear();
        UpdateIdle = true;
    });
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "waiting" : "not waiting");
        UpdateIdle = !waiting;
        ended_ = 0;
        TFrm_Main& main = Start();
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        main.close();
        WaitForWorkers();
        EXPECT_TRUE(main.ExitFinished());
        EXPECT_EQ(ended_, 1);
        EXPECT_EQ(boxes.texts,
                  waiting ? QStringList() : QStringList{QStringLiteral("是否确定退出系统？")});
        if (waiting) {
            EXPECT_TRUE(test::ProcessUntil([&] { return QFileInfo::exists(started); }));
        }
    }
}

TEST_F(MainWindowTest, ExitWithTheExitBackupOnLeavesAnArchiveAndItsLogRow) {
    TFrm_Main& main = Start();
    ASSERT_NE(Clt_DM1, nullptr);
    Clt_DM1->B_flag0 = 1;
    Clt_DM1->B_path = path("exit-backups");
    ASSERT_TRUE(QDir().mkpath(Clt_DM1->B_path));
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        main.RunCommand(QStringLiteral("B_S_Close2"));
    }
    WaitForWorkers();
    EXPECT_TRUE(main.ExitFinished());
    EXPECT_EQ(QDir(path("exit-backups")).entryList({"*.zip"}, QDir::Files).size(), 1);
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_baklog").toInt(), 1);
}

// The exit backup's sending to a mail server that took the connection and never answers (its
// reply time-out is minutes) ends at Esc, pressed to the wait box that has the keys, as at the
// box's close button: the archive and its row stay, and the program ends.
TEST_F(MainWindowTest, EscEndsTheSendingOfTheExitBackup) {
    TFrm_Main& main = Start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTemporaryDir work;
    const QString accepted = work.path() + "/accepted";
    test::PythonPeer silent(
        {QStringLiteral(ARAP_TEST_DATA_DIR "/../backup/peers/silent_server.py"), accepted});
    ASSERT_GT(silent.port(), 0);
    ASSERT_NE(Clt_DM1, nullptr);
    Clt_DM1->B_flag0 = 1;
    Clt_DM1->B_path = path("exit-backups");
    ASSERT_TRUE(QDir().mkpath(Clt_DM1->B_path));
    Clt_DM1->E_flag = 1;
    Clt_DM1->E_host = QStringLiteral("127.0.0.1");
    Clt_DM1->E_port = silent.port();
    Clt_DM1->E_username = QStringLiteral("backup@example.com");
    Clt_DM1->E_password = QStringLiteral("Pass-1234");
    Clt_DM1->E_rcvname = QStringLiteral("boss@example.com");
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        main.RunCommand(QStringLiteral("B_S_Close2"));
    }
    ASSERT_TRUE(test::ProcessUntil([&] { return QFileInfo::exists(accepted); }));
    ASSERT_FALSE(main.ExitFinished());
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const bool ended = test::ProcessUntil([&] { return main.ExitFinished(); });
    EXPECT_TRUE(ended);
    if (!ended) // not left to the reply time-out of minutes
        if (TFrm_WaitLoading1* box = WaitOverlayOf(&main))
            box->SpeedButton1Click();
    WaitForWorkers();
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(QDir(path("exit-backups")).entryList({"*.zip"}, QDir::Files).size(), 1);
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_baklog").toInt(), 1);
}

// The exit worker runs behind the wait box, but the window's own close button stays within
// reach: a second close while it runs neither asks again nor starts a second exit worker (a
// second exit backup, a second updater).
TEST_F(MainWindowTest, ACloseWhileTheExitRunsStartsNoSecondExit) {
    TFrm_Main& main = Start();
    QStringList questions;
    {
        test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Yes);
        main.RunCommand(QStringLiteral("B_S_Close2"));
        main.close();
        WaitForWorkers();
        questions = yes.texts;
    }
    EXPECT_EQ(questions, QStringList{QStringLiteral("是否确定退出系统？")});
    EXPECT_TRUE(main.ExitFinished());
    EXPECT_EQ(ended_, 1);
}

TEST_F(MainWindowTest, NavigationLinksRunTheRibbonCommands) {
    TFrm_Main& main = Start();
    auto* welcome = qobject_cast<TFrm_XT_Welcome*>(main.ChildWindows().front()->widget());
    ASSERT_NE(welcome, nullptr);
    const QUrl base = test::Part<QTextBrowser>(welcome, "CppWebBrowser1")->source();
    RegisterTabWindow(QStringLiteral("B_Y_YSKD"),
                      [](QWidget*) { return MakeWindow(QStringLiteral("应收开单")); });

    // A figure line and a name in other letters run nothing and keep the page.
    welcome->CppWebBrowser1BeforeNavigate2(base.resolved(QUrl(QStringLiteral("ShowForm_JRSKJE"))));
    welcome->CppWebBrowser1BeforeNavigate2(base.resolved(QUrl(QStringLiteral("showform_yskd"))));
    EXPECT_EQ(main.ChildWindows().size(), 1);
    EXPECT_EQ(test::Part<QTextBrowser>(welcome, "CppWebBrowser1")->source(), base);

    welcome->CppWebBrowser1BeforeNavigate2(base.resolved(QUrl(QStringLiteral("ShowForm_YSKD"))));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收开单"));

    // Without the right the link shows the command's refusal.
    LogIn(QStringLiteral("张三"), QStringLiteral("其他权限"), QString());
    test::MessageBoxAnswerer refusal;
    welcome->CppWebBrowser1BeforeNavigate2(base.resolved(QUrl(QStringLiteral("ShowForm_CPML"))));
    EXPECT_TRUE(refusal.texts.value(0).endsWith(QStringLiteral("产品目录中添加【浏览】权限！")));

    // "系统提醒" produces the page again.
    welcome->CppWebBrowser1BeforeNavigate2(base.resolved(QUrl(QStringLiteral("ShowForm_XTTX"))));
    EXPECT_TRUE(welcome->refreshing());
    WaitForWorkers();
    EXPECT_FALSE(welcome->refreshing());
}

TEST_F(MainWindowTest, CopyOfABillIntoAnOpenNewBillWindowClicksItsCopyItem) {
    TFrm_Main& main = Start();
    int copies = 0;
    RegisterTabWindow(QStringLiteral("B_Y_YFKD"), [&](QWidget*) {
        QWidget* host = MakeWindow(QStringLiteral("应付开单"));
        auto* menu = new QMenu(host);
        menu->setObjectName(QStringLiteral("Pop_CopyData"));
        menu->addAction(QStringLiteral("手工选择应收应付单据"));
        QObject::connect(menu->addAction(QStringLiteral("复制单据")), &QAction::triggered,
                         [&] { ++copies; });
        return host;
    });
    main.OpenNewBillWithCopy(1, 50);
    EXPECT_EQ(copies, 0) << "a new window copies by itself while it loads";
    main.OpenNewBillWithCopy(1, 50);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付开单"));
    main.OpenNewBillWithCopy(7, 50);
    EXPECT_EQ(copies, 1);
    // The bill queries reach it through the meta-object system (they cannot include the shell).
    EXPECT_TRUE(
        QMetaObject::invokeMethod(&main, "OpenNewBillWithCopy", Q_ARG(int, 1), Q_ARG(int, 50)));
    EXPECT_EQ(copies, 2);
}

TEST_F(MainWindowTest, ResizeKeepsTheMinimumAndSharesThePanels) {
    TFrm_Main& main = Start();
    // The least size is the window's outer size, the desktop's frame included.
    EXPECT_TRUE(test::ProcessUntil([&] {
        return main.minimumSize() + (main.frameGeometry().size() - main.size()) == QSize(835, 500);
    }));
    // Wide enough for every panel's text (the folder's included): the panels take their shares.
    main.resize(1200, 600);
    FlushDeletes();
    const int widths[5] = {120, 240, 360, 240, 240};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->width(), widths[i]);
    EXPECT_EQ(Session().MainClientWidth, main.mdiArea->width());
    EXPECT_EQ(Session().MainClientHeight, main.mdiArea->height());
}

// The main window starts maximised; restored, it has the size it was designed for, a client area
// of 1150 × 520.
TEST_F(MainWindowTest, RestoredTheWindowHasItsDesignedSize) {
    TFrm_Main main;
    main.runLogin = [](int) { EditSession().LoginOk = true; };
    main.endApplication = [] {};
    main.showMaximized();
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return main.isMaximized(); }));
    main.showNormal();
    EXPECT_TRUE(test::ProcessUntil([&] { return main.size() == QSize(1150, 520); }))
        << main.size().width() << " x " << main.size().height();
}

// The due reminders that the start opens by itself, over the smallest main window of each screen,
// keep their frame within the screen, as when the ribbon opens them: they open before the
// desktop has framed the main window, and fit its room again once their own frame is known.
TEST_F(MainWindowTest, TheRemindersTheStartOpensKeepTheirFrameWithinTheScreen) {
    IniFile(folder() + QStringLiteral("/config.ini"))
        .writeInteger(QStringLiteral("Other"), QStringLiteral("warntype"), 1);
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        QRect framed;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* reminders = dynamic_cast<TFrm_XT_WarnList*>(QApplication::activeModalWidget());
            if (!reminders || !reminders->isVisible())
                return;
            if (framed.isNull()) {
                // Once the desktop has framed it, and it has had its say about the frame.
                test::ProcessUntil(
                    [&] { return reminders->frameGeometry() != reminders->geometry(); }, 5000);
                test::ProcessUntil([&] { return area.contains(reminders->frameGeometry()); }, 5000);
                framed = reminders->frameGeometry();
            }
            // Closed once its load let it.
            reminders->close();
        });
        watch.start(10);
        main_ = std::make_unique<TFrm_Main>();
        main_->runLogin = [](int) { EditSession().LoginOk = true; };
        main_->endApplication = [] {};
        main_->move(area.topLeft());
        main_->resize(CappedToWorkArea(QSize(835, 500), *main_));
        main_->show();
        WaitForWorkers();
        ASSERT_TRUE(test::ProcessUntil([&] { return !framed.isNull(); }));
        watch.stop();
        EXPECT_TRUE(area.contains(framed))
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
        main_.reset();
        WaitForWorkers();
    }
}

// The windows the main window opens over itself stand centred on it as the desktop frames them,
// the centre of their frame (of the window, for the login's, which has none) within two pixels of
// the centre of the main window's frame: the login of 更换操作员 and of 离开锁定, 更改登录密码,
// 关于我们, 系统设置 and 系统字典.
TEST_F(MainWindowTest, TheWindowsItOpensOverItselfStandCentredOnIt) {
    const bool firstLogin = Session().LoginWindowFirstShow;
    const auto restore = qScopeGuard([firstLogin] {
        EditSession().LoginWindowFirstShow = firstLogin;
        EditSession().LoginOk = true;
    });
    EditSession().LoginWindowFirstShow = false; // the start-up's login is over
    programsLogin_ = true;
    RegisterMasterDataWindows();
    TFrm_Main& main = Start();
    // Away from the screen's centre, so that a window centred on the screen stands apart.
    const QPoint corner = main.screen()->availableGeometry().topLeft() + QPoint(60, 40);
    main.move(corner);
    ASSERT_TRUE(test::ProcessUntil([&] { return main.frameGeometry().topLeft() == corner; }, 5000))
        << main.frameGeometry().x() << "," << main.frameGeometry().y();
    const bool framedByADesktop = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto leave = [](QWidget& window) {
        if (auto* login = dynamic_cast<TFrm_Clt_LoginUser*>(&window)) {
            // Its own way out asks first; the test leaves without the question.
            ASSERT_TRUE(test::ProcessUntil([&] { return !login->busy(); }));
            login->done(QDialog::Rejected);
        } else {
            test::CloseModal(window);
        }
    };
    const struct {
        const char* command;
        const char* caption;
    } cases[] = {{"B_S_ChangeOP", "系统登录"},
                 {"B_S_Lock", "离开锁定"},
                 {"B_S_EditMyPWD", "更改登录密码"},
                 {"B_M_About", "关于我们"},
                 {"B_S_SysSet", "系统设置"},
                 {"B_B_BaseList", "系统字典"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QPoint centre = main.frameGeometry().center();
        QRect framed;
        bool measuring = false;
        test::UiScript script([&] {
            QWidget* window = QApplication::activeModalWidget();
            if (measuring || !window || !window->isVisible() ||
                window->windowTitle() != QString::fromUtf8(c.caption))
                return false;
            measuring = true;
            const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
            // Qt's frame of the window, where it knows one: a frame around the window. Qt may
            // take a passing size of the desktop's parent window (1 x 1 as the desktop makes it)
            // for a frame, and keeps it.
            const auto knowsTheFrame = [&] {
                const QRect own = window->frameGeometry();
                return own != window->geometry() && own.contains(window->geometry());
            };
            // Once the desktop has framed it and the window has heard where it stands. A busy
            // desktop may leave Qt unaware of the frame it drew: that frame is then taken as the
            // main window's, which the same desktop draws alike.
            if (framedByADesktop && !frameless)
                test::ProcessUntil(knowsTheFrame, 10000);
            // A window without a frame is its own area.
            const auto frameOf = [&] {
                if (frameless)
                    return window->geometry();
                return knowsTheFrame() ? window->frameGeometry()
                                       : window->geometry().marginsAdded(FrameMarginsOf(main));
            };
            test::ProcessUntil(
                [&] { return (frameOf().center() - centre).manhattanLength() <= 2; }, 10000);
            framed = frameOf();
            leave(*window);
            return true;
        });
        main.RunCommand(QString::fromLatin1(c.command));
        ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
        EXPECT_LE(std::abs(framed.center().x() - centre.x()), 2)
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
            << " over " << centre.x() << "," << centre.y();
        EXPECT_LE(std::abs(framed.center().y() - centre.y()), 2)
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
            << " over " << centre.x() << "," << centre.y();
    }
}

// At its smallest, 835 x 500 with its frame (800 x 500 on a 1600 x 1000 screen at 200 %), the main
// window lies within its screen, and every ribbon caption of every tab is drawn whole, on one or
// two lines, inside its button: no look-alikes such as "导…单" for two commands. The status bar
// is in the window with room for its text's height.
TEST_F(MainWindowTest, AtItsSmallestTheWindowFitsAndEveryRibbonCaptionIsWhole) {
    TFrm_Main& main = Start();
    // Shrunk again once the desktop's frame (and with it the least size) is known.
    ASSERT_TRUE(test::ProcessUntil([&] {
        main.resize(100, 100);
        return main.size() == main.minimumSize();
    })) << main.width()
        << "x" << main.height() << " least " << main.minimumWidth() << "x" << main.minimumHeight()
        << " layout " << main.minimumSizeHint().width() << "x" << main.minimumSizeHint().height();
    const QRect screen = main.screen()->availableGeometry();
    EXPECT_LE(main.frameGeometry().width(), std::min(835, screen.width()));
    EXPECT_LE(main.frameGeometry().height(), std::min(500, screen.height()));
    EXPECT_EQ(main.frameGeometry().size(), QSize(835, 500).boundedTo(screen.size()))
        << "the window is no smaller than its least size either";
    QStatusBar* bar = main.statusBar();
    EXPECT_LE(bar->geometry().bottom(), main.height() - 1);
    // The tab strip is 20 high, just above the status bar, and its caption stands whole in it.
    QTabBar* tabs = main.cxPageControl1;
    EXPECT_EQ(tabs->height(), 20);
    EXPECT_EQ(tabs->mapTo(&main, QPoint(0, tabs->height())).y(), bar->geometry().top());
    {
        test::PaintedTexts drawn;
        tabs->render(&drawn);
        const auto lines = drawn.linesIn(QRectF(tabs->rect()));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].text, NavigationCaption);
        EXPECT_GE(lines[0].box.top(), -0.5);
        EXPECT_LE(lines[0].box.bottom(), tabs->height() + 0.5) << "tab " << tabs->tabRect(0).height();
    }
    for (int i = 0; i < 5; ++i) {
        auto* panel =
            test::Part<QLabel>(&main, QByteArray("Panel" + QByteArray::number(i)).constData());
        EXPECT_GE(panel->contentsRect().height(), panel->fontMetrics().height()) << i;
        // A text wider than its panel is drawn marked as cut, never cut off unseen, and the
        // whole text is at hand.
        test::PaintedTexts drawn;
        panel->render(&drawn);
        const auto lines = drawn.linesIn(QRectF(panel->rect()));
        ASSERT_EQ(lines.size(), 1) << i;
        SCOPED_TRACE(lines[0].text.toStdString());
        // Within the panel, whose edge cuts what is drawn (its margins may take a fraction of
        // a pixel of the shaped text).
        EXPECT_LE(lines[0].box.right(), panel->width() + 0.5) << i;
        if (lines[0].text != panel->text()) {
            EXPECT_TRUE(lines[0].text.endsWith(QChar(0x2026))) << i;
            EXPECT_EQ(panel->toolTip(), panel->text()) << i;
        }
    }

    Ribbon& ribbon = *main.dxRibbon1;
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
        ribbon.setCurrentTab(tab);
        QWidget* page = ribbon.buttons(tab).front()->parentWidget()->parentWidget();
        ASSERT_TRUE(test::ProcessUntil([&] { return page->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QToolButton* button : ribbon.buttons(tab)) {
            SCOPED_TRACE(button->text().toStdString());
            const QRect inPage(button->mapTo(page, QPoint(0, 0)), button->size());
            EXPECT_TRUE(page->rect().contains(inPage)) << "cut off by the ribbon's edge";
            test::PaintedTexts drawn;
            button->render(&drawn);
            QString text;
            for (const test::PaintedTexts::Line& line : drawn.linesIn(QRectF(button->rect()))) {
                text += line.text;
                EXPECT_LE(line.box.width(), button->width() + 0.5) << line.text.toStdString();
            }
            EXPECT_EQ(text, button->text());
            if (button->menu()) {
                EXPECT_EQ(test::MenuArrowOverCaption(*button), QString());
            }
        }
    }
}

// Shows the main window for a screenshot: ARAP_SHOW_SECONDS=8 shell_tests// Shows the main window
// for a screenshot: ARAP_SHOW_SECONDS=8 shell_tests
// --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_Show*
TEST_F(MainWindowTest, DISABLED_Show) {
    TFrm_Main& main = Start();
    main.showMaximized();
    QEventLoop loop;
    QTimer::singleShot(qEnvironmentVariableIntValue("ARAP_SHOW_SECONDS") * 1000, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST_F(MainWindowTest, AboutShowsTheVersionLineAndClosesOnEsc) {
    TFrm_Main& main = Start();
    QString version, copyright, site;
    bool closedByEsc = false;
    test::UiScript driver([&] {
        auto* about = test::VisibleWindow<TFrm_About>();
        if (!about)
            return false;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于我们"));
        // The factory's config.ini gives no support telephone or chat number: the window
        // is lower by their two rows.
        EXPECT_EQ(about->size(), QSize(546, 358 - 2 * 30));
        version = test::Part<QLabel>(about, "LB_Ver")->text();
        copyright = test::Part<QLabel>(about, "LB_CopyRight_L")->text();
        site = test::Part<QLabel>(about, "LB_OfficialURL")->text();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(about, &esc);
        closedByEsc = !about->isVisible();
        return true;
    });
    main.RunCommand(QStringLiteral("B_M_About"));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(version, VersionLine());
    EXPECT_TRUE(version.startsWith(QString("V27.1(Build2026103001)[A%1-S1]").arg(DataVersion)));
    EXPECT_FALSE(version.contains(' ' + QStringLiteral("(")));
    EXPECT_EQ(copyright, CopyrightText);
    EXPECT_EQ(site, OfficialSiteAddress);
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST_F(MainWindowTest, RunnersAreFollowedByTheirRowsAfterSteps) {
    TFrm_Main& main = Start();
    const auto restore = KeepRunners({"B_B_CustomerInput", "B_S_SysSet", "B_B_BaseList"});
    // Imports stop the idle-lock timer while their window runs, and start it again after it,
    // also when the window fails.
    bool timerDuringImport = true;
    RegisterCommandRunner(QStringLiteral("B_B_CustomerInput"), [&](QWidget*) -> int {
        timerDuringImport = main.LockTM.isActive();
        throw std::runtime_error("import failed");
    });
    EXPECT_THROW(main.RunCommand(QStringLiteral("B_B_CustomerInput")), std::runtime_error);
    EXPECT_FALSE(timerDuringImport);
    EXPECT_TRUE(main.LockTM.isActive());

    // 系统设置 reloads only when it saved.
    int saved = 0;
    RegisterCommandRunner(QStringLiteral("B_S_SysSet"), [&](QWidget*) { return saved; });
    EditSession().SoftName = QStringLiteral("旧名称");
    main.RunCommand(QStringLiteral("B_S_SysSet"));
    WaitForWorkers();
    EXPECT_EQ(main.ReloadOnlyMark, 0);
    saved = 1;
    main.RunCommand(QStringLiteral("B_S_SysSet"));
    WaitForWorkers();
    EXPECT_EQ(main.ReloadOnlyMark, 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("禾朗应收应付管理软件27.1"))
        << "the reload read the settings again";
    EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});

    // 系统字典 refills the new-bill defaults after every close.
    EditSession().DefaultHandler.clear();
    RegisterCommandRunner(QStringLiteral("B_B_BaseList"), [](QWidget*) { return 0; });
    main.RunCommand(QStringLiteral("B_B_BaseList"));
    EXPECT_EQ(Session().DefaultHandler, Session().OperatorName);
}

// The reload reads the settings and the company record on a worker while the GUI thread goes on
// reading those globals (status bar, lists, page): the values reach the globals in a step on the
// GUI thread, never from the worker (ThreadSanitizer reports a worker's write as a race here).
TEST_F(MainWindowTest, AReloadHandsTheSettingsToTheGuiThread) {
    TFrm_Main& main = Start();
    {
        db::Connection c(PoolDataDef);
        c.execute(QStringLiteral(
            "update xt_accountset set cfgvalues='50' where typeflag=0 and cfgkey='pagesize'"));
        c.execute(QStringLiteral("update xt_userinfo set username=?"), {QStringLiteral("新公司")});
    }
    main.ReloadOnlyMark = 1;
    main.RunStartupSequence();
    EXPECT_TRUE(test::ProcessUntil([] {
        return Session().PageSize == 50 && Session().CompanyName == QStringLiteral("新公司");
    }));
    WaitForWorkers();
    EXPECT_EQ(Session().PageSize, 50);
    EXPECT_EQ(Session().CompanyName, QStringLiteral("新公司"));
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST_F(MainWindowTest, AccountCommandsOpenTheirWindows) {
    TFrm_Main& main = Start();

    // 更改登录密码 opens the password window for the logged-in operator.
    QString passwordCaption, passwordOperator;
    test::UiScript passwordDriver([&] {
        auto* window = test::VisibleWindow<TFrm_Clt_UserChangePWD>();
        if (!window)
            return false;
        passwordCaption = window->windowTitle();
        passwordOperator = test::Part<QLineEdit>(window, "ComboBox1")->text();
        test::Part<QPushButton>(window, "BitBtn2")->click();
        return true;
    });
    main.RunCommand(QStringLiteral("B_S_EditMyPWD"));
    EXPECT_TRUE(passwordDriver.finished());
    EXPECT_EQ(passwordCaption, QStringLiteral("更改登录密码"));
    EXPECT_EQ(passwordOperator, Session().OperatorName);

    // 公司信息 opens the company window in its main-window mode; a save there reloads.
    test::MessageBoxAnswerer boxes;
    int companyMode = -1;
    test::UiScript companyDriver([&] {
        auto* window = test::VisibleWindow<TFrm_Clt_UserInfo>();
        if (!window || window->busy())
            return false;
        companyMode = window->UserInfoMode;
        test::Part<QLineEdit>(window, "Edit3")->setText(QStringLiteral("星河贸易"));
        test::Part<QPushButton>(window, "BitBtn2")->click();
        return true;
    });
    main.RunCommand(QStringLiteral("B_S_ConCfg"));
    WaitForWorkers();
    EXPECT_TRUE(companyDriver.finished());
    EXPECT_EQ(companyMode, 1);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(main.ReloadOnlyMark, 1);
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST_F(MainWindowTest, HandOffsToTheDesktopSaySoWhenNoProgramTakesThem) {
    TFrm_Main& main = Start();
    const QByteArray searchPath = qgetenv("PATH");
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    // Before the first error there is no error-log folder (the start's version check logged
    // one here): 错误日志 shows nothing at all.
    {
        ASSERT_TRUE(QDir(ProgramFolder + QStringLiteral("/ErrorLog")).removeRecursively());
        test::MessageBoxAnswerer boxes;
        main.RunCommand(QStringLiteral("B_T_Cwrz"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(ProgramFolder + QStringLiteral("/ErrorLog")));
    struct Case {
        const char* button;
        QString text;
    };
    // Each names where its target is, to be opened by hand.
    const Case openers[] = {
        {"B_T_Azml", QStringLiteral("无法打开安装目录：系统中没有可以打开它的程序！\n位置：") +
                         QDir::toNativeSeparators(ProgramFolder)},
        {"B_T_Cwrz", QStringLiteral("无法打开错误日志：系统中没有可以打开它的程序！\n位置：") +
                         QDir::toNativeSeparators(ProgramFolder + QStringLiteral("/ErrorLog"))},
        {"B_M_URL", QStringLiteral("无法打开官方网站：系统中没有可以打开它的程序！\n网址：") +
                        QUrl::fromUserInput(OfficialSiteAddress).toString(QUrl::FullyEncoded)},
    };
    const Case calculator{"B_T_Jsq", QStringLiteral("无法打开计算器：系统中没有安装计算器程序！")};

    // Nothing on the search path: no opener, no calculator.
    for (const Case& c : {openers[0], openers[1], openers[2], calculator}) {
        test::MessageBoxAnswerer boxes;
        main.RunCommand(QString::fromLatin1(c.button));
        EXPECT_EQ(boxes.texts, QStringList{c.text}) << c.button;
        EXPECT_EQ(boxes.captions, QStringList{"提示"}) << c.button;
        EXPECT_EQ(boxes.parents.value(0), &main) << c.button;
    }

    // An opener that finds no program for the target ends with a failure code.
    QFile opener(bin.path() + "/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const Case& c : openers) {
        test::MessageBoxAnswerer boxes;
        main.RunCommand(QString::fromLatin1(c.button));
        EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); })) << c.button;
        EXPECT_EQ(boxes.texts, QStringList{c.text}) << c.button;
    }
    qputenv("PATH", searchPath);
}

// The leave-lock's 退出 answered Yes ends the program through the exit sequence, without the main
// window's own exit question: the one question is the login window's.
TEST_F(MainWindowTest, LeavingAtTheLockEndsTheProgramWithoutAnotherQuestion) {
    EditSession().LoginWindowFirstShow = false;
    EditSession().OperatorId = test::FactoryAdminId;
    TFrm_Main main; // its own login window, not the fixture's stand-in
    main.endApplication = [this] { ++ended_; };
    main.show();
    WaitForWorkers();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    QTimer::singleShot(0, [] {
        TFrm_Clt_LoginUser* login = nullptr;
        test::ProcessUntil([&] {
            login = dynamic_cast<TFrm_Clt_LoginUser*>(QApplication::activeModalWidget());
            return login != nullptr;
        });
        if (login)
            test::Part<QPushButton>(*login, "BitBtn2")->click();
    });
    main.RunCommand(QStringLiteral("B_S_Lock"));
    EXPECT_TRUE(test::ProcessUntil([&] { return main.ExitFinished(); }));
    WaitForWorkers();
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(boxes.texts, QStringList{"是否确定退出系统？"});
    EXPECT_FALSE(main.LockTM.isActive());
}

// 使用说明 of the ribbon is the login window's manual link (tests/shell/LoginWindowTest.cpp): with
// no manual in the program folder it says so over the main window.
TEST_F(MainWindowTest, TheManualCommandSaysSoWhenThereIsNoManual) {
    TFrm_Main& main = Start();
    test::MessageBoxAnswerer boxes;
    main.RunCommand(QStringLiteral("B_M_Zswj"));
    EXPECT_EQ(boxes.texts, QStringList{"使用说明文件不存在！"});
    EXPECT_EQ(boxes.captions, QStringList{"提示"});
    EXPECT_EQ(boxes.parents.value(0), &main);
}

// The install folder's and the website's panels hand their target over once a click: the second
// click of a double click adds nothing, and a press released off the panel is no click. With no
// opener on the search path each hand-over says so, which counts them.
TEST_F(MainWindowTest, TheFolderAndSitePanelsOpenOnceAClickEvenWhenDoubleClicked) {
    TFrm_Main& main = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QByteArray searchPath = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", searchPath); });
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    QWindow* window = main.windowHandle();
    const QString folderText = QStringLiteral("无法打开安装目录：系统中没有可以打开它的程序！");
    const QString siteText = QStringLiteral("无法打开官方网站：系统中没有可以打开它的程序！");
    const struct {
        const char* panel;
        int clicks;
        bool releasedOff;
        QString text;
        int boxes;
    } cases[] = {
        {"Panel1", 1, false, folderText, 1}, {"Panel1", 2, false, folderText, 1},
        {"Panel4", 1, false, siteText, 1},   {"Panel4", 2, false, siteText, 1},
        {"Panel1", 1, true, folderText, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " clicks " + std::to_string(c.clicks));
        auto* panel = test::Part<QLabel>(&main, c.panel);
        const QPoint at = panel->mapTo(&main, panel->rect().center());
        const QPoint off = test::Part<QLabel>(&main, "Panel0")->mapTo(&main, QPoint(4, 4));
        test::MessageBoxAnswerer boxes;
        // The first press far from the clicks of the case before, the rest as a double click.
        for (int i = 0; i < c.clicks; ++i) {
            test::DesktopButton(window, QEvent::MouseButtonPress, at, i == 0 ? 10000 : 40);
            test::DesktopButton(window, QEvent::MouseButtonRelease, c.releasedOff ? off : at, 40);
        }
        // Without an opener the hand-over says so at once.
        EXPECT_EQ(boxes.texts.size(), c.boxes);
        for (const QString& text : boxes.texts)
            EXPECT_TRUE(text.startsWith(c.text)) << text.toStdString();
    }
}

// Shows the lock window over the main window with a refused password, for a screenshot:
//   shot out.png 8 -- build/tests/shell_tests --gtest_also_run_disabled_tests
//        --gtest_filter=MainWindowTest.DISABLED_LockOverMain
TEST_F(MainWindowTest, DISABLED_LockOverMain) {
    TFrm_Main& main = Start();
    main.showMaximized();
    EditSession().LoginWindowFirstShow = false;
    TFrm_Clt_LoginUser login(&main);
    login.LoginMode = 3;
    QTimer::singleShot(1500, &login, [&] {
        test::Part<QLineEdit>(login, "MaskEdit1")->setText("wrong");
        login.BitBtn1Click();
    });
    login.exec();
}

} // namespace
} // namespace arap

namespace arap {
namespace {

/// Opens six tab windows with the working windows' minimum size: too large for six to share
/// the area of a 1600 × 981 main window.
void OpenSixLargeWindows(TFrm_Main& main) {
    for (const char* b : {"B_Y_YSCX", "B_Y_YFCX", "B_B_StaffList", "B_B_GoodsList",
                          "B_B_CustomerList", "B_Y_SKCX"}) {
        const QString button = QString::fromUtf8(b);
        RegisterTabWindow(button, [button](QWidget*) {
            QWidget* w = MakeWindow(FindMainCommand(button)->caption);
            w->setMinimumSize(835, 500);
            return w;
        });
        main.RunCommand(button);
    }
}

TEST_F(MainWindowTest, TilingKeepsTheMainWindowsSizeAndEveryWindowInsideTheArea) {
    TFrm_Main& main = Start();
    main.resize(1600, 981);
    const QSize before = main.size();
    OpenSixLargeWindows(main);
    ASSERT_EQ(main.ChildWindows().size(), 7);
    main.RunCommand(QStringLiteral("B_C_Pp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main.size(), before);
    const QRect area = main.mdiArea->viewport()->rect();
    for (QMdiSubWindow* w : main.ChildWindows()) {
        EXPECT_TRUE(area.contains(w->geometry())) << w->windowTitle().toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width());
    }

    // Windows that fit share the area without overlapping.
    main.RunCommand(QStringLiteral("B_C_Cd"));
    for (QMdiSubWindow* w : main.ChildWindows())
        w->widget()->setMinimumSize(100, 80);
    main.RunCommand(QStringLiteral("B_C_Pp"));
    const QList<QMdiSubWindow*> windows = main.ChildWindows();
    for (int i = 0; i < windows.size(); ++i)
        for (int j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(windows[i]->geometry().intersects(windows[j]->geometry()));
    EXPECT_EQ(main.size(), before);
}

} // namespace
} // namespace arap

namespace arap {
namespace {

// For a look: shell_tests --gtest_also_run_disabled_tests
//   --gtest_filter='MainWindowTest.DISABLED_TiledSixWindows' under ../shared/tools/shot.
TEST_F(MainWindowTest, DISABLED_TiledSixWindows) {
    TFrm_Main& main = Start();
    main.resize(1600, 981);
    OpenSixLargeWindows(main);
    main.RunCommand(QStringLiteral("B_C_Pp"));
    test::ProcessUntil([] { return false; }, 15000);
}

} // namespace
} // namespace arap

namespace arap {
namespace {

/// The navigation page's browser: a widget of a tab window where the operator works.
QWidget* NavigationBrowser(TFrm_Main& main) {
    return test::Part<QTextBrowser>(main.ChildWindows().front()->widget(), "CppWebBrowser1");
}

QWidget* Focused() {
    return QApplication::focusWidget();
}

// The ribbon on the keyboard, as a desktop menu bar: F10 or a lone Alt puts the keyboard on the
// current tab, the arrows move between the application button, the tabs and the tab's
// commands, Esc (or the same key again) gives the focus back to where the operator was.
TEST_F(MainWindowTest, TheKeyboardReachesTheRibbonAndGoesBack) {
    TFrm_Main& main = Start();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Ribbon& ribbon = *main.dxRibbon1;
    auto* tabs = test::Part<QTabBar>(&ribbon, "RibbonTabs");
    QToolButton* app = ribbon.applicationButton();
    const QList<QToolButton*> basic = ribbon.buttons(0);
    ASSERT_GE(basic.size(), 3);
    QWidget* work = NavigationBrowser(main);
    work->setFocus();
    ASSERT_EQ(Focused(), work);

    QTest::keyClick(work, Qt::Key_F10);
    EXPECT_EQ(Focused(), tabs);
    EXPECT_TRUE(ribbon.keyboardActive());
    const struct {
        Qt::Key key;
        QWidget* focus; ///< null: the tab row
        int tab;
    } steps[] = {
        {Qt::Key_Right, nullptr, 1},     {Qt::Key_Right, nullptr, 2},  {Qt::Key_Left, nullptr, 1},
        {Qt::Key_Left, nullptr, 0},      {Qt::Key_Left, app, 0},       {Qt::Key_Right, nullptr, 0},
        {Qt::Key_Down, basic[0], 0},     {Qt::Key_Right, basic[1], 0}, {Qt::Key_Left, basic[0], 0},
        {Qt::Key_Left, basic.last(), 0}, {Qt::Key_Right, basic[0], 0}, {Qt::Key_Up, nullptr, 0},
    };
    for (const auto& s : steps) {
        QTest::keyClick(Focused(), s.key);
        EXPECT_EQ(Focused(), s.focus ? s.focus : tabs)
            << QKeySequence(s.key).toString().toStdString();
        EXPECT_EQ(ribbon.currentTab(), s.tab);
    }
    QTest::keyClick(Focused(), Qt::Key_Escape);
    EXPECT_EQ(Focused(), work);
    EXPECT_FALSE(ribbon.keyboardActive());

    // F10 again, and a lone Alt, go back as Esc does.
    QTest::keyClick(work, Qt::Key_F10);
    QTest::keyClick(Focused(), Qt::Key_F10);
    EXPECT_EQ(Focused(), work);
    QTest::keyClick(work, Qt::Key_Alt);
    EXPECT_EQ(Focused(), tabs);
    QTest::keyClick(Focused(), Qt::Key_Down);
    QTest::keyClick(Focused(), Qt::Key_Alt);
    EXPECT_EQ(Focused(), work);
    // Alt held for another key is that key's, not the ribbon's.
    QTest::keyPress(work, Qt::Key_Alt);
    QTest::keyClick(work, Qt::Key_S, Qt::AltModifier);
    QTest::keyRelease(work, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Focused(), work);
    // Nor is Alt held while the desktop switched to another window and back.
    QTest::keyPress(work, Qt::Key_Alt);
    QEvent away(QEvent::WindowDeactivate);
    QApplication::sendEvent(&main, &away);
    QTest::keyRelease(work, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Focused(), work);
    EXPECT_FALSE(ribbon.keyboardActive());

    // Tab stays among the windows: the ribbon is reached by its keys only.
    for (QToolButton* b : basic)
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tabs->focusPolicy(), Qt::NoFocus);
}

// Enter (or Space) on a command runs it as a click would, and the keyboard leaves the ribbon;
// the commands run are those of the buttons chosen with the arrows.
TEST_F(MainWindowTest, EnterOnARibbonCommandRunsIt) {
    TFrm_Main& main = Start();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Ribbon& ribbon = *main.dxRibbon1;
    const QString department = ribbon.buttons(0)[1]->objectName();
    const QString importBills = ribbon.buttons(1)[0]->objectName();
    ASSERT_EQ(department, QStringLiteral("B_B_DepartmentList"));
    ASSERT_EQ(importBills, QStringLiteral("B_Y_Input_YS"));
    QStringList run;
    for (const QString& button : {department, importBills})
        RegisterCommandRunner(button, [&run, button](QWidget*) {
            run << button;
            return 0;
        });
    QWidget* work = NavigationBrowser(main);
    work->setFocus();

    for (Qt::Key key : {Qt::Key_F10, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return})
        QTest::keyClick(Focused(), key);
    EXPECT_EQ(run, QStringList{department});
    EXPECT_FALSE(ribbon.keyboardActive());
    EXPECT_EQ(Focused(), work);

    for (Qt::Key key : {Qt::Key_F10, Qt::Key_Right, Qt::Key_Enter})
        QTest::keyClick(Focused(), key);
    EXPECT_EQ(run, (QStringList{department})) << "Enter on a tab goes into it, runs nothing";
    QTest::keyClick(Focused(), Qt::Key_Space);
    EXPECT_EQ(run, (QStringList{department, importBills}));
    EXPECT_FALSE(ribbon.keyboardActive());

    // The application button opens its menu; a command chosen there also gives the focus back,
    // after its modal window (the password window's place) has closed.
    const QString password = QStringLiteral("B_S_EditMyPWD");
    RegisterCommandRunner(password, [&run, password, &main](QWidget*) {
        run << password;
        QDialog window(&main);
        test::UiScript close([&window] {
            if (!window.isVisible())
                return false;
            window.reject();
            return true;
        });
        window.exec();
        return 0;
    });
    QMenu* menu = ribbon.applicationMenu();
    test::UiScript choose([&] {
        if (!menu->isVisible())
            return false;
        menu->setActiveAction(main.findChild<QAction*>(password));
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    });
    QTest::keyClick(Focused(), Qt::Key_F10);
    ASSERT_EQ(ribbon.currentTab(), 1);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return})
        QTest::keyClick(Focused(), key);
    EXPECT_TRUE(choose.finished());
    EXPECT_EQ(run, (QStringList{department, importBills, password}));
    // The menu's close and the activation that hands the keys back to the window arrive as
    // events of their own; on a busy machine after the command has run.
    EXPECT_FALSE(ribbon.keyboardActive());
    // The menu's close and the activations of the pop-up and the modal window are events of
    // their own, late on a busy machine. A desktop hands the activation back to the main window
    // then; the offscreen platform may leave it on the hidden pop-up, so the test does it.
    ASSERT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(Focused(), work);
    for (const QString& button : {department, importBills, password})
        RegisterCommandRunner(button, nullptr);
}

// The site link of the status bar is drawn underlined in the program's own family, which this
// system has: not in whatever face a missing family falls back to.
TEST_F(MainWindowTest, TheSiteLinkUsesTheProgramsFont) {
    TFrm_Main& main = Start();
    auto* link = test::Part<QLabel>(&main, "Panel4");
    EXPECT_TRUE(link->text().startsWith(QStringLiteral("官方网站：")));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->font().family(), ProgramFontFamily());
    EXPECT_EQ(QFontInfo(link->font()).family(), ProgramFontFamily());
    EXPECT_EQ(QFontInfo(link->font()).family(), QFontInfo(main.font()).family());
}

// A picture of the ribbon with the keyboard on a command of the second tab.
TEST_F(MainWindowTest, DISABLED_RibbonKeyboardDemo) {
    TFrm_Main& main = Start();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    NavigationBrowser(main)->setFocus();
    for (Qt::Key key : {Qt::Key_F10, Qt::Key_Right})
        QTest::keyClick(Focused(), key);
    main.grab().save(test::ShotFolder(QStringLiteral("ribbon")) + QStringLiteral("/tabs.png"));
    QMenu* appMenu = main.dxRibbon1->applicationMenu();
    appMenu->popup(main.mapToGlobal(QPoint(0, 30)));
    appMenu->setActiveAction(main.findChild<QAction*>(QStringLiteral("B_S_ConCfg")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(appMenu));
    appMenu->grab().save(test::ShotFolder(QStringLiteral("ribbon")) + QStringLiteral("/menu.png"));
    appMenu->hide();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right})
        QTest::keyClick(Focused(), key);
    main.grab().save(test::ShotFolder(QStringLiteral("ribbon")) + QStringLiteral("/command.png"));
}

TEST_F(MainWindowTest, AClickRightAfterATabsFirstShowRunsTheButtonDrawnUnderThePointer) {
    // At its smallest the window's tabs put their captions on two lines, which a tab fits to its
    // width only as it shows; at a larger size on one.
    for (const QSize size : {QSize(835, 500), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        const auto sized = [this, size]() -> TFrm_Main& {
            TFrm_Main& main = Start();
            main.resize(size);
            EXPECT_TRUE(test::ProcessUntil(
                [&] { return main.size() == size.expandedTo(main.minimumSize()); }));
            return main;
        };
        // Where each button is drawn once its tab has been shown and laid out.
        QList<QList<QPoint>> drawnAt;
        {
            TFrm_Main& main = sized();
            Ribbon& ribbon = *main.dxRibbon1;
            for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
                ribbon.setCurrentTab(tab);
                QWidget* page = ribbon.buttons(tab).front()->parentWidget()->parentWidget();
                ASSERT_TRUE(test::ProcessUntil([&] { return page->isVisible(); }));
                for (int round = 0; round < 3; ++round)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QList<QPoint> centres;
                for (QToolButton* button : ribbon.buttons(tab))
                    centres << button->mapTo(&main, button->rect().center());
                drawnAt << centres;
            }
        }
        for (int tab = 1; tab < drawnAt.size(); ++tab)
            for (int i = 0; i < drawnAt[tab].size(); ++i) {
                // A window whose tab has not been shown yet.
                TFrm_Main& main = sized();
                Ribbon& ribbon = *main.dxRibbon1;
                QToolButton* aimed = ribbon.buttons(tab)[i];
                SCOPED_TRACE(aimed->text().toStdString());
                // Every button tells it ran and runs no command; a drop-down's menu closes.
                QStringList ran;
                for (int t = 0; t < ribbon.tabCount(); ++t)
                    for (QToolButton* button : ribbon.buttons(t)) {
                        const QString caption = button->text();
                        if (QMenu* menu = button->menu()) {
                            QObject::connect(menu, &QMenu::aboutToShow, menu,
                                             [&ran, caption, menu] {
                                                 ran << caption;
                                                 QMetaObject::invokeMethod(menu, &QMenu::close,
                                                                           Qt::QueuedConnection);
                                             });
                            continue;
                        }
                        QObject::disconnect(button->defaultAction(), &QAction::triggered, &main,
                                            nullptr);
                        QObject::connect(button, &QToolButton::clicked, &main,
                                         [&ran, caption] { ran << caption; });
                    }
                auto* tabs = test::Part<QTabBar>(&ribbon, "RibbonTabs");
                const QPoint onTab = tabs->mapTo(&main, tabs->tabRect(tab).center());
                // The four come in one batch from the desktop, nothing of the program's between.
                QWindow* desktop = main.windowHandle();
                test::DesktopButton(desktop, QEvent::MouseButtonPress, onTab);
                test::DesktopButton(desktop, QEvent::MouseButtonRelease, onTab);
                test::DesktopButton(desktop, QEvent::MouseButtonPress, drawnAt[tab][i]);
                test::DesktopButton(desktop, QEvent::MouseButtonRelease, drawnAt[tab][i]);
                // A press beside every button runs nothing: no need to wait long for it.
                ASSERT_TRUE(test::ProcessUntil(
                    [&] { return !ran.isEmpty() && !QApplication::activePopupWidget(); }, 10000))
                    << "nothing ran";
                EXPECT_EQ(ran, QStringList{aimed->text()});
                EXPECT_EQ(ribbon.currentTab(), tab);
            }
    }
}

} // namespace
} // namespace arap
