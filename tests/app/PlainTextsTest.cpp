// Texts written as markup show as typed in the program's labels, Qt's tooltips and the message
// boxes, and no picture they name is read: the data file behind one keeps the program's locks.
// The program's own markup stays markup, and a title keeps a "[*]" it holds.
#include "app/ui/PlainTexts.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/TextsAsTyped.h"
#include "tests/support/UiDriver.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

namespace arap {
namespace {

class PlainTextsTest : public test::ProgramFolderTest {};

TEST_F(PlainTextsTest, TextsWrittenAsMarkupShowAsTypedAndReadNoFile) {
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(800, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const MessageHandler answerer = SetMessageHandler({});
    for (const QString& typed : test::MarkupTexts(program.filePath())) {
        SCOPED_TRACE(typed.toStdString());
        // A label shown before its text is set, and one given its text before it is shown.
        auto* shown = new QLabel(&window);
        layout->addWidget(shown);
        shown->setText(typed);
        auto* late = new QLabel(typed);
        layout->addWidget(late);
        QApplication::processEvents();
        for (QLabel* label : {shown, late})
            EXPECT_TRUE(test::PaintedAsTyped(test::PaintedText(*label), typed))
                << test::PaintedText(*label).toStdString();

        QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), typed, &window);
        EXPECT_TRUE(test::ProcessUntil([&] { return !test::ToolTipShown().isEmpty(); }));
        EXPECT_TRUE(test::PaintedAsTyped(test::ToolTipShown(), typed))
            << test::ToolTipShown().toStdString();
        QToolTip::hideText();

        QString message;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            message = test::MessageShown(*box);
            box->accept();
        });
        ShowMessage(&window, QStringLiteral("往来单位“%1”已被引用！").arg(typed));
        EXPECT_TRUE(test::PaintedAsTyped(message, typed)) << message.toStdString();
        delete shown;
        delete late;
    }
    SetMessageHandler(answerer);
    EXPECT_EQ(test::LostLocks(program), "");
}

// The one label the program writes markup for says so, and keeps it.
TEST_F(PlainTextsTest, MarkupTheProgramChoseStaysMarkup) {
    QWidget window;
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href='ShowForm_DC'>导出</a>"));
    new QVBoxLayout(&window);
    window.layout()->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(test::PaintedText(*label), QStringLiteral("导出"));
}

TEST_F(PlainTextsTest, ATitleShowsWhatItHolds) {
    for (const QString& title : {QStringLiteral("我的[*]账本"), QStringLiteral("[*][*]"),
                                 QStringLiteral("<b>报表设计</b>")}) {
        SCOPED_TRACE(title.toStdString());
        QWidget window;
        SetLiteralWindowTitle(window, title);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowHandle()->title(), title);

        QDialog dialog;
        SetUpDialog(dialog, {.caption = QStringLiteral("报表设计 - ") + title});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowHandle()->title(), QStringLiteral("报表设计 - ") + title);
    }
}

} // namespace
} // namespace arap
