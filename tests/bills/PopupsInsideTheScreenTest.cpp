// Every kind of pop-up opened from a box in the middle of a small screen, where its list fits
// neither below nor above the box: the pick list of a header box, the product list of a bill
// line, the category tree of a record and a date box's calendar lie inside the screen, their
// buttons in view.
#include "app/ui/ModalRun.h"
#include "app/ui/WaitBox.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_PatchEdit1.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/popup/PopupPlacement.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/masterdata/RecordWindowDriver.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"
#include "tests/support/WindowSweep.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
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

    /// A new receivable bill at the size the main window gives it, active and loaded.
    static std::unique_ptr<TFrm_SS_SaleInfo1> openReceivableBill() {
        auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
        frame->resize(1100, 700);
        frame->show();
        frame->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(frame.get()));
        test::LoadBillFrame(*frame);
        return frame;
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
    const auto frame = openReceivableBill();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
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

// The pick lists of a bill at a grid font of 16 points: the product list of a line (F4), the
// partner, salesman and department lists of the header. Each gives its names the width they
// need, so that every name shown reads on one line, and shows as many rows as at the default
// font where the screen has the room (the desktop), and three at least where the box has the
// room of the middle of a screen 500 high above it (an 835 x 500 screen, or at scale 2 the
// desktop); its buttons stay in view, there and opened from a box at the screen's foot.
TEST_F(PopupsInsideTheScreenTest, AtALargeGridFontThePickListsShowTheirRowsAndWholeNames) {
    {
        db::Connection c(PoolDataDef);
        for (int i = 1; i <= 40; ++i) {
            c.execute("insert into aa_goods(goodsid,name,tablecode,unit_name,sprice) "
                      "values(?,?,?,'个',?)",
                      {100 + i, QStringLiteral("不锈钢六角头螺栓镀锌%1号").arg(i),
                       QStringLiteral("P%1").arg(1000 + i), 12.5 * i});
            c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
                      "values(?,?,?,1,1)",
                      {100 + i, QStringLiteral("K%1").arg(1000 + i),
                       QStringLiteral("建筑装饰材料与五金紧固件有限公司%1").arg(i)});
            c.execute(
                "insert into aa_staff(staffid,tablecode,name,ywy_flag,useflag) "
                "values(?,?,?,1,0)",
                {100 + i, QStringLiteral("Y%1").arg(1000 + i), QStringLiteral("欧阳%1").arg(i)});
            c.execute("insert into aa_department(departmentid,name) values(?,?)",
                      {100 + i, QStringLiteral("华东区域第%1销售部").arg(i)});
        }
    }
    struct Shown {
        int rows = 0;
        QStringList cut;
    };
    // The rows wholly in the list's view, and the names among them not read on one line.
    const auto shownOf = [](QWidget& panel) {
        Shown shown;
        auto* list = panel.findChild<DataGrid*>(QStringLiteral("cxGrid1"));
        if (!list || !test::ProcessUntil([&] { return list->model()->rowCount() > 0; }))
            return shown;
        QApplication::processEvents();
        QTableView* view = list->view();
        const int name = list->model()->columnOfField(QStringLiteral("name"));
        test::PaintedTexts painted;
        view->viewport()->render(&painted);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect cell = view->visualRect(list->model()->index(row, name));
            if (cell.top() < 0 || cell.bottom() >= view->viewport()->height())
                continue;
            ++shown.rows;
            const QString text = list->model()->data(list->model()->index(row, name)).toString();
            const auto lines = painted.linesIn(QRectF(cell));
            if (lines.size() != 1 || lines.first().text != text ||
                lines.first().box.right() > cell.right() + 1)
                shown.cut << text;
        }
        return shown;
    };
    // Moves `frame` so that the box `at` answers (global) has its top at `y` (give or take the
    // pixels a layout settling after the move shifts it by).
    const auto boxTopAt = [](QWidget& frame, const std::function<QRect()>& at, int y) {
        frame.move(frame.pos() + QPoint(0, y - at().top()));
        EXPECT_TRUE(test::ProcessUntil([&] { return std::abs(at().top() - y) <= 8; }))
            << "the box lies at " << at().top() << " for " << y;
    };
    const QRect small = smallScreen()->availableGeometry();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        const char* box; ///< null: the product cell of a line
        const char* panel;
    } lists[] = {{"the product list of a line", nullptr, "PL_TwoQuery"},
                 {"the partner list", "Box_Company", "PL_TwoQuery"},
                 {"the salesman list", "Box_YWY", "PL_TwoQuery"},
                 {"the department list", "Box_Department", "PL_OneQuery"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        QMap<int, Shown> atDesktop;
        for (const int font : {9, 16}) {
            SCOPED_TRACE(font);
            dm_->GridDataFontSize = font;
            const auto frame = openReceivableBill();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
            auto* panel = test::Part<QWidget>(*frame, l.panel);
            // Opens the list with the box's top at `y` (global), answers its box.
            const auto open = [&](int y) {
                if (l.box) {
                    auto* box = test::Part<PopupEdit>(*frame, l.box);
                    boxTopAt(
                        *frame, [&] { return GlobalRect(*box); }, y);
                    box->showPopup();
                    return GlobalRect(*box);
                }
                auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
                QTableView* view = grid->view();
                if (grid->currentRow() < 0)
                    frame->SpBtAddClick();
                const QModelIndex cell = view->currentIndex().siblingAtColumn(
                    grid->model()->columnOfField(QStringLiteral("tablecode")));
                view->setCurrentIndex(cell);
                const auto at = [&] {
                    return view->visualRect(cell).translated(
                        view->viewport()->mapToGlobal(QPoint(0, 0)));
                };
                boxTopAt(*frame, at, y);
                view->setFocus();
                view->edit(cell);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
                return at();
            };
            const auto close = [&] {
                auto* exit = panel->findChild<QToolButton*>(QStringLiteral("SpBtClose"));
                ASSERT_NE(exit, nullptr);
                QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
                ASSERT_TRUE(test::ProcessUntil([&] { return !panel->isVisible(); }));
                frame->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
            };
            if (desktop != small) {
                open(desktop.top() + 200);
                ASSERT_TRUE(panel->isVisible());
                atDesktop[font] = shownOf(*panel);
                EXPECT_TRUE(atDesktop[font].cut.isEmpty())
                    << "on the desktop " << atDesktop[font].cut.join(", ").toStdString();
                close();
            }
            // As wide as the small screen, so that each box lies on it.
            frame->resize(small.width(), frame->height());
            frame->move(small.topLeft());
            ASSERT_TRUE(test::ProcessUntil([&] { return frame->screen() == smallScreen(); }));
            open(small.top() + 250);
            ASSERT_TRUE(panel->isVisible());
            const Shown shown = shownOf(*panel);
            EXPECT_GE(shown.rows, 3);
            EXPECT_TRUE(shown.cut.isEmpty()) << shown.cut.join(", ").toStdString();
            // Its commands on the screen, inside the list.
            for (const char* name : {"SpBtAdd", "SpBtClose"}) {
                auto* button = panel->findChild<QToolButton*>(QLatin1String(name));
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(panel->rect().contains(
                    QRect(button->mapTo(panel, QPoint(0, 0)), button->size())))
                    << name;
                EXPECT_TRUE(small.contains(GlobalRect(*button))) << name;
            }
            close();
            // Opened from a box at the screen's foot, it lies above the box, inside the screen,
            // with its buttons and search box in sight.
            const QRect box = open(small.bottom() - 40);
            ASSERT_TRUE(panel->isVisible());
            ASSERT_TRUE(test::ProcessUntil([&] { return small.contains(panel->geometry()); }))
                << test::RectText(panel->geometry()).toStdString();
            EXPECT_FALSE(panel->geometry().intersects(box));
            EXPECT_EQ(test::FixedPartsOutOfSight(*panel, small).join(", ").toStdString(), "");
            close();
        }
        if (desktop != small) {
            EXPECT_GE(atDesktop[16].rows, atDesktop[9].rows);
        }
    }
    dm_->GridDataFontSize = 9;
}

// The product list a line's typed text opens, on the small screen with the line in its middle,
// where the list's top row is a code of 300 characters beside a 规格型号 of 100, which grows far
// taller than the list: the list lies inside the screen and clear of the line once its rows have
// come and grown, its paging bar, 新增 and 退出 whole on the screen, its rows scrolling down to
// the last; so again when it is opened a second time. A picture of the screen each time goes
// into test::ShotFolder("popups") (tall-top-row-….png).
TEST_F(PopupsInsideTheScreenTest, AListWhoseTopRowGrowsPastItStaysInsideTheScreen) {
    {
        db::Connection c(PoolDataDef);
        for (int i = 1; i <= 12; ++i)
            c.execute("insert into aa_goods(goodsid,name,tablecode,goodsmodal,unit_name) "
                      "values(?,?,?,?,'个')",
                      {200 + i, QStringLiteral("长江牌电缆%1").arg(i),
                       i == 1 ? QStringLiteral("长江").repeated(5) + QString(290, QLatin1Char('W'))
                              : QStringLiteral("CJ%1").arg(i, 6, 10, QLatin1Char('0')),
                       i == 1 ? QStringLiteral("规格").repeated(50) : QStringLiteral("3x2.5")});
    }
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
    const QRect area = smallScreen()->availableGeometry();
    frame->resize(area.width(), frame->minimumSizeHint().height());
    frame->move(area.topLeft());
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ASSERT_TRUE(test::ProcessUntil([&] { return frame->screen() == smallScreen(); }));
    test::LoadBillFrame(*frame);
    frame->SpBtAddClick();
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    auto* panel = test::Part<QWidget>(*frame, "PL_TwoQuery");
    auto* list = test::Part<TFrm_AA_TwoQuery>(*frame, "Frm_AA_TwoQuery1");
    auto* rows = list->findChild<DataGrid*>(QStringLiteral("cxGrid1"));
    ASSERT_NE(rows, nullptr);
    QTableView* view = grid->view();
    const QModelIndex cell =
        view->currentIndex().siblingAtColumn(grid->model()->columnOfField(QStringLiteral("tablecode")));
    const auto cellRect = [&] {
        return view->visualRect(cell).translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    };
    putInTheMiddle(*frame, view->viewport()->mapTo(frame.get(), view->visualRect(cell).center()));
    const auto expectWholeOnTheScreen = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString picture = test::ShotFolder(QStringLiteral("popups")) +
                                QStringLiteral("/tall-top-row-%1.png").arg(QLatin1String(when));
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(test::ProcessUntil([&] { return !list->isLoadPending(); }));
        ASSERT_EQ(list->FDM_Pop.rowCount(), 12);
        // The rows in view grow to their text, and a pop-up placed again settles.
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
        ASSERT_TRUE(test::ProcessUntil([&] { return area.contains(panel->geometry()); }))
            << panel->y() << "+" << panel->height() << " on a screen to " << area.bottom();
        EXPECT_GT(rows->view()->rowHeight(0), rows->view()->viewport()->height())
            << "the top row is taller than the list can show";
        EXPECT_FALSE(panel->geometry().intersects(cellRect()));
        smallScreen()->grabWindow(0).save(picture);
        for (const char* name :
             {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll", "SpBtAdd", "SpBtClose"}) {
            auto* button = panel->findChild<QToolButton*>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_TRUE(area.contains(GlobalRect(*button))) << name;
            EXPECT_TRUE(panel->geometry().contains(GlobalRect(*button))) << name;
        }
        // The rows scroll: the last comes into the list's view.
        QTableView* listView = rows->view();
        listView->scrollTo(listView->model()->index(11, 0));
        QApplication::processEvents();
        const QRect last = listView->visualRect(listView->model()->index(11, 0));
        EXPECT_TRUE(listView->viewport()->rect().intersects(last));
    };
    // "长江" typed into the product cell and Enter: the list opens narrowed to the products of it.
    view->setCurrentIndex(cell);
    view->setFocus();
    view->edit(cell);
    test::TypeText(QStringLiteral("长江"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return panel->isVisible(); }));
    expectWholeOnTheScreen("typed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::ProcessUntil([&] { return !panel->isVisible(); }));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // Opened again by F4 from the cell, now holding the typed text.
    view->setCurrentIndex(cell);
    view->setFocus();
    view->edit(cell);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(test::ProcessUntil([&] { return panel->isVisible(); }));
    auto* search = list->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("长江"));
    expectWholeOnTheScreen("opened again");
}

// A bill at its smallest beside another screen, as on two monitors side by side: flush with
// the right edge of a screen with another directly to its right (the tests' desktop screen, the
// small one beside it), where the frame keeps to its own screen, and reaching past the right edge
// of the rightmost screen, as a window dragged partly off the desktop does. The partner and
// product lists and a date box's calendar, opened from the boxes nearest its right edge, lie
// wholly on the screen of the box that opened them: the one it is on, else the one it is
// nearest, never another the pop-up showed on before.
TEST_F(PopupsInsideTheScreenTest, ABillBesideAnotherScreenKeepsItsPopupsOnTheScreenOfTheirBox) {
    QScreen* besideAnother = nullptr;
    QScreen* rightmost = nullptr;
    for (QScreen* s : QGuiApplication::screens()) {
        if (!rightmost || s->geometry().right() > rightmost->geometry().right())
            rightmost = s;
        for (QScreen* beside : QGuiApplication::screens())
            if (beside != s && beside->geometry().left() == s->geometry().right() + 1 &&
                beside->geometry().top() <= s->geometry().center().y())
                besideAnother = s;
    }
    if (!besideAnother)
        GTEST_SKIP() << "no screen with another directly to its right";
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
    frame->resize(frame->minimumSizeHint().expandedTo(frame->minimumSize()));
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    test::LoadBillFrame(*frame);
    frame->SpBtAddClick();
    // The screen of the box `box` (global): the one it is on, else the one it is nearest.
    const auto screenOf = [](const QRect& box) {
        QScreen* nearest = nullptr;
        int distance = 0;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            const int d = std::max({g.left() - box.center().x(), box.center().x() - g.right(), 0}) +
                          std::max({g.top() - box.center().y(), box.center().y() - g.bottom(), 0});
            if (!nearest || d < distance) {
                nearest = s;
                distance = d;
            }
        }
        return nearest;
    };
    // The corners of `popup` off the screen of the box `box` (global) that opened it.
    const auto offItsScreen = [&](const QWidget& popup, const QRect& box) {
        const QScreen* screen = screenOf(box);
        const QRect at = popup.geometry();
        QStringList off;
        for (const QPoint corner : {at.topLeft(), at.topRight(), at.bottomLeft(), at.bottomRight()})
            if (QGuiApplication::screenAt(corner) != screen)
                off << QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y());
        return off.join(QLatin1Char(' ')).toStdString();
    };
    // The box of each kind whose right edge lies nearest the frame's.
    const auto nearestTheRight = [&]<typename Box>() {
        Box* chosen = nullptr;
        for (Box* box : frame->findChildren<Box*>())
            if (box->isVisible() && box->isEnabled() &&
                (!chosen || GlobalRect(*box).right() > GlobalRect(*chosen).right()))
                chosen = box;
        return chosen;
    };
    auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
    auto* panel = test::Part<QWidget>(*frame, "PL_TwoQuery");
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    const struct {
        const char* where;
        QScreen* screen;
        int pastTheEdge; ///< how far the frame's right edge lies past the screen's
    } placements[] = {{"beside another screen", besideAnother, 0},
                      {"past the rightmost screen", rightmost, 200}};
    for (const auto& p : placements) {
        SCOPED_TRACE(p.where);
        const QRect area = p.screen->availableGeometry();
        // Its right edge on (or past) the right edge of the screen, its top a fifth down.
        const auto off = [&] {
            return frame->frameGeometry().topRight() -
                   QPoint(area.right() + p.pastTheEdge, area.top() + area.height() / 5);
        };
        frame->move(frame->pos() - off());
        ASSERT_TRUE(test::ProcessUntil([&] { return off().manhattanLength() <= 8; }))
            << off().x() << "," << off().y();
        if (p.pastTheEdge == 0) {
            EXPECT_TRUE(area.contains(frame->frameGeometry()))
                << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
                << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();
        }
        for (PopupEdit* box : {partner, nearestTheRight.operator()<PopupEdit>()}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->showPopup();
            ASSERT_TRUE(box->isPopupVisible());
            EXPECT_EQ(offItsScreen(*box->popupControl(), GlobalRect(*box)), "");
            box->closePopup();
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        }
        // The product list of the line, opened by F4 in its code cell.
        QTableView* view = grid->view();
        const QModelIndex cell = view->currentIndex().siblingAtColumn(
            grid->model()->columnOfField(QStringLiteral("tablecode")));
        view->setCurrentIndex(cell);
        view->setFocus();
        view->edit(cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(offItsScreen(*panel, view->visualRect(cell).translated(
                                           view->viewport()->mapToGlobal(QPoint(0, 0)))),
                  "");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(test::ProcessUntil([&] { return !panel->isVisible(); }));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        // The calendar of the date box nearest the right edge.
        DateEdit* date = nearestTheRight.operator()<DateEdit>();
        ASSERT_NE(date, nullptr);
        date->setFocus();
        QTest::keyClick(date, Qt::Key_F4);
        ASSERT_TRUE(date->isCalendarShown());
        EXPECT_EQ(offItsScreen(*date->calendarWidget()->window(), GlobalRect(*date)), "");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(test::ProcessUntil([&] { return !date->isCalendarShown(); }));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
}

// The choosers a window opens over itself from a box in the corner of the screen's foot and right
// edge: 选择账户 from a receipt's 对方账户 (its partner picked first), 批量更新 choosing a unit over
// a list window standing in that corner. Each lies inside the screen of its owner's window with
// every command in sight, and its drop-down list, opened with its box in that corner too,
// inside the screen; a picture of each goes into test::ShotFolder("popups") (chooser-….png).
TEST_F(PopupsInsideTheScreenTest, AChooserOpenedFromTheScreensFootCornerLiesInsideIt) {
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag,bank_name,bank_no,"
                  "bank_name_d1,bank_no_d1) values(300,'K300',?,1,1,?,?,?,?)",
                  {QStringLiteral("建筑装饰材料与五金紧固件有限公司"),
                   QStringLiteral("中国工商银行股份有限公司上海市分行营业部"),
                   QStringLiteral("62220210010000000000"), QStringLiteral("招商银行"),
                   QStringLiteral("6225880000000000001")});
        for (int i = 1; i <= 30; ++i)
            c.execute("insert into aa_unit(unitid,name,useflag) values(?,?,0)",
                      {i, QStringLiteral("计量单位%1").arg(i)});
    }
    const QRect area = smallScreen()->availableGeometry();
    // Moves `window` so that `box` has its bottom right in the corner of the small screen. A
    // window whose most then lies on a screen below it (at scale 2, the laptop's below the
    // desktop) goes to that screen, and its chooser with it.
    const auto intoTheCorner = [&](QWidget& window, const QWidget& box) {
        const auto off = [&] {
            return area.bottomRight() - QPoint(2, 2) - box.mapToGlobal(box.rect().bottomRight());
        };
        window.move(window.pos() + off());
        test::ProcessUntil([&] { return off().manhattanLength() <= 8; }, 2000);
    };
    const struct {
        const char* what;
        /// Opens the chooser as its opener does, from a window in the screen's corner.
        std::function<void()> open;
    } choosers[] = {
        {"account",
         [&] {
             auto frame = std::make_unique<TFrm_SS_SaleInfo2>(0, 0);
             frame->resize(1100, 700);
             frame->show();
             frame->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
             test::LoadBillFrame(*frame);
             test::PickPartnerRow(*frame, 0);
             auto* bankName = test::Part<QLineEdit>(*frame, "Box_Bankname");
             intoTheCorner(*frame, *bankName);
             QToolButton* button = nullptr;
             for (auto* b : bankName->findChildren<QToolButton*>())
                 if (b->defaultAction() &&
                     b->defaultAction()->objectName() == QLatin1String("Box_BanknameButton"))
                     button = b;
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
         }},
        {"unit",
         [&] {
             QWidget list;
             list.resize(600, 400);
             list.show();
             intoTheCorner(list, list);
             TFrm_AA_PatchEdit1 chooser(&list);
             chooser.ChooserMode = 2;
             RunModal(chooser);
         }},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.what);
        bool looked = false;
        test::UiScript script([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || WaitOverlayOf(modal) || !modal->isVisible())
                return false;
            looked = true;
            // Centred over its owner's window, inside the screen that window is on.
            const QWidget* owner = modal->parentWidget() ? modal->parentWidget()->window() : modal;
            const QRect ownersArea = owner->screen()->availableGeometry();
            EXPECT_TRUE(ownersArea.contains(modal->frameGeometry()))
                << test::RectText(modal->frameGeometry()).toStdString() << " in "
                << test::RectText(ownersArea).toStdString();
            EXPECT_EQ(test::ControlsOutOfSight(*modal).join(", ").toStdString(), "");
            modal->grab().save(test::ShotFolder(QStringLiteral("popups")) +
                               QStringLiteral("/chooser-%1.png").arg(c.what));
            EXPECT_EQ(test::PopupsOutsideTheScreen(*modal, test::BoxPlace::InTheScreensFootCorner)
                          .join(", ")
                          .toStdString(),
                      "");
            test::CloseModal(*modal);
            return true;
        });
        c.open();
        EXPECT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
        EXPECT_TRUE(looked);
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
