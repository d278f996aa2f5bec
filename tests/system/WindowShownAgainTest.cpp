// A window fills its boxes once per opening. The desktop shows a window again when the operator
// brings it back from the task bar: what was typed meanwhile, and the box that has the keys,
// stay as they were, and nothing is read again.
#include "app/ui/KeyboardFocus.h"
#include "app/ui/WorkerDialog.h"
#include "backup/Clt_BakCfg.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/Clt_TreeEdit1.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "shell/Clt_MyCfg.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "shell/PC_UpdateVer.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace arap {
namespace {

/// What a box shows as text.
QString textShownIn(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->toPlainText();
    return QString();
}

class WindowShownAgainTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        test::StoreSessionOperator();
        // The update check fails at once: nothing listens there.
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        db::Connection(PoolDataDef)
            .execute("insert into aa_goodstype (goodstypeid,name,namecode,tablecode,parentid,"
                     "levelcode) values (5,'五金','WJ','01',-1,'01')");
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// Waits until what `window` started behind its wait box has ended.
    static void settle(QWidget& window) {
        const auto* worker = dynamic_cast<WorkerDialog*>(&window);
        EXPECT_TRUE(test::ProcessUntil([&] { return !worker || !worker->busy(); }));
        WaitForWorkers();
        QCoreApplication::processEvents();
    }
};

struct ShownAgainCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> open;
    /// The box the operator types into, and what is typed there after what it holds.
    const char* box;
    const char* typed;
    /// What the operator does after the window came back, and what must then hold.
    std::function<void(QWidget& window)> afterwards = {};
};

TEST_F(WindowShownAgainTest, WhatWasTypedStaysWhenTheWindowIsMinimisedAndRestored) {
    MemTable styles;
    const ShownAgainCase cases[] = {
        {"备份配置", [] { return std::make_unique<TFrm_Clt_BakCfg>(nullptr); }, "Edit1", "x"},
        {"我的设置", [] { return std::make_unique<TFrm_Clt_MyCfg>(nullptr); }, "Edit1", "5"},
        {"更改登录密码", [] { return std::make_unique<TFrm_Clt_UserChangePWD>(nullptr); },
         "MaskEdit2", "abc"},
        {"导出打印图片", [] { return std::make_unique<TFrm_Clt_FrxExport1>(nullptr, 0); },
         "Edit_OldPath", "月"},
        {"版本更新", [] { return std::make_unique<TFrm_PC_UpdateVer>(nullptr); }, "LB_Content", ""},
        {"失败记录",
         [] {
             auto w = std::make_unique<TFrm_Clt_ShowBillInfo>(nullptr);
             w->setFailureText(QStringLiteral("序号1：保存失败！"));
             return w;
         },
         "Memo1", ""},
        {"分类资料",
         [] {
             auto w = std::make_unique<TFrm_Clt_TreeEdit1>(nullptr);
             w->EditMode = 2;
             w->NodeKey = 5;
             w->NodeVersion = 0;
             w->TableName = QStringLiteral("aa_goodstype");
             w->KeyField = QStringLiteral("goodstypeid");
             w->setEntries(QStringLiteral("五金"), QStringLiteral("01"));
             return w;
         },
         "Edit1", "件",
         [](QWidget& w) {
             // The change is saved as typed, not taken for the name read at the opening.
             test::Part<QPushButton>(w, "BitBtn2")->click();
             EXPECT_EQ(db::Connection(PoolDataDef)
                           .scalar("select name from aa_goodstype where goodstypeid=5")
                           .toString(),
                       QStringLiteral("五金件"));
         }},
        {"部门资料", [] { return std::make_unique<TFrm_Clt_DepartmentEdit1>(RecordOpen{}); },
         "Edit1", "研发部"},
        {"公司信息", [] { return std::make_unique<TFrm_Clt_UserInfo>(nullptr); }, "Edit3", "号"},
        {"打印资料",
         [&styles] {
             return std::make_unique<TFrm_PR_PrintCfgEdit1>(
                 PrintStyleEditRequest{.EditFlag = 0, .StyleKind = 0, .listRows = &styles});
         },
         "Edit1", "新"},
    };
    for (const ShownAgainCase& c : cases) {
        SCOPED_TRACE(c.window);
        test::MessageBoxAnswerer answers;
        std::unique_ptr<QWidget> window = c.open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle(*window);
        auto* box = test::Part<QWidget>(*window, c.box);
        FocusForTyping(box);
        test::TypeText(QString::fromUtf8(c.typed));
        const QString typed = textShownIn(box);
        ASSERT_TRUE(typed.endsWith(QString::fromUtf8(c.typed)));

        window->setWindowState(Qt::WindowMinimized);
        window->setWindowState(Qt::WindowNoState);
        if (const auto* worker = dynamic_cast<WorkerDialog*>(window.get())) {
            EXPECT_FALSE(worker->busy()) << "shown again, the window read again";
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle(*window);
        EXPECT_EQ(textShownIn(box), typed);
        EXPECT_EQ(window->focusWidget(), box);
        if (c.afterwards)
            c.afterwards(*window);
        window->close();
        settle(*window);
    }
}

} // namespace
} // namespace arap
