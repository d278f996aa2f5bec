// The bill frames driven from the keyboard: an amount typed where the frame put the focus (after
// its load and after a partner pick), the product cell's list by key and a typed product code,
// Space in the pickers, Esc in a cell and in a list, typing into a header pick box and the
// header's tab order; a loss adjustment that a later save of its bill keeps; a line typed over a
// bill of four decimals in a window of two; the totals that follow a committed cell of the lines
// at once, offset lines that keep their order, and an empty line's refusal showing that line.
#include "app/ui/KeyboardFocus.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillKindProfile.h"
#include "bills/BillsWindows.h"
#include "bills/Clt_GoodsSel1.h"
#include "bills/PickerWindow.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "bills/SS_SaleInfo4.h"
#include "bills/SS_SelBill1.h"
#include "data/Globals.h"
#include "data/LineAdjustPosting.h"
#include "data/SessionState.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterRecordWindow.h"
#include "masterdata/PickListFrame.h"
#include "platform/db/Database.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/NumberRefusal.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <latch>
#include <memory>
#include <optional>

namespace arap {
namespace {

class BillKeyboardTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_qty = 2;
        EditSession().point_price = 2;
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag) "
                      "values(1,'甲商行','K001',1,1)");
        conn->execute("insert into aa_goods(goodsid,name,tablecode,unit_name,sprice,pprice) "
                      "values(1,'螺丝','P001','箱',85,80),(2,'螺母','P002','个',90,70),"
                      "(3,'垫片','Q003','个',5,4)");
    }
    void TearDown() override {
        WaitForWorkers();
        LedgerTest::TearDown();
    }

    /// A new bill's host of `billKind` shown active in `owner` with its loads ended and the focus
    /// it hands on once loaded; null when it did not get there.
    static QPointer<TFrm_AA_ModalAdd1> showNewBillHost(QWidget& owner, int billKind) {
        return test::ShowNewBillHost(owner, billKind);
    }
    /// `frame` on screen, active, then loaded as a host loads it.
    static void showAndLoad(BillFrame& frame) {
        frame.resize(1100, 700);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        test::LoadBillFrame(frame);
    }
    /// The view column of the line field `field` of `frame`'s line grid.
    static int columnOf(BillFrame& frame, const char* field) {
        return test::LineColumnOf(frame, field);
    }
    /// Opens the editor of `field` in line `row` and returns it (the focused widget).
    static QWidget* editCell(BillFrame& frame, int row, const char* field) {
        return test::EditLineCell(frame, row, field);
    }
    /// In the new offset bill of `host`, its amount with the keys: types `typed` there, Enter to
    /// 往来单位, whose typed code K picks the partner, and waits until the partner's `lines` open
    /// bills are the lines and the amount has the keys again.
    static void typeAmountAndPickPartner(TFrm_AA_ModalAdd1& host, const QString& typed, int lines) {
        BillFrame* frame = host.frame();
        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
        ASSERT_TRUE(test::ProcessUntil([&] { return amount->hasFocus(); }));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), partner);
        QTest::keyClick(partner, Qt::Key_K);
        ASSERT_TRUE(partner->isPopupVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The offscreen platform leaves no window active once the list has closed.
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        ASSERT_TRUE(test::ProcessUntil([&] {
            return !frame->isBusy() && frame->FDM_Detail1.rowCount() == lines && amount->hasFocus();
        }));
    }
    /// Adds a line to `frame` for each product code, typed into the line's product cell and
    /// taken by Enter, and waits for its product to come in.
    static void addLinesByCode(BillFrame& frame, std::initializer_list<const char*> codes) {
        test::AddLinesByCode(frame, codes);
    }
    static bool editorOpen(BillFrame& frame) {
        QTableView* view = test::Part<DataGrid>(frame, "cxGrid2")->view();
        for (QWidget* w : view->viewport()->findChildren<QWidget*>())
            if (w->isVisible())
                return true;
        return false;
    }
    /// Picks the partner of `host`'s bill from its list and gives the host the activation back, as
    /// a desktop does once the list has closed.
    static void pickPartner(TFrm_AA_ModalAdd1& host) {
        test::PickPartnerRow(*host.frame(), 0);
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    /// A new bill's host of `billKind` shown as showNewBillHost shows it, with the partner
    /// picked; null when it did not get there.
    static QPointer<TFrm_AA_ModalAdd1> showNewBillOfPartner(QWidget& owner, int billKind) {
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, billKind);
        if (host)
            pickPartner(*host);
        return host;
    }
    /// Clicks the cell of `field` in line `row` of `frame`'s lines, scrolled into view first.
    static void clickCell(BillFrame& frame, int row, const char* field) {
        QTableView* view = test::Part<DataGrid>(frame, "cxGrid2")->view();
        const QModelIndex cell = view->model()->index(row, columnOf(frame, field));
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(cell).center());
    }
    /// Types `text` key by key into whatever has the keys, as the keyboard does: the first
    /// character typed on a cell opens its editor, which takes the rest.
    static void typeKeys(const QString& text) {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    static QTableView* linesView(BillFrame& frame) {
        return test::Part<DataGrid>(frame, "cxGrid2")->view();
    }
    /// The text the line grid's footer (合计) shows under `field`.
    static QString footerOf(BillFrame& frame, const char* field) {
        return test::Part<DataGrid>(frame, "cxGrid2")->model()->footerText(columnOf(frame, field));
    }
    /// The column after `field` in the lines' order on screen.
    static int columnAfter(BillFrame& frame, const char* field) {
        const QHeaderView* header =
            test::Part<DataGrid>(frame, "cxGrid2")->view()->horizontalHeader();
        return header->logicalIndex(header->visualIndex(columnOf(frame, field)) + 1);
    }
};

// Every bill starts with its amount once its lines are loaded, the caret after its last
// character and nothing selected: a new bill's box shows nothing for 0 and the digits typed are
// the amount, a stored bill's shows its plain number and the digits typed follow it.
TEST_F(BillKeyboardTest, ABillStartsWithItsAmountTheCaretAfterIt) {
    conn->execute("insert into ss_invoice(invoiceid,billcode,billtype,billstate,companyid,"
                  "company_name,billdate,actdate,t_amt,h_amt,y_amt) values "
                  "(30,'KP-30',0,0,1,'甲商行','2026-01-05','2026-01-05',12,0,12)");
    const struct {
        const char* bill;
        std::function<std::unique_ptr<BillFrame>()> make;
        int billId;
        const char* shown;
        double typed88;
    } cases[] = {
        {"receivable", [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); }, 0, "", 88},
        {"payable", [] { return std::make_unique<TFrm_SS_SaleInfo1>(1, 0); }, 0, "", 88},
        {"receipt", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); }, 0, "", 88},
        {"invoice received", [] { return std::make_unique<TFrm_SS_SaleInfo3>(1, 0); }, 0, "", 88},
        {"stored invoice", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 1); }, 30, "12", 1288},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        auto frame = c.make();
        frame->BillId = c.billId;
        showAndLoad(*frame);
        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return amount->hasFocus(); }));
        auto* text = amount->findChild<QLineEdit*>();
        ASSERT_TRUE(test::ProcessUntil([&] { return text->text() == QString::fromUtf8(c.shown); }))
            << text->text().toStdString();
        EXPECT_FALSE(text->hasSelectedText());
        EXPECT_EQ(text->cursorPosition(), text->text().size());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("88"));
        EXPECT_DOUBLE_EQ(amount->value(), c.typed88);
    }
}

// After a partner picked through the search typed into 往来单位 the keys go to the amount, not to
// a new search, with the caret after its last character and nothing selected: the box shows the
// plain number ("1750", nothing for 0) and the digits typed on are taken. The bill saved stores
// the amount as typed, on the receipt, the payment and both invoices.
TEST_F(BillKeyboardTest, TypedAmountIsTheAmountTaken) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    account(1, QStringLiteral("基本户"));
    EditSession().DefaultChargeAccount = QStringLiteral("基本户");
    const struct {
        const char* bill;
        std::function<std::unique_ptr<BillFrame>()> make;
        const char* table;
        const char* before; ///< typed into the amount before the pick
        const char* shown;  ///< the amount box after the pick
        const char* after;  ///< typed on after the pick
        double stored;
    } cases[] = {
        {"receipt", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); }, "ss_charge", "", "",
         "1750", 1750},
        {"payment", [] { return std::make_unique<TFrm_SS_SaleInfo2>(1, 0); }, "ss_charge", "", "",
         "1750", 1750},
        {"invoice issued", [] { return std::make_unique<TFrm_SS_SaleInfo3>(0, 0); }, "ss_invoice",
         "", "", "1750", 1750},
        {"invoice received", [] { return std::make_unique<TFrm_SS_SaleInfo3>(1, 0); }, "ss_invoice",
         "", "", "1750", 1750},
        {"receipt typed before", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); },
         "ss_charge", "1750", "1750", "5", 17505},
        {"invoice with decimals", [] { return std::make_unique<TFrm_SS_SaleInfo3>(1, 0); },
         "ss_invoice", "12.5", "12.5", "3", 12.53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        conn->execute("delete from ss_charge");
        conn->execute("delete from ss_invoice");
        auto frame = c.make();
        showAndLoad(*frame);
        auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return amount->hasFocus(); }));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.before));

        auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
        partner->setFocus();
        QTest::keyClick(partner, Qt::Key_K);
        ASSERT_TRUE(partner->isPopupVisible());
        // Enter given before the search for "k" has begun picks from what it finds.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(test::ProcessUntil([&] { return !partner->isPopupVisible(); }));
        EXPECT_EQ(partner->text(), QStringLiteral("甲商行"));
        // The offscreen platform leaves no window active once the list has closed; a desktop
        // hands the activation back to the bill.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(test::ProcessUntil([&] { return amount->hasFocus(); }));
        auto* text = amount->findChild<QLineEdit*>();
        EXPECT_EQ(text->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(text->hasSelectedText());
        EXPECT_EQ(text->cursorPosition(), text->text().size());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.after));
        EXPECT_DOUBLE_EQ(amount->value(), c.stored);
        EXPECT_FALSE(partner->isPopupVisible());
        EXPECT_EQ(partner->text(), QStringLiteral("甲商行"));

        QString message = QStringLiteral("<none>");
        ASSERT_TRUE(test::SaveBillFrame(*frame, &message)) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(message, QString());
        EXPECT_DOUBLE_EQ(
            conn->scalar(QString("select t_amt from %1").arg(QLatin1String(c.table))).toDouble(),
            c.stored);
    }
}

// On a busy machine a new bill's header may come in after its lines: the amount takes the keys
// once the header is in too, so the digits typed there are the amount, not digits in front of
// the "0.00" the header's fill shows.
TEST_F(BillKeyboardTest, TheAmountTakesTheKeysOnceAHeaderLoadedAfterTheLinesIsIn) {
    const struct {
        const char* bill;
        std::function<std::unique_ptr<BillFrame>()> make;
    } cases[] = {
        {"receivable", [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); }},
        {"receipt", [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); }},
        {"invoice received", [] { return std::make_unique<TFrm_SS_SaleInfo3>(1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        auto header = std::make_shared<std::latch>(1);
        BillFrame::SetHeaderLoadGateForTests([header] { header->wait(); });
        const auto open = qScopeGuard([&] {
            header->count_down();
            BillFrame::SetHeaderLoadGateForTests({});
        });
        auto frame = c.make();
        frame->resize(1100, 700);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        bool lines = false;
        QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { lines = true; });
        frame->ApplyBillType();
        frame->StartCaptionLoad();
        ASSERT_TRUE(test::ProcessUntil([&] { return lines; }));
        // What the lines' load queued for the keys has run, the header still loading.
        bool queued = false;
        QMetaObject::invokeMethod(frame.get(), [&] { queued = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(test::ProcessUntil([&] { return queued; }));
        ASSERT_TRUE(frame->isBusy());

        header->count_down();
        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy() && amount->hasFocus(); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.5"));
        EXPECT_EQ(amount->findChild<QLineEdit*>()->text(), QStringLiteral("12.5"));
        EXPECT_DOUBLE_EQ(amount->value(), 12.5);
    }
}

// F4 and Alt+Down open the product list under the product cell; a typed code takes its product
// (any letter case), and a code that names no single product opens the list narrowed by it.
TEST_F(BillKeyboardTest, ProductCellOpensItsListByKeyAndTakesATypedCode) {
    TFrm_SS_SaleInfo1 frame(0, 0);
    showAndLoad(frame);
    auto* panel = test::Part<QWidget>(frame, "PL_TwoQuery");
    QTableView* view = test::Part<DataGrid>(frame, "cxGrid2")->view();
    ASSERT_GE(columnOf(frame, "tablecode"), 0);
    frame.SpBtAddClick();
    ASSERT_EQ(frame.FDM_Detail1.rowCount(), 1);

    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F4, Qt::NoModifier},
                                                              {Qt::Key_Down, Qt::AltModifier}};
    for (const auto& [key, modifiers] : keys) {
        QWidget* editor = editCell(frame, 0, "tablecode");
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, key, modifiers);
        EXPECT_TRUE(panel->isVisible()) << key;
        const QRect cell = view->visualRect(view->currentIndex());
        // Under the cell (the cell may shift by its frame as its editor closes), not at the
        // mouse pointer.
        const QPoint under = view->viewport()->mapToGlobal(cell.bottomLeft());
        EXPECT_LE((panel->pos() - under).manhattanLength(), 4) << key;
        panel->hide();
        test::ProcessUntil([&] { return !editorOpen(frame); }, 2000);
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    QTest::keyClicks(editCell(frame, 0, "tablecode"), QStringLiteral("p002"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame.FDM_Detail1.text(0, "name").isEmpty(); }));
    EXPECT_EQ(frame.FDM_Detail1.integer(0, "goodsid"), 2);
    EXPECT_EQ(frame.FDM_Detail1.text(0, "name"), QStringLiteral("螺母"));
    EXPECT_DOUBLE_EQ(frame.FDM_Detail1.number(0, "amt"), 90);
    EXPECT_FALSE(panel->isVisible());

    frame.SpBtAddClick();
    QTest::keyClicks(editCell(frame, 1, "tablecode"), QStringLiteral("P00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return panel->isVisible(); }));
    auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
    EXPECT_EQ(list->FDM_Pop.rowCount(), 2) << "P001 and P002, not Q003";
    EXPECT_EQ(frame.FDM_Detail1.text(1, "name"), QString());
    panel->hide();
}

// Esc in the product list opened by F4 gives the keys back to the product cell, its editor
// open: F4 opens the list again there, and letters typed there are the code. A product picked
// from the list, like a typed code, moves the grid on to the cell after the product column.
TEST_F(BillKeyboardTest, TheProductListGivesTheKeysBackToItsCell) {
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    auto* panel = test::Part<QWidget>(*frame, "PL_TwoQuery");
    QTableView* view = test::Part<DataGrid>(*frame, "cxGrid2")->view();
    const int codeColumn = columnOf(*frame, "tablecode");
    const int nextColumn = view->horizontalHeader()->logicalIndex(
        view->horizontalHeader()->visualIndex(codeColumn) + 1);
    // The keys are in the cell of `column` of line `line`: the grid or its open editor has them.
    const auto keysIn = [&](int line, int column) {
        QWidget* w = QApplication::focusWidget();
        return w && (w == view || view->isAncestorOf(w)) && view->currentIndex().row() == line &&
               view->currentIndex().column() == column;
    };
    // F4 shows the list; its rows come in once the key has been handled.
    auto* list = test::Part<TFrm_AA_TwoQuery>(*frame, "Frm_AA_TwoQuery1");
    const auto openList = [&](int line) {
        QTest::keyClick(editCell(*frame, line, "tablecode"), Qt::Key_F4);
        return panel->isVisible() && test::ProcessUntil([&] { return !list->isLoadPending(); });
    };
    // The offscreen platform leaves no window active once a list has closed; a desktop hands
    // the activation back to the bill.
    const auto backFromTheList = [&] {
        host->activateWindow();
        return QTest::qWaitForWindowActive(host);
    };

    frame->SpBtAddClick();
    ASSERT_TRUE(openList(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(backFromTheList());
    ASSERT_TRUE(test::ProcessUntil([&] { return keysIn(0, codeColumn) && editorOpen(*frame); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(panel->isVisible()) << "F4 again";
    ASSERT_TRUE(test::ProcessUntil([&] { return !list->isLoadPending(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(backFromTheList());
    ASSERT_TRUE(test::ProcessUntil([&] { return keysIn(0, codeColumn) && editorOpen(*frame); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("p002"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return frame->FDM_Detail1.integer(0, "goodsid") == 2; }));
    EXPECT_TRUE(keysIn(0, nextColumn)) << "after a typed code";

    // Picked from the list: Enter takes the row the search found.
    frame->SpBtAddClick();
    ASSERT_TRUE(openList(1));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Q003"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(test::ProcessUntil([&] { return !panel->isVisible(); }));
    EXPECT_EQ(frame->FDM_Detail1.integer(1, "goodsid"), 3);
    ASSERT_TRUE(backFromTheList());
    EXPECT_TRUE(test::ProcessUntil([&] { return keysIn(1, nextColumn); }))
        << "after a pick from the list";
}

// "清空数据" in a line's product list empties only the line's product code, and in its unit list
// only its unit; the keys go on to the cell after the list's column.
TEST_F(BillKeyboardTest, ClearInALineListEmptiesThatCellAlone) {
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    QTableView* view = linesView(*frame);
    addLinesByCode(*frame, {"P001", "P002", "Q003"});
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 3);
    const struct {
        const char* field;
        const char* panel;
        const char* list;
    } lists[] = {{"tablecode", "PL_TwoQuery", "Frm_AA_TwoQuery1"},
                 {"unit_name", "PL_OneQuery", "Frm_AA_OneQuery1"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.field);
        ASSERT_GE(columnOf(*frame, l.field), 0);
        const int line = 1; // a middle line
        auto* panel = test::Part<QWidget>(*frame, l.panel);
        auto* list = test::Part<PickListFrame>(*frame, l.list);
        QTest::keyClick(editCell(*frame, line, l.field), Qt::Key_F4);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(test::ProcessUntil([&] { return !list->isLoadPending(); }));
        auto* clear = test::Part<QToolButton>(list, "SpBtClear");
        QTest::mouseClick(clear, Qt::LeftButton, Qt::NoModifier, clear->rect().center());
        EXPECT_FALSE(panel->isVisible());
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        QApplication::processEvents();
        EXPECT_EQ(frame->FDM_Detail1.text(line, l.field), QString());
        EXPECT_EQ(frame->FDM_Detail1.integer(line, "goodsid"), 2);
        EXPECT_EQ(frame->FDM_Detail1.text(line, "name"), QStringLiteral("螺母"));
        EXPECT_EQ(view->currentIndex().row(), line);
        EXPECT_EQ(view->currentIndex().column(), columnAfter(*frame, l.field));
        for (int other : {0, 2})
            EXPECT_FALSE(frame->FDM_Detail1.text(other, l.field).isEmpty()) << other;
    }
}

// A pop-up column of another field than the product code and the unit opens, by F4 in its cell,
// the panel of the list its layout names (1 the two-column list, 0 the one-column list, other
// values none), the list left as it was last prepared.
TEST_F(BillKeyboardTest, APopupColumnOfAnotherFieldOpensItsPanelAsItIs) {
    const struct {
        int flag;
        const char* opens; // the panel shown, none when empty
    } cases[] = {{1, "PL_TwoQuery"}, {0, "PL_OneQuery"}, {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        db::Connection(PoolGridDef)
            .execute("update xt_gridcfg set d_colproperties=5,d_readonly=0,d_popupcontrolflag=? "
                     "where gridname='应收查询明细1' and s_truecolname='goodsmodal'",
                     {c.flag});
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        addLinesByCode(*frame, {"P001", "P002", "Q003"});
        ASSERT_EQ(frame->FDM_Detail1.rowCount(), 3);
        const struct {
            const char* panel;
            const char* list;
        } lists[] = {{"PL_TwoQuery", "Frm_AA_TwoQuery1"}, {"PL_OneQuery", "Frm_AA_OneQuery1"}};
        QStringList prepared;
        for (const auto& l : lists) {
            auto* list = test::Part<PickListFrame>(*frame, l.list);
            prepared << list->SetupTableName + '/' + list->GridFieldName;
        }

        QTest::keyClick(editCell(*frame, 1, "goodsmodal"), Qt::Key_F4);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(lists[i].panel);
            auto* list = test::Part<PickListFrame>(*frame, lists[i].list);
            EXPECT_EQ(test::Part<QWidget>(*frame, lists[i].panel)->isVisible(),
                      QLatin1String(lists[i].panel) == QLatin1String(c.opens));
            EXPECT_FALSE(list->isLoadPending()) << "the list is not prepared again";
            EXPECT_EQ(list->SetupTableName + '/' + list->GridFieldName, prepared.at(i));
        }
        EXPECT_EQ(frame->FDM_Detail1.integer(1, "goodsid"), 2);
        if (*c.opens)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// Space and Enter tick and untick the current row of the batch product picker and of the
// open-bill picker, each opening with that first row ticked already.
TEST_F(BillKeyboardTest, SpaceAndEnterTickRowsInThePickers) {
    sale(10, 0, 1, 100);
    TFrm_SS_SaleInfo1 saleFrame(0, 0);
    showAndLoad(saleFrame);
    EditSession().handselbill = true;
    TFrm_SS_SaleInfo2 chargeFrame(0, 0);
    showAndLoad(chargeFrame);
    const struct {
        std::function<void()> open;
        bool tickedAtFirst;
    } pickers[] = {{[&] { saleFrame.N11Click(); }, true},
                   {[&] {
                        chargeFrame.PickedPartnerId = 1;
                        chargeFrame.PickOpenBills();
                    },
                    true}};
    for (const auto& c : pickers) {
        bool driven = false;
        std::vector<bool> ticks;
        test::UiScript script([&] {
            auto* picker = qobject_cast<PickerWindow*>(QApplication::activeModalWidget());
            if (!picker || picker->grid()->isHeld() || picker->rows().rowCount() == 0)
                return false;
            ticks.push_back(picker->grid()->isRowSelected(0));
            // The list has the focus once loaded.
            for (const Qt::Key key :
                 {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(QApplication::focusWidget(), key);
                ticks.push_back(picker->grid()->isRowSelected(0));
            }
            driven = true;
            picker->close();
            return true;
        });
        c.open();
        ASSERT_TRUE(driven);
        const bool t = c.tickedAtFirst;
        EXPECT_EQ(ticks, (std::vector<bool>{t, !t, t, !t, t}));
    }
}

// Esc in a line's cell editor ends that edit only; the new bill with its line stays open, and
// Esc with no cell or line in edit closes it.
TEST_F(BillKeyboardTest, EscInACellCancelsTheCellNotTheBill) {
    RegisterBillsWindows();
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    frame->SpBtAddClick();
    QWidget* editor = editCell(*frame, 0, "qty");
    ASSERT_TRUE(editorOpen(*frame));
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_FALSE(editorOpen(*frame));
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "qty"), 1) << "the typed 7 is dropped";

    // The row still in edit takes the next Esc (its edit is cancelled); only then does Esc
    // reach the window.
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    for (int press = 0; press < 3 && grid->isEditing(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->isVisible());
    }
    ASSERT_FALSE(grid->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    test::ProcessUntil([&] { return !host; }, 2000);
    EXPECT_TRUE(!host || !host->isVisible());
}

// A line 添加 begins waits in its insert: Esc, once its cell is closed, takes it back and the
// bill is as it was; a quantity committed in it posts it, and it stays; 删除 on a line being
// added takes that line alone.
TEST_F(BillKeyboardTest, ALineAddedIsTakenBackByEscUntilItIsPosted) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    MemTable& lines = frame->FDM_Detail1;
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
    addLinesByCode(*frame, {"P001"});
    ASSERT_EQ(lines.rowCount(), 1);
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy() && !grid->isEditing(); }));
    const double billAmount = amount->value();
    ASSERT_DOUBLE_EQ(billAmount, 85);

    frame->SpBtAddClick();
    ASSERT_EQ(lines.rowCount(), 2);
    ASSERT_TRUE(test::ProcessUntil([&] { return editorOpen(*frame); }));
    for (int press = 0; press < 2; ++press) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
    }
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isVisible());
    ASSERT_EQ(lines.rowCount(), 1) << "Esc takes back the line being added";
    EXPECT_EQ(lines.text(0, "tablecode"), QStringLiteral("P001"));
    EXPECT_DOUBLE_EQ(amount->value(), billAmount);

    frame->SpBtAddClick();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_DOUBLE_EQ(lines.number(1, "qty"), 1);
    EXPECT_DOUBLE_EQ(lines.number(1, "price"), 0);
    QWidget* editor = editCell(*frame, 1, "qty");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyPress(editor, Qt::Key_Return);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing()) << "the committed quantity posts the line";
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_DOUBLE_EQ(lines.number(1, "qty"), 3);

    frame->SpBtAddClick();
    ASSERT_EQ(lines.rowCount(), 3);
    ASSERT_TRUE(grid->isEditing());
    frame->SpBtDeleteClick();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("是否确定删除数据？")});
    ASSERT_EQ(lines.rowCount(), 2) << "only the line being added goes";
    EXPECT_EQ(lines.text(0, "tablecode"), QStringLiteral("P001"));
    EXPECT_DOUBLE_EQ(lines.number(1, "qty"), 3);
    EXPECT_DOUBLE_EQ(amount->value(), billAmount);
}

// Esc in a pop-up list of a new bill (the product cell's list opened by F4, the partner search
// opened by typing into 往来单位) closes that list only: the bill window and its lines stay.
// Once nothing is open or in edit, Esc closes the window as before.
TEST_F(BillKeyboardTest, EscInAListClosesTheListNotTheBill) {
    RegisterBillsWindows();
    // Opens a list in `frame` and returns its panel and the widget it was opened from.
    using Opener = std::function<std::pair<QWidget*, QWidget*>(BillFrame&)>;
    const Opener productList = [](BillFrame& frame) {
        frame.SpBtAddClick();
        QTest::keyClick(editCell(frame, 0, "tablecode"), Qt::Key_F4);
        return std::pair<QWidget*, QWidget*>{test::Part<QWidget>(frame, "PL_TwoQuery"),
                                             test::Part<DataGrid>(frame, "cxGrid2")->view()};
    };
    const Opener partnerSearch = [](BillFrame& frame) {
        auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
        partner->setFocus();
        QTest::keyClick(partner, Qt::Key_K);
        return std::pair<QWidget*, QWidget*>{partner->popupControl(), partner};
    };
    const struct {
        int billKind;
        const char* list;
        Opener open;
    } cases[] = {{0, "product list", productList},
                 {0, "partner search", partnerSearch},
                 {2, "partner search", partnerSearch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.billKind) + " " + c.list);
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, c.billKind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        QApplication::processEvents(); // the focus the frame hands on once loaded
        const auto [list, opener] = c.open(*frame);
        ASSERT_TRUE(list->isVisible());
        const int lines = frame->FDM_Detail1.rowCount();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && list->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->isVisible());
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(frame->FDM_Detail1.rowCount(), lines);

        // A desktop gives the focus back to where the list was opened from; the offscreen
        // platform leaves it nowhere, so the test puts it there.
        host->activateWindow();
        ASSERT_TRUE(test::ProcessUntil(
            [&] {
                opener->setFocus();
                return opener->hasFocus();
            },
            2000));

        // The list's search may still run once the list has closed; the bill takes no keys until
        // it has ended (a key given meanwhile runs nothing), so the next Esc waits for it.
        ASSERT_TRUE(test::ProcessUntil([] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* pick = qobject_cast<PickListFrame*>(w); pick && pick->isLoadPending())
                    return false;
            return true;
        }));
        // Whatever is still in edit takes the next Esc; then the window closes.
        for (int press = 0; press < 4 && host->isVisible(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // A close asked for while the list's search still runs follows once it has ended.
        EXPECT_TRUE(test::ProcessUntil([&] { return !host || !host->isVisible(); }));
    }
}

// Tab walks a bill's lines and is no trap: past the last cell it goes on to the commands under
// the lines and round to 备注; Shift+Tab on the first cell goes back to the header's last box
// (备注); Ctrl+Tab leaves from any cell, with the value typed there kept.
TEST_F(BillKeyboardTest, TabLeavesTheLinesForTheRestOfTheBill) {
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    QTableView* view = grid->view();
    addLinesByCode(*frame, {"P001", "P002"});
    QWidget* remark = test::Part<QWidget>(*frame, "Edit2");
    const auto inLines = [&] {
        QWidget* w = QApplication::focusWidget();
        return w && (w == view || view->isAncestorOf(w));
    };
    const auto tab = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };

    // From the first line's first cell to the end of the lines and out.
    grid->setCurrentRow(0);
    view->setFocus();
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(0));
    const int cells = view->model()->rowCount() * view->model()->columnCount();
    int presses = 0;
    while (inLines() && presses <= cells) {
        tab(Qt::Key_Tab, Qt::NoModifier);
        ++presses;
    }
    ASSERT_FALSE(inLines()) << "still in the lines after " << presses << " Tabs";
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(*frame, "SpBtAdd"));
    for (presses = 0; QApplication::focusWidget() != remark && presses < 40; ++presses)
        tab(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), remark);
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 2) << "Tab added no line";

    // Back from the first cell to the header.
    grid->setCurrentRow(0);
    view->setFocus();
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(0));
    tab(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), remark);

    // Ctrl+Tab out of a quantity being typed in the first line.
    QTest::keyClicks(editCell(*frame, 0, "qty"), QStringLiteral("3"));
    tab(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(inLines());
    EXPECT_FALSE(editorOpen(*frame));
    EXPECT_DOUBLE_EQ(view->model()->index(0, columnOf(*frame, "qty")).data(Qt::EditRole).toDouble(),
                     3);
}

// A save refused for an empty box or an amount, asked for with Alt+S from the lines, puts the
// focus into the box its text names, so the keys go there next: 收款账户 on a receipt whose
// account was emptied, 往来单位 on a receivable bill without a partner, 发票金额 (beside the
// invoice's title, above its header) on an invoice of a negative amount.
TEST_F(BillKeyboardTest, ARefusedSaveFocusesTheBoxItNames) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    sale(10, 0, 1, 100);
    EditSession().ysdfpfs = 1;
    const struct {
        int billKind;
        bool pickPartner;
        const char* emptied;
        const char* refusal;
        const char* focused;
        std::optional<double> amount;
    } cases[] = {{2, true, "Box_JSZH", "收款账户不能为空，请重新选择！", "Box_JSZH", {}},
                 {0, false, nullptr, "往来单位不能为空，请重新选择！", "Box_Company", {}},
                 {4, true, nullptr, "发票金额不能为负数！", "Edit4", -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, c.billKind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        if (c.pickPartner) {
            test::PickPartnerRow(*frame, 0);
            // The invoice's partner has no taxed bill to invoice.
            ASSERT_EQ(frame->FDM_Detail1.rowCount(), c.billKind == 2 ? 1 : 0);
        } else {
            frame->SpBtAddClick();
        }
        if (c.emptied)
            test::Part<PopupEdit>(*frame, c.emptied)->setText(QString());
        if (c.amount)
            test::Part<QDoubleSpinBox>(*frame, "Edit4")->setValue(*c.amount);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        grid->setCurrentRow(0);
        grid->view()->setFocus();
        boxes.texts.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The mnemonic presses the button as a click shown on screen, released a moment later.
        ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(*frame, c.focused));
        host->close();
    }
}

// 对方账户's chooser asked for before a partner is picked refuses and names 往来单位, which then
// has the keys.
TEST_F(BillKeyboardTest, TheAccountChooserWithoutAPartnerFocusesThePartnerBox) {
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 2);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    auto* bankName = test::Part<QLineEdit>(*frame, "Box_Bankname");
    bankName->setFocus();
    // F4 in the box presses its chooser button, as a click on it does.
    QTest::keyClick(bankName, Qt::Key_F4);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("往来单位不能为空，请重新选择！")});
    EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(*frame, "Box_Company"));
}

// A character typed into 往来单位 opens the partner list searching for it, on the receipt as
// on the receivable bill.
TEST_F(BillKeyboardTest, TypingInThePartnerBoxOpensItsSearch) {
    const std::function<std::unique_ptr<BillFrame>()> frames[] = {
        [] { return std::make_unique<TFrm_SS_SaleInfo2>(0, 0); },
        [] { return std::make_unique<TFrm_SS_SaleInfo1>(0, 0); }};
    for (const auto& make : frames) {
        auto frame = make();
        showAndLoad(*frame);
        auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
        partner->setFocus();
        QTest::keyClick(partner, Qt::Key_K, Qt::NoModifier);
        EXPECT_TRUE(partner->isPopupVisible());
        auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
        EXPECT_EQ(test::Part<QLineEdit>(list, "Edit1")->text(), QStringLiteral("k"));
        partner->closePopup();
    }
}

// Tab and Shift+Tab go through the receipt's header in reading order, both ways: 收款金额, then
// the allocation button beside it, then the first box of the next row.
TEST_F(BillKeyboardTest, ReceiptHeaderTabOrderFollowsTheReadingOrder) {
    TFrm_SS_SaleInfo2 frame(0, 0);
    showAndLoad(frame);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    auto* allocate = test::Part<QPushButton>(frame, "SpeedButton1");
    QWidget* nextRow = test::Part<QWidget>(frame, "DateTimePicker1");
    if (!nextRow->isEnabled())
        nextRow = test::Part<QWidget>(frame, "Edit1");
    const auto press = [](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        return QApplication::focusWidget();
    };
    amount->setFocus();
    EXPECT_EQ(press(Qt::NoModifier), allocate);
    EXPECT_EQ(press(Qt::NoModifier), nextRow);
    EXPECT_EQ(press(Qt::ShiftModifier), allocate);
    EXPECT_EQ(press(Qt::ShiftModifier), amount);
}

// The receipt typed as an operator does: 1750, Enter to 往来单位, a partner picked by its typed
// code (its two open bills come in as lines), Tab to 自动分配本次收款金额 and Enter, which spreads
// the amount over the lines in their order.
TEST_F(BillKeyboardTest, EnterOnTheAllocationButtonAllocates) {
    sale(10, 0, 1, 1000);
    sale(11, 0, 1, 1000);
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 2);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
    typeAmountAndPickPartner(*host, QStringLiteral("1750"), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), test::Part<QWidget>(*frame, "SpeedButton1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::WaitUntilIdle(*frame);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 1000);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "d_amt"), 750);
    EXPECT_DOUBLE_EQ(amount->value(), 1750);
}

// An amount emptied by Backspace counts as 0 on the receipt and on the invoice, as the operator
// leaves it with a command's key: 保存 (Alt+S) refuses the bill whose lines hold more than 0 with
// the amount's own text, once, and 自动分配 gives every line all that is open and puts their sum
// into the amount; the 100 typed before and emptied is never taken.
TEST_F(BillKeyboardTest, AnEmptiedAmountCountsAsZeroForTheSaveAndTheAllocation) {
    account(1, QStringLiteral("基本户"));
    EditSession().DefaultChargeAccount = QStringLiteral("基本户");
    sale(10, 0, 1, 100, true);
    sale(11, 0, 1, 250, true);
    const struct {
        const char* bill;
        int billKind;
        const char* table;
        const char* refusal;
    } cases[] = {
        {"receipt", 2, "ss_charge", "收款金额不能小于核销金额！"},
        {"invoice issued", 4, "ss_invoice", "发票金额不能小于核销金额！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, c.billKind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        // 60 set against the first bill (自动分配), with the partner's two bills as the lines.
        typeAmountAndPickPartner(*host, QStringLiteral("60"), 2);
        test::AllocateAndWait(*frame);
        ASSERT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 60);
        // 100 typed over it, selected and taken back by Backspace.
        const auto typeAndEmpty = [&] {
            // The offscreen platform may leave the activation on the closed wait box.
            host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host));
            FocusForTyping(amount);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            ASSERT_TRUE(amount->findChild<QLineEdit*>()->text().isEmpty());
        };
        typeAndEmpty();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The mnemonic presses the button as a click shown on screen, released a moment later.
        ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        test::WaitUntilIdle(*frame);
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(
            conn->scalar(QString("select count(*) from %1").arg(QLatin1String(c.table))).toInt(),
            0);

        typeAndEmpty();
        test::AllocateAndWait(*frame);
        EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 100);
        EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "d_amt"), 250);
        EXPECT_DOUBLE_EQ(amount->value(), 350);
        host->close();
    }
}

// A line's number cell refuses a number past what a bill holds as a number box does, however the
// typing ends: one message naming the column, a beep, and the value from before back in the line
// (in the cell, whose keys Enter and a command's key leave there); Alt+S then saves nothing. A
// quantity that fits but whose lines' totals do not is refused once, by its line, for one press
// of Alt+S.
TEST_F(BillKeyboardTest, ALinesNumberCellRefusesANumberPastWhatABillHolds) {
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    test::Part<PopupEdit>(*frame, "Box_Company")->setText(QStringLiteral("甲商行"));
    addLinesByCode(*frame, {"P001", "P002", "Q003"});
    auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    };
    const struct {
        const char* way;
        std::function<void()> end;
        bool keysInTheCell;
    } cases[] = {
        {"Enter", [&] { key(Qt::Key_Return); }, true},
        {"Tab", [&] { key(Qt::Key_Tab); }, false},
        {"a click on 备注",
         [&] { QTest::mouseClick(test::Part<QWidget>(*frame, "Edit2"), Qt::LeftButton); }, false},
        {"Alt+S", [&] { key(Qt::Key_S, Qt::AltModifier); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        QWidget* cell = editCell(*frame, 1, "qty");
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cell, test::TooLargeNumber);
        c.end();
        ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts, QStringList{test::TooLargeNumberRefusal(QStringLiteral("数量"))});
        EXPECT_EQ(editorOpen(*frame) && grid->view()->currentIndex().row() == 1 &&
                      grid->view()->currentIndex().column() == columnOf(*frame, "qty"),
                  c.keysInTheCell);
        if (c.keysInTheCell) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
                      QStringLiteral("1"));
        }
        grid->post();
        EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "qty"), 1);
        EXPECT_EQ(conn->scalar("select count(*) from ss_sale").toInt(), 0);
    }

    // 800000000001 at 90 is past what the bill's total holds, not past what the cell holds.
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    QWidget* cell = editCell(*frame, 1, "qty");
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, QStringLiteral("800000000001"));
    key(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    test::WaitUntilIdle(*frame);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("明细合计超出允许的数值范围！")});
    EXPECT_EQ(conn->scalar("select count(*) from ss_sale").toInt(), 0);
    host->close();
}

// A click on a command after a number that a line cell refuses runs nothing, as the command's key
// does: on the middle one of three lines, the refusal naming the column comes once, the cell shows
// the value from before with the keys still in it, and the bill is as it was, its window open. A
// click on 保存 or on 添加 of a new 应收开单 after seventeen nines in 单价 (保存 then stores the
// price from before), on 保存 of a stored one in 修改单据 after them in 折扣, and on 保存 of a
// new 收款单 and a new 开票单 after them in the offset lines' 核销金额 and 本次开票金额; each
// window at its smallest.
TEST_F(BillKeyboardTest, AClickOnACommandAfterANumberALineCellRefusesRunsNothing) {
    EditSession().ysdfpfs = 1;
    const QString nines(17, QLatin1Char('9'));
    test::MessageBoxAnswerer answers(test::MessageBoxAnswerer::No);
    // Types `nines` into `field` of line 1 of `frame`, clicks `command` as the desktop does and
    // checks that the click ran nothing; the refusal names `caption`.
    const auto clickAfterRefusal = [&](BillFrame& frame, const char* field, const char* command,
                                       const QString& caption) {
        // The bill's host at its smallest, where the lines have the least room: a new bill's
        // host fills its owner, 修改单据 is a window of its own.
        QWidget* host = frame.parentWidget();
        host->resize(host->minimumSize());
        host->window()->resize(host->minimumSize());
        QApplication::processEvents();
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        bool saved = false;
        const auto spy =
            QObject::connect(&frame, &BillFrame::saveFinished, &frame, [&] { saved = true; });
        const int lines = frame.FDM_Detail1.rowCount();
        const double held = frame.FDM_Detail1.number(1, field);
        QTableView* view = linesView(frame);
        clickCell(frame, 1, field);
        const QString shown = view->currentIndex().data(Qt::EditRole).toString();
        typeKeys(nines);
        ASSERT_TRUE(editorOpen(frame));
        test::DesktopClick(test::Part<QAbstractButton>(frame, command));
        ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        QApplication::processEvents();
        WaitForWorkers();
        QObject::disconnect(spy);
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("%1“%2”超出允许的数值范围！").arg(caption, nines)});
        EXPECT_FALSE(saved);
        EXPECT_FALSE(frame.isBusy());
        EXPECT_TRUE(frame.window()->isVisible());
        EXPECT_EQ(frame.FDM_Detail1.rowCount(), lines);
        EXPECT_DOUBLE_EQ(frame.FDM_Detail1.number(1, field), held);
        EXPECT_EQ(view->currentIndex().row(), 1);
        EXPECT_EQ(view->currentIndex().column(), columnOf(frame, field));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(cell && view->viewport()->isAncestorOf(cell));
        EXPECT_EQ(cell ? cell->text() : QStringLiteral("no cell with the keys"), shown);
    };

    for (const char* command : {"SpBtAdd", "BitBtn1"}) {
        SCOPED_TRACE(std::string("应收开单, ") + command);
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillOfPartner(owner, 0);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        addLinesByCode(*frame, {"P001", "P002", "Q003"});
        clickAfterRefusal(*frame, "price", command, QStringLiteral("单价"));
        EXPECT_EQ(conn->scalar("select count(*) from ss_sale").toInt(), 0);
        if (QByteArray(command) == "BitBtn1") {
            answers.setAnswer(test::MessageBoxAnswerer::Yes);
            test::DesktopClick(test::Part<QPushButton>(*frame, "BitBtn1"));
            ASSERT_TRUE(test::ProcessUntil([&] {
                return conn->scalar("select count(*) from ss_sale").toInt() == 1;
            })) << answers.texts.join("|").toStdString();
            test::WaitUntilIdle(*frame);
            EXPECT_DOUBLE_EQ(
                conn->scalar("select price from ss_saledetail where goodsid=2").toDouble(), 90);
            answers.setAnswer(test::MessageBoxAnswerer::No);
        }
        host->close();
    }

    {
        SCOPED_TRACE("修改单据 of 应收开单");
        const int billId = conn->scalar("select saleid from ss_sale").toInt();
        const QString discounts =
            QStringLiteral("select group_concat(disc,'|') from (select disc from ss_saledetail "
                           "where saleid=%1 order by saledetailid)")
                .arg(billId);
        const QVariant before = conn->scalar(discounts);
        const QVariant total = conn->scalar("select t_amt from ss_sale");
        const auto clickOnTheStoredBill = [&](TFrm_AA_ModalEdit1&, BillFrame& stored) {
            ASSERT_TRUE(test::ProcessUntil([&] { return stored.FDM_Detail1.rowCount() == 3; }));
            clickAfterRefusal(stored, "disc", "BitBtn1", QStringLiteral("折扣"));
        };
        QWidget owner;
        EXPECT_EQ(test::DriveStoredBill(&owner, 0, billId, clickOnTheStoredBill), 0);
        EXPECT_EQ(conn->scalar(discounts), before);
        EXPECT_EQ(conn->scalar("select t_amt from ss_sale"), total);
    }

    // The partner's open bills are these three alone.
    conn->execute("delete from ss_saledetail");
    conn->execute("delete from ss_sale");
    for (int id : {10, 11, 12})
        sale(id, 0, 1, 100 - (id - 10) * 10, true);
    const struct {
        int billKind;
        const char* bills;
        QString caption;
    } offsets[] = {{2, "ss_charge", QStringLiteral("核销金额")},
                   {4, "ss_invoice", QStringLiteral("本次开票金额")}};
    for (const auto& c : offsets) {
        SCOPED_TRACE(BillKindProfileOf(c.billKind).title.toStdString());
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillOfPartner(owner, c.billKind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        ASSERT_EQ(frame->FDM_Detail1.rowCount(), 3);
        // The pick hands the keys to the amount, from where the operator clicks into the lines.
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return test::Part<QDoubleSpinBox>(*frame, "Edit4")->hasFocus(); }));
        clickAfterRefusal(*frame, "d_amt", "BitBtn1", c.caption);
        EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from %1").arg(c.bills)).toInt(), 0);
        host->close();
    }
}

/// Counts every mouse button event the application delivers while it lives.
class MouseEventCount : public QObject {
public:
    MouseEventCount() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

// In a new folder the account and reason lists are empty; the receipt and the write-off are
// finished from the keyboard alone: F4 opens the empty list, Tab reaches its 新增, Enter opens the
// dictionary's editor, the name typed there is saved with Alt+A, Enter in the list takes it, and
// Alt+S saves the bill, which stores what was typed. No mouse event reaches the program.
TEST_F(BillKeyboardTest, AReceiptAndAWriteOffInANewFolderNeedNoMouse) {
    RegisterMasterDataWindows();
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    EditSession().DefaultChargeAccount.clear();
    EditSession().DefaultBadCause.clear();
    ASSERT_EQ(conn->scalar("select count(*) from aa_chargeaccount").toInt(), 0);
    ASSERT_EQ(conn->scalar("select count(*) from aa_badcause").toInt(), 0);
    sale(10, 0, 1, 100);
    MouseEventCount mouse;
    const auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // With the keys in `box`, adds `name` through its empty list's 新增 and picks it.
    const auto addThroughTheList = [&](QWidget& window, PopupEdit* box, const QString& name) {
        ASSERT_EQ(QApplication::focusWidget(), box);
        type(Qt::Key_F4);
        ASSERT_TRUE(box->isPopupVisible());
        auto* list = box->popupControl()->findChild<PickListFrame*>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(test::PickListLoaded(*list));
        ASSERT_EQ(list->FDM_Pop.rowCount(), 0);
        QWidget* add = test::Part<QWidget>(list, "SpBtAdd");
        for (int i = 0; i < 6 && QApplication::focusWidget() != add; ++i)
            type(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), add);
        bool saved = false;
        test::UiScript editor([&] {
            auto* record = dynamic_cast<MasterRecordWindow*>(QApplication::activeModalWidget());
            if (!record || record->busy() || !QApplication::focusWidget() ||
                !record->isAncestorOf(QApplication::focusWidget()))
                return false;
            // Chinese comes from the input method, as one committed text.
            QInputMethodEvent typed;
            typed.setCommitString(name);
            QApplication::sendEvent(QApplication::focusWidget(), &typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            saved = true;
            return true;
        });
        type(Qt::Key_Return);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(test::ProcessUntil([&] { return box->isPopupVisible(); }));
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return QApplication::focusWidget() == test::Part<QWidget>(list, "Edit1"); }));
        type(Qt::Key_Return);
        EXPECT_EQ(box->text(), name);
        // The offscreen platform leaves no window active once the list has closed.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    };

    {
        SCOPED_TRACE("receipt");
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 2);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
        auto* account = test::Part<PopupEdit>(*frame, "Box_JSZH");
        // The keys typed once the loads are done and the amount has them, as an operator sees
        // the bill ready: typed while the wait box still hands them back, they would land before
        // the amount's shown "0.00".
        auto* amountBox = test::Part<QWidget>(*frame, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy() && amountBox->hasFocus(); }));
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1750"));
        type(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), partner);
        type(Qt::Key_K);
        ASSERT_TRUE(partner->isPopupVisible());
        type(Qt::Key_Return);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return QApplication::focusWidget() == test::Part<QWidget>(*frame, "Edit4"); }));
        // Enter from the amount walks the header: 往来单位, 收款日期, 结算方式, 收款账户.
        for (int i = 0; i < 8 && QApplication::focusWidget() != account; ++i)
            type(Qt::Key_Return);
        addThroughTheList(*host, account, QStringLiteral("基本户"));
        std::optional<QString> ended;
        QObject::connect(frame, &BillFrame::saveFinished, [&](const QString& m) { ended = m; });
        boxes.texts.clear();
        type(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(test::ProcessUntil([&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, QString()) << boxes.texts.join("|").toStdString();
        EXPECT_DOUBLE_EQ(conn->scalar("select t_amt from ss_charge").toDouble(), 1750);
        EXPECT_EQ(conn->scalar("select jszh_name from ss_charge").toString(),
                  QStringLiteral("基本户"));
        host->close();
    }
    {
        SCOPED_TRACE("write-off");
        TFrm_SS_SaleInfo4 window(nullptr, WriteOffRequest{{2, 10, QStringLiteral("YS10"), 0}, 100});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* amount = test::Part<QWidget>(window, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return amount->hasFocus() && !window.busy(); }));
        // The caret stands after the open amount offered: it is taken back and 60 typed.
        for (int i = 0; i < 3; ++i)
            type(Qt::Key_Backspace);
        QTest::keyClicks(amount, QStringLiteral("60"));
        auto* reason = test::Part<PopupEdit>(window, "Box_XZYY");
        for (int i = 0; i < 4 && QApplication::focusWidget() != reason; ++i)
            type(Qt::Key_Return);
        addThroughTheList(window, reason, QStringLiteral("无法收回"));
        boxes.texts.clear();
        type(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(
            test::ProcessUntil([&] { return window.ResultFlag == 1 || !boxes.texts.isEmpty(); }));
        EXPECT_EQ(window.ResultFlag, 1) << boxes.texts.join("|").toStdString();
        EXPECT_DOUBLE_EQ(conn->scalar("select t_amt from ss_badact").toDouble(), 60);
        EXPECT_EQ(conn->scalar("select xzyy_name from ss_badact").toString(),
                  QStringLiteral("无法收回"));
    }
    EXPECT_EQ(conn->scalar("select name from aa_chargeaccount").toString(),
              QStringLiteral("基本户"));
    EXPECT_EQ(conn->scalar("select name from aa_badcause").toString(), QStringLiteral("无法收回"));
    EXPECT_EQ(mouse.count, 0);
}

// A loss adjusted on one line stays in the bill's total when another line is edited and the
// bill saved again; so does an abnormal quantity written off.
TEST_F(BillKeyboardTest, LossAdjustmentSurvivesALaterSave) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    conn->execute("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,"
                  "company_name,billdate,actdate,o_t_amt,t_amt,j_y_amt,j_w_amt,t_qty,a_t_qty,"
                  "a_t_amt) values(10,'YS10',0,0,0,1,'甲商行','2026-01-02','2026-01-02',1750,"
                  "1750,0,1750,20,4,360)");
    conn->execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,"
                  "price,disc,newprice,amt,oldamt,abqty,abamt) values"
                  "(100,10,1,'P001','螺丝',10,85,1,85,850,850,0,0),"
                  "(101,10,2,'P002','螺母',10,90,1,90,900,900,4,360)");
    const SessionState& session = Session();
    ASSERT_EQ(PostLossQuantity({LineAdjustKind::LossQuantity, 10, 100, 3, false}, session).message,
              QString());
    ASSERT_EQ(PostAbnormalQuantity({LineAdjustKind::AbnormalQuantity, 10, 101, 1, false}, session)
                  .message,
              QString());
    const auto column = [&](const char* name) {
        return conn->scalar(QString("select %1 from ss_sale where saleid=10").arg(name)).toDouble();
    };
    EXPECT_DOUBLE_EQ(column("t_amt"), 1495);
    EXPECT_DOUBLE_EQ(
        conn->scalar("select amt from ss_saledetail where saledetailid=100").toDouble(), 595);

    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 1);
    frame->BillId = 10;
    frame->resize(1100, 700);
    test::LoadBillFrame(*frame);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 1495);
    frame->FDM_Detail1.setValue(1, "d_remark", QStringLiteral("改"));
    frame->PostLine(1);
    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QString());
    EXPECT_DOUBLE_EQ(column("t_amt"), 1495);
    EXPECT_DOUBLE_EQ(column("j_w_amt"), 1495);
    EXPECT_DOUBLE_EQ(column("l_t_amt"), 255);
    EXPECT_DOUBLE_EQ(column("a_t_qty"), 3);
    EXPECT_DOUBLE_EQ(column("a_t_amt"), 270);
}

// Under a setting of 2, bills entered at 4 decimals: a line typed into the middle row past what
// its bill shows open (1.00 of 1.0049) takes the whole open amount, the amount that follows the
// lines covers it (1.01, not 1.00), and the save closes the bill with a prepayment of 0.0051,
// never one below 0.
TEST_F(BillKeyboardTest, ALineTypedOverAFourDecimalBillClosesItAndTheAmountCoversIt) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    account(1, QStringLiteral("基本户"));
    EditSession().DefaultChargeAccount = QStringLiteral("基本户");
    // A receipt and an invoice issued (bill kinds 2 and 4), each with its save's question.
    const struct {
        int kind;
        const char* question;
    } cases[] = {
        {2, "往来单位：甲商行\r\n\r\n收款金额：1.01\r\n\r\n核销金额：1.0049\r\n\r\n"
            "预收金额：0.0051\r\n\r\n\r\n是否继续保存？\r\n"},
        {4, "往来单位：甲商行\r\n\r\n发票金额：1.01\r\n\r\n核销金额：1.0049\r\n\r\n"
            "预开金额：0.0051\r\n\r\n\r\n是否继续保存？\r\n"},
    };
    for (const auto& c : cases) {
        const BillKindProfile& profile = BillKindProfileOf(c.kind);
        SCOPED_TRACE(profile.title.toStdString());
        const bool invoice = profile.billflag == SaveBillKind::Invoice;
        for (const char* table :
             {"ss_sale", "ss_charge", "ss_chargedetail", "ss_invoice", "ss_invoicedetail"})
            conn->execute(QString("delete from %1").arg(table));
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 1.0049, true);
        sale(12, 0, 1, 50, true);
        std::unique_ptr<BillFrame> frame;
        if (invoice)
            frame = std::make_unique<TFrm_SS_SaleInfo3>(profile.billType, 0);
        else
            frame = std::make_unique<TFrm_SS_SaleInfo2>(profile.billType, 0);
        showAndLoad(*frame);
        auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
        partner->setFocus();
        QTest::keyClick(partner, Qt::Key_K);
        ASSERT_TRUE(partner->isPopupVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The offscreen platform leaves no window active once the list has closed.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(test::ProcessUntil(
            [&] { return !frame->isBusy() && frame->FDM_Detail1.rowCount() == 3; }));
        ASSERT_EQ(frame->FDM_Detail1.integer(1, "saleid"), 11);

        // Down to the next line posts the one typed, as leaving a line does.
        QTest::keyClicks(editCell(*frame, 1, "d_amt"), QStringLiteral("1.01"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
        ASSERT_TRUE(test::ProcessUntil([&] { return frame->FDM_Detail1.number(1, "d_amt") != 0; }));
        EXPECT_EQ(frame->FDM_Detail1.number(1, "d_amt"), 1.0049);
        EXPECT_EQ(amount->value(), 1.01);
        EXPECT_EQ(amount->text(), QStringLiteral("1.01"));

        QString message = QStringLiteral("<none>");
        ASSERT_TRUE(test::SaveBillFrame(*frame, &message)) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(message, QString());
        EXPECT_TRUE(boxes.texts.contains(QString::fromUtf8(c.question)))
            << boxes.texts.join("|").toStdString();
        EXPECT_EQ(conn->scalar(invoice ? "select p_w_amt from ss_sale where saleid=11"
                                       : "select j_w_amt from ss_sale where saleid=11")
                      .toDouble(),
                  0.0);
        EXPECT_EQ(conn->scalar(QString("select y_amt from ") + profile.masterTable).toDouble(),
                  0.0051);
    }
}

// On a receipt, a payment and an invoice with a partner's three open bills as lines, two clicks
// on the header of 单据编号 leave the lines in the order they came in; 50 typed into the middle
// line's 核销金额 and Enter show 50.00 in 合计 and in the amount box at once, the line still the
// current one and the keys in its next cell.
TEST_F(BillKeyboardTest, AnOffsetAmountCommittedMovesTheFooterAndTheAmountAtOnce) {
    for (int id : {10, 11, 12})
        sale(id, 0, 1, 100 - (id - 10) * 10, true);
    for (int id : {20, 21, 22})
        sale(id, 1, 1, 100 - (id - 20) * 10);
    const struct {
        int billKind;
        QStringList codes;
    } cases[] = {{2, {"YS10", "YS11", "YS12"}},
                 {3, {"YS20", "YS21", "YS22"}},
                 {4, {"YS10", "YS11", "YS12"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(BillKindProfileOf(c.billKind).title.toStdString());
        QWidget owner;
        QPointer<TFrm_AA_ModalAdd1> host = showNewBillOfPartner(owner, c.billKind);
        ASSERT_NE(host, nullptr);
        BillFrame* frame = host->frame();
        ASSERT_EQ(frame->FDM_Detail1.rowCount(), 3);
        auto* grid = test::Part<DataGrid>(*frame, "cxGrid2");
        QTableView* view = grid->view();
        const int code = columnOf(*frame, "by_billcode");
        const auto shownCodes = [&] {
            QStringList codes;
            for (int r = 0; r < view->model()->rowCount(); ++r)
                codes << view->model()->index(r, code).data().toString();
            return codes;
        };
        ASSERT_EQ(shownCodes(), c.codes);
        QHeaderView* header = view->horizontalHeader();
        const QPoint caption(header->sectionViewportPosition(code) + header->sectionSize(code) / 2,
                             header->height() - 4);
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
            EXPECT_EQ(shownCodes(), c.codes) << "after click " << click + 1;
        }

        auto* amount = test::Part<QDoubleSpinBox>(*frame, "Edit4");
        clickCell(*frame, 1, "d_amt");
        typeKeys(QStringLiteral("50"));
        ASSERT_TRUE(editorOpen(*frame));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(footerOf(*frame, "d_amt"), QStringLiteral("50.00"));
        EXPECT_EQ(amount->text(), QStringLiteral("50.00"));
        EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "d_amt"), 50);
        EXPECT_EQ(view->currentIndex().row(), 1);
        EXPECT_EQ(view->currentIndex().column(), columnAfter(*frame, "d_amt"));
        EXPECT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
        host->close();
    }
}

// On 应付开单, quantity 4 and price 165.5 typed into the middle one of three product lines show
// 662.00 in its 金额, and the 合计 and 应付金额 that follow it, while the keys are still on that
// line; 保存 stores what was shown. In 修改单据 the price typed down to 156.5 shows 626.00 at
// once, and 保存 stores that.
TEST_F(BillKeyboardTest, AProductLineShowsTheAmountItSavesBeforeItIsLeft) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    EditSession().yfdfpfs = 1;
    // What the shown line and the two beside it (a 螺丝 at 80, a 垫片 at 4) add up to.
    const auto expectShown = [](BillFrame& frame, const char* amt, const char* total) {
        auto* grid = test::Part<DataGrid>(frame, "cxGrid2");
        QTableView* view = grid->view();
        EXPECT_EQ(view->model()->index(1, columnOf(frame, "amt")).data().toString(),
                  QString::fromUtf8(amt));
        EXPECT_EQ(footerOf(frame, "amt"), QString::fromUtf8(total));
        EXPECT_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->text(), QString::fromUtf8(total));
        EXPECT_EQ(view->currentIndex().row(), 1) << "the line is not left";
    };
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 1);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    pickPartner(*host);
    addLinesByCode(*frame, {"P001", "P002", "Q003"});
    clickCell(*frame, 1, "qty");
    typeKeys(QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("165.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    expectShown(*frame, "662.00", "746.00");
    EXPECT_EQ(linesView(*frame)->currentIndex().column(), columnAfter(*frame, "price"));

    QTest::mouseClick(test::Part<QPushButton>(*frame, "BitBtn1"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return conn->scalar("select count(*) from ss_sale").toInt() == 1; }));
    test::WaitUntilIdle(*frame);
    const int billId = conn->scalar("select saleid from ss_sale").toInt();
    EXPECT_DOUBLE_EQ(conn->scalar("select t_amt from ss_sale").toDouble(), 746);
    EXPECT_DOUBLE_EQ(conn->scalar("select amt from ss_saledetail where goodsid=2").toDouble(), 662);
    host->close();

    bool saved = false;
    const auto typePriceAndSave = [&](TFrm_AA_ModalEdit1& edit, BillFrame& stored) {
        ASSERT_TRUE(test::ProcessUntil([&] { return stored.FDM_Detail1.rowCount() == 3; }));
        clickCell(stored, 1, "price");
        typeKeys(QStringLiteral("156.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        expectShown(stored, "626.00", "710.00");
        QTest::mouseClick(test::Part<QPushButton>(stored, "BitBtn1"), Qt::LeftButton);
        saved = test::ProcessUntil([&] { return !edit.isVisible(); });
    };
    EXPECT_EQ(test::DriveStoredBill(&owner, 1, billId, typePriceAndSave), 1);
    EXPECT_TRUE(saved);
    EXPECT_DOUBLE_EQ(conn->scalar("select t_amt from ss_sale").toDouble(), 710);
    EXPECT_DOUBLE_EQ(conn->scalar("select amt from ss_saledetail where goodsid=2").toDouble(), 626);
}

// A save refused for an empty line ("产品明细：第(1)行为空，请删除！"), with the lines scrolled
// down to the last of many, makes that line the current one and brings it into view, the keys in
// its first cell, ready for 删除.
TEST_F(BillKeyboardTest, AnEmptyLinesRefusalShowsThatLineWithTheKeysInIt) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    EditSession().ysdfpfs = 1;
    QWidget owner;
    QPointer<TFrm_AA_ModalAdd1> host = showNewBillHost(owner, 0);
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    pickPartner(*host);
    auto* addButton = test::Part<QToolButton>(*frame, "SpBtAdd");
    QTest::mouseClick(addButton, Qt::LeftButton);
    QTableView* lines = linesView(*frame);
    // Enough lines with products after the empty first one that it scrolls out of view.
    while (lines->rowViewportPosition(0) >= 0) {
        QTest::mouseClick(addButton, Qt::LeftButton);
        const int line = frame->FDM_Detail1.rowCount() - 1;
        ASSERT_LT(line, 60);
        typeKeys(QStringLiteral("P001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(
            test::ProcessUntil([&] { return !frame->FDM_Detail1.text(line, "name").isEmpty(); }));
    }
    ASSERT_TRUE(frame->FDM_Detail1.text(0, "name").isEmpty());

    QTest::mouseClick(test::Part<QPushButton>(*frame, "BitBtn1"), Qt::LeftButton);
    ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("产品明细：第(1)行为空，请删除！")});
    EXPECT_EQ(test::Part<DataGrid>(*frame, "cxGrid2")->currentRow(), 0);
    EXPECT_EQ(lines->currentIndex().column(), lines->horizontalHeader()->logicalIndex(0));
    const QRect shown = lines->visualRect(lines->currentIndex());
    EXPECT_TRUE(lines->viewport()->rect().contains(shown)) << "the line is in view";
    EXPECT_EQ(QApplication::focusWidget(), lines);
    EXPECT_EQ(conn->scalar("select count(*) from ss_sale").toInt(), 0);
    host->close();
}

} // namespace
} // namespace arap
