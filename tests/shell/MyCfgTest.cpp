/*
 * Checks how the operator's settings are saved, from single rules up to the window. The first
 * tests call the functions directly; the later ones drive TFrm_Clt_MyCfg through its named
 * controls and read back the session, aa_staff and config.ini. The fixture supplies known session
 * values and two rows beside that of the operator, whose staffid is 1. The window saves in the
 * background, so a test has to wait until busy() is false before it looks at the results.
 */
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "shell/Clt_MyCfg.h"
#include "shell/Clt_MyCfgModel.h"
#include "shell/FolderMenuEntry.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace arap;

namespace {

class MyCfgTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Linux desktops take the user's data folder from this variable; it is set first so that a
        // menu entry cannot land in the real home folder.
        qputenv("XDG_DATA_HOME", path("xdg").toLocal8Bit());
        test::SignInAdministrator();
        // Set after signing in, so these are the values the window opens with and the state that
        // an unsuccessful save must leave.
        EditSession().IdleMinutes = 5;
        EditSession().PrintPreview = true;
        EditSession().PrintAfterSave = false;
        db::Connection c(PoolDataDef);
        // A namesake of the operator and a row with key 0: neither may change or block a save.
        c.execute("insert into aa_staff(staffid,tablecode,name,idlemin,printpreview,defaultprint) "
                  "values (2,'0002','管理员',9,0,0),(0,'0000','零号',9,0,0)");
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        ProgramFolderTest::TearDown();
    }
    // staffid, idlemin, printpreview, defaultprint of every row
    QList<QVariantList> staffRows() {
        db::Connection c(PoolDataDef);
        // The order fixes the positions the tests rely on: index 0 is the row with key 0, index 1
        // the operator.
        db::Statement s = c.prepare(
            "select staffid,idlemin,printpreview,defaultprint from aa_staff order by staffid");
        QList<QVariantList> rows;
        while (s.step())
            rows.push_back(
                {s.value(0).toInt(), s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt()});
        return rows;
    }
    QString config() const { return path("config.ini"); }
    // The default of -1 tells a missing key apart from a stored 0 or 1.
    int storedRightMenu() { return IniFile(config()).readInteger("Other", "createrightmenu", -1); }
};

} // namespace

// The rule returns text, so 007 keeps its zeros. 2147483648 is one more than the largest 32-bit
// int and is turned to 0.
TEST(IdleMinutesRule, KeepsWholeNumbersFromZeroAndTurnsEverythingElseToZero) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"abc", "0"},   {"", "0"},    {"-3", "0"},         {"0", "0"},
                 {"007", "007"}, {"15", "15"}, {"2147483648", "0"}, {"1.5", "0"}};
    for (const auto& k : cases)
        EXPECT_EQ(CorrectIdleMinutesText(k.typed), k.kept) << k.typed;
}

TEST_F(MyCfgTest, ASaveChangesOnlyTheOperatorsRowAndItsThreeValues) {
    const QList<QVariantList> before = staffRows();
    EXPECT_EQ(
        SaveStaffSettings(1, {.idleMinutes = 7, .printPreview = false, .printAfterSave = true}),
        "");
    // Built from the rows read before the save, so a change to a neighbouring row fails the
    // comparison as well.
    QList<QVariantList> expected = before;
    for (QVariantList& row : expected)
        if (row[0].toInt() == 1)
            row = {1, 7, 0, 1};
    EXPECT_EQ(staffRows(), expected);
    EXPECT_EQ(SaveStaffSettings(99, {}), "保存失败！该资料不存在！");
    EXPECT_EQ(staffRows(), expected);
}

TEST_F(MyCfgTest, TheKeyAndTheFolderActionFollowTheBoxWhateverTheDatabaseSays) {
    // The cases share one config.ini and one menu entry, so their order counts: the third must
    // remove what the second left although no row 99 exists, and the fourth must create it again
    // despite the same refusal.
    const struct {
        int operatorId;
        bool rightMenu;
        const char* answer;
        int key;
        bool action;
    } cases[] = {{1, true, "", 1, true},
                 {1, true, "", 1, true},
                 {99, false, "保存失败！该资料不存在！", 0, false},
                 {99, true, "保存失败！该资料不存在！", 1, true},
                 {1, false, "", 0, false}};
    for (const auto& k : cases) {
        MyCfgValues values;
        values.rightMenu = k.rightMenu;
        EXPECT_EQ(SaveMyCfg(k.operatorId, values, config(), "/opt/arap/arap"), k.answer);
        EXPECT_EQ(storedRightMenu(), k.key);
        EXPECT_EQ(QFileInfo::exists(FolderMenuEntryPath()), k.action);
    }
}

TEST_F(MyCfgTest, TheWindowShowsTheStateAndTheKeyAndEnterSavesTheMinutesAsTyped) {
    const struct {
        const char* stored; // createrightmenu in config.ini; null: no key
        bool checked;
    } keys[] = {{nullptr, true}, {"2", true}, {"0", false}};
    // The case without a key has to come first, because the later ones write the key and nothing
    // takes it out. The last leaves 0, from which the Enter cases start.
    for (const auto& k : keys) {
        IniFile ini(config());
        if (k.stored)
            ini.writeString("Other", "createrightmenu", k.stored);
        TFrm_Clt_MyCfg window(nullptr);
        window.show();
        EXPECT_EQ(test::Part<QLineEdit>(window, "Edit1")->text(), "5");
        EXPECT_TRUE(test::Part<QCheckBox>(window, "CheckBox1")->isChecked());
        EXPECT_FALSE(test::Part<QCheckBox>(window, "CheckBox2")->isChecked());
        EXPECT_EQ(test::Part<QCheckBox>(window, "CB_RightMemu")->isChecked(), k.checked)
            << (k.stored ? k.stored : "none");
        window.close();
    }

    // Enter saves from inside the box, whose rule has not run: a number is stored as typed, a
    // text that is no number saves nothing, says nothing and keeps the window.
    const QList<QVariantList> before = staffRows();
    // The refused text comes first, while the session still holds 5 and the key 0; the second case
    // changes both. -3 is stored although CorrectIdleMinutesText would make it 0.
    const struct {
        const char* typed;
        bool saved;
        int minutes; // the operator's minutes afterwards
    } enters[] = {{"abc", false, 5}, {"-3", true, -3}};
    for (const auto& e : enters) {
        SCOPED_TRACE(e.typed);
        TFrm_Clt_MyCfg window(nullptr);
        window.show();
        auto* minutes = test::Part<QLineEdit>(window, "Edit1");
        minutes->setText(e.typed);
        // Both boxes are moved away from the stored state, so a partial save would show in
        // PrintAfterSave or the key.
        test::Part<QCheckBox>(window, "CheckBox2")->setChecked(true);
        test::Part<QCheckBox>(window, "CB_RightMemu")->setChecked(true);
        test::MessageBoxAnswerer boxes;
        QTest::keyClick(minutes, Qt::Key_Return);
        QTest::keyClick(minutes, Qt::Key_Return); // a second Enter while the save runs is ignored
        ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        WaitForWorkers();
        // Handles what the workers left queued for this thread, so a late message box or close is
        // seen below.
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_EQ(window.isVisible(), !e.saved);
        EXPECT_EQ(Session().IdleMinutes, e.minutes);
        EXPECT_EQ(Session().PrintAfterSave, e.saved);
        EXPECT_EQ(storedRightMenu(), e.saved ? 1 : 0) << "0 as the window above left it";
        EXPECT_EQ(staffRows().first(), (QVariantList{0, 9, 0, 0}));
        EXPECT_EQ(staffRows()[1], e.saved ? (QVariantList{1, -3, 1, 1}) : before[1]);
        if (!e.saved) {
            EXPECT_EQ(minutes->text(), e.typed) << "still to be corrected";
        }
    }
}

// Tab out of the minutes corrects them; another window coming to the front does not, and the
// text is still as typed when the operator comes back.
TEST_F(MyCfgTest, LeavingTheMinutesForAnotherControlCorrectsThemAnotherWindowDoesNot) {
    TFrm_Clt_MyCfg window(nullptr);
    window.show();
    window.activateWindow();
    // Activation is asynchronous, and focusWidget() is null while no window of the program is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* minutes = test::Part<QLineEdit>(window, "Edit1");
    ASSERT_EQ(QApplication::focusWidget(), minutes);
    minutes->selectAll();
    QTest::keyClicks(minutes, "abc");

    // A second top-level window takes the focus too, but Qt gives that loss the reason
    // ActiveWindowFocusReason, unlike the Tab below.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(minutes->text(), "abc");

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), minutes);
    QTest::keyClick(minutes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QCheckBox>(window, "CheckBox1"));
    EXPECT_EQ(minutes->text(), "0");
}

TEST_F(MyCfgTest, ARefusedSaveSaysSoAndKeepsTheWindowAndTheStateAndEscapeSavesNothing) {
    // No row has staffid 99, so the save is refused. The 30 typed below differs from the session's
    // 5 and would show if the state were touched.
    EditSession().OperatorId = 99;
    TFrm_Clt_MyCfg window(nullptr);
    window.show();
    test::Part<QLineEdit>(window, "Edit1")->setText("30");
    test::MessageBoxAnswerer boxes;
    test::Part<QPushButton>(window, "BitBtn1")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
    EXPECT_EQ(boxes.texts, QStringList{"保存失败！该资料不存在！"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Session().IdleMinutes, 5);

    const QList<QVariantList> before = staffRows();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(staffRows(), before);
}
