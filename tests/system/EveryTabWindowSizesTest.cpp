// Every window the ribbon opens as a tab, in the smallest main window and at 1024x600: it takes
// the window area's width and more height only where its layout needs more, so the area scrolls
// only then, and only down; each
// of its buttons comes into sight, by the keyboard where it takes the focus, and so do its totals
// rows and a line of each grid.
#include "app/ui/WaitBox.h"
#include "app/ui/WorkArea.h"
#include "bills/BillFrame.h"
#include "bills/SS_SaleInfo1.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "platform/grid/CellText.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "reports/ReportFrame.h"
#include "shell/MainCommands.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/support/CodeCells.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/WindowSweep.h"
#include "tests/system/EveryTabWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace arap {
namespace {

/// Expects `window`, named `name` in a failure, whole on its screen: every pop-up of it inside
/// the screen, clear of its box with its fixed parts in sight, both where the window lies and
/// with the box in the corner of the screen's foot and right edge; no caption cut (of a label, a
/// button or a grid's column), no box's fixed hint and no code of a grid's code column cut, Tab
/// round inside it.
void ExpectWholeOnTheScreen(QWidget& window, const QString& name) {
    const std::string where = name.toStdString();
    for (const test::BoxPlace place :
         {test::BoxPlace::AsItLies, test::BoxPlace::InTheScreensFootCorner}) {
        const QStringList popups = test::PopupsOutsideTheScreen(window, place);
        EXPECT_TRUE(popups.isEmpty())
            << where << ": pop-ups " << (place == test::BoxPlace::AsItLies ? "" : "at the foot ")
            << popups.join(", ").toStdString();
    }
    const QStringList cut = test::CaptionsCut(window);
    EXPECT_TRUE(cut.isEmpty()) << where << ": captions cut " << cut.join(", ").toStdString();
    const QStringList columns = test::GridTextsCut(window);
    EXPECT_TRUE(columns.isEmpty())
        << where << ": column captions or codes cut " << columns.join(", ").toStdString();
    const QString tab = test::TabChainBroken(window);
    EXPECT_TRUE(tab.isEmpty()) << where << ": " << tab.toStdString();
}

/// Expects the modal window `modal`, named `name` in a failure, to keep to the screen: its frame
/// inside the screen, whole on it, and what was typed kept over a minimise and restore.
/// Waits until the modal window `modal` has loaded, its wait box gone (whose own button is no
/// command of the window), and the desktop has framed and placed it, which it does a while after
/// the window shows, giving it the keys then.
void WaitUntilItHasOpened(QWidget& modal) {
    test::ProcessUntil([&] { return !WaitOverlayOf(&modal); }, 5000);
    test::ActivateAgain(modal);
    test::ProcessUntil([&] { return test::ScreenAreaOf(modal).contains(modal.frameGeometry()); },
                       5000);
}

void ExpectModalKeepsToTheScreen(QWidget& modal, const QString& name) {
    WaitUntilItHasOpened(modal);
    EXPECT_TRUE(test::ScreenAreaOf(modal).contains(modal.frameGeometry()))
        << name.toStdString() << " lies at " << modal.frameGeometry().x() << ","
        << modal.frameGeometry().y() << " " << modal.frameGeometry().width() << "x"
        << modal.frameGeometry().height() << " on a screen of "
        << test::ScreenAreaOf(modal).width() << "x" << test::ScreenAreaOf(modal).height();
    // Its commands in sight as it opens: what does not fit is the part above them, which scrolls.
    const QStringList commands = test::CommandsOutOfSightAsItOpens(modal);
    EXPECT_TRUE(commands.isEmpty())
        << name.toStdString() << ": commands out of sight " << commands.join(", ").toStdString();
    const QStringList out = test::ControlsOutOfSight(modal);
    EXPECT_TRUE(out.isEmpty()) << name.toStdString() << ": " << out.join(", ").toStdString();
    ExpectWholeOnTheScreen(modal, name);
    const QString lost = test::TypedValueLost(
        modal, [&] { modal.showMinimized(); }, [&] { modal.showNormal(); });
    EXPECT_TRUE(lost.isEmpty()) << name.toStdString() << ": " << lost.toStdString();
}

/// The name of a window in a failure: what opened it and its own caption.
QString WindowName(const QString& openedBy, const QWidget& window) {
    return openedBy + QStringLiteral(" (") + window.windowTitle() + QStringLiteral(")");
}

/// Stores a code of 300 characters as the product's 产品编号 and, ending in the bill's key, as the
/// number of each stored bill, taxed, over StoreABillOfEachSide; answers the code.
QString StoreALongCode() {
    test::StoreABillOfEachSide();
    QString code;
    while (code.size() < 300)
        code += QStringLiteral("LONG-CODE-%1/").arg(code.size(), 3, 10, QChar('0'));
    code.truncate(300);
    db::Connection c(PoolDataDef);
    c.execute("update aa_goods set tablecode=? where goodsid=100", {code});
    c.execute("update ss_sale set btax=1, billcode=? || saleid", {code.left(297)});
    return code;
}

/// Bill numbers an operator typed by hand in place of the numbering's, a receivable's and a
/// payable's.
const QStringList kNumbersTypedByHand{
    QStringLiteral("YS-LONG-NUMBER-TYPED-BY-HAND-2026-000000000001"),
    QStringLiteral("YF-LONG-NUMBER-TYPED-BY-HAND-2026-000000000001")};

/// The entry windows' commands, the line fields each types figures into and the code fields
/// it keeps whole on one line (the bill numbers the offset lines cite).
struct EntryWindow {
    const char* command;
    QStringList typed;
    QStringList whole{};
};
const QStringList kProductFigures{"qty", "price", "amt"};
const QStringList kCitedNumbers{"by_billcode"};
const EntryWindow kEntryWindows[] = {
    {"B_Y_YSKD", kProductFigures},          {"B_Y_YFKD", kProductFigures},
    {"B_Y_SKKD", {"d_amt"}, kCitedNumbers}, {"B_Y_FKKD", {"d_amt"}, kCitedNumbers},
    {"B_Y_KPDJ", {"d_amt"}, kCitedNumbers}, {"B_Y_SPDJ", {"d_amt"}, kCitedNumbers},
};
/// The main window's sizes and grid fonts the entry windows are looked at in.
const std::pair<QSize, int> kEntryLooks[] = {
    {QSize(835, 500), 9}, {QSize(835, 500), 16}, {QSize(1366, 768), 16}};

class EveryTabWindowSizesTest : public test::EveryTabWindowTest {
protected:
    /// Makes the main window the active one again, as it is when a window over it closes.
    bool activateMain() {
        main_->activateWindow();
        return QTest::qWaitForWindowActive(main_.get());
    }

    /// Closes every tab that is not in `before` once it is checked as a window the operator
    /// works in the main window, named after `openedBy`.
    void checkNewTabs(const QList<QMdiSubWindow*>& before, const QString& openedBy) {
        for (QMdiSubWindow* tab : main_->mdiArea->subWindowList()) {
            if (before.contains(tab))
                continue;
            WaitForWorkers();
            const QString name = WindowName(openedBy, *tab);
            EXPECT_LE(tab->width(), main_->mdiArea->viewport()->width()) << name.toStdString();
            EXPECT_GE(tab->y(), 0) << name.toStdString();
            ExpectWholeOnTheScreen(*tab->widget(), name);
            closeTab(tab);
        }
    }

    /// Gives the commands of `window`, named `name`, from the one at `next` on, and checks each
    /// window one opens, modal or as a tab; stops where a command closed `window` and answers
    /// the place of the command after it.
    qsizetype checkWhatTheCommandsOpen(QWidget& window, const QString& name, qsizetype next) {
        // A dialog of Qt's own (a file dialog that a command opens straight away) is no window of
        // the program's: what its buttons open is Qt's.
        if (QString::fromLatin1(window.metaObject()->className()).startsWith(QLatin1Char('Q')))
            return -1;
        const QPointer<QWidget> alive = &window;
        const QList<test::WindowCommand> commands = test::CommandsOf(window);
        for (; next < commands.size() && alive && alive->isVisible(); ++next) {
            const test::WindowCommand& command = commands.at(next);
            if (!command.control)
                continue;
            const QList<QMdiSubWindow*> tabs = main_->mdiArea->subWindowList();
            opened_ += test::CheckWhatOpens(
                command,
                [&](QWidget& modal, const QString& by) {
                    checkOpened(modal, WindowName(name + QStringLiteral(" › ") + by, modal));
                },
                commands);
            const QString openedBy = name + QStringLiteral(" › ") + command.name;
            checkNewTabs(tabs, openedBy);
        }
        return next < commands.size() ? next : -1;
    }

    /// Opens the modal window of `open`, named `name`, checks it while it is the modal one
    /// (what it opens too, when `commands`) and closes it; answers whether one opened.
    bool checkModal(const QString& name, const std::function<void()>& open, bool commands) {
        bool opened = false;
        qsizetype next = 0;
        // A command that closes the window has it opened again for the commands after it.
        while (next >= 0) {
            bool busy = false;
            test::UiScript script([&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (busy || !modal || modal == main_.get() || !modal->isVisible())
                    return false;
                busy = true;
                if (!opened)
                    checkOpened(*modal, WindowName(name, *modal));
                opened = true;
                next = commands ? checkWhatTheCommandsOpen(*modal, WindowName(name, *modal), next)
                                : -1;
                if (modal->isVisible())
                    test::CloseModal(*modal);
                busy = false;
                return true;
            });
            const QList<QMdiSubWindow*> tabs = main_->mdiArea->subWindowList();
            open();
            WaitForWorkers();
            if (!script.finished())
                next = -1;
            // A window that opens as a tab after all is closed with its tab.
            checkNewTabs(tabs, name);
            EXPECT_TRUE(activateMain()) << name.toStdString();
        }
        return opened;
    }

    /// Opens the entry window of `command` as a tab and picks its partner, and into a product
    /// line the first product: its lines bear the codes stored (the long one of StoreALongCode).
    QMdiSubWindow* openWithALine(const char* command) {
        QMdiSubWindow* tab = openTab(QString::fromLatin1(command));
        auto* frame = tab ? tab->findChild<BillFrame*>() : nullptr;
        if (!frame) {
            ADD_FAILURE() << command << " opened no bill";
            return tab;
        }
        test::PickPartnerRow(*frame, 0);
        if (auto* sale = dynamic_cast<TFrm_SS_SaleInfo1*>(frame)) {
            sale->GoodsCodePopupInit();
            test::PickListRow(*frame, 0);
        }
        WaitForWorkers();
        EXPECT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); })) << command;
        return tab;
    }

    /// With the long code stored (StoreALongCode), opens each entry window with a line bearing
    /// it (openWithALine) in the main window at each size and grid font of kEntryLooks,
    /// hands it to `look` with the size asked for and the font, and closes it.
    void lookAtEachEntryWindowWithALongCode(
        const std::function<void(const EntryWindow&, QSize asked, int font, QMdiSubWindow&)>&
            look) {
        StoreALongCode();
        test::MessageBoxAnswerer boxes;
        main_ = test::StartMainWindow();
        ASSERT_NE(main_, nullptr);
        main_->move(0, 0);
        for (const auto& [asked, font] : kEntryLooks) {
            const QSize size = CappedToWorkArea(asked, *main_);
            main_->resize(size);
            ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
            Clt_DM1->GridDataFontSize = font;
            for (const EntryWindow& window : kEntryWindows) {
                QMdiSubWindow* tab = openWithALine(window.command);
                ASSERT_NE(tab, nullptr) << window.command;
                look(window, asked, font, *tab);
                closeTab(tab);
            }
        }
        Clt_DM1->GridDataFontSize = 9;
    }

    /// With thirty partners, each with a receivable and a payable bill of 99,999,999.99 (one line
    /// of a product, due ten days ago, under a business item, a salesman and a department, written
    /// off as much) and a receipt, a payment and an invoice of each side of as much (a 合计 of about 3 x 10^9), opens
    /// each report window of the ribbon that totals its figures as a tab (grouped with its
    /// subtotals too, where it groups on demand, and the 明细 of its first row, where its rows
    /// drill down to their bills) and 到期提醒 (both sides, grouped by partner) over
    /// the smallest main window at grid fonts 9 and 16, hands each to `look` with a name for a
    /// failure, its grid once its rows are in, and closes it.
    void lookAtEachWindowWithATotalsRow(
        const std::function<void(const std::string& where, DataGrid&, QWidget&)>& look) {
        const QDate today = test::DefaultTestMoment().date();
        const QString day = today.toString("yyyy-MM-dd");
        {
            db::Connection c(PoolDataDef);
            c.execute("insert into aa_goods(goodsid,tablecode,name) values(100,'P100','螺丝')");
            c.execute("insert into aa_chargeitem(chargeitemid,name) values(1,'工程款')");
            c.execute("insert into aa_chargeaccount(chargeaccountid,name,qc_amt) "
                      "values(1,'基本户',99999999.99)");
            c.execute("insert into aa_staff(staffid,tablecode,name,ywy_flag,jbr_flag,useflag) "
                      "values(900,'Y900','欧阳',1,1,0)");
            for (int p = 0; p < 30; ++p) {
                const int id = 910 + p;
                const QString name = QStringLiteral("往来单位%1").arg(p);
                c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag,"
                          "t_s_amt,t_f_amt) values(?,?,?,1,1,99999999.99,99999999.99)",
                          {id, QStringLiteral("K%1").arg(id), name});
                for (int side = 0; side < 2; ++side) {
                    const int bill = id + 100 * side;
                    c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,"
                              "company_name,billdate,actdate,limitdate,ywxm_name,ywy_name,"
                              "department_name,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,"
                              "p_w_amt,x_y_amt,t_qty) values(?,?,?,0,?,?,?,?,?,'工程款','欧阳',"
                              "'销售部',99999999.99,99999999.99,49999999.99,50000000,"
                              "99999999.99,0,99999999.99,0,1)",
                              {bill, QStringLiteral("YS-%1").arg(bill), side, id, name, day, day,
                               today.addDays(-10).toString("yyyy-MM-dd")});
                    c.execute("insert into ss_badact(badactid,billcode,billtype,billdate,actdate,"
                              "saleid,t_amt) values(?,?,?,?,?,?,99999999.99)",
                              {bill, QStringLiteral("XZ-%1").arg(bill), side, day, day, bill});
                    c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,"
                              "name,qty,price,amt) values(?,?,100,'P100','螺丝',1,99999999.99,"
                              "99999999.99)",
                              {bill, bill});
                    for (const char* table : {"charge", "invoice"}) {
                        const QString t = QString::fromLatin1(table);
                        c.execute(QStringLiteral("insert into ss_%1(%1id,billcode,billtype,"
                                                 "billstate,companyid,company_name,billdate,"
                                                 "actdate,ywxm_name,ywy_name,t_amt) "
                                                 "values(?,?,?,0,?,?,?,?,'工程款','欧阳',"
                                                 "99999999.99)")
                                      .arg(t),
                                  {bill, QStringLiteral("%1-%2").arg(t.left(2).toUpper()).arg(bill),
                                   side, id, name, day, day});
                        c.execute(QStringLiteral("insert into ss_%1detail(%1detailid,%1id,saleid,"
                                                 "d_amt) values(?,?,?,99999999.99)")
                                      .arg(t),
                                  {bill, bill, bill});
                    }
                }
                c.execute("update ss_charge set jszh_name='基本户' where chargeid=?", {id});
            }
            for (const char* table : {"ss_sale", "ss_charge", "ss_invoice"})
                c.execute(QStringLiteral("update %1 set jbr_name=ywy_name").arg(QLatin1String(table)));
        }
        test::MessageBoxAnswerer boxes;
        main_ = test::StartSmallestMainWindow();
        ASSERT_NE(main_, nullptr);
        // Looks at the list of the modal window `open` opens once its rows are in, and closes
        // it; answers whether one showed them.
        const auto lookAtTheModalList = [&](const QString& name, const std::function<void()>& open) {
            bool looked = false;
            test::UiScript script([&] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* grid =
                    modal ? modal->findChild<DataGrid*>(QStringLiteral("cxGrid1")) : nullptr;
                if (!grid || WaitOverlayOf(modal) || grid->isHeld() ||
                    grid->model()->dataRowCount() == 0)
                    return false;
                look(name.toStdString(), *grid, *modal);
                looked = true;
                modal->close();
                return true;
            });
            open();
            return looked;
        };
        // The windows whose rows drill down to the bills behind them (明细), by a double click.
        const QStringList drilled{"B_T_YSYFHZZ", "B_T_YSZZ", "B_T_YFZZ",
                                  "B_T_YWXMTJ",  "B_T_JSZHTJ", "B_T_YGTJ"};
        for (const int font : {9, 16}) {
            Clt_DM1->GridDataFontSize = font;
            for (const char* command :
                 {"B_T_YSYFHZZ", "B_T_YSZZ", "B_T_YSZLB", "B_T_YFZZ", "B_T_YFZLB", "B_T_YWXMTJ",
                  "B_T_JSZHTJ", "B_T_YGTJ", "B_T_CPHZTJ", "B_T_CPMXTJ", "B_T_XZTJ"}) {
                QMdiSubWindow* tab = openTab(QString::fromLatin1(command));
                ASSERT_NE(tab, nullptr) << command;
                auto* frame = qobject_cast<ReportFrame*>(tab->widget());
                ASSERT_NE(frame, nullptr) << command;
                auto* grid = test::Part<DataGrid>(*frame, "cxGrid1");
                // The first run starts once the window has opened.
                ASSERT_TRUE(test::ProcessUntil([&] {
                    return !frame->running() && grid->model()->dataRowCount() > 0;
                })) << command;
                const QString name = QStringLiteral("font %1 %2").arg(font).arg(tab->windowTitle());
                look(name.toStdString(), *grid, *main_);
                // Grouped too where the window groups its rows on demand, with their subtotals.
                for (QCheckBox* box : frame->findChildren<QCheckBox*>()) {
                    if (!box->text().endsWith(QStringLiteral("分组小计")) || box->isChecked() ||
                        !box->isVisible() || !box->isEnabled())
                        continue;
                    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                    ASSERT_TRUE(test::ProcessUntil([&] {
                        return !frame->running() &&
                               grid->model()->rowCount() > grid->model()->dataRowCount();
                    })) << command << " " << box->text().toStdString();
                    look((name + QStringLiteral(" ") + box->text()).toStdString(), *grid, *main_);
                }
                if (drilled.contains(QLatin1String(command))) {
                    EXPECT_TRUE(lookAtTheModalList(name + QStringLiteral(" 明细"),
                                                   [&] { frame->cxGDBTV_MDblClick(0); }))
                        << name.toStdString() << ": its 明细 never showed its bills";
                    ASSERT_TRUE(activateMain());
                }
                closeTab(tab);
            }
            EXPECT_TRUE(lookAtTheModalList(QStringLiteral("font %1 到期提醒").arg(font),
                                           [&] { main_->RunCommand(QStringLiteral("B_T_DQTX")); }))
                << "font " << font << ": 到期提醒 never showed its bills";
        }
        Clt_DM1->GridDataFontSize = 9;
    }

    /// With the first bill of each side numbered by hand (kNumbersTypedByHand) and taxed, opens
    /// each offset window with its partner picked (openWithALine) in the smallest main window at
    /// grid fonts 9, 12 and 16, hands it to `look` with a name for a failure, and closes it.
    void lookAtEachOffsetWindowWithANumberTypedByHand(
        const std::function<void(const std::string& where, BillFrame&)>& look) {
        test::StoreABillOfEachSide();
        db::Connection c(PoolDataDef);
        for (int side = 0; side < 2; ++side)
            c.execute("update ss_sale set btax=1, billcode=? where saleid=?",
                      {kNumbersTypedByHand[side], 900 + side});
        test::MessageBoxAnswerer boxes;
        main_ = test::StartSmallestMainWindow();
        ASSERT_NE(main_, nullptr);
        for (const int font : {9, 12, 16}) {
            Clt_DM1->GridDataFontSize = font;
            for (const char* command : {"B_Y_SKKD", "B_Y_FKKD", "B_Y_KPDJ", "B_Y_SPDJ"}) {
                QMdiSubWindow* tab = openWithALine(command);
                ASSERT_NE(tab, nullptr) << command;
                auto* frame = tab->findChild<BillFrame*>();
                ASSERT_NE(frame, nullptr) << command;
                look(QStringLiteral("font %1 %2").arg(font).arg(tab->windowTitle()).toStdString(),
                     *frame);
                closeTab(tab);
            }
        }
        Clt_DM1->GridDataFontSize = 9;
    }

    /// Checks the modal window `modal`, named `name`, as it opens; where `shots_` names a folder,
    /// a picture of it as it opened goes there first, named after it.
    void checkOpened(QWidget& modal, const QString& name) {
        if (!shots_.isEmpty()) {
            WaitUntilItHasOpened(modal);
            QString file = name;
            file.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>| ]+")), QStringLiteral("_"));
            modal.grab().save(QStringLiteral("%1/%2-%3.png")
                                  .arg(shots_)
                                  .arg(++shot_, 3, 10, QLatin1Char('0'))
                                  .arg(file));
        }
        ExpectModalKeepsToTheScreen(modal, name);
    }

    /// Every window the ribbon's tabs' commands open, every window the ribbon's commands open
    /// over the main window and every record window, each with what its own commands open,
    /// checked as it opens and closed then, named after the windows and commands that opened it.
    void checkEveryWindowAndWhatItsCommandsOpen() {
        for (const QString& command : tabCommands()) {
            // A command that closes the tab has it opened again for the commands after it.
            for (qsizetype next = 0; next >= 0;) {
                QPointer<QMdiSubWindow> tab = openTab(command);
                ASSERT_NE(tab, nullptr) << command.toStdString();
                next = checkWhatTheCommandsOpen(*tab->widget(), tab->windowTitle(), next);
                if (tab)
                    closeTab(tab);
                ASSERT_TRUE(activateMain()) << command.toStdString();
            }
        }
        const int overTheTabs = opened_;
        EXPECT_GE(overTheTabs, 20);
        for (const MainCommand& command : MainCommandTable())
            if (command.kind == CommandKind::Run && CommandRunnerFor(command.button))
                checkModal(
                    command.caption, [&] { main_->RunCommand(command.button); }, true);
        QStringList kinds = RecordWindowKinds();
        kinds.sort();
        for (const QString& kind : kinds)
            checkModal(
                kind, [&] { RecordWindowFor(kind)(main_.get(), RecordOpen{}); }, true);
        EXPECT_GT(opened_, overTheTabs);
    }

    /// Starts the main window on the tests' laptop screen (1366 x 768, less at a scale), filling
    /// its work area as a laptop's user keeps it; false when it did not get there.
    bool startOnTheLaptopScreen() {
        QScreen* laptop = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QStringLiteral("Laptop"))
                laptop = s;
        if (!laptop)
            return false;
        main_ = test::StartMainWindow();
        main_->move(laptop->availableGeometry().topLeft());
        if (!test::ProcessUntil([&] { return main_->screen() == laptop; }))
            return false;
        const QSize size = CappedToWorkArea(laptop->availableGeometry().size(), *main_);
        main_->resize(size);
        return test::ProcessUntil([&] { return main_->size() == size; }) && activateMain();
    }

    int opened_ = 0;
    /// Where pictures of the modal windows go as they open; none when empty.
    QString shots_;
    int shot_ = 0;
};

TEST_F(EveryTabWindowSizesTest, EveryButtonComesIntoSightAndOnlyWhatDoesNotFitScrolls) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QStringList commands = tabCommands();
    ASSERT_GE(commands.size(), 10);
    for (const QSize asked : {QSize(835, 500), QSize(1024, 600)}) {
        // On a screen scaled to 200 % (800 x 500) the window, frame included, keeps to it.
        const QSize size = CappedToWorkArea(asked, *main_);
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            QMdiSubWindow* tab = openTab(command);
            ASSERT_NE(tab, nullptr);
            QWidget* window = tab->widget();
            const std::string where = QStringLiteral("%1x%2 %3 in an area of %4x%5")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(tab->windowTitle())
                                          .arg(main_->mdiArea->viewport()->width())
                                          .arg(main_->mdiArea->viewport()->height())
                                          .toStdString();
            // It opens at its top left corner.
            EXPECT_EQ(main_->mdiArea->horizontalScrollBar()->value(), 0) << where;
            EXPECT_EQ(main_->mdiArea->verticalScrollBar()->value(), 0) << where;
            EXPECT_EQ(tab->pos(), QPoint(0, 0)) << where;
            const QSize needed = window->minimumSizeHint() + (tab->size() - window->size());
            const QSize area = main_->mdiArea->viewport()->size();
            // No wider than the area, so its title bar's buttons and its own are in sight;
            // only a height its layout cannot give up scrolls.
            EXPECT_LE(tab->width(), area.width()) << where;
            EXPECT_LE(tab->height(), std::max(area.height(), needed.height())) << where;
            const QStringList out = test::ControlsOutOfSight(*window);
            EXPECT_TRUE(out.isEmpty())
                << where << ": " << out.join(QStringLiteral(", ")).toStdString();
            closeTab(tab);
        }
    }
}

// In the active main window, as the operator opens it, every tab window shows its top left corner
// once it has loaded and placed its keys, at the smallest main window on the desktop and on the
// small screen: keys that pass through a box further down on the way (a bill's lines, lent to
// the wait box and given back) scroll nothing, so a bill's title and caption bar stay in sight.
TEST_F(EveryTabWindowSizesTest, EveryWindowOpenedInTheActiveMainWindowShowsItsTop) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QStringList commands = tabCommands();
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        main_->move(screen->availableGeometry().topLeft());
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->screen() == screen; }));
        const QSize size = CappedToWorkArea(QSize(835, 500), *main_);
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            main_->RunCommand(command);
            QMdiSubWindow* tab = main_->mdiArea->currentSubWindow();
            ASSERT_NE(tab, nullptr);
            WaitForWorkers();
            // What the window queued for its first keys has run.
            for (int round = 0; round < 5; ++round)
                QApplication::processEvents();
            // Scrolled no further than the box with the keys needs to come whole into sight:
            // where the window's top and that box fit together, not at all.
            QWidget* viewport = main_->mdiArea->viewport();
            QScrollBar* down = main_->mdiArea->verticalScrollBar();
            QScrollBar* right = main_->mdiArea->horizontalScrollBar();
            int neededDown = 0, neededRight = 0;
            if (QWidget* keys = QApplication::focusWidget(); keys && tab->isAncestorOf(keys)) {
                const QRect at(keys->mapTo(viewport, QPoint(0, 0)), keys->size());
                neededDown = std::max(0, at.bottom() + down->value() + 1 - viewport->height());
                neededRight = std::max(0, at.right() + right->value() + 1 - viewport->width());
            }
            EXPECT_LE(down->value(), neededDown);
            EXPECT_LE(right->value(), neededRight);
            if (auto* title = tab->findChild<QLabel*>(QStringLiteral("LB_BillTitle"));
                title && neededDown == 0) {
                EXPECT_EQ(title->visibleRegion().boundingRect().height(), title->height())
                    << title->text().toStdString();
            }
            closeTab(tab);
            main_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }
}

/// The part of `widget`, in its own coordinates, that the widgets around it show, up to
/// `outermost`.
QRect ShownOf(const QWidget& widget, const QWidget& outermost) {
    QRect shown = widget.rect();
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        shown &= QRect(widget.mapFrom(up, QPoint(0, 0)), up->size());
        if (up == &outermost)
            break;
    }
    return shown;
}

/// What of `tab`'s title (its title bar in the area, a bill's "LB_BillTitle") and of its buttons
/// named `buttons` the area does not show whole as it stands.
QStringList TitleAndButtonsOutOfSight(const QMdiSubWindow& tab, const QStringList& buttons) {
    QStringList out;
    const QWidget* viewport = tab.parentWidget();
    const QRect titleBar(tab.mapTo(viewport, QPoint(0, 0)),
                         QSize(tab.width(), tab.contentsMargins().top()));
    if (!viewport->rect().contains(titleBar))
        out << QStringLiteral("title bar at %1").arg(titleBar.top());
    const auto whole = [](const QWidget* w) {
        return w->isVisible() && QRegion(w->rect()).subtracted(w->visibleRegion()).isEmpty();
    };
    if (const auto* title = tab.findChild<QLabel*>(QStringLiteral("LB_BillTitle"));
        title && !whole(title))
        out << title->text();
    for (const QString& name : buttons) {
        // A pop-up's button of the same name (a pick list's 退出) is not the window's.
        const QList<QAbstractButton*> named = tab.findChildren<QAbstractButton*>(name);
        if (std::none_of(named.begin(), named.end(), whole))
            out << name;
    }
    return out;
}

// Every bill entry window and every report window, as the main window at its smallest (and at
// 1024 x 600) shows it: its title and its buttons in sight together as it opens, and still while
// Tab walks its boxes and lines, whose part scrolls to the box with the keys.
TEST_F(EveryTabWindowSizesTest, EveryBillAndReportWindowKeepsItsTitleAndButtonsInSightTogether) {
    const QStringList bill{"BitBtn4", "BitBtn1", "BitBtn3"};
    const QStringList report{"SpeedButton3", "SpeedButton2", "SpBtClose"};
    const struct {
        const char* command;
        QStringList buttons;
    } windows[] = {
        {"B_Y_YSKD", bill},      {"B_Y_YFKD", bill},
        {"B_Y_SKKD", bill},      {"B_Y_FKKD", bill},
        {"B_Y_KPDJ", bill},      {"B_Y_SPDJ", bill},
        {"B_T_YSYFHZZ", report}, {"B_T_YSYFYDT", {"SpeedButton3", "SpBtClose"}},
        {"B_T_YSZZ", report},    {"B_T_YSZLB", report},
        {"B_T_YFZZ", report},    {"B_T_YFZLB", report},
        {"B_T_YWXMTJ", report},  {"B_T_JSZHTJ", report},
        {"B_T_YGTJ", report},    {"B_T_CPHZTJ", report},
        {"B_T_CPMXTJ", report},  {"B_T_XZTJ", report},
    };
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    for (const QSize asked : {QSize(835, 500), QSize(1024, 600)}) {
        const QSize size = CappedToWorkArea(asked, *main_);
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        for (const auto& window : windows) {
            QMdiSubWindow* tab = openTab(QString::fromLatin1(window.command));
            ASSERT_NE(tab, nullptr) << window.command;
            const std::string where = QStringLiteral("%1x%2 %3")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(tab->windowTitle())
                                          .toStdString();
            EXPECT_EQ(TitleAndButtonsOutOfSight(*tab, window.buttons), QStringList()) << where;
            // Tab round the window, from the box with the keys to the first of the buttons.
            QSet<QWidget*> visited;
            for (int step = 0; step < 60; ++step) {
                QWidget* keys = QApplication::focusWidget();
                ASSERT_NE(keys, nullptr) << where;
                if (!tab->isAncestorOf(keys) || visited.contains(keys) ||
                    window.buttons.contains(keys->objectName()))
                    break;
                visited << keys;
                QTest::keyClick(keys, Qt::Key_Tab);
                QWidget* next = QApplication::focusWidget();
                if (!next || !tab->isAncestorOf(next))
                    break;
                // The part that scrolls brings it into sight: a box whole, a grid in part.
                const bool shown = test::ProcessUntil(
                    [&] {
                        const QRect seen = ShownOf(*next, *main_->mdiArea->viewport());
                        return qobject_cast<QAbstractScrollArea*>(next) ? !seen.isEmpty()
                                                                        : seen == next->rect();
                    },
                    5000);
                EXPECT_TRUE(shown) << where << ": " << test::ControlName(next).toStdString();
                EXPECT_EQ(TitleAndButtonsOutOfSight(*tab, window.buttons), QStringList())
                    << where << " with the keys in " << test::ControlName(next).toStdString();
            }
            EXPECT_EQ(main_->mdiArea->verticalScrollBar()->value(), 0) << where;
            closeTab(tab);
        }
    }
}

// Every bill entry window as it opens in the smallest main window at the largest grid font, a
// partner picked: its lines' caption row, one whole line and the 合计 row in sight with its
// buttons, looked at before anything is scrolled; the header is what gives way.
TEST_F(EveryTabWindowSizesTest, EveryEntryWindowShowsALineOfItsGridBeforeAnythingScrolls) {
    test::StoreABillOfEachSide();
    test::MessageBoxAnswerer boxes;
    main_ = test::StartSmallestMainWindow();
    ASSERT_NE(main_, nullptr);
    // The main window reads the stored settings as it starts; the grids read this as they open.
    Clt_DM1->GridDataFontSize = 16;
    QWidget* area = main_->mdiArea->viewport();
    for (const char* command :
         {"B_Y_YSKD", "B_Y_YFKD", "B_Y_SKKD", "B_Y_FKKD", "B_Y_KPDJ", "B_Y_SPDJ"}) {
        QMdiSubWindow* tab = openTab(QString::fromLatin1(command));
        ASSERT_NE(tab, nullptr) << command;
        auto* frame = tab->findChild<BillFrame*>();
        ASSERT_NE(frame, nullptr) << command;
        test::PickPartnerRow(*frame, 0);
        WaitForWorkers();
        QApplication::processEvents();
        const std::string where = tab->windowTitle().toStdString();
        ASSERT_FALSE(test::Part<QLineEdit>(*frame, "Box_Company")->text().isEmpty()) << where;
        EXPECT_EQ(main_->mdiArea->verticalScrollBar()->value(), 0) << where;
        EXPECT_EQ(TitleAndButtonsOutOfSight(*tab, {"BitBtn4", "BitBtn1", "BitBtn3"}), QStringList())
            << where;
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        QTableView* view = grid->view();
        const auto whole = [&](const QWidget& w) { return ShownOf(w, *area) == w.rect(); };
        EXPECT_TRUE(whole(*view->horizontalHeader())) << where << ": caption row";
        const GridFooter* footer = grid->findChild<GridFooter*>();
        ASSERT_NE(footer, nullptr) << where;
        EXPECT_TRUE(whole(*footer))
            << where << ": 合计 row at " << footer->mapTo(area, QPoint(0, 0)).y() << " of "
            << area->height();
        const int line = view->model()->rowCount() > 0 ? view->rowHeight(0) : grid->rowHeight();
        const QRect lines = ShownOf(*view->viewport(), *area);
        EXPECT_TRUE(lines.top() == 0 && lines.height() >= line)
            << where << ": " << lines.height() << " of a line of " << line << " shown";
        closeTab(tab);
    }
    Clt_DM1->GridDataFontSize = 9;
}

// Every bill entry window beside a code of 300 characters stored in the products or in its
// partner's bills, on a line (the product picked into a product line, the partner's bills brought
// by its pick): the columns the operator types into show whole inside the grid's view before it
// scrolls across, at the smallest main window at grid fonts 9 and 16 and at 1366 x 768 at font
// 16, wherever the other columns up to them leave four ideographs for each code, or the whole
// width of a bill number an offset line cites (where they leave less, the view scrolls across to
// them anyway). A code shows whole, wrapped in its cell; a cited bill number on one line.
TEST_F(EveryTabWindowSizesTest, EveryEntryWindowKeepsItsTypedColumnsInSightBesideALongCode) {
    int inSight = 0;
    lookAtEachEntryWindowWithALongCode([&](const EntryWindow& window, QSize, int font,
                                           QMdiSubWindow& shown) {
        QMdiSubWindow* tab = &shown;
        const QSize size = main_->size();
        auto* frame = tab->findChild<BillFrame*>();
        ASSERT_NE(frame, nullptr) << window.command;
        const std::string where = QStringLiteral("%1x%2 font %3 %4")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(font)
                                      .arg(tab->windowTitle())
                                      .toStdString();
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        const GridModel* model = grid->model();
        QTableView* view = grid->view();
        ASSERT_GT(model->rowCount(), 0) << where;
        view->viewport()->repaint();
        QApplication::processEvents();
        // What the columns up to the last typed one leave beside four ideographs a code.
        int last = -1;
        for (const QString& field : window.typed)
            last = std::max(last, model->columnOfField(field));
        ASSERT_GE(last, 0) << where;
        const int least = IdeographsWide(grid->styles().content.font, 4);
        int room = view->viewport()->width();
        QVector<int> codesBefore;
        for (int c = 0; c <= last; ++c) {
            if (view->isColumnHidden(c))
                continue;
            const bool whole = window.whole.contains(model->column(c).field, Qt::CaseInsensitive);
            if (model->column(c).noBreak)
                codesBefore << c;
            room -= model->column(c).noBreak && !whole ? least : view->columnWidth(c);
        }
        ASSERT_FALSE(codesBefore.isEmpty()) << where;
        if (room >= 0) {
            ++inSight;
            EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << where;
            for (const QString& field : window.typed) {
                const int c = model->columnOfField(field);
                const QRect cell = view->visualRect(model->index(0, c));
                EXPECT_TRUE(cell.left() >= 0 && cell.right() < view->viewport()->width() &&
                            cell.width() > 0)
                    << where << ": " << model->column(c).caption.toStdString() << " at "
                    << cell.left() << "+" << cell.width() << " of " << view->viewport()->width();
            }
        }
        int longCodes = 0;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (!model->column(c).noBreak || view->isColumnHidden(c))
                continue;
            const bool whole = window.whole.contains(model->column(c).field, Qt::CaseInsensitive);
            for (int row = 0; row < frame->FDM_Detail1.rowCount(); ++row) {
                longCodes += model->displayText(row, c).size() >= 297;
                // A number kept whole is wider than the view here: its line stays one line high.
                if (whole) {
                    EXPECT_EQ(view->rowHeight(model->viewRowOf(row)), grid->rowHeight())
                        << where << ": " << model->column(c).caption.toStdString();
                }
            }
            EXPECT_EQ(test::TextsCutInTheirWholeCells(*grid, c).join(", ").toStdString(), "")
                << where;
        }
        EXPECT_GT(longCodes, 0) << where << ": no line bears the long code";
    });
    // Beside the products' long code, the smallest main window at font 9 leaves room, and so, on
    // the desktop's screen at scale 1 (which has room for 1366 x 768), does 1366 x 768 at font
    // 16; no window is wide enough for the typed columns beside a whole bill number that long.
    EXPECT_EQ(inSight, main_->devicePixelRatio() == 1 ? 4 : 2);
}

// Every offset window in the smallest main window at grid fonts 9 to 16, its partner picked,
// which brings the partner's open bills into its lines: a bill number typed by hand in place of
// the numbering's shows whole on one line, its line one line high, and the amount typed into
// comes into sight across.
TEST_F(EveryTabWindowSizesTest, EveryOffsetWindowShowsABillNumberTypedByHandOnOneLine) {
    lookAtEachOffsetWindowWithANumberTypedByHand([&](const std::string& where, BillFrame& frame) {
        auto* grid = test::Part<DataGrid>(frame, "cxGrid2");
        const GridModel* model = grid->model();
        QTableView* view = grid->view();
        view->viewport()->repaint();
        QApplication::processEvents();
        const int number = model->columnOfField(QStringLiteral("by_billcode"));
        ASSERT_GE(number, 0) << where;
        ASSERT_GT(model->rowCount(), 0) << where;
        EXPECT_TRUE(kNumbersTypedByHand.contains(model->displayText(model->tableRow(0), number)))
            << where;
        EXPECT_EQ(view->rowHeight(0), grid->rowHeight()) << where;
        EXPECT_EQ(test::TextsCutIn(*grid, number).join(", ").toStdString(), "") << where;
        const QModelIndex typed = model->index(0, model->columnOfField(QStringLiteral("d_amt")));
        view->scrollTo(typed);
        const QRect cell = view->visualRect(typed);
        EXPECT_TRUE(cell.left() >= 0 && cell.right() < view->viewport()->width())
            << where << ": the amount typed into at " << cell.left() << "+" << cell.width()
            << " of " << view->viewport()->width();
    });
}

/// The figures of `grid` it does not paint whole on one line in their cells, named by the
/// column's caption and what was painted: each figure column is scrolled into view, and its 合计
/// and the figures of the rows in view (subtotals too) are read from what the grid paints.
QStringList FiguresNotWhole(DataGrid& grid) {
    QStringList out;
    const GridModel* model = grid.model();
    QTableView* view = grid.view();
    const GridFooter* footer = view->findChild<GridFooter*>();
    const QHeaderView* header = view->horizontalHeader();
    const auto drawn = [](const QVector<test::PaintedTexts::Line>& lines) {
        QStringList texts;
        for (const test::PaintedTexts::Line& line : lines)
            texts << line.text;
        return texts.join(QLatin1Char('/'));
    };
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c) || !model->isNumericColumn(c))
            continue;
        const QString caption = model->column(c).caption;
        // Scrolled to by a row of data: a group's caption row spans the row, and scrolling to
        // it would bring the span's start into view, leaving the column under those kept in view.
        int dataRow = std::max(0, view->rowAt(0));
        while (dataRow + 1 < model->rowCount() &&
               model->rowKind(dataRow) != GridModel::RowKind::Data)
            ++dataRow;
        if (model->rowCount() > 0)
            view->scrollTo(model->index(dataRow, c));
        QApplication::processEvents();
        test::PaintedTexts rows;
        view->viewport()->render(&rows);
        for (int v = 0; v < model->rowCount(); ++v) {
            const QRect cell = view->visualRect(model->index(v, c));
            if (!view->viewport()->rect().contains(cell))
                continue;
            const bool caption =
                model->rowKind(v) == GridModel::RowKind::Group && c < model->groupTextSpan();
            const QString text = model->data(model->index(v, c)).toString();
            // A run of equal figures reads as one merged cell, drawn in its first row.
            if (caption || text.isEmpty() || grid.mergesWithRowAbove(v, c))
                continue;
            if (const QString shown = drawn(rows.linesIn(QRectF(cell))); shown != text)
                out << QStringLiteral("%1 row %2 “%3” drawn “%4”")
                           .arg(model->column(c).caption)
                           .arg(v)
                           .arg(text, shown);
        }
        const QString total = model->footerText(c);
        if (!footer || total.isEmpty())
            continue;
        test::PaintedTexts painted;
        const_cast<GridFooter*>(footer)->render(&painted);
        const int left = view->viewport()->geometry().left() - footer->geometry().left();
        const QRectF cell(left + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                          footer->height());
        if (const QString shown = drawn(painted.linesIn(cell)); shown != total)
            out << QStringLiteral("%1 合计 “%2” drawn “%3”").arg(caption, total, shown);
    }
    return out;
}

// The windows whose grids total their figures (应收总账, 应收账龄表 and 到期提醒, grouped by
// partner) over thirty partners of one bill of 99,999,999.99 each, in the smallest main window at
// grid fonts 9 and 16: every figure of the rows in view, every subtotal and every 合计 (about
// 3 x 10^9, wider than any row's) shows whole on one line, no "#" in place of one.
TEST_F(EveryTabWindowSizesTest, EveryWindowWithATotalsRowShowsItsTotalsWhole) {
    lookAtEachWindowWithATotalsRow([](const std::string& where, DataGrid& grid, QWidget&) {
        EXPECT_EQ(FiguresNotWhole(grid).join(", ").toStdString(), "") << where;
    });
}

/// Where `editor`, an open cell editor of `view`, stands in its viewport.
QRect EditorInViewport(const QWidget& editor, const QTableView& view) {
    return QRect(editor.mapTo(view.viewport(), QPoint(0, 0)), editor.size());
}

// Every bill entry window beside the code of 300 characters, on the line bearing it, whose row
// the wrapped code makes taller than what the window shows of the grid in the smallest main
// window (an offset window's line, whose cited bill number stays on one line, one line high): a
// figure typed by the keys into the first column typed into (数量; 核销金额; the
// invoice amount) shows in its cell editor inside what the window shows of the grid, and once
// it is taken, every text of the line in view across (the product's name, the offset line's
// dates and amounts, the figures typed) shows whole there, and each code its first line, with
// neither the grid nor the form scrolled down to them. The row scrolls inside the grid, by
// pixels to its end: the form around the grid never scrolls, its 合计 row and its buttons stay in
// sight.
TEST_F(EveryTabWindowSizesTest, EveryEntryWindowShowsTheFiguresOfALineTallerThanItsView) {
    int taller = 0;
    lookAtEachEntryWindowWithALongCode([&](const EntryWindow& window, QSize, int font,
                                           QMdiSubWindow& tab) {
        const QSize size = main_->size();
        const std::string where = QStringLiteral("%1x%2 font %3 %4")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(font)
                                      .arg(tab.windowTitle())
                                      .toStdString();
        auto* frame = tab.findChild<BillFrame*>();
        ASSERT_NE(frame, nullptr) << where;
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        const GridModel* model = grid->model();
        QTableView* view = grid->view();
        QWidget* viewport = view->viewport();
        QWidget* area = main_->mdiArea->viewport();
        int line = -1;
        for (int v = 0; v < model->rowCount() && line < 0; ++v)
            for (int c = 0; c < model->columnCount() && line < 0; ++c)
                if (model->column(c).noBreak &&
                    model->displayText(model->tableRow(v), c).size() >= 297)
                    line = v;
        ASSERT_GE(line, 0) << where << ": no line bears the long code";
        // The operator clicks the cell where the window shows it and types a figure.
        const int typed = model->columnOfField(window.typed.first());
        ASSERT_GE(typed, 0) << where;
        const QModelIndex cell = model->index(line, typed);
        // As the operator scrolls across to it, once the window has laid out its grid.
        EXPECT_TRUE(test::ProcessUntil(
            [&] {
                view->scrollTo(cell);
                const QRect at = view->visualRect(cell);
                return at.left() >= 0 && at.right() <= ShownOf(*viewport, *area).right();
            },
            5000))
            << where << ": the cell typed into is not whole in sight across";
        // What gives way is the form around the grid, never the grid: the row scrolls inside
        // the grid, and the window fits the area with its 合计 row and its buttons in sight, once
        // the line has grown to its code and the layouts up to the window have taken that in.
        // A bill number an offset line cites stays on one line: its line does not grow.
        QWidget* bill = tab.widget();
        const bool grows = window.whole.isEmpty();
        EXPECT_TRUE(test::ProcessUntil(
            [&] {
                return (!grows || view->rowHeight(line) > grid->rowHeight()) &&
                       grid->height() >= grid->minimumSizeHint().height() &&
                       bill->height() >= bill->minimumSizeHint().height();
            },
            5000))
            << where << ": the window never took its line's height in";
        if (!grows) {
            EXPECT_EQ(view->rowHeight(line), grid->rowHeight()) << where;
        }
        QScrollBar* formDown = main_->mdiArea->verticalScrollBar();
        EXPECT_TRUE(formDown->value() == 0 && formDown->maximum() == 0)
            << where << ": the form scrolls down by " << formDown->maximum();
        EXPECT_EQ(main_->mdiArea->horizontalScrollBar()->value(), 0) << where;
        EXPECT_EQ(TitleAndButtonsOutOfSight(tab, {"BitBtn4", "BitBtn1", "BitBtn3"}), QStringList())
            << where;
        const GridFooter* footer = grid->findChild<GridFooter*>();
        ASSERT_NE(footer, nullptr) << where;
        EXPECT_EQ(ShownOf(*footer, *area), footer->rect())
            << where << ": 合计 row at " << footer->mapTo(area, QPoint(0, 0)).y() << " of "
            << area->height();
        const QRect clicked = view->visualRect(cell) & ShownOf(*viewport, *area);
        ASSERT_FALSE(clicked.isEmpty()) << where << ": the cell typed into is out of sight";
        // The offscreen platform leaves the activation on the product's closed pick list,
        // where a desktop hands it back to the window.
        if (QApplication::activeWindow() != main_.get())
            QApplication::setActiveWindow(main_.get());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, clicked.center());
        ASSERT_EQ(view->currentIndex(), cell) << where;
        const auto inSight = [&](const QRect& r) { return ShownOf(*viewport, *area).contains(r); };
        const auto placeOf = [&](const QRect& r) {
            const QRect shown = ShownOf(*viewport, *area);
            return QStringLiteral("%1,%2 %3x%4 where the window shows %5,%6 %7x%8 of the view")
                .arg(r.left())
                .arg(r.top())
                .arg(r.width())
                .arg(r.height())
                .arg(shown.left())
                .arg(shown.top())
                .arg(shown.width())
                .arg(shown.height())
                .toStdString();
        };
        taller += view->rowHeight(line) > ShownOf(*viewport, *area).height();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << where << ": no cell editor took the 2";
        EXPECT_EQ(editor->text(), QStringLiteral("2")) << where;
        EXPECT_TRUE(inSight(EditorInViewport(*editor, *view)))
            << where << ": the editor at " << placeOf(EditorInViewport(*editor, *view));
        QTest::keyClick(editor, Qt::Key_Return);
        WaitForWorkers();
        ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); })) << where;
        EXPECT_FALSE(model->displayText(model->tableRow(line), typed).isEmpty()) << where;
        // What the grid itself draws, without its open editor.
        test::PaintedTexts painted;
        viewport->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QRect shown = ShownOf(*viewport, *area);
        const QRectF inView = QRectF(shown).adjusted(-0.5, -0.5, 0.5, 0.5);
        bool typedLooked = false;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QRect at = view->visualRect(model->index(line, c));
            const QString text = model->displayText(model->tableRow(line), c);
            const GridEditorKind kind = model->column(c).editor;
            if (view->isColumnHidden(c) || text.isEmpty() || at.left() < shown.left() ||
                at.right() > shown.right() || kind == GridEditorKind::CheckBox ||
                kind == GridEditorKind::Image || kind == GridEditorKind::ProgressBar)
                continue;
            typedLooked = typedLooked || c == typed;
            const QVector<test::PaintedTexts::Line> lines = painted.linesIn(QRectF(at));
            const std::string named = where + ": " + model->column(c).caption.toStdString();
            if (model->column(c).noBreak) {
                // A code wraps whole: its first line at least stands in sight.
                ASSERT_FALSE(lines.isEmpty()) << named << " drew nothing";
                EXPECT_TRUE(text.startsWith(lines.first().text) &&
                            inView.contains(lines.first().box))
                    << named << " first line “" << lines.first().text.toStdString() << "” at "
                    << placeOf(lines.first().box.toAlignedRect());
                continue;
            }
            QString drawn;
            bool inside = !lines.isEmpty();
            for (const test::PaintedTexts::Line& l : lines) {
                drawn += l.text;
                inside = inside && inView.contains(l.box);
            }
            EXPECT_TRUE(drawn == text && inside)
                << named << " “" << text.toStdString() << "” drawn “" << drawn.toStdString()
                << "” at " << placeOf(lines.isEmpty() ? at : lines.first().box.toAlignedRect());
        }
        EXPECT_TRUE(typedLooked) << where << ": the cell typed into is not in sight across";
        EXPECT_EQ(formDown->value(), 0) << where << ": the form scrolled";
        // The grid scrolls by pixels down to the end of its last line, however tall.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const int last = model->rowCount() - 1;
        EXPECT_LE(view->visualRect(model->index(last, typed)).bottom(), viewport->height() - 1)
            << where << ": the grid stops short of its last line's end, of "
            << view->rowHeight(last) << " in a view of " << viewport->height();
    });
    // The smallest main window shows less of the grid than the wrapped code's row.
    EXPECT_GT(taller, 0);
}

// Every window the ribbon opens as a tab, in the smallest main window: the main window's frame
// inside the screen, the tab no wider than the area, every pop-up of it inside the screen, no
// caption cut, Tab round inside it, and what was typed kept over a minimise and restore. The
// windows come from the ribbon's own command table; a failure names the window.
TEST_F(EveryTabWindowSizesTest, EveryTabOfTheRibbonKeepsToTheSmallScreen) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartSmallestMainWindow();
    ASSERT_TRUE(main_);
    for (const QString& command : tabCommands()) {
        QMdiSubWindow* tab = openTab(command);
        ASSERT_NE(tab, nullptr) << command.toStdString();
        const QString name = tab->windowTitle();
        EXPECT_TRUE(test::ScreenAreaOf(*main_).contains(main_->frameGeometry()));
        EXPECT_LE(tab->width(), main_->mdiArea->viewport()->width()) << name.toStdString();
        EXPECT_GE(tab->y(), 0) << name.toStdString();
        ExpectWholeOnTheScreen(*tab->widget(), name);
        const QString lost = test::TypedValueLost(
            *tab->widget(), [&] { tab->showMinimized(); }, [&] { main_->RunCommand(command); });
        EXPECT_TRUE(lost.isEmpty()) << name.toStdString() << ": " << lost.toStdString();
        closeTab(tab);
    }
}

// Every window the ribbon's commands open over the smallest main window, and every record
// window, which the lists' and pick lists' 新增 and 修改 open: its frame inside the screen, and
// the rest as for the tabs. Each is checked while it is the modal window and closed then; the
// windows come from the ribbon's command table and the record windows' registry.
TEST_F(EveryTabWindowSizesTest, EveryWindowOverTheMainWindowKeepsToTheSmallScreen) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartSmallestMainWindow();
    ASSERT_TRUE(main_);
    QStringList modalsChecked;
    for (const MainCommand& command : MainCommandTable())
        if (command.kind == CommandKind::Run && CommandRunnerFor(command.button) &&
            checkModal(
                command.caption, [&] { main_->RunCommand(command.button); }, false))
            modalsChecked << command.caption;
    // Most of them open a window (some only run, or refuse at once).
    EXPECT_GE(modalsChecked.size(), 10) << modalsChecked.join(", ").toStdString();
    QStringList kinds = RecordWindowKinds();
    kinds.sort();
    ASSERT_GE(kinds.size(), 5);
    for (const QString& kind : kinds)
        EXPECT_TRUE(checkModal(
            kind, [&] { RecordWindowFor(kind)(main_.get(), RecordOpen{}); }, false))
            << kind.toStdString() << " opened nothing";
}

// Every window the buttons and menu items (a list's row commands) of the windows above open: of
// the ribbon's tabs, of the windows its commands open over the main window and of the record
// windows, each checked as those are, named after the window and the command that opened it.
// The commands are the windows' own, as they show them; message boxes are answered 否.
TEST_F(EveryTabWindowSizesTest, EveryWindowTheirCommandsOpenKeepsToTheSmallScreen) {
    test::MessageBoxAnswerer boxes;
    test::StoreABillOfEachSide();
    main_ = test::StartSmallestMainWindow();
    ASSERT_TRUE(main_);
    checkEveryWindowAndWhatItsCommandsOpen();
}

// The same windows over a main window that fills an office laptop's screen (1366 x 768), which
// most run at 125 % or 150 % (a room of 1093 x 614 or 910 x 512): each keeps to the screen with
// its commands in sight as it opens, what does not fit the part above them, which scrolls.
TEST_F(EveryTabWindowSizesTest, OnALaptopScreenEveryWindowKeepsItsCommandsInSight) {
    test::MessageBoxAnswerer boxes;
    test::StoreABillOfEachSide();
    ASSERT_TRUE(startOnTheLaptopScreen()) << "the tests' laptop screen is missing";
    checkEveryWindowAndWhatItsCommandsOpen();
}

// Pictures of every window the laptop's test goes through, as each opens, into
// test::ShotFolder("laptop-125"), numbered in the order they open. Run at 125 %:
//   system_tests --scale-factor=1.25 --gtest_also_run_disabled_tests
//     --gtest_filter='EveryTabWindowSizes*LaptopScreenDemo'
TEST_F(EveryTabWindowSizesTest, DISABLED_LaptopScreenDemo) {
    test::MessageBoxAnswerer boxes;
    test::StoreABillOfEachSide();
    ASSERT_TRUE(startOnTheLaptopScreen()) << "the tests' laptop screen is missing";
    shots_ = test::ShotFolder(QStringLiteral("laptop-%1")
                                  .arg(qRound(main_->screen()->devicePixelRatio() * 100)));
    checkEveryWindowAndWhatItsCommandsOpen();
}

// Pictures of every tab window in the main window at both sizes, as it opens and scrolled to its
// end, into test::ShotFolder("tab-window-sizes"). With ARAP_DEMO_HOLD=COMMAND@WIDTHxHEIGHT it
// shows that one window instead and stays for a minute, for a screenshot of the whole screen.
// Run: system_tests --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*Demo'
TEST_F(EveryTabWindowSizesTest, DISABLED_Demo) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QString folder = test::ShotFolder(QStringLiteral("tab-window-sizes"));
    const QStringList hold = qEnvironmentVariable("ARAP_DEMO_HOLD").split('@');
    const QStringList commands = hold.size() == 2 ? QStringList{hold[0]} : tabCommands();
    QList<QSize> sizes = {QSize(835, 500), QSize(1024, 600)};
    if (hold.size() == 2) {
        const QStringList wh = hold[1].split('x');
        sizes = {QSize(wh.value(0).toInt(), wh.value(1).toInt())};
        main_->move(0, 0);
    }
    for (const QSize size : sizes) {
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        for (const QString& command : commands) {
            QMdiSubWindow* tab = openTab(command);
            ASSERT_NE(tab, nullptr);
            const QString name = QStringLiteral("%1/%2x%3-%4")
                                     .arg(folder)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(command);
            main_->grab().save(name + QStringLiteral(".png"));
            if (hold.size() == 2) {
                test::ProcessUntil([] { return false; }, 60000);
                return;
            }
            QScrollBar* down = main_->mdiArea->verticalScrollBar();
            QScrollBar* right = main_->mdiArea->horizontalScrollBar();
            if (down->maximum() > 0 || right->maximum() > 0) {
                down->setValue(down->maximum());
                right->setValue(right->maximum());
                QApplication::processEvents();
                main_->grab().save(name + QStringLiteral("-scrolled.png"));
            }
            closeTab(tab);
        }
    }
}

// Pictures of each entry window with a line bearing a code of 300 characters, as the test of
// its typed columns opens it, at each of its sizes and grid fonts, into
// test::ShotFolder("long-code"), named after the size, the font and the command. Run (add
// --scale-factor=2 for a desktop scaled to 200 %):
//   system_tests --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*LongCodeDemo'
TEST_F(EveryTabWindowSizesTest, DISABLED_LongCodeDemo) {
    const QString folder = test::ShotFolder(QStringLiteral("long-code"));
    lookAtEachEntryWindowWithALongCode(
        [&](const EntryWindow& window, QSize asked, int font, QMdiSubWindow&) {
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            main_->grab().save(QStringLiteral("%1/%2x%3-font%4-x%5-%6.png")
                                   .arg(folder)
                                   .arg(asked.width())
                                   .arg(asked.height())
                                   .arg(font)
                                   .arg(main_->devicePixelRatio())
                                   .arg(QString::fromLatin1(window.command)));
        });
}

// Pictures of each offset window with its partner's bill numbered by hand, as the test of the
// number opens it, at grid fonts 9, 12 and 16, into test::ShotFolder("typed-number"), once as
// it opens and once scrolled across to the amount typed into. Run (add --scale-factor=2 for a
// desktop scaled to 200 %):
//   system_tests --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*NumberDemo'
TEST_F(EveryTabWindowSizesTest, DISABLED_TypedNumberDemo) {
    const QString folder = test::ShotFolder(QStringLiteral("typed-number"));
    int shot = 0;
    lookAtEachOffsetWindowWithANumberTypedByHand([&](const std::string&, BillFrame& frame) {
        QTableView* view = test::Part<DataGrid>(frame, "cxGrid2")->view();
        for (const bool across : {false, true}) {
            if (across)
                view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            main_->grab().save(QStringLiteral("%1/%2-x%3.png")
                                   .arg(folder)
                                   .arg(++shot, 2, 10, QLatin1Char('0'))
                                   .arg(main_->devicePixelRatio()));
        }
    });
}

// Pictures of the windows whose grids total their figures, as the test of their totals opens
// them, at grid fonts 9 and 16, into test::ShotFolder("totals"), each scrolled across to its
// last column too. Run (add --scale-factor=2 for a desktop scaled to 200 %):
//   system_tests --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*TotalsDemo'
TEST_F(EveryTabWindowSizesTest, DISABLED_TotalsDemo) {
    const QString folder = test::ShotFolder(QStringLiteral("totals"));
    int shot = 0;
    lookAtEachWindowWithATotalsRow([&](const std::string&, DataGrid& grid, QWidget& window) {
        for (const bool across : {false, true}) {
            QScrollBar* bar = grid.view()->horizontalScrollBar();
            bar->setValue(across ? bar->maximum() : 0);
            for (int round = 0; round < 20; ++round)
                QApplication::processEvents();
            window.grab().save(QStringLiteral("%1/%2-x%3.png")
                                   .arg(folder)
                                   .arg(++shot, 2, 10, QLatin1Char('0'))
                                   .arg(window.devicePixelRatio()));
        }
    });
}

// Pictures of the whole screen as the operator sees it on a desktop of 835 x 500, into
// test::ShotFolder("small-screen"): 应收开单 as it opens and with the keys down in its lines, its
// title and buttons in sight; 导航窗口 once that bill is closed; 应收应付月度图 over a rising year.
// Run on a private display with a window manager, as the @desktop tests are:
//   xvfb-run -a -s "-screen 0 835x500x24" tests/support/with-window-manager
//   build/tests/system_tests
//     --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*SmallScreenDemo'
TEST_F(EveryTabWindowSizesTest, DISABLED_SmallScreenDemo) {
    test::MessageBoxAnswerer boxes;
    test::StoreABillOfEachSide();
    {
        db::Connection c(PoolDataDef);
        const int year = test::DefaultTestMoment().date().year();
        for (int m = 1; m <= 12; ++m) {
            const QString day = QStringLiteral("%1-%2-10").arg(year).arg(m, 2, 10, QChar('0'));
            for (int side : {0, 1})
                c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,"
                          "t_amt,j_w_amt) values(900,?,0,?,?,?,?)",
                          {side, day, day, 1000.0 * m + 234.5 + 300 * side, 400.0 * m + 50 * side});
        }
    }
    main_ = test::StartSmallestMainWindow();
    ASSERT_TRUE(main_);
    main_->move(0, 0);
    const QString folder = test::ShotFolder(QStringLiteral("small-screen"));
    const auto shoot = [&](const QString& name) {
        for (int round = 0; round < 20; ++round)
            QApplication::processEvents();
        main_->screen()->grabWindow(0).save(folder + '/' + name + QStringLiteral(".png"));
    };
    QMdiSubWindow* bill = openTab(QStringLiteral("B_Y_YSKD"));
    ASSERT_NE(bill, nullptr);
    shoot(QStringLiteral("1-bill-as-it-opens"));
    // Tab on to the lines: the header scrolls away under the title, the buttons stay.
    for (int step = 0; step < 40; ++step) {
        QWidget* keys = QApplication::focusWidget();
        if (!keys || qobject_cast<QAbstractItemView*>(keys))
            break;
        QTest::keyClick(keys, Qt::Key_Tab);
    }
    shoot(QStringLiteral("2-bill-with-the-keys-in-its-lines"));
    closeTab(bill);
    shoot(QStringLiteral("3-navigation-after-the-bill-closed"));
    QMdiSubWindow* chart = openTab(QStringLiteral("B_T_YSYFYDT"));
    ASSERT_NE(chart, nullptr);
    test::ProcessUntil([] { return false; }, 2000);
    shoot(QStringLiteral("4-monthly-chart"));
}

} // namespace
} // namespace arap
