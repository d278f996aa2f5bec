#include "data/Worker.h"
#include "import/AA_InputData1.h"
#include "WorkbookFixtures.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "data/Globals.h"
#include "import/ImportWindows.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/DocumentsFolder.h"
#include "data/Clt_DM2.h"
#include "platform/ribbon/Ribbon.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace arap {
namespace {

struct WindowKindCase {
    int windowKind;
    const char* caption;
    QStringList kinds;
    int inputFlag;
};

TEST(AA_InputData1ModelTest, WindowKindGivesCaptionAndKinds) {
    const WindowKindCase cases[] = {
        {0, "导入产品资料", {"产品资料"}, 0},
        {1, "导入往来单位资料", {"往来单位资料"}, 1},
        {2, "导入应收单资料", {"有明细应收单1资料", "有明细应收单2资料", "无明细应收单资料"}, 2},
        {3, "导入应付单资料", {"有明细应付单1资料", "有明细应付单2资料", "无明细应付单资料"}, 5},
        {9, "导入数据", {}, 9},
    };
    for (const WindowKindCase& c : cases) {
        AA_InputData1Model model(c.windowKind);
        QStringList texts;
        for (const ImportKindItem& item : model.kinds())
            texts << item.text;
        EXPECT_EQ(model.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(texts, c.kinds);
        EXPECT_EQ(model.InputFlag(), c.inputFlag);
        EXPECT_EQ(model.page(), ImportPage::Choice);
        EXPECT_FALSE(model.backEnabled());
    }
    AA_InputData1Model payables(3);
    payables.Box_InputFlagPropertiesChange(2);
    EXPECT_EQ(payables.InputFlag(), 7);
}

class WizardTest : public ::testing::Test {
protected:
    /// A product sheet whose columns the proposals find by several of their tests.
    QString productWorkbook() {
        const QByteArray data =
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>产品编号</t></is></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>商品（产品名称）</t></is></c>"
            "<c r=\"C1\" t=\"inlineStr\"><is><t>类别</t></is></c>"
            "<c r=\"D1\" t=\"inlineStr\"><is><t>备注 </t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
        const QString path = dir.filePath("products.xlsx");
        test::WriteZip(path, test::XlsxMembers(data));
        return path;
    }
    /// Shows `wizard` and waits (bounded) for it to have the keys.
    static bool showWizard(TFrm_AA_InputData1& wizard) {
        wizard.show();
        return QTest::qWaitForWindowActive(&wizard);
    }
    /// Once the next file dialog's name box has the keys, replaces its text by `typed` and calls
    /// `press` with that box and the dialog outside the step, so that a box the dialog runs meets
    /// the next one; `press` sets `pressed`, which ends the script. `other` sees every other
    /// modal window first and answers whether it took it.
    static std::unique_ptr<test::UiScript>
    typeIntoFileDialog(const QString& typed, bool& pressed,
                       std::function<void(QLineEdit*, QPointer<QFileDialog>)> press,
                       std::function<bool(QWidget*)> other = {}) {
        auto done = std::make_shared<bool>(false);
        return std::make_unique<test::UiScript>([=, &pressed] {
            if (pressed)
                return true;
            QWidget* modal = QApplication::activeModalWidget();
            if (other && other(modal))
                return false;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (*done || !dialog || !dialog->isVisible())
                return false;
            auto* name = test::Part<QLineEdit>(dialog, "fileNameEdit");
            if (!name->hasFocus())
                return false;
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            test::TypeText(typed);
            *done = true;
            QTimer::singleShot(0, name, [press, name, dialog = QPointer<QFileDialog>(dialog)] {
                press(name, dialog);
            });
            return false;
        });
    }
    QTemporaryDir dir;
};

TEST_F(WizardTest, ChoicePageChecksThenMappingProposesAndRequiredRowsGate) {
    AA_InputData1Model model(0);
    EXPECT_EQ(model.BitBtn2Click().message, "请选择您要导入的文件！");
    EXPECT_EQ(model.SpeedButton1Click(dir.filePath("missing.xlsx")).message,
              "您要导入的文件不存在，请重新选择！");
    EXPECT_EQ(model.workbookPath(), "");

    ASSERT_TRUE(model.SpeedButton1Click(productWorkbook()).passed());
    EXPECT_EQ(model.sheetNames(), QStringList{"Sheet1"});
    model.setSheet({});
    EXPECT_EQ(model.BitBtn2Click().message, "请选择您要导入的工作表！");
    model.setSheet("Sheet1");
    ASSERT_TRUE(model.BitBtn2Click().passed());
    EXPECT_EQ(model.page(), ImportPage::Mapping);
    ASSERT_EQ(model.mapping().size(), 15);
    EXPECT_EQ(model.mapping()[0].column, "产品编号");
    EXPECT_EQ(model.mapping()[1].column, "商品（产品名称）");
    EXPECT_EQ(model.mapping()[3].column, "类别");
    EXPECT_EQ(model.mapping()[14].column, ""); // "备注 " keeps its blank
    EXPECT_EQ(model.pickList(), QStringList({"", "产品编号", "商品（产品名称）", "类别", "备注 "}));

    model.setMappingColumn(1, {});
    EXPECT_EQ(model.BitBtn2Click().message, "带*号的为必选字段，请重新选择！");
    EXPECT_EQ(model.page(), ImportPage::Mapping);
    model.setMappingColumn(1, "商品（产品名称）");
    ASSERT_TRUE(model.BitBtn2Click().passed());
    EXPECT_EQ(model.page(), ImportPage::Result);
    EXPECT_FALSE(model.nextEnabled());
    model.BitBtn1Click();
    EXPECT_EQ(model.page(), ImportPage::Mapping);
    EXPECT_EQ(model.mapping()[1].column, "商品（产品名称）");
}

TEST_F(WizardTest, AnUnreadableWorkbookKeepsItsPathAndThePreviousSheets) {
    AA_InputData1Model model(0);
    ASSERT_TRUE(model.SpeedButton1Click(productWorkbook()).passed());
    const QString bad = dir.filePath("bad.xlsx");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    EXPECT_TRUE(model.SpeedButton1Click(bad).message.startsWith(
        "您要导入的文件错误，请重新选择！详细信息："));
    EXPECT_EQ(model.workbookPath(), bad);
    EXPECT_EQ(model.sheetNames(), QStringList{"Sheet1"});

    // In the window the refusal leaves the keys where they were: only a workbook listed sends
    // them on to its sheets.
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    ASSERT_TRUE(showWizard(wizard));
    auto* kinds = test::Part<QComboBox>(wizard, "Box_InputFlag");
    kinds->setFocus();
    ASSERT_TRUE(test::ProcessUntil([&] { return kinds->hasFocus(); }));
    wizard.chooseWorkbook(bad);
    WaitForWorkers(); // the workbook is read behind the wait box
    ASSERT_TRUE(test::ProcessUntil([&] { return !answers.texts.isEmpty(); }));
    EXPECT_TRUE(answers.texts.first().startsWith("您要导入的文件错误，请重新选择！详细信息："));
    EXPECT_EQ(test::Part<QLineEdit>(wizard, "Edit1")->text(), bad);
    EXPECT_EQ(wizard.focusWidget(), kinds);
}

TEST_F(WizardTest, TheFourImportCommandsOpenTheWizard) {
    RegisterImportWindows();
    for (const char* button :
         {"B_B_Input_Goods", "B_B_CustomerInput", "B_Y_Input_YS", "B_Y_Input_YF"})
        EXPECT_TRUE(CommandRunnerFor(QString::fromLatin1(button))) << button;

    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 2);
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), "导入应收单资料");
    auto* kinds = wizard.findChild<QComboBox*>("Box_InputFlag");
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->count(), 3);
    kinds->setCurrentIndex(1);
    EXPECT_EQ(wizard.model().InputFlag(), 3);

    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers(); // the workbook is read behind the wait box
    EXPECT_EQ(wizard.findChild<QComboBox*>("Box_Sheet")->currentText(), "Sheet1");
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    auto* pages = wizard.findChild<QTabWidget*>("PageControl1");
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(pages->isTabVisible(0));
    auto* mapping = wizard.findChild<QTableWidget*>("ValueListEditor1");
    ASSERT_EQ(mapping->rowCount(), 25);
    EXPECT_EQ(mapping->item(16, 0)->text(), "*产品1");

    // Delete empties the current row's column; the required check then stops the import.
    auto* count = qobject_cast<QComboBox*>(mapping->cellWidget(0, 1));
    count->setCurrentText("产品编号");
    mapping->setCurrentCell(0, 0);
    QTest::keyClick(mapping, Qt::Key_Delete);
    EXPECT_EQ(count->currentText(), "");
    wizard.BitBtn2Click();
    EXPECT_EQ(answers.texts.value(0), "带*号的为必选字段，请重新选择！");
    EXPECT_TRUE(wizard.findChild<QPushButton*>("BitBtn1")->isEnabled());
    wizard.BitBtn1Click();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(wizard.findChild<QPushButton*>("BitBtn1")->isEnabled());
}

// While the rows are saved, behind the wait box, every command of the owner's ribbon is off:
// the application menu's items, the buttons and the items of a button's menu; reading the
// workbook and the sheet leaves them on, and the run's end turns them on again.
TEST_F(WizardTest, TheOwnersCommandsAreOffWhileTheRowsAreSaved) {
    test::MakeFactoryFolder(dir.path());
    TClt_DM1 dataModule;
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    test::StoreSessionOperator();
    QWidget owner;
    auto* ribbon = new Ribbon(&owner);
    auto* menuItem = new QAction(QStringLiteral("退出"), &owner);
    ribbon->addApplicationItem(menuItem);
    const int tab = ribbon->addTab(QStringLiteral("基础资料"));
    const int group = ribbon->addGroup(tab);
    auto* command = new QAction(QStringLiteral("产品资料"), &owner);
    ribbon->addButton(tab, group, command);
    auto* listed = new QAction(QStringLiteral("应收开单"), &owner);
    ribbon->addMenuButton(tab, group, QStringLiteral("开单"), QIcon(), {listed});
    owner.show();

    TFrm_AA_InputData1 wizard(&owner, 0);
    const auto states = [&] {
        QString on;
        for (QAction* action : {menuItem, command, listed})
            on += action->isEnabled() ? '1' : '0';
        return on;
    };
    // The commands as each step of the progress found them, and every change of them.
    QStringList atSteps;
    int changes = 0;
    auto* progress = wizard.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    QObject::connect(progress, &QProgressBar::valueChanged, &wizard,
                     [&](int) { atSteps << states(); });
    for (QAction* action : {menuItem, command, listed})
        QObject::connect(action, &QAction::changed, &wizard, [&] { ++changes; });
    test::MessageBoxAnswerer answers;
    ASSERT_TRUE(showWizard(wizard));
    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers();
    wizard.BitBtn2Click();
    WaitForWorkers();
    EXPECT_EQ(changes, 0);
    wizard.BitBtn2Click();
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return !WaitOverlayOf(&wizard); }));
    ASSERT_FALSE(atSteps.isEmpty());
    EXPECT_EQ(atSteps, QStringList(atSteps.size(), QStringLiteral("000")));
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(states(), QStringLiteral("111"));
}

// A name typed into the file dialog that names no file reaches the wizard, which says so in its
// own words and puts the focus on the path, keeping the workbook chosen before; the dialog does
// not refuse the name with a box of its own.
TEST_F(WizardTest, AMissingWorkbookTypedIntoTheDialogIsTheWizardsToRefuse) {
    test::DocumentsFolder documents;
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    ASSERT_TRUE(showWizard(wizard));
    const QString chosen = productWorkbook();
    wizard.chooseWorkbook(chosen);
    WaitForWorkers(); // the workbook is read behind the wait box
    auto* path = test::Part<QLineEdit>(wizard, "Edit1");
    ASSERT_EQ(path->text(), chosen);

    // What the dialog did with the name itself: a box of its own, or it stayed open.
    QStringList refusedByTheDialog;
    bool pressed = false;
    const auto type = typeIntoFileDialog(
        "缺少的账本.xlsx", pressed,
        [&](QLineEdit* name, QPointer<QFileDialog> dialog) {
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog && dialog->isVisible()) {
                refusedByTheDialog << "stayed open";
                dialog->reject();
            }
            pressed = true;
        },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box) {
                refusedByTheDialog << box->text();
                box->done(QMessageBox::Ok);
            }
            return box != nullptr;
        });
    QTest::mouseClick(test::Part<QPushButton>(wizard, "SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return type->finished(); }));
    EXPECT_EQ(refusedByTheDialog, QStringList());
    EXPECT_EQ(answers.texts, QStringList{"您要导入的文件不存在，请重新选择！"});
    EXPECT_EQ(path->text(), chosen);
    EXPECT_EQ(wizard.focusWidget(), path);
    EXPECT_EQ(test::Part<QComboBox>(wizard, "Box_Sheet")->currentText(), "Sheet1");

    // The dialog offers again the name it gave last, refused or not, so that a slip of the
    // keys is mended rather than typed anew.
    QString proposed;
    test::UiScript look([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        proposed = test::Part<QLineEdit>(dialog, "fileNameEdit")->text();
        dialog->reject();
        return true;
    });
    QTest::mouseClick(test::Part<QPushButton>(wizard, "SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return look.finished(); }));
    EXPECT_EQ(proposed, "缺少的账本.xlsx");
    EXPECT_EQ(path->text(), chosen);
}

// Enter twice in quick succession after naming a workbook in the file dialog: the first chooses
// it, the second reaches the wizard while its sheets are still being read. It waits for them
// (or does nothing): the sheets are listed and no "choose a sheet" refusal comes.
TEST_F(WizardTest, ASecondEnterWhileTheSheetsAreReadWaitsForThem) {
    test::DocumentsFolder documents;
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    ASSERT_TRUE(showWizard(wizard));
    const QString chosen = productWorkbook();
    bool pressed = false;
    const auto type = typeIntoFileDialog(chosen, pressed, [&](QLineEdit* name, QPointer<QFileDialog>) {
        QTest::keyClick(name, Qt::Key_Return);
        // The second press comes to whichever widget has the keys once the dialog has gone.
        QTimer::singleShot(0, &wizard, [&] {
            QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : wizard.focusWidget();
            QTest::keyClick(keys ? keys : &wizard, Qt::Key_Return);
            pressed = true;
        });
    });
    QTest::mouseClick(test::Part<QPushButton>(wizard, "SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return type->finished(); }));
    ASSERT_TRUE(test::ProcessUntil([&] { return !wizard.busy(); }));
    EXPECT_EQ(answers.texts, QStringList());
    EXPECT_EQ(test::Part<QComboBox>(wizard, "Box_Sheet")->currentText(), "Sheet1");
    EXPECT_EQ(test::Part<QLineEdit>(wizard, "Edit1")->text(), chosen);

    // So it is with the wait box hidden by its close button: a click on 下一步 and Enter on it,
    // given in a fresh wizard before the read's end can reach it, are held back too.
    TFrm_AA_InputData1 fresh(nullptr, 0);
    ASSERT_TRUE(showWizard(fresh));
    auto* next = test::Part<QPushButton>(fresh, "BitBtn2");
    fresh.chooseWorkbook(chosen);
    ASSERT_NE(WaitOverlayOf(&fresh), nullptr);
    WaitOverlayOf(&fresh)->SpeedButton1Click();
    QTest::mousePress(next, Qt::LeftButton, {}, next->rect().center());
    QTest::mouseRelease(next, Qt::LeftButton, {}, next->rect().center());
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return !fresh.busy(); }));
    EXPECT_EQ(answers.texts, QStringList());
    EXPECT_EQ(test::Part<QComboBox>(fresh, "Box_Sheet")->currentText(), "Sheet1");
    EXPECT_EQ(test::Part<QTabWidget>(fresh, "PageControl1")->currentIndex(), 0);
}

// The wizard opens at three quarters of the work area of the screen it opens on, never below
// its least size nor beyond the screen, and keeps that size when it is shown again.
TEST_F(WizardTest, OpensAtThreeQuartersOfItsScreensWorkArea) {
    for (QScreen* screen : QGuiApplication::screens()) {
        QWidget owner;
        owner.setGeometry(QRect(screen->availableGeometry().topLeft(), QSize(300, 200)));
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        TFrm_AA_InputData1 wizard(&owner, 0);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        const QSize area = screen->availableGeometry().size();
        // The room the screen leaves inside the desktop's frame, which a desktop may tell only
        // after the window is shown.
        const auto expected = [&] {
            const QSize room = area - (owner.frameGeometry().size() - owner.size());
            return QSize(area.width() / 4 * 3, area.height() / 4 * 3)
                .expandedTo({835, 500})
                .boundedTo(room);
        };
        test::ProcessUntil([&] { return wizard.size() == expected(); });
        EXPECT_EQ(wizard.size(), expected()) << screen->name().toStdString();
        const QSize dragged = (expected() - QSize(20, 10)).expandedTo(wizard.minimumSize());
        wizard.resize(dragged);
        ASSERT_TRUE(test::ProcessUntil([&] { return wizard.size() == dragged; }));
        wizard.setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(test::ProcessUntil([&] { return wizard.isMinimized(); }));
        wizard.setWindowState(Qt::WindowNoState);
        // Shown again before it is measured, so that a fit on that show would be seen.
        ASSERT_TRUE(
            test::ProcessUntil([&] { return !wizard.isMinimized() && wizard.isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        EXPECT_EQ(wizard.size(), dragged) << screen->name().toStdString();
    }
}

// The workbook dialog offers one type, shown by its name as the wizard words it; cancelled, it
// changes nothing.
TEST_F(WizardTest, TheWorkbookDialogShowsItsTypeByItsName) {
    TFrm_AA_InputData1 wizard(nullptr, 0);
    ASSERT_TRUE(showWizard(wizard));
    test::FileDialogCancel cancel;
    test::Part<QPushButton>(wizard, "SpeedButton1")->click();
    ASSERT_TRUE(cancel.cancelled());
    EXPECT_EQ(cancel.types, QStringList{"Excel文件(*.xls,*.xlsx)"});
    EXPECT_EQ(test::Part<QLineEdit>(wizard, "Edit1")->text(), "");
}

// The choice page's refusals put the keys in the box they name; a workbook read puts them in
// the sheet list; Esc closes the wizard from the mapping page, where a column box has the keys.
TEST_F(WizardTest, RefusalsFocusTheirBoxAndEscClosesFromTheMappingPage) {
    TFrm_AA_InputData1 wizard(nullptr, 0);
    ASSERT_TRUE(showWizard(wizard));
    test::MessageBoxAnswerer boxes;
    test::Part<QPushButton>(wizard, "BitBtn2")->click();
    EXPECT_EQ(boxes.texts, QStringList{"请选择您要导入的文件！"});
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QLineEdit>(wizard, "Edit1"));
    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return !wizard.busy(); }));
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QComboBox>(wizard, "Box_Sheet"));
    test::Part<QPushButton>(wizard, "BitBtn2")->click();
    WaitForWorkers();
    ASSERT_TRUE(test::ProcessUntil([&] { return wizard.model().page() == ImportPage::Mapping; }));
    auto* mapping = test::Part<QTableWidget>(wizard, "ValueListEditor1");
    auto* box = qobject_cast<QComboBox*>(mapping->cellWidget(2, 1));
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::ProcessUntil([&] { return box->hasFocus(); }));
    QTest::keyPress(box, Qt::Key_Escape);
    QTest::keyRelease(box, Qt::Key_Escape);
    EXPECT_TRUE(test::ProcessUntil([&] { return !wizard.isVisible(); }));
    EXPECT_EQ(boxes.texts.size(), 1);
}

// Delete or Backspace typed into a mapping row's column box, once a column is picked there,
// empties that row's sheet column; a letter is the box's own search and empties nothing.
TEST_F(WizardTest, DeleteOrBackspaceInAPickedColumnBoxEmptiesItsRow) {
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers(); // the workbook is read behind the wait box
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    auto* mapping = test::Part<QTableWidget>(wizard, "ValueListEditor1");
    const struct {
        int row;
        Qt::Key key;
        const char* left;
    } cases[] = {
        {3, Qt::Key_Delete, ""},
        {1, Qt::Key_Backspace, ""},
        {3, Qt::Key_X, "类别"},
    };
    for (const auto& c : cases) {
        auto* box = qobject_cast<QComboBox*>(mapping->cellWidget(c.row, 1));
        ASSERT_NE(box, nullptr);
        box->setCurrentText(c.row == 3 ? "类别" : "商品（产品名称）");
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.left)) << c.row;
        EXPECT_EQ(wizard.model().mapping()[c.row].column, QString::fromUtf8(c.left)) << c.row;
        EXPECT_EQ(mapping->item(c.row, 0)->text(), wizard.model().mapping()[c.row].caption);
    }
}

// The mapping grid writes its system fields and its column boxes in Tahoma, the pages around it
// in the window's face.
TEST_F(WizardTest, TheMappingWritesInTahoma) {
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers();
    wizard.BitBtn2Click();
    WaitForWorkers();
    auto* mapping = test::Part<QTableWidget>(wizard, "ValueListEditor1");
    ASSERT_EQ(mapping->rowCount(), 15);
    EXPECT_EQ(mapping->font().family(), QStringLiteral("Tahoma"));
    auto* box = qobject_cast<QComboBox*>(mapping->cellWidget(7, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->font().family(), QStringLiteral("Tahoma"));
    EXPECT_NE(test::Part<QComboBox>(wizard, "Box_InputFlag")->font().family(),
              QStringLiteral("Tahoma"));
}

// The wizard's texts keep the weights and colours of its layout: the heading and the template
// link bold, the required-fields note red in the page's own weight.
TEST(WizardLookTest, LabelsKeepTheirWeightAndColour) {
    struct Case {
        const char* text;
        bool bold;
        const char* colour; // empty: the window's text colour
    };
    const Case cases[] = {
        {"    说明：通过Excel文件数据快速导入到系统中！", true, ""},
        {"(带*号的为必选字段)", false, "red"},
        {"请选择系统和文件字段进行匹配：", false, ""},
    };
    TFrm_AA_InputData1 wizard(nullptr, 0);
    for (const Case& c : cases) {
        QLabel* found = nullptr;
        for (QLabel* label : wizard.findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(c.text))
                found = label;
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found->font().bold(), c.bold) << c.text;
        EXPECT_EQ(found->styleSheet().contains(QStringLiteral("color: red")),
                  QByteArray(c.colour) == "red")
            << c.text;
    }
    auto* link = test::Part<QToolButton>(wizard, "Label5");
    EXPECT_TRUE(link->styleSheet().contains(QStringLiteral("font-weight: bold")));
    EXPECT_TRUE(link->styleSheet().contains(QStringLiteral("color: blue")));
}

// The maker's address at the foot of the wizard opens in the browser.
TEST(WizardLinkTest, TheOfficialSiteLinkHandsTheAddressToTheDesktop) {
    const QString before = OfficialSiteAddress;
    OfficialSiteAddress = QStringLiteral("https://www.example.com/site");
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    auto* link = test::Part<QLabel>(wizard, "LB_OfficialURL");
    EXPECT_EQ(link->text(), OfficialSiteAddress);
    test::DesktopOpenerRecorder opener;
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opener.targets(1), QStringList{OfficialSiteAddress});
    OfficialSiteAddress = before;
}

// At the smallest size the foot keeps its 60 pixels, its buttons 90 by 36 in the order of the
// road, and the pages take what the top and the foot leave.
TEST(WizardLookTest, TheFootIsSixtyPixelsHighAtTheSmallestSize) {
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.resize(835, 500);
    ASSERT_TRUE(test::ProcessUntil([&] { return wizard.size() == QSize(835, 500); }));
    wizard.layout()->activate();
    auto* foot = test::Part<QWidget>(wizard, "Panel2");
    EXPECT_EQ(foot->height(), 60);
    EXPECT_EQ(foot->geometry().bottom(), wizard.rect().bottom());
    int left = -1;
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn4"}) {
        auto* button = test::Part<QPushButton>(wizard, name);
        EXPECT_EQ(button->size(), QSize(90, 36)) << name;
        EXPECT_TRUE(foot->isAncestorOf(button)) << name;
        EXPECT_GT(button->x(), left) << name;
        left = button->x();
    }
    EXPECT_EQ(test::Part<QWidget>(wizard, "PageControl1")->geometry().bottom() + 1, foot->y());
}

// At the wizard's smallest size, with the progress bar shown beside it too, the address at its
// foot reads on one line: broken after "https://" it reads as two addresses.
TEST(WizardLinkTest, TheOfficialSiteAddressStandsOnOneLineAtTheSmallestSize) {
    const QString before = OfficialSiteAddress;
    OfficialSiteAddress = QStringLiteral("https://www.example.com");
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.resize(835, 500);
    ASSERT_TRUE(test::ProcessUntil([&] { return wizard.size() == QSize(835, 500); }));
    auto* link = test::Part<QLabel>(wizard, "LB_OfficialURL");
    auto* progress = test::Part<QWidget>(wizard, "ProgressBar1");
    for (const bool importing : {false, true}) {
        progress->setVisible(importing);
        ASSERT_TRUE(test::ProcessUntil([&] { return progress->isVisible() == importing; }));
        wizard.layout()->activate();
        EXPECT_GE(link->contentsRect().width(),
                  link->fontMetrics().horizontalAdvance(OfficialSiteAddress))
            << "progress bar shown: " << importing;
        EXPECT_LT(link->heightForWidth(link->width()), 2 * link->fontMetrics().lineSpacing())
            << "progress bar shown: " << importing;
    }
    OfficialSiteAddress = before;
}

// 查看导入模板 on a computer without a program to open the template: the message names the
// template's full path, which the box lets the operator select and copy, and Qt says nothing about
// a launcher on the terminal.
TEST(WizardTemplateTest, WithoutAProgramToOpenItTheTemplateIsNamedByItsFullPath) {
    QTemporaryDir folder;
    const QString programFolderBefore = ProgramFolder;
    ProgramFolder = folder.path();
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Template")));
    const QString path = folder.filePath(QStringLiteral("Template/产品资料导入模板.xls"));
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(path));
    QTemporaryDir emptyBin;
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));

    // The standard box, as the operator sees it.
    const MessageHandler answerer = SetMessageHandler({});
    QString shown;
    bool selectable = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
        box->button(QMessageBox::Ok)->click();
    });
    static QStringList said;
    said.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    QTest::mouseClick(test::Part<QToolButton>(wizard, "Label5"), Qt::LeftButton);
    qInstallMessageHandler(before);
    SetMessageHandler(answerer);
    qputenv("PATH", searchPath);
    ProgramFolder = programFolderBefore;

    EXPECT_EQ(shown, QStringLiteral("无法打开导入模板：系统中没有可以打开它的程序！\n位置：") +
                         QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    EXPECT_TRUE(selectable);
    for (const QString& text : said)
        EXPECT_FALSE(text.contains(QStringLiteral("launcher")) ||
                     text.contains(QStringLiteral("openUrl")) ||
                     text.contains(QStringLiteral("导入模板")))
            << text.toStdString();
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST(SaveResultLinesTest, SavesLinesReplacesAndRefusesAnUnwritableFolder) {
    QTemporaryDir dir;
    EXPECT_EQ(SaveResultLines({}, dir.path(), "InErrorInfo.txt").path, "");
    EXPECT_FALSE(QFile::exists(dir.filePath("InErrorInfo.txt")));

    SaveResultLines({"旧行"}, dir.path(), "InErrorInfo.txt");
    const ResultFile saved =
        SaveResultLines({"第1行：产品编号为空", "第2行"}, dir.path(), "InErrorInfo.txt");
    EXPECT_EQ(saved.failure, "");
    QFile file(saved.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") +
                                  QString("第1行：产品编号为空\r\r\n第2行\r\r\n").toUtf8());

    const ResultFile refused =
        SaveResultLines({"行"}, dir.filePath("no/such/folder"), "InSuccessInfo.txt");
    EXPECT_EQ(refused.path, "");
    EXPECT_TRUE(refused.failure.startsWith("无法保存文件")) << refused.failure.toStdString();
}

} // namespace
} // namespace arap
