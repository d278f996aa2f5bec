// A window closed while a box of its own is up: by its ×, by Ctrl+F4 or by the main window's
// close, under a refusal, a question or a warning. Nothing is freed under the box; the window
// closes once the box is answered, the main window asks its exit question only then, and the
// program goes on with its other windows.
#include "app/ui/MessageBoxes.h"
#include "app/ui/WorkerDialog.h"
#include "attachments/AttachmentsWindows.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/BillQueryWindow.h"
#include "masterdata/RecordOpen.h"
#include "masterdata/CompanyRecordKind.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/support/NumberRefusal.h"
#include "tests/system/EveryTabWindow.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace arap {
namespace {

/// The text of the box a test raises inside a window, as the window's own step would.
const QString OwnBoxText = QStringLiteral("该单据已被其他操作员修改！");

enum class BoxKind { Refusal, Question, Warning };
enum class Road { Cross, CtrlF4, MainWindowClose };

const char* NameOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Refusal:
        return "a refusal";
    case BoxKind::Question:
        return "a question";
    case BoxKind::Warning:
        return "a warning";
    }
    return "";
}

const char* NameOf(Road road) {
    switch (road) {
    case Road::Cross:
        return "×";
    case Road::CtrlF4:
        return "Ctrl+F4";
    case Road::MainWindowClose:
        return "the main window's close";
    }
    return "";
}

/// The message box that is the active modal window, or null.
QMessageBox* ModalMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

/// Answers `box` as its Esc does (否, 取消, or 确定 where it asks nothing).
void AnswerByEsc(QMessageBox& box) {
    QAbstractButton* button = box.escapeButton();
    if (!button)
        button = box.buttons().first();
    button->click();
}

/// Stands in for the message boxes while it lives: a box that `shown` picks is shown as the
/// program shows it, modally, and while it is up `whileUp` runs once before it is answered as
/// its Esc does; every other box is recorded, in order, and answered 否 at once.
class OneBoxShown {
public:
    OneBoxShown() {
        previous_ = SetMessageHandler([this](const MessageRequest& request) {
            if (shown && shown(request))
                return showUp(request);
            asked << request.text;
            return request.form == QuestionForm::OkCancel ? MessageAnswer::Cancel
                                                          : MessageAnswer::No;
        });
    }
    ~OneBoxShown() { SetMessageHandler(std::move(previous_)); }
    OneBoxShown(const OneBoxShown&) = delete;
    OneBoxShown& operator=(const OneBoxShown&) = delete;

    std::function<bool(const MessageRequest&)> shown;
    std::function<void()> whileUp;
    /// The texts of the shown boxes, and of the others, each as it was asked.
    QStringList shownTexts;
    QStringList asked;
    /// The number of other boxes asked while the shown one was up; -1 until it is answered.
    qsizetype askedWhileUp = -1;
    bool ranWhileUp = false;

private:
    MessageAnswer showUp(const MessageRequest& request) {
        shownTexts << request.text;
        bool answered = false;
        const qsizetype askedBefore = asked.size();
        test::UiScript script([&] {
            QMessageBox* box = ModalMessageBox();
            if (!box)
                return false;
            if (!ranWhileUp) {
                ranWhileUp = true;
                if (whileUp)
                    whileUp();
                return false;
            }
            askedWhileUp = asked.size() - askedBefore;
            answered = true;
            AnswerByEsc(*box);
            return true;
        });
        const MessageAnswer answer = ShowStandardMessageBox(request);
        EXPECT_TRUE(answered) << "the box was not answered by the test";
        return answer;
    }

    MessageHandler previous_;
};

/// The centre of the close button in the title bar of `frame`, in its own coordinates.
QPoint CloseButtonCentre(QMdiSubWindow& frame) {
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame.windowFlags();
    option.titleBarState = frame.windowState();
    option.rect = QRect(0, 0, frame.width(),
                        frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
    return frame.style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &frame)
        .center();
}

class CloseUnderABoxTest : public test::EveryTabWindowTest {
protected:
    void SetUp() override {
        EveryTabWindowTest::SetUp();
        test::StoreABillOfEachSide();
        main_ = test::StartSmallestMainWindow();
        ASSERT_NE(main_, nullptr);
    }

    /// Runs `road` on the main window and on `frame`, the frame of the window the box is in (a
    /// tab's frame or the modal window itself).
    void runRoad(Road road, QWidget* frame) {
        switch (road) {
        case Road::Cross:
            if (frame)
                frame->close();
            break;
        case Road::CtrlF4:
            main_->findChild<QAction*>(QStringLiteral("CloseActiveChild"))->trigger();
            break;
        case Road::MainWindowClose:
            main_->close();
            break;
        }
    }

    QMdiSubWindow* tabCaptioned(const QString& caption) {
        for (QMdiSubWindow* tab : main_->mdiArea->subWindowList())
            if (tab->windowTitle() == caption)
                return tab;
        return nullptr;
    }

    /// Closes what is left of the tab captioned `caption`.
    void closeTabCaptioned(const QString& caption) {
        if (QMdiSubWindow* tab = tabCaptioned(caption))
            closeTab(tab);
    }
};

// 收款开单's 收款金额 given seventeen nines and left by Tab, and the window closed by the program
// while the refusal that leaving the box brings is up (a close asked of a window a box stands
// on). The window goes once the refusal is answered, dropping the bill; the main window and the
// other window open stay, and nothing is stored.
TEST_F(CloseUnderABoxTest, ABillClosedWhileTheRefusalOfItsNumberIsUpClosesOnceItIsAnswered) {
    const QString nines(17, QLatin1Char('9'));
    const struct {
        const char* command;
        QString caption;
        QString refused;
        const char* table;
        std::function<void(BillFrame&)> type;
        /// Closes `frame` before the refusal is up (by the × of its title bar), or does nothing.
        std::function<void(QMdiSubWindow& frame)> clickCross;
        /// Closes `frame` while the refusal is up, or does nothing.
        std::function<void(QMdiSubWindow* frame)> closeWhileUp;
    } cases[] = {
        {"B_Y_SKKD", QStringLiteral("收款开单"), QStringLiteral("收款金额"), "ss_charge",
         [&](BillFrame& frame) {
             auto* amount = test::Part<QWidget>(frame, "Edit4");
             amount->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), nines);
         },
         [](QMdiSubWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); },
         [](QMdiSubWindow* frame) {
             if (frame)
                 frame->close();
         }},
    };
    db::Connection c(PoolDataDef);
    const QString other = QStringLiteral("应收查询");
    ASSERT_NE(openTab(QStringLiteral("B_Y_YSCX")), nullptr);
    for (const auto& bill : cases) {
        SCOPED_TRACE(bill.caption.toStdString());
        const int stored =
            c.scalar(QStringLiteral("select count(*) from %1").arg(bill.table)).toInt();
        QMdiSubWindow* tab = openTab(bill.command);
        ASSERT_NE(tab, nullptr);
        auto* host = qobject_cast<TFrm_AA_ModalAdd1*>(tab->widget());
        ASSERT_NE(host, nullptr);
        test::PickPartnerRow(*host->frame(), 0);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        bill.type(*host->frame());

        const QPointer<QMdiSubWindow> frame = tab;
        OneBoxShown boxes;
        boxes.shown = [](const MessageRequest& request) {
            return request.text.contains(QStringLiteral("超出允许的数值范围"));
        };
        bool keptWhileUp = false;
        boxes.whileUp = [&] {
            keptWhileUp = frame;
            bill.closeWhileUp(frame);
        };
        bill.clickCross(*tab);
        ASSERT_TRUE(test::ProcessUntil([&] { return boxes.askedWhileUp >= 0; }))
            << "no refusal came up";
        EXPECT_EQ(boxes.shownTexts,
                  QStringList{QStringLiteral("%1“%2”超出允许的数值范围！").arg(bill.refused, nines)});
        EXPECT_TRUE(keptWhileUp) << "the bill was freed under its refusal";
        EXPECT_TRUE(test::ProcessUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !frame;
        })) << "the bill did not close once its refusal was answered";
        EXPECT_TRUE(main_->isVisible());
        EXPECT_NE(tabCaptioned(other), nullptr);
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from %1").arg(bill.table)).toInt(),
                  stored);
    }
    closeTabCaptioned(other);
}

/// A road that closes a window over a number it refuses.
enum class CloseRoad { FrameCross, TabCross, CtrlF4, CtrlW, DesktopClose, ExitCommand };

const char* NameOf(CloseRoad road) {
    switch (road) {
    case CloseRoad::FrameCross:
        return "the window's ×";
    case CloseRoad::TabCross:
        return "its tab's ×";
    case CloseRoad::CtrlF4:
        return "Ctrl+F4";
    case CloseRoad::CtrlW:
        return "Ctrl+W";
    case CloseRoad::DesktopClose:
        return "the desktop's close (Alt+F4, the title bar's ×)";
    case CloseRoad::ExitCommand:
        return "退出系统";
    }
    return "";
}

/// How the release of a click comes: before the refusal the press brings (a quick click, or a
/// busy computer), or once the refusal has come.
enum class Release { BeforeTheRefusal, AfterTheRefusal };

/// Clicks at `at` in `window` with the press and the release apart, in the order `release` says;
/// `refused` is null where no refusal is to come.
void ClickApart(QWindow* window, QPoint at, Release release, const std::function<bool()>& refused) {
    test::DesktopButton(window, QEvent::MouseButtonPress, at);
    if (release == Release::AfterTheRefusal && refused) {
        EXPECT_TRUE(test::ProcessUntil(refused)) << "the press brought no refusal";
    }
    test::DesktopButton(window, QEvent::MouseButtonRelease, at);
}

/// A window of the table below and the number it refuses: typed into a line's cell or a box.
struct RefusingWindow {
    const char* name;
    /// A tab: the ribbon's command that opens it; none for 修改单据 (a stored bill, modal).
    const char* command;
    const char* table;
    /// Types the number the window refuses, the keys staying where it was typed.
    std::function<void(BillFrame&)> type;
};

/// Types seventeen nines into the cell of `field` in the first line of `frame`.
void TypeNinesIntoLineCell(BillFrame& frame, const char* field) {
    ASSERT_NE(test::EditLineCell(frame, 0, field), nullptr);
    for (const QChar c : QString(17, QLatin1Char('9')))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// One rule for closing a window whose cell or box holds a number it refuses, on every road: the
// refusal comes alone, before any question the close would ask (the main window's exit question
// never comes over it), and the close runs nothing, as a command after a refused number does;
// closed again, the window goes (or the main window asks its question). A click's press and
// release come apart, the release before and after the refusal, with the same result. Bills,
// receipts and invoices in a tab (a line's 单价, a line's 核销金额, the 发票金额 box) and a
// stored bill in 修改单据; nothing is stored.
TEST_F(CloseUnderABoxTest, EveryRoadOfClosingOverARefusedNumberRunsNothingAfterTheRefusal) {
    const RefusingWindow windows[] = {
        {"应收开单", "B_Y_YSKD", "ss_sale",
         [](BillFrame& frame) {
             test::AddLinesByCode(frame, {"P100"});
             TypeNinesIntoLineCell(frame, "price");
         }},
        {"收款开单", "B_Y_SKKD", "ss_charge",
         [](BillFrame& frame) {
             ASSERT_TRUE(test::ProcessUntil([&] { return frame.FDM_Detail1.rowCount() > 0; }));
             TypeNinesIntoLineCell(frame, "d_amt");
         }},
        {"开票登记", "B_Y_KPDJ", "ss_invoice",
         [](BillFrame& frame) {
             auto* amount = test::Part<QWidget>(frame, "Edit4");
             amount->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), QString(17, QLatin1Char('9')));
         }},
        {"修改单据", nullptr, "ss_saledetail",
         [](BillFrame& frame) { TypeNinesIntoLineCell(frame, "price"); }},
    };
    const CloseRoad tabRoads[] = {CloseRoad::FrameCross, CloseRoad::TabCross, CloseRoad::CtrlF4,
                                  CloseRoad::CtrlW, CloseRoad::DesktopClose,
                                  CloseRoad::ExitCommand};
    const QString exitQuestion = QStringLiteral("是否确定退出系统？");
    db::Connection c(PoolDataDef);
    // A stored bill nothing settles yet, whose lines 修改单据 edits.
    const QString today = test::DefaultTestMoment().date().toString("yyyy-MM-dd");
    c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,company_name,"
              "billdate,actdate,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
              "values(950,'YS-950',0,0,900,'甲商行',?,?,100,100,0,100,100,0,100,0)",
              {today, today});
    c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,qty,price,amt) "
              "values(9500,950,100,'P100','螺丝',2,50,100)");
    QWindow* desktop = main_->windowHandle();
    for (const RefusingWindow& window : windows) {
        for (CloseRoad road : tabRoads) {
            const bool clicked = road == CloseRoad::FrameCross || road == CloseRoad::TabCross ||
                                 road == CloseRoad::ExitCommand;
            // 修改单据 is a modal window: the desktop closes it; the main window's roads wait for it.
            if (!window.command && road != CloseRoad::DesktopClose)
                continue;
            for (Release release : {Release::BeforeTheRefusal, Release::AfterTheRefusal}) {
                if (!clicked && release == Release::AfterTheRefusal)
                    continue;
                SCOPED_TRACE(std::string(window.name) + ", " + NameOf(road) +
                             (clicked ? release == Release::BeforeTheRefusal
                                            ? ", released before the refusal"
                                            : ", released after the refusal"
                                      : ""));
                const QString rows =
                    c.scalar(QStringLiteral("select count(*) from %1").arg(window.table))
                        .toString();
                test::MessageBoxAnswerer boxes;
                const auto refused = [&] {
                    return boxes.texts.size() == 1 &&
                           boxes.texts.front().contains(QStringLiteral("超出允许的数值范围"));
                };
                // The road once over the refused number, and once again with nothing to refuse.
                bool again = false;
                const auto closeBy = [&](QWidget& closing) {
                    const std::function<bool()> refusal =
                        again ? std::function<bool()>() : std::function<bool()>(refused);
                    switch (road) {
                    case CloseRoad::FrameCross: {
                        auto* frame = qobject_cast<QMdiSubWindow*>(&closing);
                        ClickApart(desktop, frame->mapTo(main_.get(), CloseButtonCentre(*frame)),
                                   release, refusal);
                        break;
                    }
                    case CloseRoad::TabCross: {
                        auto* cross = main_->findChild<QWidget*>(QStringLiteral("TabCloseButton"));
                        ASSERT_NE(cross, nullptr);
                        ClickApart(desktop, cross->mapTo(main_.get(), cross->rect().center()),
                                   release, refusal);
                        break;
                    }
                    case CloseRoad::CtrlF4:
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4,
                                        Qt::ControlModifier);
                        break;
                    case CloseRoad::CtrlW:
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W,
                                        Qt::ControlModifier);
                        break;
                    case CloseRoad::DesktopClose:
                        closing.window()->windowHandle()->close();
                        break;
                    case CloseRoad::ExitCommand: {
                        auto* exit = main_->findChild<QToolButton*>(QStringLiteral("B_B_Close1"));
                        ASSERT_NE(exit, nullptr);
                        ASSERT_TRUE(exit->isVisible());
                        ClickApart(desktop, exit->mapTo(main_.get(), exit->rect().center()),
                                   release, refusal);
                        break;
                    }
                    }
                };
                const bool closesTheMainWindow =
                    road == CloseRoad::DesktopClose ? window.command != nullptr
                                                    : road == CloseRoad::ExitCommand;
                /// Checks the first close and closes again; answers whether the window went.
                const auto checkAndCloseAgain = [&](QWidget& closing) {
                    const QPointer<QWidget> guard = &closing;
                    closeBy(closing);
                    EXPECT_TRUE(test::ProcessUntil(refused)) << boxes.texts.join("|").toStdString();
                    for (int i = 0; i < 5; ++i) {
                        QApplication::processEvents();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }
                    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join("|").toStdString();
                    EXPECT_TRUE(guard && guard->isVisible()) << "closed over its refusal";
                    if (!guard)
                        return;
                    boxes.texts.clear();
                    again = true;
                    // The operator's hand has left the window's × to answer the refusal, and
                    // comes back to it.
                    test::DesktopButton(desktop, QEvent::MouseMove, QPoint(10, 10));
                    closeBy(*guard);
                    if (closesTheMainWindow) {
                        EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
                        EXPECT_EQ(boxes.texts, QStringList{exitQuestion});
                    } else {
                        EXPECT_TRUE(test::ProcessUntil([&] {
                            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                            return !guard || !guard->isVisible();
                        })) << "closed again, the window stayed";
                        EXPECT_EQ(boxes.texts, QStringList{});
                    }
                };
                if (window.command) {
                    QMdiSubWindow* tab = openTab(window.command);
                    ASSERT_NE(tab, nullptr);
                    const QString caption = tab->windowTitle();
                    auto* host = qobject_cast<TFrm_AA_ModalAdd1*>(tab->widget());
                    ASSERT_NE(host, nullptr);
                    test::PickPartnerRow(*host->frame(), 0);
                    main_->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
                    window.type(*host->frame());
                    checkAndCloseAgain(*tab);
                    closeTabCaptioned(caption);
                } else {
                    test::DriveStoredBill(main_.get(), 0, 950,
                                          [&](TFrm_AA_ModalEdit1& edit, BillFrame& frame) {
                                              window.type(frame);
                                              checkAndCloseAgain(edit);
                                          });
                }
                EXPECT_TRUE(main_->isVisible());
                EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from %1").arg(window.table))
                              .toString(),
                          rows);
            }
        }
    }
    EXPECT_EQ(c.scalar("select price from ss_saledetail where saledetailid=9500").toDouble(), 50);
}

/// A window of the table below: how it opens, and whether it is a tab of the main window or a
/// modal window over it (`openModal` opens it and returns once it has closed).
struct WindowUnderABox {
    const char* name;
    /// A tab: the ribbon's command that opens it.
    const char* tabCommand = nullptr;
    /// A modal window: opens it, over the tab `over` opened first where one is named.
    std::function<void(TFrm_Main&, QWidget* over)> openModal;
    const char* over = nullptr;
};

class CloseUnderABoxRoadTest : public CloseUnderABoxTest,
                               public ::testing::WithParamInterface<Road> {
protected:
    /// Raises a box of `kind` inside `window`, as a step of its own does, with the keys where the
    /// window has them; notes whether the window was whole when the box came back.
    void raiseBoxInside(QWidget& window, BoxKind kind, bool& wholeAfter, bool& returned) {
        const QPointer<QWidget> guard = &window;
        QTimer::singleShot(0, &window, [guard, kind, &wholeAfter, &returned] {
            QWidget* owner = guard->focusWidget() ? guard->focusWidget() : guard.data();
            switch (kind) {
            case BoxKind::Refusal:
                ShowMessage(owner, OwnBoxText);
                break;
            case BoxKind::Question:
                AskQuestion(owner, OwnBoxText);
                break;
            case BoxKind::Warning:
                ShowWarning(owner, QStringLiteral("警告"), OwnBoxText);
                break;
            }
            returned = true;
            // The step goes on in its window, which must still be there.
            wholeAfter = guard && guard->isVisible() && !guard->windowTitle().isNull();
        });
    }
};

// Every kind of window that shows a box from within itself (bill hosts new and stored, a receipt,
// an invoice, a write-off, a record, a list, a query, a report, the settings, the import wizard,
// the backup and restore windows, the attachments), each closed by one road while a refusal, a
// question and a warning of its own is up: the window is whole when the box comes back, a × or
// Ctrl+F4 closes it (or the tab it was opened over) once the box is answered, and the main
// window's close asks its exit question only then (answered 否 here, so everything stays).
TEST_P(CloseUnderABoxRoadTest, AWindowClosedUnderABoxOfItsOwnClosesOnceTheBoxIsAnswered) {
    const Road road = GetParam();
    const auto overQuery = [](void (BillQueryWindow::*command)()) {
        return [command](TFrm_Main&, QWidget* over) {
            auto* query = qobject_cast<BillQueryWindow*>(over);
            ASSERT_NE(query, nullptr);
            query->masterGrid()->setCurrentRow(0);
            (query->*command)();
        };
    };
    const WindowUnderABox windows[] = {
        {"应收开单", "B_Y_YSKD"},
        {"收款开单", "B_Y_SKKD"},
        {"开票登记", "B_Y_KPDJ"},
        {"往来单位目录", "B_B_CustomerList"},
        {"应收查询", "B_Y_YSCX"},
        {"应收总账", "B_T_YSZZ"},
        {"修改单据", nullptr, overQuery(&BillQueryWindow::N8Click), "B_Y_YSCX"},
        {"销账单", nullptr, overQuery(&BillQueryWindow::N13Click), "B_Y_YSCX"},
        {"图文管理", nullptr,
         [](TFrm_Main&, QWidget* over) { OpenPictureGallery(over, 0, 900); }, "B_Y_YSCX"},
        {"往来单位资料", nullptr,
         [](TFrm_Main&, QWidget* over) {
             RecordWindowFor(CompanyRecordKind().caption)(over, RecordOpen{});
         },
         "B_B_CustomerList"},
        {"系统设置", nullptr, [](TFrm_Main& main, QWidget*) { main.RunCommand("B_S_SysSet"); }},
        {"导入往来单位",
         nullptr, [](TFrm_Main& main, QWidget*) { main.RunCommand("B_B_CustomerInput"); }},
        {"手动备份", nullptr, [](TFrm_Main& main, QWidget*) { main.RunCommand("B_T_Sdbf"); }},
        {"恢复数据", nullptr, [](TFrm_Main& main, QWidget*) { main.RunCommand("B_T_Hfsj"); }},
    };
    for (const WindowUnderABox& window : windows) {
        for (BoxKind kind : {BoxKind::Refusal, BoxKind::Question, BoxKind::Warning}) {
            SCOPED_TRACE(std::string(window.name) + ", " + NameOf(kind) + ", " + NameOf(road));
            OneBoxShown boxes;
            boxes.shown = [](const MessageRequest& request) { return request.text == OwnBoxText; };
            QPointer<QWidget> frame;
            bool wholeWhileUp = false;
            boxes.whileUp = [&] {
                wholeWhileUp = frame && frame->isVisible();
                runRoad(road, frame);
            };
            bool wholeAfter = false;
            bool returned = false;
            QPointer<QMdiSubWindow> overTab;
            QString overCaption;
            if (window.over) {
                overTab = openTab(window.over);
                ASSERT_NE(overTab, nullptr);
                overCaption = overTab->windowTitle();
            }
            if (window.tabCommand) {
                QMdiSubWindow* tab = openTab(window.tabCommand);
                ASSERT_NE(tab, nullptr);
                frame = tab;
                const QString caption = tab->windowTitle();
                raiseBoxInside(*tab->widget(), kind, wholeAfter, returned);
                ASSERT_TRUE(test::ProcessUntil([&] { return returned; }));
                if (road == Road::MainWindowClose) {
                    ASSERT_TRUE(test::ProcessUntil([&] { return !boxes.asked.isEmpty(); }));
                    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("是否确定退出系统？")});
                    EXPECT_NE(frame, nullptr);
                    closeTabCaptioned(caption);
                } else {
                    EXPECT_TRUE(test::ProcessUntil([&] {
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        return !frame && !main_->TabCaptions().contains(caption);
                    })) << "the window did not close once its box was answered";
                }
            } else {
                const QPointer<QWidget> before = QApplication::activeModalWidget();
                bool started = false;
                bool closedByRoad = false;
                test::UiScript script([&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (!started) {
                        if (!modal || modal == before || ModalMessageBox())
                            return false;
                        if (auto* worker = dynamic_cast<WorkerDialog*>(modal); worker && worker->busy())
                            return false;
                        started = true;
                        frame = modal;
                        raiseBoxInside(*modal, kind, wholeAfter, returned);
                        return false;
                    }
                    if (!returned)
                        return false;
                    if (!frame || !frame->isVisible()) {
                        closedByRoad = true;
                        return true;
                    }
                    // Only the × closes the modal window itself; the test closes it otherwise,
                    // once it has had the time to close by the road.
                    if (road == Road::Cross)
                        return false;
                    if (auto* dialog = qobject_cast<QDialog*>(frame.data()))
                        dialog->reject();
                    else
                        frame->close();
                    return true;
                });
                window.openModal(*main_, overTab ? overTab->widget() : nullptr);
                ASSERT_TRUE(test::ProcessUntil([&] { return script.finished(); }));
                EXPECT_TRUE(started) << "the window did not open";
                EXPECT_EQ(closedByRoad, road == Road::Cross);
                if (road == Road::MainWindowClose) {
                    EXPECT_TRUE(test::ProcessUntil([&] {
                        return boxes.asked.contains(QStringLiteral("是否确定退出系统？"));
                    })) << "the main window's close never came";
                }
            }
            EXPECT_TRUE(boxes.ranWhileUp) << "the box was never up";
            EXPECT_TRUE(wholeWhileUp);
            EXPECT_TRUE(wholeAfter) << "the window was freed under its box";
            // The main window's close waits for the box: its question comes only after it.
            EXPECT_EQ(boxes.askedWhileUp, 0) << boxes.asked.join("|").toStdString();
            EXPECT_TRUE(main_->isVisible());
            WaitForWorkers();
            if (!overCaption.isEmpty()) {
                if (road == Road::CtrlF4) {
                    EXPECT_TRUE(test::ProcessUntil([&] {
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        return !overTab;
                    })) << "the tab under the window did not close once the window had gone";
                }
                closeTabCaptioned(overCaption);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CloseUnderABoxRoadTest,
                         ::testing::Values(Road::Cross, Road::CtrlF4, Road::MainWindowClose),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             switch (info.param) {
                             case Road::Cross:
                                 return std::string("Cross");
                             case Road::CtrlF4:
                                 return std::string("CtrlF4");
                             case Road::MainWindowClose:
                                 return std::string("MainWindowClose");
                             }
                             return std::string();
                         });

} // namespace
} // namespace arap
