// The receipt and payment frame on screen: a partner picked (its open bills as lines, or the
// open-bill picker when they are chosen by hand), the amount allocated and saved, the amount
// that follows the lines, and stored bills with their locks, guards and unchanged saves.
#include "app/ui/WaitBox.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SelBill1.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/data/LedgerFixture.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegion>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <memory>
#include <functional>
#include <vector>

namespace arap {
namespace {

class ChargeBillFrameTest : public test::LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_amt = 2;
        EditSession().handselbill = false;
        EditSession().amtminus = false;
        conn->execute("insert into aa_company(companyid,name,tablecode,khflag,csflag,bank_name,"
                      "bank_no,ywy_name) values(1,'甲商行','K001',1,0,'工行','6222',"
                      "'小王'),(2,'乙供应商','G001',0,1,'农行','9555','')");
        // The partner's salesman, whom its pick puts on the bill, is a staff member.
        conn->execute("insert into aa_staff(staffid,name,useflag) values(2,'小王',0)");
        sale(10, 0, 1, 100);
        sale(11, 0, 1, 80);
        sale(12, 1, 2, 50);
        sale(13, 0, 1, 70, false, 2); // void: never offered
        account(1, QStringLiteral("基本户"));
    }
    void TearDown() override {
        WaitForWorkers();
        LedgerTest::TearDown();
    }

    /// A frame initialised and loaded: header and lines in place.
    static std::unique_ptr<TFrm_SS_SaleInfo2> open(int billType, int editMode, int billId = 0,
                                                   int viewOnly = 0) {
        auto frame = std::make_unique<TFrm_SS_SaleInfo2>(billType, editMode);
        frame->BillId = billId;
        frame->ViewOnly = viewOnly;
        frame->resize(1100, 700);
        test::LoadBillFrame(*frame);
        return frame;
    }
    static double amountOf(TFrm_SS_SaleInfo2& frame) {
        return test::Part<QDoubleSpinBox>(frame, "Edit4")->value();
    }
    static void setLineAmount(TFrm_SS_SaleInfo2& frame, int row, const QVariant& value) {
        frame.FDM_Detail1.setValue(row, QStringLiteral("d_amt"), value);
        frame.PostLine(row);
    }
    /// Receipt 20 of partner 1 setting 60 against bill 10 and 40 against bill 11 (written by
    /// the automatic offset), as the balances stand after its save; receipt 21 void.
    void storeReceipt() {
        charge(20, 0, 1, 100, 100);
        chargeLine(30, 20, 10, 60);
        chargeLine(31, 20, 11, 40, true);
        charge(21, 0, 1, 50, 0, 2);
        conn->execute("update ss_charge set jszh_name='基本户', company_name='甲商行', "
                      "billdate='2026-01-05', actdate='2026-01-05'");
        conn->execute("update ss_sale set j_y_amt=60, j_w_amt=40 where saleid=10");
        conn->execute("update ss_sale set j_y_amt=40, j_w_amt=40 where saleid=11");
    }
    double scalar(const QString& sql, const QVariantList& params = {}) {
        return conn->scalar(sql, params).toDouble();
    }
};

/// Notes the texts of the wait boxes shown while it lives.
class WaitBoxWatch : public QObject {
public:
    /// The boxes of `owner` (its pick lists keep theirs).
    explicit WaitBoxWatch(QWidget* owner) : owner_(owner) { qApp->installEventFilter(this); }
    ~WaitBoxWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = dynamic_cast<TFrm_WaitLoading1*>(watched); box && box->owner() == owner_)
                shown << box->text();
        return false;
    }

private:
    QWidget* owner_;
};

// The work that grows with a partner's open bills runs behind the window's wait box: building
// the lines when a partner is picked and "自动分配". The result replaces the lines once the work
// has ended, and the box is gone.
TEST_F(ChargeBillFrameTest, PartnerLinesAndAllocationRunBehindTheWaitBox) {
    auto frame = open(0, 0);
    frame->show();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<double> amounts; // the lines' amounts once done
    } steps[] = {
        {"partner pick", [&] { test::PickPartnerRow(*frame, 0); }, {0, 0}},
        {"自动分配",
         [&] {
             test::Part<QDoubleSpinBox>(*frame, "Edit4")->setValue(120);
             test::AllocateAndWait(*frame);
         },
         {100, 20}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        WaitBoxWatch watch(frame.get());
        s.run();
        EXPECT_EQ(watch.shown, QStringList{WaitLoadText});
        EXPECT_EQ(WaitOverlayOf(frame.get()), nullptr);
        ASSERT_EQ(frame->FDM_Detail1.rowCount(), int(s.amounts.size()));
        for (int r = 0; r < frame->FDM_Detail1.rowCount(); ++r)
            EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(r, "d_amt"), s.amounts[r]) << r;
        // The footer the worker summed is the footer of the lines shown.
        const GridModel* lines = test::Part<DataGrid>(*frame, "cxGrid2")->model();
        const GridFooterSums footer = lines->footerSums();
        ASSERT_FALSE(footer.columns.isEmpty());
        for (qsizetype i = 0; i < footer.columns.size(); ++i)
            EXPECT_EQ(lines->footerValue(footer.columns[i]),
                      ComputeSummary(frame->FDM_Detail1, footer.summaries[i].first,
                                     footer.summaries[i].second))
                << footer.columns[i];
    }
    EXPECT_DOUBLE_EQ(amountOf(*frame), 120);
}

// A new receipt: the partner pick brings its two open bills as lines with its bank account, the
// typed amount is spread over them, the checks run in their order, the confirmation names the
// amounts, and the save settles the cited bills and starts a fresh receipt with the next number.
TEST_F(ChargeBillFrameTest, NewReceiptPickedAllocatedAndSaved) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    EXPECT_EQ(test::Part<QLabel>(frame, "LB_BillTitle")->text(), QStringLiteral("收款单"));
    auto* number = test::Part<QLineEdit>(frame, "Edit1");
    const QString first = number->text();
    ASSERT_FALSE(first.isEmpty());

    test::PickPartnerRow(*frame, 0);
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QStringLiteral("甲商行"));
    EXPECT_EQ(test::Part<QLineEdit>(frame, "Box_Bankname")->text(), QStringLiteral("工行"));
    EXPECT_EQ(test::Part<QLineEdit>(frame, "Edit3")->text(), QStringLiteral("6222"));
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_EQ(frame->FDM_Detail1.integer(0, "saleid"), 10);
    EXPECT_EQ(frame->FDM_Detail1.integer(1, "saleid"), 11);

    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(150);
    test::AllocateAndWait(*frame);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 100);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "d_amt"), 50);
    EXPECT_DOUBLE_EQ(amountOf(*frame), 150);

    // No account yet: refused by name, nothing asked.
    test::Part<PopupEdit>(frame, "Box_JSZH")->setText(QString());
    frame->BitBtn1Click();
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("收款账户不能为空，请重新选择！"));

    test::Part<PopupEdit>(frame, "Box_JSZH")->setText(QStringLiteral("基本户"));
    QString message = QStringLiteral("none");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QString());
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("往来单位：甲商行\r\n\r\n收款金额：150\r\n\r\n"
                                                    "核销金额：150\r\n\r\n\r\n是否继续保存？\r\n")))
        << boxes.texts.join("|").toStdString();
    EXPECT_EQ(scalar("select count(*) from ss_charge"), 1);
    EXPECT_EQ(scalar("select h_amt from ss_charge"), 150);
    EXPECT_EQ(conn->scalar("select bank_name from ss_charge").toString(), QStringLiteral("工行"));
    test::expectSale(saleAmounts(10), {100, 100, 0, 0, 0, 0, 0});
    test::expectSale(saleAmounts(11), {80, 50, 30, 0, 0, 0, 0});
    EXPECT_EQ(scalar("select count(*) from ss_chargedetail"), 2);

    // The fresh receipt.
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QString());
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 0);
    EXPECT_DOUBLE_EQ(amountOf(*frame), 0);
    EXPECT_NE(number->text(), first);
    EXPECT_EQ(frame->BillId, 0);
}

// The arrays the worker of large tables keeps for the next lines stay while a window that
// builds lines is open, and go once the last has closed: a closed receipt of 50,000 lines would
// otherwise leave a hundred megabytes behind. The worker holds arrays of its own beforehand.
TEST_F(ChargeBillFrameTest, TheLastReceiptClosedLeavesTheWorkerNoArraysForNextLines) {
    // The bytes the worker keeps, read there after every step queued so far (the window's own,
    // queued once it has gone, included).
    const auto keptOnWorker = [] {
        auto bytes = std::make_shared<std::atomic<qint64>>(-1);
        QTimer::singleShot(0, [bytes] {
            StartWorker([bytes] { *bytes = SpareRows::keptBytes(); }, WorkerLane::LargeTables);
        });
        EXPECT_TRUE(test::ProcessUntil([&] { return *bytes >= 0; }));
        return bytes->load();
    };
    StartWorker(
        [] {
            MemTable rows;
            rows.addField("f", MemTable::FieldType::Integer);
            for (int r = 0; r < 100; ++r)
                rows.appendRow({r});
            SpareRows::keep(std::move(rows));
        },
        WorkerLane::LargeTables);
    ASSERT_GT(keptOnWorker(), 0);
    auto first = open(0, 0);
    test::PickPartnerRow(*first, 0);
    ASSERT_EQ(first->FDM_Detail1.rowCount(), 2);
    auto second = open(0, 0);
    first.reset();
    EXPECT_GT(keptOnWorker(), 0) << "a receipt is still open";
    second.reset();
    EXPECT_EQ(keptOnWorker(), 0);
}

// The window's first row holds the amount with 自动分配 under it, over the header's first
// caption and box, and beside both the title, over the header's other columns, in the Kai hand,
// 35 pixels high, bold and underlined; the partner's name is drawn in red; 备注 ends the header in
// its first pair; the lines' first row stays whole in sight at the smallest window.
TEST_F(ChargeBillFrameTest, TitleStandsBesideTheAmountAndTheAllocationUnderIt) {
    for (const int billType : {0, 1})
        for (const QSize size : {QSize(1100, 700), QSize(835, 500)}) {
            SCOPED_TRACE(billType);
            SCOPED_TRACE(size.width());
            auto frame = open(billType, 0);
            ASSERT_TRUE(test::ShowFrameAt(*frame, size));
            test::PickPartnerRow(*frame, 0);
            ASSERT_GT(frame->FDM_Detail1.rowCount(), 0);
            const auto at = [&](const char* name) { return test::PartRect(*frame, name); };
            const QRect caption = at("Label5"), amount = at("Edit4"), button = at("SpeedButton1");
            const QRect title = at("LB_BillTitle"), nextRow = at("Edit1");
            EXPECT_EQ(caption.right(), at("Label1").right());
            EXPECT_EQ(amount.left(), at("Box_Company").left());
            EXPECT_EQ(amount.right(), at("Box_Company").right());
            EXPECT_GE(button.top(), amount.bottom());
            EXPECT_EQ(button.left(), amount.left());
            EXPECT_EQ(button.right(), amount.right());
            EXPECT_LT(button.bottom(), nextRow.top());
            EXPECT_LT(title.top(), amount.bottom());
            EXPECT_GT(title.bottom(), button.top());
            EXPECT_LT(title.bottom(), nextRow.top());
            EXPECT_GT(title.left(), amount.right());
            // The partner reads in red.
            auto* partner = test::Part<PopupEdit>(*frame, "Box_Company");
            EXPECT_EQ(partner->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
            const QImage drawn = partner->grab().toImage();
            bool redInk = false;
            for (int x = 0; x < drawn.width() && !redInk; ++x)
                for (int y = 0; y < drawn.height() && !redInk; ++y) {
                    const QColor c = drawn.pixelColor(x, y);
                    redInk = c.red() > 180 && c.green() < 90 && c.blue() < 90;
                }
            EXPECT_TRUE(redInk);
            // 备注 takes the first pair of the last row alone.
            EXPECT_EQ(at("Edit2").left(), at("Box_Company").left());
            EXPECT_EQ(at("Edit2").right(), at("Box_Company").right());
            EXPECT_GT(at("Edit2").top(), at("Box_YWY").bottom());
            EXPECT_LE(std::abs(title.center().x() -
                               (at("Label23").left() + at("EditOP").right()) / 2),
                      6);
            auto* titleLabel = test::Part<QLabel>(*frame, "LB_BillTitle");
            EXPECT_EQ(titleLabel->text(),
                      billType == 0 ? QStringLiteral("收款单") : QStringLiteral("付款单"));
            EXPECT_EQ(titleLabel->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            const QFont font = titleLabel->font();
            EXPECT_TRUE(font.underline());
            EXPECT_TRUE(font.bold());
            EXPECT_EQ(font.pixelSize(), 35);
            if (QFontDatabase::families().contains(QStringLiteral("AR PL UKai CN"))) {
                EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("AR PL UKai CN"));
            }
            auto* view = test::Part<DataGrid>(*frame, "cxGrid2")->view();
            const QRect first = view->visualRect(view->model()->index(0, 0));
            EXPECT_TRUE(QRegion(first).subtracted(view->viewport()->visibleRegion()).isEmpty());
        }
}

// The operator's captions of the receipt's fields reach the amount's caption above the header
// as they reach the header's own; a caption the layout does not hold is emptied, and the amount
// stays over the header's first caption and box.
TEST_F(ChargeBillFrameTest, OperatorsCaptionsReachTheAmountAboveTheHeader) {
    int colNo = 0;
    for (const auto& [factory, renamed] :
         {std::pair{"收款金额", "实收金额额度"}, std::pair{"往来单位", "客户"}})
        conn->execute("insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,"
                      "d_colcaption,m_colcaption) values(1,'收款查询主项',?,1,?,?)",
                      {++colNo, QString::fromUtf8(factory), QString::fromUtf8(renamed)});
    auto frame = open(0, 0);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label5")->text(), QStringLiteral("实收金额额度："));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label1")->text(), QStringLiteral("客户："));
    EXPECT_EQ(test::Part<QLabel>(frame, "Label23")->text(), QString());
    ASSERT_TRUE(test::ProcessUntil([&] {
        const auto right = [&](const char* name) {
            auto* w = test::Part<QWidget>(frame, name);
            return w->mapTo(frame.get(), QPoint(w->width(), 0)).x();
        };
        return right("Label5") == right("Label1") && right("Edit4") == right("Box_Company");
    }));
    auto* caption = test::Part<QLabel>(frame, "Label5");
    EXPECT_GE(caption->width(), caption->sizeHint().width());
}

// The captions the operator gave a receipt's and a payment's amount, date, method and account
// stay over 新单: the side's own captions never come back over them.
TEST_F(ChargeBillFrameTest, OperatorsCaptionsStayOverANewBill) {
    const struct {
        int billType;
        const char* gridName;
        std::vector<std::pair<const char*, const char*>> renamed; // Label5, Label2, Label3, Label4
    } kinds[] = {{0,
                  "收款查询主项",
                  {{"收款金额", "实收金额"},
                   {"收款日期", "到账日期"},
                   {"收款方式", "结算方式"},
                   {"收款账户", "收款银行账户名称"}}},
                 {1,
                  "付款查询主项",
                  {{"付款金额", "实付金额"},
                   {"付款日期", "出账日期"},
                   {"付款方式", "支付方式"},
                   {"付款账户", "付款银行账户名称"}}}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.gridName);
        QStringList operators;
        int colNo = 0;
        for (const auto& [factory, renamed] : kind.renamed) {
            conn->execute("insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,"
                          "d_colcaption,m_colcaption) values(1,?,?,1,?,?)",
                          {QString::fromUtf8(kind.gridName), ++colNo, QString::fromUtf8(factory),
                           QString::fromUtf8(renamed)});
            operators << QString::fromUtf8(renamed) + QStringLiteral("：");
        }
        auto frame = open(kind.billType, 0);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        const auto captions = [&] {
            QStringList texts;
            for (const char* label : {"Label5", "Label2", "Label3", "Label4"})
                texts << test::Part<QLabel>(frame, label)->text();
            return texts;
        };
        ASSERT_EQ(captions(), operators);

        EXPECT_EQ(test::NewBillByButton(*frame), QStringList{QStringLiteral("是否重新开单？")});
        EXPECT_EQ(captions(), operators);
    }
}

// A new receipt saved goes over to the next one behind one wait box: shown at 保存, it says the
// next receipt's load while that runs and goes once the next receipt's lines are in place, so
// the window is not shown between the two (the print after a save, which lifts it first, in
// SaleBillFrameTest).
TEST_F(ChargeBillFrameTest, ASavedReceiptGoesToTheNextOneBehindOneWaitBox) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    frame->show();
    test::PickPartnerRow(*frame, 0);
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(150);
    test::AllocateAndWait(*frame);
    test::Part<PopupEdit>(frame, "Box_JSZH")->setText(QStringLiteral("基本户"));
    const auto withoutDots = [](QString text) { return text.remove(QLatin1Char('.')); };
    const QString saved = test::Part<QLineEdit>(frame, "Edit1")->text();
    WaitBoxWatch watch(frame.get());
    QStringList boxAtNextLines;
    auto c = QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] {
        const TFrm_WaitLoading1* box = WaitOverlayOf(frame.get());
        boxAtNextLines << (box && box->isVisible() ? withoutDots(box->text()) : "no box");
    });
    QString message = QStringLiteral("none");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    QObject::disconnect(c);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(watch.shown, QStringList{WaitSaveText});
    EXPECT_EQ(boxAtNextLines, QStringList{withoutDots(WaitGridText)});
    EXPECT_EQ(WaitOverlayOf(frame.get()), nullptr);
    EXPECT_FALSE(frame->isBusy());
    EXPECT_EQ(frame->FDM_Detail1.rowCount(), 0);
    EXPECT_NE(test::Part<QLineEdit>(frame, "Edit1")->text(), saved);
}

// The amount follows the lines only when a post changes their total: a typed prepayment part
// survives a remark edit; a line above its bound or below 0 takes the bound, an empty one 0; the
// total is rounded by point_amt.
TEST_F(ChargeBillFrameTest, AmountFollowsTheLinesOnlyWhenTheirTotalMoves) {
    auto frame = open(0, 0);
    test::PickPartnerRow(*frame, 0);
    auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
    amount->setValue(300);
    frame->FDM_Detail1.setValue(0, "d_remark", QStringLiteral("先付"));
    frame->PostLine(0);
    EXPECT_DOUBLE_EQ(amountOf(*frame), 300) << "a remark keeps the typed amount";

    struct Case {
        QVariant typed;
        double line;
        double amount;
    } cases[] = {{500.0, 100, 100}, {-20.0, 100, 100}, {QVariant(), 0, 0}, {40.005, 40.005, 40.01}};
    for (const Case& c : cases) {
        setLineAmount(*frame, 0, c.typed);
        EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), c.line)
            << c.typed.toString().toStdString();
        EXPECT_DOUBLE_EQ(amountOf(*frame), c.amount) << c.typed.toString().toStdString();
    }
}

// Lines whose total passes what the amount box holds are refused, never shown cut: 自动分配 of 0
// over two bills open by 9,999,999,999,999.99 says so and leaves the amount and the lines as they
// were; a second such line typed is refused at the line, and the amount keeps the last total it
// could hold.
TEST_F(ChargeBillFrameTest, LinesPastTheAmountBoxAreRefusedAndTheAmountKept) {
    const double largest = 9999999999999.99;
    const struct {
        const char* what;
        std::function<void(TFrm_SS_SaleInfo2&)> run;
        double amount;
        std::vector<double> lines;
    } cases[] = {
        {"自动分配 of 0",
         [](TFrm_SS_SaleInfo2& frame) { test::AllocateAndWait(frame); },
         0,
         {0, 0}},
        {"the second line typed",
         [&](TFrm_SS_SaleInfo2& frame) {
             setLineAmount(frame, 0, largest);
             setLineAmount(frame, 1, largest);
         },
         largest,
         {largest, largest}},
    };
    conn->execute("update ss_sale set o_t_amt=?,t_amt=?,j_w_amt=? where saleid in (10,11)",
                  {largest, largest, largest});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::MessageBoxAnswerer boxes;
        auto frame = open(0, 0);
        frame->show();
        test::PickPartnerRow(*frame, 0);
        ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
        c.run(*frame);
        EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
        EXPECT_EQ(boxes.texts, QStringList{LineTotalsOutOfRangeText()});
        auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
        EXPECT_EQ(amount->value(), c.amount);
        EXPECT_EQ(amount->text(), amount->textFromValue(c.amount));
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(frame->FDM_Detail1.number(r, "d_amt"), c.lines[r]) << r;
    }
}

// With bills chosen by hand, the partner pick leaves no lines and opens the open-bill picker on
// the partner's bills; the ticked bill becomes a line. A partner without open bills opens none.
TEST_F(ChargeBillFrameTest, PartnerPickByHandOpensThePicker) {
    EditSession().handselbill = true;
    auto frame = open(1, 0);
    bool opened = false;
    test::UiScript script([&] {
        auto* picker = qobject_cast<TFrm_SS_SelBill1*>(QApplication::activeModalWidget());
        if (!picker || picker->grid()->isHeld() || picker->rows().rowCount() == 0)
            return false;
        opened = true;
        picker->grid()->setRowSelected(0, true);
        picker->ToolButton1Click();
        if (picker->isVisible())
            picker->close();
        return true;
    });
    test::PickPartnerRow(*frame, 0); // 乙供应商, one open payable bill
    EXPECT_TRUE(opened);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(frame->FDM_Detail1.integer(0, "saleid"), 12);
    EXPECT_EQ(frame->PickedPartnerId, 2);
    EXPECT_EQ(test::Part<QLabel>(frame, "Label5")->text(), QStringLiteral("付款金额："));
}

// A partner pick whose open bills cannot be read says so and keeps the lines the window had,
// rather than showing the partner as one without open bills.
TEST_F(ChargeBillFrameTest, APartnerPickWhoseBillsCannotBeReadSaysSoAndKeepsTheLines) {
    auto frame = open(0, 0);
    frame->show();
    test::PickPartnerRow(*frame, 0);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    test::MessageBoxAnswerer boxes;
    conn->execute("alter table ss_sale rename to ss_sale_away");
    frame->RebuildLinesOfPartner(1);
    QTRY_VERIFY(!frame->isBusy() && !boxes.texts.isEmpty());
    conn->execute("alter table ss_sale_away rename to ss_sale");
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("读取往来单位的未结单据失败！")});
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_EQ(frame->FDM_Detail1.integer(0, "saleid"), 10);
    EXPECT_EQ(frame->FDM_Detail1.integer(1, "saleid"), 11);
}

// Stored receipts: a void one or one only viewed is locked without a message, a gone one says
// so and is locked; a line of the automatic offset does not enter editing; an unchanged save
// writes nothing and counts as saved; the account chooser needs a partner.
TEST_F(ChargeBillFrameTest, StoredReceiptsLocksGuardsAndUnchangedSave) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    storeReceipt();
    // A receipt in a state other than in force or void.
    charge(22, 0, 1, 30, 0, 1);

    struct Case {
        int id;
        int viewOnly;
        bool locked;
        QString message;
    } cases[] = {{20, 0, false, {}},
                 {20, 1, true, {}},
                 {21, 0, true, {}},
                 {22, 0, true, {}},
                 {99, 0, true, QStringLiteral("单据状态已改变或已删除！")}};
    for (const Case& c : cases) {
        boxes.texts.clear();
        auto frame = open(0, 1, c.id, c.viewOnly);
        EXPECT_EQ(frame->isLocked(), c.locked) << c.id;
        EXPECT_EQ(test::Part<QPushButton>(frame, "BitBtn1")->isEnabled(), !c.locked) << c.id;
        EXPECT_EQ(boxes.texts.isEmpty() ? QString() : boxes.texts.first(), c.message) << c.id;
    }

    {
        auto frame = open(0, 1, 20);
        EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_Company")->text(), QStringLiteral("甲商行"));
        EXPECT_FALSE(test::Part<PopupEdit>(frame, "Box_Company")->isEnabled());
        bool closed = false;
        QObject::connect(frame.get(), &BillFrame::closeRequested, [&] { closed = true; });
        QString message = QStringLiteral("none");
        ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
        EXPECT_EQ(message, QString());
        EXPECT_TRUE(closed);
        EXPECT_EQ(frame->SavedFlag, 1);
        EXPECT_EQ(scalar("select count(*) from xt_log"), 0) << "nothing written";
    }

    auto frame = open(0, 1, 20);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto* grid = test::Part<DataGrid>(frame, "cxGrid2");
    int amountColumn = -1;
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field == QLatin1String("d_amt"))
            amountColumn = c;
    ASSERT_GE(amountColumn, 0);
    QTableView* view = grid->view();
    // Whether typing into the amount of line `row` opens an editor.
    const auto editorOpensIn = [&](int row) {
        grid->setCurrentRow(row);
        view->setCurrentIndex(view->model()->index(row, amountColumn));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_5);
        bool open = false;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>())
            open = open || w->isVisible();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : view, Qt::Key_Escape);
        return open;
    };
    EXPECT_FALSE(editorOpensIn(1)); // written by the automatic offset
    EXPECT_TRUE(editorOpensIn(0));

    // A loaded line is bounded by its bill's open amount (40, after this receipt) plus its own
    // stored 60; the whole open amount of the bill is 100.
    setLineAmount(*frame, 0, 1000.0);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 100);
    setLineAmount(*frame, 0, 60.0);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 60);

    // A new column layout keeps the stored bill and the lines on screen.
    setLineAmount(*frame, 0, 30.0);
    bool relaid = false;
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { relaid = true; });
    frame->StartDetailGridLoad(true);
    ASSERT_TRUE(test::ProcessUntil([&] { return relaid && !frame->isBusy(); }));
    EXPECT_EQ(frame->BillId, 20);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "d_amt"), 30);

    auto fresh = open(0, 0);
    boxes.texts.clear();
    fresh->Box_BanknamePropertiesButtonClick();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("往来单位不能为空，请重新选择！")});
}

// Names longer than their boxes read from their beginning once the keys have left them: the
// picked partner's, once the keys go on from its box, and its bank's, which the pick writes while
// the keys are in the partner's list.
TEST_F(ChargeBillFrameTest, PickedNamesReadFromTheirBeginningOnceTheKeysLeave) {
    conn->execute("update aa_company set name='华东建筑装饰材料与五金紧固件批发商行',"
                  "bank_name='中国工商银行股份有限公司上海市分行营业部' where companyid=1");
    auto frame = open(0, 0);
    QApplication::setActiveWindow(frame.get());
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    auto* bank = test::Part<QLineEdit>(frame, "Box_Bankname");
    test::PickPartnerRow(*frame, 0);
    ASSERT_EQ(bank->text(), QStringLiteral("中国工商银行股份有限公司上海市分行营业部"));
    // The pick hands the keys on, in the window again.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(test::ProcessUntil([&] {
        QWidget* keys = QApplication::focusWidget();
        return keys && frame->isAncestorOf(keys) && keys != partner && keys != bank;
    })) << "the keys gone on from the partner";
    for (QLineEdit* box : {static_cast<QLineEdit*>(partner), bank}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QRectF text = test::WhereTheTextIs(*box);
        ASSERT_GT(text.width(), box->width()) << "the name fits its box";
        EXPECT_GE(text.left(), 0);
        EXPECT_LT(text.left(), box->width() / 4);
    }
}

// A receipt of 100.004 settling 100.004, more decimals than the settings show, saves unchanged
// and keeps its amount.
TEST_F(ChargeBillFrameTest, AnUnchangedSaveKeepsTheStoredAmountsDecimals) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    charge(20, 0, 1, 100.004, 100.004);
    chargeLine(30, 20, 10, 100.004);
    conn->execute("update ss_charge set jszh_name='基本户', company_name='甲商行'");
    auto frame = open(0, 1, 20);
    test::Part<QDoubleSpinBox>(frame, "Edit4")->interpretText();
    QString message = QStringLiteral("none");
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QString());
    EXPECT_FALSE(boxes.texts.contains(QStringLiteral("收款金额不能小于核销金额！")));
    EXPECT_EQ(frame->SavedFlag, 1);
    EXPECT_DOUBLE_EQ(scalar("select t_amt from ss_charge where chargeid=20"), 100.004);
}

// An amount typed after a click into 收款金额 is the amount saved, though the box showed 0.00 (a
// new receipt) or the stored amount rounded to 2.35 (a stored one) when clicked; a click without
// typing saves back the stored 2.345678.
TEST_F(ChargeBillFrameTest, AmountTypedAfterAClickIsSaved) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    charge(20, 0, 1, 2.345678);
    conn->execute("update ss_charge set jszh_name='基本户', company_name='甲商行'");
    const struct {
        int billId;
        const char* typed;
        double stored;
    } cases[] = {{0, "2.5", 2.5}, {20, "2.5", 2.5}, {20, "", 2.345678}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.billId) + " " + c.typed);
        conn->execute("update ss_charge set t_amt=2.345678, m_remark=''");
        auto frame = open(0, c.billId > 0 ? 1 : 0, c.billId);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        if (c.billId == 0)
            test::PickPartnerRow(*frame, 0);
        test::Part<PopupEdit>(frame, "Box_JSZH")->setText(QStringLiteral("基本户"));
        // Another field changes, so that the save writes the receipt.
        test::Part<QComboBox>(frame, "Edit2")->setEditText(QStringLiteral("改"));
        auto* amount = test::Part<QDoubleSpinBox>(frame, "Edit4");
        QTest::mouseClick(amount->findChild<QLineEdit*>(), Qt::LeftButton);
        ASSERT_TRUE(amount->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QString message = QStringLiteral("none");
        ASSERT_TRUE(test::SaveBillFrame(*frame, &message)) << boxes.texts.join("|").toStdString();
        EXPECT_EQ(message, QString());
        const int id = c.billId > 0
                           ? c.billId
                           : int(scalar("select max(chargeid) from ss_charge where chargeid<>20"));
        EXPECT_EQ(conn->scalar("select m_remark from ss_charge where chargeid=?", {id}).toString(),
                  QStringLiteral("改"));
        EXPECT_DOUBLE_EQ(scalar("select t_amt from ss_charge where chargeid=?", {id}), c.stored);
    }
}

// A stored receipt given a number another receipt holds is refused and stays open for
// correction; the clipboard takes the receipt as text.
TEST_F(ChargeBillFrameTest, TakenNumberRefusedAndTextToClipboard) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    EditSession().editbillcode = true;
    storeReceipt();
    auto frame = open(0, 1, 20);
    bool closed = false;
    QObject::connect(frame.get(), &BillFrame::closeRequested, [&] { closed = true; });
    test::Part<QLineEdit>(frame, "Edit1")->setText(QStringLiteral("ss_charge-21"));
    QString message;
    ASSERT_TRUE(test::SaveBillFrame(*frame, &message));
    EXPECT_EQ(message, QStringLiteral("单据编号已存在，请重新输入！"));
    EXPECT_FALSE(closed);
    EXPECT_EQ(frame->SavedFlag, 0);
    EXPECT_EQ(conn->scalar("select billcode from ss_charge where chargeid=20").toString(),
              QStringLiteral("ss_charge-20"));

    frame->N8Click();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("【往来单位】：甲商行\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("#2、YS11 "))) << text.toStdString();
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("导出成功！"));
}

// The caption over a receipt's lines only names them: a click on it opens no column
// configuration, and the pointer over it stays an arrow.
TEST_F(ChargeBillFrameTest, TheLinesCaptionIsNoCommand) {
    for (const int billType : {0, 1}) {
        auto frame = open(billType, 0);
        frame->show();
        auto* caption = test::Part<QLabel>(frame, "LB_FixedMsg");
        EXPECT_EQ(caption->text(), QStringLiteral("以下为冲抵明细（非必选）↓"));
        EXPECT_NE(caption->cursor().shape(), Qt::PointingHandCursor) << billType;
        bool opened = false;
        test::UiScript script([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return false;
            opened = modal->inherits("arap::TFrm_Clt_GridCfg");
            modal->close();
            return true;
        });
        const QPoint at = caption->rect().center();
        QTest::mousePress(caption, Qt::LeftButton, {}, at);
        QTest::mouseRelease(caption, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened) << billType;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << billType;
    }
}

// The counter-party account's one button is an ellipsis: three dots side by side across the
// middle of its picture, nothing above or below them.
TEST_F(ChargeBillFrameTest, TheAccountButtonIsAnEllipsis) {
    auto frame = open(0, 0);
    auto* button = frame->findChild<QAction*>(QStringLiteral("Box_BanknameButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(test::Part<QLineEdit>(frame, "Box_Bankname")->actions().contains(button));
    const QImage picture = button->icon().pixmap(QSize(16, 16), 1.0).toImage();
    ASSERT_EQ(picture.size(), QSize(16, 16));
    const auto inked = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) > 128; };
    int top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (inked(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top) << "an empty picture";
    EXPECT_LE(bottom - top, 4) << "the dots stand in one thin row";
    int dots = 0;
    bool inDot = false;
    const int middle = (top + bottom) / 2;
    for (int x = 0; x < 16; ++x) {
        if (inked(x, middle) && !inDot)
            ++dots;
        inDot = inked(x, middle);
    }
    EXPECT_EQ(dots, 3);
}

} // namespace
} // namespace arap
