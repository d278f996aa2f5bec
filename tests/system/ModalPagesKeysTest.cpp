// Ctrl+Tab in a modal window with pages, over the main window with several tabs: the window's own
// pages turn, the keys go to the page's first control, and the main window's tab stays.
#include "masterdata/AA_StaffEdit1.h"
#include "masterdata/StaffRightsGrid.h"
#include "tests/system/EveryTabWindow.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace arap {
namespace {

using ModalPagesKeysTest = test::EveryTabWindowTest;

TEST_F(ModalPagesKeysTest, CtrlTabTurnsTheStaffRecordsPagesNotTheMainWindowsTabs) {
    main_ = test::StartMainWindow();
    ASSERT_NE(openTab(QStringLiteral("B_Y_YSCX")), nullptr);
    QMdiSubWindow* staff = openTab(QStringLiteral("B_B_StaffList"));
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(main_->ActiveTabCaption(), QStringLiteral("员工目录"));

    struct Seen {
        int page = -1;
        bool keysOnThePage = false;
        bool keysInTheGrid = false;
        QString tab;
    };
    QList<Seen> seen;
    test::UiScript script([&] {
        auto* record = dynamic_cast<TFrm_AA_StaffEdit1*>(QApplication::activeModalWidget());
        if (!record || record->busy())
            return false;
        // The keys reach the record only once it is the active window, which a busy machine
        // makes it some time after it is shown.
        if (QApplication::activeWindow() != record)
            return false;
        auto* pages = test::Part<QTabWidget>(record, "PageControl1");
        QWidget* name = test::Part<QWidget>(record, "Edit1");
        name->setFocus();
        if (QApplication::focusWidget() != name)
            return false;
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QWidget* focus = QApplication::focusWidget();
            const QWidget* grid = record->rightsGrid();
            seen.append(
                {pages->currentIndex(), focus && pages->currentWidget()->isAncestorOf(focus),
                 focus && (focus == grid || grid->isAncestorOf(focus)), main_->ActiveTabCaption()});
        }
        record->reject();
        return true;
    });
    test::Part<QToolButton>(staff->widget(), "SpBtAdd")->click();
    ASSERT_TRUE(script.finished());
    // From a box above the pages to 权限设置 and into its table of rights, from there back to
    // 基本信息, and back to the rights.
    const struct {
        int page;
        bool onThePage;
        bool inTheGrid;
    } expected[] = {{1, true, true}, {0, true, false}, {1, true, true}};
    ASSERT_EQ(seen.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].page, expected[i].page);
        EXPECT_EQ(seen[i].keysOnThePage, expected[i].onThePage);
        EXPECT_EQ(seen[i].keysInTheGrid, expected[i].inTheGrid);
        EXPECT_EQ(seen[i].tab, QStringLiteral("员工目录"));
    }
    EXPECT_EQ(main_->ActiveTabCaption(), QStringLiteral("员工目录"));
}

} // namespace
} // namespace arap
