/*
 * Checks the company record from three sides: the window in which it is edited, the functions that
 * validate and write it, and the search for web addresses in its profile text. The window tests
 * show a TFrm_Clt_UserInfo and wait until busy() turns false, so that the record is loaded before
 * they fill boxes, press 保存 or Escape, or measure the layout. Where a test sets UserInfoMode or
 * calls MakeStartupPrompt, it does so before show. What was written is read back from xt_userinfo
 * with storedRecord rather than from the window. A MessageBoxAnswerer has to be in place before a
 * click that brings up a message.
 */
#include "data/CompanyInfo.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "shell/Clt_UserInfo.h"
#include "shell/WebAddressText.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

using namespace arap;

namespace {

class CompanyWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // From the main window the record is the administrators'.
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
    }
    // Returns the records flat, seven values each, smallest key first: index 0 is the first
    // record's name, 6 its profile and 7 the second record's name. An empty table gives an empty
    // list.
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
    // A name is refused when it is empty or holds 禾朗 anywhere, as in 上海禾朗. The two characters
    // apart or in reverse order pass, and three spaces don't count as empty.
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
    // The apostrophe and, further down, the line break must come back from the database unchanged;
    // an apostrophe pasted raw into SQL text would end the literal.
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

// A save without a company name, or with the factory's, is refused and the name box has the
// keys with the caret after its last character, nothing selected, wherever the operator had
// clicked into it before 保存.
TEST_F(CompanyWindowTest, ARefusedNameLeavesTheKeysAtTheEndOfTheNameBox) {
    const struct {
        const char* name;
        const char* refusal;
    } cases[] = {{"", "公司名称不能为空，请重新输入！"},
                 {"上海禾朗商贸", "请正确填写您的公司或个人信息！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrm_Clt_UserInfo window(nullptr);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        test::MessageBoxAnswerer boxes;
        auto* name = test::Part<QLineEdit>(window, "Edit3");
        name->setText(QString::fromUtf8(c.name));
        test::DesktopClick(name);
        // Puts the caret where the expected result isn't already true: in the six characters of
        // 上海禾朗商贸 it goes to 3 and must end at 6. For the empty name both are 0.
        name->setCursorPosition(name->text().size() / 2);
        test::DesktopClick(test::Part<QPushButton>(window, "BitBtn2"));
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(window.focusWidget(), name);
        EXPECT_FALSE(name->hasSelectedText());
        EXPECT_EQ(name->cursorPosition(), name->text().size());
        EXPECT_TRUE(window.isVisible());
    }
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

// In the first login's prompt, Tab and Shift+Tab leave 公司简介 instead of typing a Tab
// character into it: the profile saved is what was typed.
TEST_F(CompanyWindowTest, TabLeavesTheProfileOfTheStartUpPrompt) {
    TFrm_Clt_UserInfo window(nullptr);
    window.UserInfoMode = 0;
    window.MakeStartupPrompt();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    test::Part<QLineEdit>(window, "Edit3")->setText("星河贸易");
    auto* profile = test::Part<QPlainTextEdit>(window, "Memo1");
    // The focus is set again in each pass because the key before took it away. The typed text adds
    // up to abab; a Tab taken as a character would stand between the two parts.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        profile->setFocus();
        QTest::keyClicks(profile, "ab");
        QTest::keyClick(profile, Qt::Key_Tab, modifiers);
        EXPECT_NE(QApplication::focusWidget(), profile);
    }
    test::MessageBoxAnswerer boxes;
    test::Part<QPushButton>(window, "BitBtn2")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    WaitForWorkers();
    EXPECT_EQ(window.IsSaved, 1);
    EXPECT_EQ(storedRecord().value(6), "abab");
}

TEST_F(CompanyWindowTest, AnEmptyTableGetsItsFirstRecordAndASecondInsertIsRefused) {
    {
        db::Connection c(PoolDataDef);
        c.execute("delete from xt_userinfo");
    }
    const CompanyRecord record{"新公司", "", "", "", "", "", ""};
    // Without a key the record is inserted, with one the record of that key is updated. An empty
    // answer means success, otherwise it is the message to show.
    EXPECT_EQ(SaveCompanyInfo(record, std::nullopt), "");
    EXPECT_EQ(storedRecord().first(), "新公司");
    EXPECT_EQ(SaveCompanyInfo(record, std::nullopt), "公司名称重复！");
    EXPECT_EQ(SaveCompanyInfo(record, 99), "保存失败！该资料不存在！");
    // Seven values are one record, so neither refused call added a second. Nor are these refusals
    // logged, unlike the failed statement in the last test.
    EXPECT_EQ(storedRecord().size(), 7);
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST(WebAddresses, AreFoundInTheProfileTextUpToTheirPunctuation) {
    const struct {
        const char* text;
        QStringList found;
        QStringList opened;
    } cases[] = {
        {"官网：www.example.com。欢迎", {"www.example.com"}, {"http://www.example.com"}},
        {"见https://a.cn/x?y=1，谢谢", {"https://a.cn/x?y=1"}, {"https://a.cn/x?y=1"}},
        {"http://a.com. 与 HTTP://B.COM/p",
         {"http://a.com", "HTTP://B.COM/p"},
         {"http://a.com", "http://b.com/p"}},
        {"没有网址，只有 mail@example.com", {}, {}},
    };
    for (const auto& k : cases) {
        const QString text = QString::fromUtf8(k.text);
        QStringList found, opened;
        for (const WebAddressSpan& s : FindWebAddresses(text)) {
            found << text.mid(s.position, s.length);
            opened << s.url.toString();
        }
        EXPECT_EQ(found, k.found) << k.text;
        EXPECT_EQ(opened, k.opened) << k.text;
    }
}

TEST_F(CompanyWindowTest, EnterWalksToTheProfileWhoseAddressesAreMarkedAndEscapeSavesNothing) {
    TFrm_Clt_UserInfo window(nullptr);
    window.UserInfoMode = 1;
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    window.activateWindow();
    auto* profile = test::Part<QPlainTextEdit>(window, "Memo1");
    // Seven boxes need six steps from the company name to the profile. The focus widget is asked
    // for each time, so each key goes to the box the last one reached.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), profile);
    profile->setPlainText(QStringLiteral("官网 www.example.com 欢迎"));
    // setPlainText leaves the caret at the start, where Enter would push the address out of the
    // first line that is examined below.
    QTest::keyClick(profile, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(profile, Qt::Key_Return);
    EXPECT_EQ(profile->blockCount(), 2) << "Enter in the profile starts a new line";

    const QTextBlock first = profile->document()->firstBlock();
    bool underlined = false;
    for (const QTextLayout::FormatRange& r : first.layout()->formats())
        underlined = underlined || (r.start == 3 && r.length == 15 && r.format.fontUnderline());
    EXPECT_TRUE(underlined);
    QTextCursor at(profile->document());
    at.setPosition(6);
    const QPoint over = profile->cursorRect(at).center();
    // cursorRect is in viewport coordinates, so the event carries them unchanged and goes to the
    // viewport. sendEvent returns after the event is handled, so the tooltip can be read at once.
    QHelpEvent hint(QEvent::ToolTip, over, profile->viewport()->mapToGlobal(over));
    QCoreApplication::sendEvent(profile->viewport(), &hint);
    EXPECT_EQ(QToolTip::text(), "http://www.example.com");

    test::Part<QLineEdit>(window, "Edit3")->setText("不保存的名称");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.IsSaved, 0);
    EXPECT_EQ(storedRecord().first(), "禾朗应收应付管理软件用户");
}

// The window is a grid of fixed cells: every box fills its cells but 3 pixels, every caption
// stands right-aligned in the middle of its cells (the profile's beside the middle of the tall
// profile box, not at its top), and the two buttons share the bottom right cells.
TEST_F(CompanyWindowTest, EachCaptionAndBoxStandsInItsCellsOfTheGrid) {
    TFrm_Clt_UserInfo window(nullptr);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    // For the company name the cells right of the caption run from 90 to 640 and from 10 to 40.
    // Taking 3 pixels off each side gives a box at 93, 13 of 544 by 24. The profile's cells are
    // 180 high, which leaves 174.
    const struct {
        const char* caption;
        QRect captionCells;
        const char* box;
        QRect boxRect;
    } cases[] = {{"公司名称：", {0, 10, 90, 30}, "Edit3", {93, 13, 544, 24}},
                 {"联系人：", {0, 50, 90, 30}, "Edit1", {93, 53, 214, 24}},
                 {"联系电话：", {310, 50, 110, 30}, "Edit2", {423, 53, 214, 24}},
                 {"传真：", {0, 90, 90, 30}, "Edit4", {93, 93, 214, 24}},
                 {"邮编：", {310, 90, 110, 30}, "Edit5", {423, 93, 214, 24}},
                 {"地址：", {0, 130, 90, 30}, "Edit6", {93, 133, 544, 24}},
                 {"公司简介：", {0, 170, 90, 180}, "Memo1", {93, 173, 544, 174}}};
    for (const auto& k : cases) {
        const QLabel* label = nullptr;
        for (const QLabel* l : window.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(k.caption))
                label = l;
        ASSERT_NE(label, nullptr) << k.caption;
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter) << k.caption;
        EXPECT_EQ(label->geometry(), k.captionCells) << k.caption;
        EXPECT_EQ(test::Part<QWidget>(window, k.box)->geometry(), k.boxRect) << k.caption;
    }
    // The buttons' geometry is relative to Panel1, so it is moved by the panel's position to
    // compare with cells given in the window's coordinates. Two buttons of 140 fit in the 320
    // pixels.
    const QRect buttonCells(320, 360, 320, 40);
    const QRect save = test::Part<QPushButton>(window, "BitBtn2")->geometry().translated(
        test::Part<QWidget>(window, "Panel1")->pos());
    const QRect exit = test::Part<QPushButton>(window, "BitBtn1")->geometry().translated(
        test::Part<QWidget>(window, "Panel1")->pos());
    EXPECT_TRUE(buttonCells.contains(save) && buttonCells.contains(exit));
    EXPECT_EQ(save.size(), QSize(140, 40));
    EXPECT_LT(save.right(), exit.left()) << "保存 stands left of 退出";
}

TEST_F(CompanyWindowTest, KeysCountersAndFailuresOfTheRecordWrite) {
    {
        // An empty table with the counter at 7 makes the next key known: 8.
        db::Connection c(PoolDataDef);
        c.execute("delete from xt_userinfo");
        c.execute("delete from xt_tablekey where tablename='xt_userinfo'");
        c.execute("insert into xt_tablekey(tablename,maxkey) values('xt_userinfo',7)");
    }
    const CompanyRecord record{"甲'公司", "", "", "", "", "", "一行\n两行"};
    EXPECT_EQ(SaveCompanyInfo(record, std::nullopt), "");
    db::Connection c(PoolDataDef);
    {
        // Reads the new record's key together with the counter: the insert must take the counter's
        // next number and store it back. The statement ends with the block, before the table is
        // written again below.
        db::Statement keys = c.prepare(
            "select userinfoid,(select maxkey from xt_tablekey where tablename='xt_userinfo') "
            "from xt_userinfo");
        ASSERT_TRUE(keys.step());
        EXPECT_EQ(keys.value(0).toInt(), 8);
        EXPECT_EQ(keys.value(1).toInt(), 8);
    }
    EXPECT_EQ(storedRecord(), (QStringList{"甲'公司", "", "", "", "", "", "一行\n两行"}));

    // Of several records only the loaded one (the smallest key) changes.
    c.execute("insert into xt_userinfo(userinfoid,username) values(9,'第二条')");
    // Record 9 was inserted by hand. Updating key 8 must change index 0 and leave index 7, the
    // name of the second record.
    EXPECT_EQ(SaveCompanyInfo({"乙公司", "", "", "", "", "", ""}, 8), "");
    EXPECT_EQ(storedRecord().first(), "乙公司");
    EXPECT_EQ(storedRecord()[7], "第二条");

    // A failed update is logged once under A_10002 and said as "保存失败！".
    c.execute("alter table xt_userinfo rename to xt_userinfo_gone");
    // With the table renamed the statement itself fails, unlike the update of key 99 above, which
    // finds no record and isn't logged.
    EXPECT_EQ(SaveCompanyInfo({"丙公司", "", "", "", "", "", ""}, 8), "保存失败！");
    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("[A_10002]"));
}
