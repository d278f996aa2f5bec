#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "data/CompanyInfo.h"
#include "platform/db/Database.h"
#include "shell/Clt_UserInfo.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace arap;

namespace {

class CompanyWindowTest : public test::ProgramFolderTest {
protected:
    QStringList storedRecord() {
        db::Connection c(PoolDataDef);
        db::Statement s = c.prepare("select username,linkman,phone,fax,zip,adr,remark "
                                    "from xt_userinfo order by userinfoid");
        QStringList out;
        while (s.step())
            for (int i = 0; i < 7; ++i)
                out << s.value(i).toString();
        return out;
    }
};

} // namespace

TEST(CompanyName, MustBeGivenAndNoLongerTheFactoryOne) {
    const struct {
        const char* name;
        const char* refusal;
    } cases[] = {{"", "公司名称不能为空，请重新输入！"},
                 {"禾朗", "请正确填写您的公司或个人信息！"},
                 {"禾朗商贸", "请正确填写您的公司或个人信息！"},
                 {"上海禾朗", "请正确填写您的公司或个人信息！"},
                 {"禾 朗", ""},
                 {"朗禾", ""},
                 {"   ", ""}};
    for (const auto& k : cases)
        EXPECT_EQ(CheckCompanyName(k.name), k.refusal) << k.name;
}

TEST_F(CompanyWindowTest, TheRecordIsLoadedEditedAndSavedWithItsMessageInMainWindowMode) {
    TFrm_Clt_UserInfo window(nullptr);
    window.UserInfoMode = 1;
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(window.windowTitle(), "公司信息");
    EXPECT_EQ(test::Part<QLineEdit>(window, "Edit3")->text(), "禾朗应收应付管理软件用户");
    EXPECT_EQ(window.focusWidget(), test::Part<QLineEdit>(window, "Edit3"));

    test::MessageBoxAnswerer boxes;
    test::Part<QPushButton>(window, "BitBtn2")->click(); // the factory name is refused
    test::Part<QLineEdit>(window, "Edit3")->setText("星河'贸易");
    test::Part<QLineEdit>(window, "Edit1")->setText("张三");
    test::Part<QLineEdit>(window, "Edit5")->setText("200000");
    test::Part<QPlainTextEdit>(window, "Memo1")->setPlainText("第一行\n第二行");
    test::Part<QPushButton>(window, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    WaitForWorkers();
    EXPECT_EQ(boxes.texts, (QStringList{"请正确填写您的公司或个人信息！", "保存成功！"}));
    EXPECT_EQ(window.IsSaved, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedRecord(),
              (QStringList{"星河'贸易", "张三", "", "", "200000", "", "第一行\n第二行"}));
}

TEST_F(CompanyWindowTest, AsTheStartUpPromptASaveClosesWithoutAMessage) {
    TFrm_Clt_UserInfo window(nullptr);
    window.UserInfoMode = 0;
    window.MakeStartupPrompt();
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    test::MessageBoxAnswerer boxes;
    test::Part<QLineEdit>(window, "Edit3")->setText("星河贸易");
    test::Part<QPushButton>(window, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    WaitForWorkers();
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(window.IsSaved, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(storedRecord().first(), "星河贸易");
    EXPECT_FALSE(Session().CompanyWindowFirstShow);
}

TEST_F(CompanyWindowTest, AnEmptyTableGetsItsFirstRecordAndASecondInsertIsRefused) {
    {
        db::Connection c(PoolDataDef);
        c.execute("delete from xt_userinfo");
    }
    const CompanyRecord record{"新公司", "", "", "", "", "", ""};
    EXPECT_EQ(SaveCompanyInfo(record, std::nullopt), "");
    EXPECT_EQ(storedRecord().first(), "新公司");
    EXPECT_EQ(SaveCompanyInfo(record, std::nullopt), "公司名称重复！");
    EXPECT_EQ(SaveCompanyInfo(record, 99), "保存失败！该资料不存在！");
    EXPECT_EQ(storedRecord().size(), 7);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}
