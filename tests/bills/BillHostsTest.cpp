// The bill hosts: the new-bill host behind the ribbon's new-bill commands and the copy of a
// stored bill into it, and the modal host of a stored bill with its saved flag.
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrame.h"
#include "bills/BillFrameRegistry.h"
#include "bills/BillsWindows.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo3.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/EnterOnButtons.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace arap {
namespace {

class BillHostsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        EditSession().IdleMinutes = 0;
        EditSession().LoginOk = true;
        RegisterBillsWindows();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company (companyid,name,khflag,csflag) values "
                  "(7,'甲商行',1,0),(8,'乙供应商',0,1)");
        c.execute("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
                  "actdate,t_amt,j_w_amt,btax) values "
                  "(50,'YS-50',0,7,'甲商行','2026-01-02','2026-01-02',25,25,1),"
                  "(51,'YF-51',1,8,'乙供应商','2026-01-03','2026-01-03',8,8,1)");
        c.execute("insert into ss_saledetail (saledetailid,saleid,goodsid,name,qty,price,disc,amt) "
                  "values (60,50,1,'螺丝',2,12.5,1,25),(61,51,2,'螺母',4,2,1,8)");
        c.execute("insert into ss_charge (chargeid,billcode,billtype,billstate,companyid,"
                  "company_name,billdate,actdate,t_amt) values "
                  "(70,'SK-70',0,2,7,'甲商行','2026-01-04','2026-01-04',5),"
                  "(71,'FK-71',1,0,8,'乙供应商','2026-01-04','2026-01-04',6)");
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    TFrm_Main& startMain() {
        main_ = std::make_unique<TFrm_Main>();
        main_->resize(1200, 800);
        main_->show();
        WaitForWorkers();
        QCoreApplication::processEvents();
        return *main_;
    }
    /// The new-bill host of the active tab.
    TFrm_AA_ModalAdd1* activeHost() const {
        QMdiSubWindow* active = main_->mdiArea->currentSubWindow();
        return active ? qobject_cast<TFrm_AA_ModalAdd1*>(active->widget()) : nullptr;
    }
    /// Waits until the frame's loads have ended.
    static void settle(BillFrame& frame) {
        WaitForWorkers();
        EXPECT_TRUE(test::ProcessUntil([&] { return !frame.isBusy(); }));
    }
    static QString partnerOf(BillFrame& frame) {
        return test::Part<PopupEdit>(&frame, "Box_Company")->text();
    }

    std::unique_ptr<TFrm_Main> main_;
};

// 应收开单 and 应付开单 open their hosts under their captions with the kind's frame; a second
// click brings the open host to the front; a copy goes into the open host of its side and,
// with none open, into a new one as it starts; Esc closes a host with its tab.
TEST_F(BillHostsTest, NewBillHostsOpenActivateAndTakeCopies) {
    TFrm_Main& main = startMain();
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    TFrm_AA_ModalAdd1* receivable = activeHost();
    ASSERT_NE(receivable, nullptr);
    ASSERT_NE(receivable->frame(), nullptr);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收开单"));
    EXPECT_EQ(receivable->frame()->profile().title, QStringLiteral("应收单"));
    EXPECT_EQ(receivable->minimumSize(), QSize(835, 500));
    main.RunCommand(QStringLiteral("B_Y_YFKD"));
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付开单"));
    TFrm_AA_ModalAdd1* payable = activeHost();
    ASSERT_NE(payable, nullptr);
    ASSERT_NE(payable->frame(), nullptr);
    EXPECT_EQ(payable->frame()->profile().title, QStringLiteral("应付单"));
    settle(*receivable->frame());
    settle(*payable->frame());

    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    EXPECT_EQ(activeHost(), receivable) << "a second click activates the open host";
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, QStringLiteral("应收开单"),
                                               QStringLiteral("应付开单")}));

    // Into the open host of its side, from whatever tab is in front.
    main.RunCommand(QStringLiteral("B_Y_YFKD"));
    main.OpenNewBillWithCopy(0, 50);
    EXPECT_EQ(activeHost(), receivable);
    settle(*receivable->frame());
    EXPECT_EQ(partnerOf(*receivable->frame()), QStringLiteral("甲商行"));
    ASSERT_EQ(receivable->frame()->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(receivable->frame()->FDM_Detail1.text(0, "name"), QStringLiteral("螺丝"));
    EXPECT_EQ(receivable->frame()->BillId, 0) << "a new bill, not the stored one";

    // "复制单据" clicked later, outside a copy, starts a fresh bill of the host's own kind.
    main.RunCommand(QStringLiteral("B_Y_YFKD"));
    receivable->findChild<QMenu*>(QStringLiteral("Pop_CopyData"))->actions().at(0)->trigger();
    settle(*receivable->frame());
    EXPECT_EQ(partnerOf(*receivable->frame()), QString());
    EXPECT_EQ(receivable->frame()->BillType, 0);

    // Esc closes the payable host; the payable copy opens a new host that copies as it starts.
    ASSERT_EQ(activeHost(), payable);
    payable->frame()->setFocus();
    QTest::keyClick(payable->frame(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.TabCaptions(), (QStringList{NavigationCaption, QStringLiteral("应收开单")}));
    main.OpenNewBillWithCopy(1, 51);
    QPointer<TFrm_AA_ModalAdd1> copied = activeHost();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->frame(), nullptr);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应付开单"));
    settle(*copied->frame());
    ASSERT_NE(copied, nullptr) << main.TabCaptions().join(",").toStdString();
    EXPECT_EQ(partnerOf(*copied->frame()), QStringLiteral("乙供应商"));
    EXPECT_EQ(copied->frame()->FDM_Detail1.rowCount(), 1);
    EXPECT_FALSE(main.property("BillCopySource").isValid()) << "the copy is used once";
}

// 收款开单, 付款开单, 开票登记 and 收票登记 open their hosts with the offset-bill frame of their
// kind.
TEST_F(BillHostsTest, OffsetBillHostsOpenFromTheRibbon) {
    TFrm_Main& main = startMain();
    const std::tuple<const char*, const char*, const char*> commands[] = {
        {"B_Y_SKKD", "收款开单", "arap::TFrm_SS_SaleInfo2"},
        {"B_Y_FKKD", "付款开单", "arap::TFrm_SS_SaleInfo2"},
        {"B_Y_KPDJ", "开票登记", "arap::TFrm_SS_SaleInfo3"},
        {"B_Y_SPDJ", "收票登记", "arap::TFrm_SS_SaleInfo3"}};
    for (const auto& [button, caption, frameClass] : commands) {
        main.RunCommand(QString::fromLatin1(button));
        TFrm_AA_ModalAdd1* host = activeHost();
        ASSERT_NE(host, nullptr) << button;
        ASSERT_NE(host->frame(), nullptr) << button;
        EXPECT_EQ(main.ActiveTabCaption(), QString::fromUtf8(caption));
        settle(*host->frame());
        EXPECT_TRUE(host->frame()->inherits(frameClass)) << button;
        EXPECT_EQ(host->frame()->profile().rightModule, QString::fromUtf8(caption));
        EXPECT_FALSE(test::Part<QLineEdit>(host->frame(), "Edit1")->text().isEmpty()) << button;
        // The invoices' lines bar offers the column configuration as the product frames' does;
        // a receipt's or payment's shows no such hint.
        auto* hint = test::Part<QLabel>(host->frame(), "LB_Hint");
        const bool invoice = QString::fromLatin1(frameClass).endsWith("SaleInfo3");
        EXPECT_EQ(hint->isVisible(), invoice) << button;
        EXPECT_EQ(hint->text(), "提示：表格中的产品字段可以自定义配置") << button;
        EXPECT_EQ(hint->toolTip(), "点我进行配置") << button;
    }
}

// A stored bill opens modally under "修改单据", or "单据明细" and locked when only viewed; the host
// reports 1 after the bill was saved (the save closes it) and 0 when it was closed without a
// save; a kind without a frame shows an empty host.
TEST_F(BillHostsTest, ExistingBillHostCaptionsLocksAndSavedFlag) {
    struct Case {
        const char* name;
        int billKind;
        int billId;
        int viewOnly;
        bool save;
        QString caption;
        bool locked;
        int savedFlag;
    } cases[] = {
        {"saved", 0, 50, 0, true, QStringLiteral("修改单据"), false, 1},
        {"closed", 0, 50, 0, false, QStringLiteral("修改单据"), false, 0},
        {"viewed", 1, 51, 1, false, QStringLiteral("单据明细"), true, 0},
        {"void_receipt", 2, 70, 0, false, QStringLiteral("修改单据"), true, 0},
        {"payment", 3, 71, 0, false, QStringLiteral("修改单据"), false, 0},
        {"no_frame", 9, 50, 0, false, QStringLiteral("修改单据"), false, 0},
    };
    for (const Case& c : cases) {
        QString caption;
        bool hasFrame = false;
        bool locked = false;
        QSize size;
        QTimer::singleShot(0, [&] {
            auto* host = qobject_cast<TFrm_AA_ModalEdit1*>(QApplication::activeModalWidget());
            ASSERT_NE(host, nullptr) << c.name;
            caption = host->windowTitle();
            size = host->size();
            if (BillFrame* frame = host->frame()) {
                hasFrame = true;
                settle(*frame);
                locked = frame->isLocked();
                if (c.save) {
                    test::Part<QLineEdit>(frame, "Edit1")->setText(QStringLiteral("YS-52"));
                    frame->BitBtn1Click();
                    EXPECT_TRUE(test::ProcessUntil([&] { return !host->isVisible(); })) << c.name;
                    return;
                }
            }
            host->close();
        });
        const int saved = OpenExistingBill(nullptr, c.billKind, c.billId, c.viewOnly);
        EXPECT_EQ(saved, c.savedFlag) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(hasFrame, c.billKind < 6) << c.name;
        EXPECT_EQ(locked, c.locked) << c.name;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(size, QSize(area.width() / 4 * 3, area.height() / 4 * 3)
                            .expandedTo(QSize(835, 500))
                            .boundedTo(area.size()))
            << c.name;
    }
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select billcode from ss_sale where saleid=50")
                  .toString(),
              QStringLiteral("YS-52"));
}

/// A bill frame of kind `Frame` whose export dialog only notes the name it would propose.
template <class Frame> class ExportNamingFrame : public Frame {
public:
    ExportNamingFrame(int billType, int editMode, QWidget* parent, QStringList& names)
        : Frame(billType, editMode, parent), names_(names) {}

protected:
    ExportDialogs exportDialogs() const override {
        ExportDialogs dialogs;
        dialogs.chooseFile = [this](QWidget*, const QString& proposed) {
            names_ << proposed;
            return std::optional<ChosenExportFile>();
        };
        dialogs.inform = [](QWidget*, const QString&) {};
        return dialogs;
    }

private:
    QStringList& names_;
};

// The lines' export names its file after the host that holds the frame, not after the main
// window around a new-bill host.
TEST_F(BillHostsTest, LinesExportIsNamedAfterTheHost) {
    QStringList names;
    RegisterBillFrame(0, [&](int editMode, QWidget* parent) -> BillFrame* {
        return new ExportNamingFrame<TFrm_SS_SaleInfo1>(0, editMode, parent, names);
    });
    TFrm_Main& main = startMain();
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    ASSERT_NE(activeHost(), nullptr);
    BillFrame* frame = activeHost()->frame();
    settle(*frame);
    frame->SpBtAddClick();
    frame->N7Click();
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TFrm_AA_ModalEdit1*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        settle(*host->frame());
        host->frame()->N7Click();
        host->close();
    });
    OpenExistingBill(&main, 0, 50, 0);
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("应收开单_"))) << names[0].toStdString();
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("修改单据_"))) << names[1].toStdString();
}

// An invoice's lines export proposes the time stamp after "_" alone, in either host.
TEST_F(BillHostsTest, InvoiceLinesExportIsNamedByTheTimeAlone) {
    db::Connection(PoolDataDef)
        .executeScript("insert into ss_invoice (invoiceid,billcode,billtype,billstate,companyid,"
                       "company_name,billdate,actdate,t_amt,h_amt,y_amt) values "
                       "(80,'KP-80',0,0,7,'甲商行','2026-01-05','2026-01-05',10,10,0);"
                       "insert into ss_invoicedetail (invoicedetailid,invoiceid,saleid,d_amt,"
                       "auto_dk) values (81,80,50,10,0);");
    QStringList names;
    RegisterBillFrame(4, [&](int editMode, QWidget* parent) -> BillFrame* {
        return new ExportNamingFrame<TFrm_SS_SaleInfo3>(0, editMode, parent, names);
    });
    TFrm_Main& main = startMain();
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TFrm_AA_ModalEdit1*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        settle(*host->frame());
        ASSERT_EQ(host->frame()->FDM_Detail1.rowCount(), 1);
        host->frame()->N7Click();
        host->close();
    });
    OpenExistingBill(&main, 4, 80, 0);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_\\d{14}$")).match(names[0]).hasMatch())
        << names[0].toStdString();
}

TEST_F(BillHostsTest, NewBillHostOfAKindWithoutFrameStaysEmpty) {
    TFrm_AA_ModalAdd1 host(nullptr, 9);
    EXPECT_EQ(host.windowTitle(), QStringLiteral("新增单据"));
    EXPECT_EQ(host.frame(), nullptr);
    host.N1Click();
    host.N2Click();
    EXPECT_EQ(host.frame(), nullptr);
}

// In a bill's tab of the main window Ctrl+Tab and Ctrl+Shift+Tab in the lines leave the lines
// for the bill's next and previous box, as in any window; elsewhere they still go through the
// tabs.
TEST_F(BillHostsTest, CtrlTabInTheLinesLeavesThemInsideTheTab) {
    TFrm_Main& main = startMain();
    main.RunCommand(QStringLiteral("B_Y_YSKD"));
    TFrm_AA_ModalAdd1* host = activeHost();
    ASSERT_NE(host, nullptr);
    BillFrame* frame = host->frame();
    settle(*frame);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    frame->SpBtAddClick();
    QTableView* view = test::Part<DataGrid>(frame, "cxGrid2")->view();
    const struct {
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* reached;
    } cases[] = {{false, Qt::Key_Tab, Qt::ControlModifier, "SpBtAdd"},
                 {true, Qt::Key_Tab, Qt::ControlModifier, "SpBtAdd"},
                 {false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Edit2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 3));
        if (c.editing)
            view->edit(view->currentIndex());
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收开单"));
        EXPECT_EQ(QApplication::focusWidget(), test::Part<QWidget>(frame, c.reached));
    }
    // Outside the lines Ctrl+Tab goes to the tab shown before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    EXPECT_TRUE(test::ProcessUntil([&] { return main.ActiveTabCaption() == NavigationCaption; }));
}

// Enter presses every button Tab reaches in each new-bill window of the main window, once, and
// the button Tab reached shows the keyboard's focus frame.
TEST_F(BillHostsTest, EnterPressesEveryButtonTabReaches) {
    TFrm_Main& main = startMain();
    for (const char* command :
         {"B_Y_YSKD", "B_Y_YFKD", "B_Y_SKKD", "B_Y_FKKD", "B_Y_KPDJ", "B_Y_SPDJ"}) {
        SCOPED_TRACE(command);
        main.RunCommand(QString::fromLatin1(command));
        TFrm_AA_ModalAdd1* host = activeHost();
        ASSERT_NE(host, nullptr);
        settle(*host->frame());
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        const QList<test::EnterOnButton> buttons = test::PressEnterOnEveryButtonTabReaches();
        QStringList names;
        for (const test::EnterOnButton& b : buttons) {
            names << b.button;
            EXPECT_EQ(b.presses, 1) << b.button.toStdString();
            EXPECT_TRUE(b.framed) << b.button.toStdString();
        }
        EXPECT_TRUE(names.contains(QStringLiteral("BitBtn1"))) << names.join(' ').toStdString();
        if (QString::fromLatin1(command) == "B_Y_SKKD") {
            EXPECT_TRUE(names.contains(QStringLiteral("SpeedButton1")));
        }
        host->close();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace arap
