// The window toolkit: the message seam, work behind the wait box, and the dialog set-up.
#include "app/ui/Application.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/FolderChooser.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WorkArea.h"
#include "app/ui/WorkerDialog.h"
#include "data/Globals.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFont.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace arap;

namespace {

/// A worker dialog that counts how often its hold is taken and lifted.
class HoldingDialog : public WorkerDialog {
public:
    int holds = 0;
    int releases = 0;

protected:
    void holdBehindWaitBox(bool on) override { ++(on ? holds : releases); }
};

/// Work that waits for the test to let it finish, so the test sees the window while it runs.
class Gate {
public:
    std::function<int()> work(int result) {
        return [future = opened_.get_future().share(), result] {
            future.wait();
            return result;
        };
    }
    void open() { opened_.set_value(); }

private:
    std::promise<void> opened_;
};

class WindowToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder = dir_.path();
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)));
    }
    void TearDown() override {
        WaitForWorkers();
        Clock::setFixed({});
    }
    QTemporaryDir dir_;
};

QScreen* screenNamed(const QString& name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

} // namespace

TEST_F(WindowToolkitTest, EveryMessageGoesThroughTheInstalledHandler) {
    QWidget window;
    QList<MessageRequest> seen;
    MessageHandler previous = SetMessageHandler([&](const MessageRequest& r) {
        seen << r;
        return r.text == QLatin1String("yes?") ? MessageAnswer::Yes : MessageAnswer::No;
    });
    ShowMessage(&window, "saved");
    EXPECT_TRUE(AskQuestion(&window, "yes?"));
    EXPECT_FALSE(AskQuestion(nullptr, "no?", DefaultAnswer::No));
    ShowWarning(&window, "注意", "careful");
    ShowError(&window, "程序", "broken");
    SetMessageHandler(std::move(previous));

    struct Expected {
        MessageKind kind;
        const char* caption;
        const char* text;
        bool withParent;
    };
    const Expected expected[] = {{MessageKind::Information, "提示", "saved", true},
                                 {MessageKind::Question, "询问", "yes?", true},
                                 {MessageKind::Question, "询问", "no?", false},
                                 {MessageKind::Warning, "注意", "careful", true},
                                 {MessageKind::Error, "程序", "broken", true}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
        EXPECT_EQ(seen[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(seen[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(seen[i].parent == &window, expected[i].withParent) << i;
    }
    EXPECT_EQ(seen[1].defaultAnswer, DefaultAnswer::Yes);
    EXPECT_EQ(seen[2].defaultAnswer, DefaultAnswer::No);
}

TEST_F(WindowToolkitTest, AnswerersNestAndPutBackTheOneBefore) {
    test::MessageBoxAnswerer outer(test::MessageBoxAnswerer::Yes);
    {
        test::MessageBoxAnswerer inner(test::MessageBoxAnswerer::No);
        EXPECT_FALSE(AskQuestion(nullptr, "inner"));
        EXPECT_EQ(inner.texts, QStringList{"inner"});
    }
    EXPECT_TRUE(AskQuestion(nullptr, "outer"));
    EXPECT_EQ(outer.texts, QStringList{"outer"});
    EXPECT_EQ(outer.captions, QStringList{"询问"});
}

TEST_F(WindowToolkitTest, WorkHoldsTheWindowBehindTheWaitBoxUntilItsResultIsHandedOver) {
    HoldingDialog dialog;
    dialog.show();
    Gate gate;
    int handed = 0;
    RunBehindWaitBox(&dialog, WaitLoadText, "T_10000", gate.work(7),
                     [&](int result) { handed = result; });

    // On hold from the call on: the box is up and the window refuses to close.
    EXPECT_TRUE(dialog.busy());
    ASSERT_NE(WaitOverlayOf(&dialog), nullptr);
    EXPECT_EQ(WaitOverlayOf(&dialog)->text(), WaitLoadText);
    EXPECT_EQ(dialog.holds, 1);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());

    gate.open();
    WaitForWorkers();
    EXPECT_EQ(handed, 7);
    EXPECT_FALSE(dialog.busy());
    EXPECT_EQ(WaitOverlayOf(&dialog), nullptr);
    EXPECT_EQ(dialog.releases, 1);
}

TEST_F(WindowToolkitTest, TheWaitBoxStaysUntilTheLastOfOverlappingWorkEnds) {
    HoldingDialog dialog;
    dialog.show();
    Gate first, second;
    QList<int> handed;
    const auto record = [&](int r) {
        handed << r;
        // Each result arrives with the box as the remaining work needs it.
        EXPECT_EQ(WaitOverlayOf(&dialog) != nullptr, handed.size() == 1);
    };
    RunBehindWaitBox(&dialog, WaitLoadText, "T_10000", first.work(1), record);
    RunBehindWaitBox(&dialog, WaitSaveText, "T_10000", second.work(2), record);
    EXPECT_EQ(WaitOverlayOf(&dialog)->text(), WaitSaveText);

    first.open();
    ASSERT_TRUE(test::ProcessUntil([&] { return handed.size() == 1; }));
    EXPECT_TRUE(dialog.busy());
    second.open();
    WaitForWorkers();
    EXPECT_EQ(handed, (QList<int>{1, 2}));
    EXPECT_FALSE(dialog.busy());
    EXPECT_EQ(dialog.holds, 1);
    EXPECT_EQ(dialog.releases, 1);
}

TEST_F(WindowToolkitTest, AFailureIsLoggedUnderTheCallersCodeAndLiftsTheHold) {
    HoldingDialog dialog;
    dialog.show();
    bool handed = false;
    RunBehindWaitBox(
        &dialog, WaitSaveText, "T_10001", []() -> int { throw std::runtime_error("disk full"); },
        [&](int) { handed = true; });
    WaitForWorkers();
    EXPECT_FALSE(handed);
    EXPECT_FALSE(dialog.busy());
    EXPECT_EQ(WaitOverlayOf(&dialog), nullptr);
    EXPECT_EQ(dialog.releases, 1);
    EXPECT_EQ(test::ErrorLogLines(),
              QStringList{"[2026-12-16 10:00:00] [T_10001] [0_-1_0] disk full"});
}

TEST_F(WindowToolkitTest, AWindowClosedMeanwhileGetsNoResult) {
    auto* window = new QWidget;
    window->show();
    Gate gate;
    bool handed = false;
    std::function<void(bool)> hold = [](bool) {};
    RunOnWorker(window, hold, "T_10000", gate.work(1), [&](int) { handed = true; });
    delete window;
    gate.open();
    WaitForWorkers();
    EXPECT_FALSE(handed);
}

TEST_F(WindowToolkitTest, DialogSizesNeverExceedTheWorkAreaOfTheirScreen) {
    QScreen* small = screenNamed("Small");
    ASSERT_NE(small, nullptr) << "the tests' screens are missing";
    // The room the small screen gives a window's own area: its work area less the frame that
    // the platform draws around a window.
    QWidget framed;
    framed.setGeometry(QRect(small->availableGeometry().topLeft(), QSize(300, 200)));
    framed.show();
    const QSize smallRoom =
        small->availableGeometry().size() - (framed.frameGeometry().size() - framed.size());
    struct Case {
        const char* screen;
        DialogSetup setup;
        QSize fixed;   // invalid: not fixed
        QSize minimum; // expected minimum
    };
    const Case cases[] = {
        {"Desktop",
         {.border = DialogBorder::Fixed, .fixedSize = {680, 518}},
         {680, 518},
         {680, 518}},
        {"Small", {.border = DialogBorder::Fixed, .fixedSize = {680, 518}}, smallRoom, smallRoom},
        {"Small", {.border = DialogBorder::Fixed, .fixedSize = {352, 301}}, {352, 301}, {352, 301}},
        {"Desktop", {.minimumSize = {835, 500}, .size = {1026, 536}}, {}, {835, 500}},
        {"Small", {.minimumSize = {835, 500}, .size = {1026, 536}}, {}, smallRoom},
    };
    for (const Case& c : cases) {
        QWidget owner;
        owner.setGeometry(
            QRect(screenNamed(c.screen)->availableGeometry().topLeft(), QSize(300, 200)));
        owner.show();
        QDialog dialog(&owner);
        SetUpDialog(dialog, c.setup);
        EXPECT_EQ(dialog.minimumSize(), c.minimum) << c.screen;
        if (c.fixed.isValid()) {
            EXPECT_EQ(dialog.maximumSize(), c.fixed) << c.screen;
        }
        EXPECT_LE(dialog.width(), screenNamed(c.screen)->availableGeometry().width()) << c.screen;
        EXPECT_LE(dialog.height(), screenNamed(c.screen)->availableGeometry().height()) << c.screen;
        // Centred over an owner smaller than itself in the screen's corner, it stays on screen.
        FitToWorkArea(dialog);
        const QRect area = screenNamed(c.screen)->availableGeometry();
        EXPECT_GE(dialog.x(), area.left()) << c.screen;
        EXPECT_GE(dialog.y(), area.top()) << c.screen;
        EXPECT_LE(dialog.x() + dialog.width(), area.right() + 1) << c.screen;
    }
}

// On the small screen a dialog whose layout needs more room than the screen gives keeps within
// the screen, frame and all, and scrolls its contents: every button comes into sight and nothing
// is squeezed. A dialog that fits is left as it was built.
// A folder chooser opens at the folder its box holds, at the nearest folder of it that exists
// while it is not made yet, and where a file dialog with nothing to show opens (the documents
// folder) for an empty or relative box: never at the program's working folder.
TEST(FolderToOpenAtTest, TheHeldFolderOrItsNearestExistingParent) {
    const test::DocumentsFolder documents;
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("备份/月"));
    const QString base = root.path();
    const struct {
        QString held, opened;
    } cases[] = {
        {base + "/备份/月", base + "/备份/月"},
        {base + "/备份/月/", base + "/备份/月"},
        {base + "/备份/自动备份数据/", base + "/备份"},
        {base + "/无/此/文件夹", base},
        {QString(), documents.path()},
        {QStringLiteral("备份/"), documents.path()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderToOpenAt(c.held), c.opened) << qPrintable(c.held);
}

// A window whose least outer size is given keeps its frame within it: its own area is that size
// less the title bar and borders, and less again where the work area is smaller (a screen scaled
// to 200 %), so that the whole window, frame included, fits the screen.
TEST(InnerSizeForOuterTest, TheFrameCountsWithinTheOuterSize) {
    const struct {
        QSize frame, workArea, inner;
    } cases[] = {
        {{0, 0}, {1600, 1000}, {835, 500}},  // no desktop frame
        {{8, 31}, {1600, 1000}, {827, 469}}, // a title bar and borders
        {{8, 31}, {835, 500}, {827, 469}},   // a screen of exactly that size
        {{8, 31}, {800, 500}, {792, 469}},   // 1600 x 1000 at 200 %
        {{8, 31}, {835, 460}, {827, 429}},   // a panel takes part of the screen
        {{8, 31}, {}, {827, 469}},           // no screen known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workArea.width()) + "x" +
                     std::to_string(c.workArea.height()));
        EXPECT_EQ(InnerSizeForOuter({835, 500}, c.frame, c.workArea), c.inner);
    }
}

TEST_F(WindowToolkitTest, ADialogLargerThanItsScreenScrollsItsContents) {
    struct Case {
        const char* name;
        DialogSetup setup;
        int rows;
        int columns;
        bool scrolls;
    };
    const Case cases[] = {
        {"fixed and taller", {.border = DialogBorder::Fixed, .fixedSize = {494, 641}}, 24, 1, true},
        {"sizeable, wider and taller",
         {.minimumSize = {835, 500}, .size = {1026, 536}},
         16,
         4,
         true},
        {"fits", {.border = DialogBorder::Fixed, .fixedSize = {352, 301}}, 3, 1, false},
    };
    for (const char* screen : {"Small", "Laptop"}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + screen);
        const QRect area = screenNamed(screen)->availableGeometry();
        QWidget owner;
        owner.setGeometry(QRect(area.topLeft(), QSize(300, 200)));
        owner.show();
        QDialog dialog(&owner);
        SetUpDialog(dialog, c.setup);
        auto* grid = new QGridLayout(&dialog);
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.columns; ++column) {
                grid->addWidget(new QLabel(QStringLiteral("项目%1：").arg(row), &dialog), row,
                                2 * column);
                auto* box = new QLineEdit(&dialog);
                box->setMinimumWidth(120);
                grid->addWidget(box, row, 2 * column + 1);
            }
        }
        auto* save = new QPushButton(QStringLiteral("保存"), &dialog);
        grid->addWidget(save, c.rows, 0, 1, 2 * c.columns);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        auto* scroller = dialog.findChild<QScrollArea*>(QStringLiteral("DialogScroller"));
        // Whether the laptop's room takes a dialog whole depends on the scale.
        if (QByteArray(screen) == "Small") {
            EXPECT_EQ(scroller != nullptr, c.scrolls);
        }
        EXPECT_LE(dialog.frameGeometry().width(), area.width());
        EXPECT_LE(dialog.frameGeometry().height(), area.height());
        // The command stays below what scrolls, in sight before anything is scrolled.
        EXPECT_FALSE(scroller && scroller->isAncestorOf(save));
        EXPECT_TRUE(dialog.rect().contains(QRect(save->mapTo(&dialog, QPoint(0, 0)), save->size())))
            << save->mapTo(&dialog, QPoint(0, 0)).y() << " in " << dialog.height();
        QStringList out;
        EXPECT_TRUE(test::ProcessUntil([&] {
            out = test::ControlsOutOfSight(dialog);
            return out.isEmpty();
        })) << out.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(save->window(), &dialog);
    }
    }
}

// The main window is shown maximised at start-up, and the reminders open over it before the
// desktop has given it its size: they open in the middle of the screen all the same.
TEST_F(WindowToolkitTest, AWindowOverAMaximisedOwnerOpensInTheMiddleOfTheScreen) {
    QWidget owner;
    owner.setGeometry(QRect(screenNamed("Desktop")->availableGeometry().topLeft(), QSize(300, 200)));
    owner.setWindowState(Qt::WindowMaximized);
    QDialog dialog(&owner);
    SetUpDialog(dialog, {.minimumSize = {835, 500}});
    FitToWorkArea(dialog);
    const QRect area = screenNamed("Desktop")->availableGeometry();
    EXPECT_LE((dialog.geometry().center() - area.center()).manhattanLength(), 2);
}

TEST_F(WindowToolkitTest, AResultHandedOverUnderTheHoldArrivesBeforeTheHoldEnds) {
    HoldingDialog dialog;
    dialog.show();
    // Under the hold (a grid takes its rows while on hold) or once the hold has ended (a message).
    for (HandOver handOver : {HandOver::UnderHold, HandOver::AfterHold}) {
        const int releasesBefore = dialog.releases;
        int releasesSeen = -1;
        bool boxUp = false;
        RunBehindWaitBox(
            &dialog, WaitLoadText, "T_10000", [] { return 1; },
            [&](int) {
                releasesSeen = dialog.releases;
                boxUp = WaitOverlayOf(&dialog) != nullptr;
            },
            handOver);
        WaitForWorkers();
        const bool under = handOver == HandOver::UnderHold;
        EXPECT_EQ(releasesSeen, releasesBefore + (under ? 0 : 1));
        EXPECT_EQ(boxUp, under);
    }
}

TEST_F(WindowToolkitTest, AThreeWayQuestionAnswersWithTheButtonChosen) {
    QWidget window;
    const struct {
        test::MessageBoxAnswerer::Answer given;
        MessageAnswer expected;
    } cases[] = {{test::MessageBoxAnswerer::Yes, MessageAnswer::Yes},
                 {test::MessageBoxAnswerer::No, MessageAnswer::No},
                 {test::MessageBoxAnswerer::Cancel, MessageAnswer::Cancel}};
    for (const auto& c : cases) {
        test::MessageBoxAnswerer answer(c.given);
        EXPECT_EQ(AskYesNoCancel(&window, "当前数据已更改，是否保存？"), c.expected);
        EXPECT_EQ(answer.captions, QStringList{"询问"});
        // A plain question never answers Cancel.
        EXPECT_EQ(AskQuestion(&window, "?"), c.given == test::MessageBoxAnswerer::Yes);
    }
}

TEST_F(WindowToolkitTest, StandardBoxesNameTheirButtonsInChinese) {
    // The standard boxes, not the test answerer: buttons are read from the box on screen.
    const MessageHandler before = SetMessageHandler({});
    QWidget window;
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            seen << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(AskYesNoCancel(&window, "当前数据已更改，是否保存？"), MessageAnswer::No);
    seen.sort();
    QStringList expected{"取消", "否(&N)", "是(&Y)"};
    expected.sort();
    EXPECT_EQ(seen, expected);
    SetMessageHandler(before);
}

TEST_F(WindowToolkitTest, AModalRunLeavesItsDialogInactiveForItsDestruction) {
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    // The dialog hosts a widget of its own; a dialog still active when it is destroyed would be
    // deactivated after that widget is freed.
    auto* dialog = new QDialog(&owner);
    auto* hosted = new QWidget(dialog);
    hosted->setFocusPolicy(Qt::StrongFocus);
    // A late activation arrives after the dialog closed.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog] { QApplication::setActiveWindow(dialog); });
    QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
    EXPECT_EQ(RunModal(*dialog), QDialog::Accepted);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    delete dialog;
    EXPECT_EQ(QApplication::activeWindow(), &owner);
}

TEST_F(WindowToolkitTest, DialogsAndTheApplicationDrawInTheProgramsFamilyAtTheirOwnSizes) {
    QDialog dialog;
    SetUpDialog(dialog, {.caption = QStringLiteral("字体")});
    EXPECT_EQ(dialog.font().family(), ProgramFontFamily());
    EXPECT_EQ(dialog.font().pixelSize(), 12);
    EXPECT_EQ(QFontInfo(dialog.font()).family(), ProgramFontFamily()) << "the family is installed";

    const QFont before = QApplication::font();
    const QLocale locale;
    SetUpApplication(*qApp);
    EXPECT_EQ(QApplication::font().family(), ProgramFontFamily());
    EXPECT_EQ(QApplication::font().pointSize(), before.pointSize());
    QApplication::setFont(before);
    QLocale::setDefault(locale);
}
