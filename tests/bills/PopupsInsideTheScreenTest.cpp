// Every kind of pop-up opened from a box in the middle of a small screen, where its list fits
// neither below nor above the box: the pick list of a header box, the product list of a bill
// line, the category tree of a record and a date box's calendar lie inside the screen, their
// buttons in view.
#include "app/SessionState.h"
#include "bills/SS_SaleInfo1.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/RecordOpen.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/popup/PopupPlacement.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace arap {
namespace {

class PopupsInsideTheScreenTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
    }

    /// The small panel (640 x 400), or at scale 2 the desktop (800 x 500).
    static QScreen* smallScreen() { return test::SmallScreen(); }

    /// Moves `window` so that the part of it at `at` (its own coordinates) is in the middle of
    /// the small screen, as a box of a window on that screen may be (give or take the pixels
    /// a layout settling after the move shifts it by).
    static void putInTheMiddle(QWidget& window, QPoint at) {
        const QPoint middle = smallScreen()->availableGeometry().center();
        window.move(window.pos() + middle - window.mapToGlobal(at));
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return (window.mapToGlobal(at) - middle).manhattanLength() <= 8; }));
    }

    /// `popup` opened for `box` (global): inside the screen, clear of the box, each of
    /// `buttons` whole inside it, and, when `cut`, lower than its owner made it.
    static void expectInside(const QWidget& popup, const QRect& box,
                             std::initializer_list<const char*> buttons, int ownersHeight) {
        const QRect area = smallScreen()->availableGeometry();
        const QRect at = popup.geometry();
        EXPECT_TRUE(area.contains(at)) << at.y() << "+" << at.height();
        EXPECT_FALSE(at.intersects(box)) << at.y() << "+" << at.height();
        const int roomier = std::max(area.bottom() - box.bottom(), box.top() - area.top());
        if (ownersHeight > roomier) {
            EXPECT_EQ(at.height(), roomier);
        }
        for (const char* name : buttons) {
            SCOPED_TRACE(name);
            auto* button = popup.findChild<QToolButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            const QRect shown(button->mapTo(&popup, QPoint(0, 0)), button->size());
            EXPECT_TRUE(popup.rect().contains(shown));
        }
    }
};

TEST_F(PopupsInsideTheScreenTest, APickListAndTheProductListOfALineKeepTheirButtonsInView) {
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
    frame->resize(1100, 700);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    test::LoadBillFrame(*frame);
    auto* panel = test::Part<QWidget>(*frame, "PL_TwoQuery");
    const int ownersHeight = panel->height();
    ASSERT_GT(ownersHeight, smallScreen()->availableGeometry().height() / 2);
    const std::initializer_list<const char*> buttons = {"SpBtClear", "SpBtAdd", "SpBtClose"};

    // The partner box of the header.
    auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
    putInTheMiddle(*frame, partner->mapTo(frame.get(), partner->rect().center()));
    partner->showPopup();
    ASSERT_TRUE(partner->isPopupVisible());
    expectInside(*panel, GlobalRect(*partner), buttons, ownersHeight);
    partner->closePopup();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    // The product cell of a line, its list opened by F4.
    frame->SpBtAddClick();
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    QTableView* view = grid->view();
    int codeColumn = -1;
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field.compare(QLatin1String("tablecode"), Qt::CaseInsensitive) == 0)
            codeColumn = c;
    ASSERT_GE(codeColumn, 0);
    const QModelIndex cell = view->currentIndex().siblingAtColumn(codeColumn);
    view->setCurrentIndex(cell);
    view->setFocus();
    view->edit(cell);
    putInTheMiddle(*frame, view->viewport()->mapTo(frame.get(), view->visualRect(cell).center()));
    const QRect cellRect = view->visualRect(cell);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(panel->isVisible());
    expectInside(*panel, cellRect.translated(view->viewport()->mapToGlobal(QPoint(0, 0))), buttons,
                 ownersHeight);
    // Opened again further up, where it fits below, it has its whole height back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    const QRect area = smallScreen()->availableGeometry();
    frame->move(frame->pos() + QPoint(0, area.top() + 10 - partner->mapToGlobal(QPoint()).y()));
    partner->showPopup();
    ASSERT_TRUE(partner->isPopupVisible());
    EXPECT_EQ(panel->height(), ownersHeight);
    EXPECT_EQ(panel->y(), partner->mapToGlobal(QPoint(0, partner->height())).y());
    partner->closePopup();
}

TEST_F(PopupsInsideTheScreenTest, ACategoryTreeAndACalendarLieInsideTheScreen) {
    TFrm_AA_CompanyEdit1 record(RecordOpen{});
    test::ShowLoaded(record);
    QApplication::setActiveWindow(&record);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&record));
    auto* category = test::Part<PopupEdit>(record, "Box_Goodstype");
    const int ownersHeight = category->popupControl()->height();
    putInTheMiddle(record, category->mapTo(&record, category->rect().center()));
    category->showPopup();
    ASSERT_TRUE(category->isPopupVisible());
    expectInside(*category->popupControl(), GlobalRect(*category), {"SpBtClear", "SpBtClose"},
                 ownersHeight);
    category->closePopup();

    // A date box's calendar, opened by F4 near the bottom of the screen and in its middle.
    QWidget host;
    auto* date = new DateEdit(&host);
    host.resize(300, 60);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const QRect area = smallScreen()->availableGeometry();
    for (const int bottomGap : {10, area.height() / 2}) {
        SCOPED_TRACE(bottomGap);
        host.move(area.left() + 20,
                  host.pos().y() + area.bottom() - bottomGap - date->mapToGlobal(QPoint()).y());
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return date->mapToGlobal(QPoint()).y() == area.bottom() - bottomGap; }));
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        ASSERT_TRUE(date->isCalendarShown());
        const QWidget* calendar = date->calendarWidget()->window();
        EXPECT_TRUE(area.contains(calendar->geometry()))
            << calendar->geometry().x() << "," << calendar->geometry().y() << " "
            << calendar->width() << "x" << calendar->height() << " in " << area.x() << ","
            << area.y() << " " << area.width() << "x" << area.height();
        EXPECT_FALSE(calendar->geometry().intersects(GlobalRect(*date)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(test::ProcessUntil([&] { return !date->isCalendarShown(); }));
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
}

// A picture of the whole screen with the product list opened from a bill line in the middle of
// it, into test::ShotFolder("popups"). On a display of 835 x 500 with a window manager:
// xvfb-run -s "-screen 0 835x500x24" tests/support/with-window-manager bills_tests
//   --gtest_also_run_disabled_tests --gtest_filter='PopupsInsideTheScreen*Demo'
TEST_F(PopupsInsideTheScreenTest, DISABLED_Demo) {
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
    frame->resize(smallScreen()->availableGeometry().size() - QSize(40, 60));
    frame->move(smallScreen()->availableGeometry().topLeft());
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    test::LoadBillFrame(*frame);
    for (int line = 0; line < 3; ++line)
        frame->SpBtAddClick();
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    QTableView* view = grid->view();
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field.compare(QLatin1String("tablecode"), Qt::CaseInsensitive) == 0)
            view->setCurrentIndex(view->model()->index(1, c));
    view->setFocus();
    view->edit(view->currentIndex());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    auto* list = test::Part<TFrm_AA_TwoQuery>(*frame, "Frm_AA_TwoQuery1");
    ASSERT_TRUE(test::ProcessUntil([&] { return !list->isLoadPending(); }));
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
    smallScreen()->grabWindow(0).save(test::ShotFolder(QStringLiteral("popups")) +
                                      QStringLiteral("/product-list-from-a-line.png"));
}

} // namespace
} // namespace arap
