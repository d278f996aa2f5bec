// The receivable and payable bill frame on screen: a new bill picked, totalled and saved, the
// locks of stored bills and the column configuration that keeps a stored bill's lines.
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/ui/NullableDateEdit.h"
#include "bills/SS_SaleInfo1.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace arap {
namespace {

class SaleBillFrameTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().point_qty = 2;
        EditSession().point_price = 4;
        EditSession().point_amt = 2;
        exec("insert into aa_company (companyid,name,tablecode,khflag,act_s_days,s_disc,"
             "ywy_name,department_name) values (7,'甲商行','K001',1,30,0.9,'小王','销售部')");
        exec("insert into aa_goods (goodsid,name,tablecode,goodsmodal,unit_name,sprice,pprice) "
             "values (1,'螺丝','P001','M6','箱',12.5,10),(2,'螺母','P002','M8','个',3,2)");
    }
    void exec(const QString& sql, const QVariantList& params = {}) {
        db::Connection(PoolDataDef).execute(sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return db::Connection(PoolDataDef).scalar(sql, params);
    }

    /// A frame initialised and loaded: header and lines in place.
    std::unique_ptr<TFrm_SS_SaleInfo1> open(int billType, int editMode, int billId = 0,
                                            int viewOnly = 0) {
        auto frame = std::make_unique<TFrm_SS_SaleInfo1>(billType, editMode);
        frame->BillId = billId;
        frame->ViewOnly = viewOnly;
        frame->resize(1100, 700);
        bool header = false;
        bool lines = false;
        QObject::connect(frame.get(), &BillFrame::headerLoaded, [&] { header = true; });
        QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { lines = true; });
        frame->ApplyBillType();
        frame->StartCaptionLoad();
        EXPECT_TRUE(test::ProcessUntil([&] { return header && lines && !frame->isBusy(); }));
        return frame;
    }
    /// Picks row `row` of what the two-column pick list shows now.
    static void pick(TFrm_SS_SaleInfo1& frame, int row) {
        auto* list = test::Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
        list->RunPendingLoad();
        list->grid()->setCurrentRow(row);
        list->CopyPickedRow();
    }
    static bool save(TFrm_SS_SaleInfo1& frame, QString* message = nullptr) {
        bool done = false;
        QObject::connect(&frame, &BillFrame::saveFinished, [&](const QString& m) {
            done = true;
            if (message)
                *message = m;
        });
        frame.BitBtn1Click();
        return test::ProcessUntil([&] { return done; });
    }
    int storeBill(const QString& extra) {
        exec("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
             "actdate,t_amt,j_w_amt,btax) values (50,'YS-50',0,7,'甲商行','2026-01-02',"
             "'2026-01-02',25,25,1)");
        exec("insert into ss_saledetail (saledetailid,saleid,goodsid,name,qty,price,disc,amt) "
             "values (60,50,1,'螺丝',2,12.5,1,25)");
        if (!extra.isEmpty())
            exec(extra);
        return 50;
    }
};

TEST_F(SaleBillFrameTest, PartnerAndTwoProductsSavedThenTheNextNumberShows) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    auto frame = open(0, 0);
    auto* number = test::Part<QLineEdit>(frame, "Edit1");
    const QString first = number->text();
    ASSERT_FALSE(first.isEmpty());

    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->showPopup();
    pick(*frame, 0);
    EXPECT_EQ(partner->text(), QStringLiteral("甲商行"));
    EXPECT_EQ(partner->tag(), 7);
    EXPECT_EQ(test::Part<PopupEdit>(frame, "Box_YWY")->text(), QStringLiteral("小王"));
    auto* posting = test::Part<QDateEdit>(frame, "DateTimePicker2");
    auto* due = test::Part<NullableDateEdit>(frame, "DateTimePicker3");
    EXPECT_EQ(due->heldDate(), posting->date().addDays(30));
    posting->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(due->heldDate(), QDate(2024, 4, 4));

    frame->GoodsCodePopupInit();
    pick(*frame, 0);
    frame->SpBtAddClick();
    frame->GoodsCodePopupInit();
    pick(*frame, 1);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 2);
    EXPECT_EQ(frame->FDM_Detail1.text(0, "name"), QStringLiteral("螺丝"));
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(0, "amt"), 11.25); // 12.5 at the 0.9 discount
    EXPECT_DOUBLE_EQ(frame->FDM_Detail1.number(1, "amt"), 2.7);
    EXPECT_DOUBLE_EQ(test::Part<QDoubleSpinBox>(frame, "Edit4")->value(), 13.95);

    frame->BitBtn1Click(); // no tax choice yet: refused before anything runs
    EXPECT_EQ(boxes.texts.value(0), QStringLiteral("请选择是否含税！"));
    EXPECT_FALSE(frame->isBusy());
    QString message = QStringLiteral("<none>");
    test::Part<QRadioButton>(frame, "RadioButton1")->setChecked(true);
    ASSERT_TRUE(save(*frame, &message));
    EXPECT_EQ(message, QString());
    ASSERT_TRUE(test::ProcessUntil([&] { return !frame->isBusy(); }));
    ASSERT_TRUE(test::ProcessUntil([&] { return number->text() != first; }));
    EXPECT_EQ(scalar("select billcode from ss_sale").toString(), first);
    EXPECT_EQ(scalar("select t_amt from ss_sale").toDouble(), 13.95);
    EXPECT_EQ(scalar("select count(*) from ss_saledetail").toInt(), 2);
    EXPECT_EQ(partner->text(), QString());
    EXPECT_EQ(frame->BillId, 0);
}

TEST_F(SaleBillFrameTest, StoredBillLocksAndAGoneBillSaysSo) {
    struct Case {
        const char* name;
        QString extra;
        int viewOnly;
        bool locked;
    } cases[] = {{"editable", QString(), 0, false},
                 {"settled", "update ss_sale set j_y_amt=5", 0, true},
                 {"void", "update ss_sale set billstate=2", 0, true},
                 {"view_only", QString(), 1, true}};
    for (const Case& c : cases) {
        exec("delete from ss_sale");
        exec("delete from ss_saledetail");
        const int id = storeBill(c.extra);
        test::MessageBoxAnswerer boxes;
        auto frame = open(0, 1, id, c.viewOnly);
        EXPECT_EQ(frame->isLocked(), c.locked) << c.name;
        EXPECT_EQ(test::Part<QPushButton>(frame, "BitBtn1")->isEnabled(), !c.locked) << c.name;
        EXPECT_EQ(test::Part<QAction>(frame, "N3")->isEnabled(), !c.locked) << c.name;
        EXPECT_TRUE(test::Part<QAction>(frame, "N8")->isEnabled()) << c.name;
        EXPECT_FALSE(test::Part<PopupEdit>(frame, "Box_Company")->isEnabled()) << c.name;
        EXPECT_EQ(test::Part<QLineEdit>(frame, "Edit1")->text(), QStringLiteral("YS-50"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << c.name;
        frame->SpBtAddClick();
        EXPECT_EQ(frame->FDM_Detail1.rowCount(), c.locked ? 1 : 2) << c.name;
    }
    test::MessageBoxAnswerer boxes;
    auto gone = open(0, 1, 999);
    EXPECT_TRUE(gone->isLocked());
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("单据状态已改变或已删除！")});
}

TEST_F(SaleBillFrameTest, ColumnConfigurationKeepsTheKeyAndTheLinesOnScreen) {
    const int id = storeBill(QString());
    auto frame = open(0, 1, id);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    frame->FDM_Detail1.setValue(0, "qty", 4.0);
    frame->PostLine(0);
    bool reloaded = false;
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { reloaded = true; });
    frame->StartDetailGridLoad(true);
    ASSERT_TRUE(test::ProcessUntil([&] { return reloaded; }));
    EXPECT_EQ(frame->BillId, id);
    ASSERT_EQ(frame->FDM_Detail1.rowCount(), 1);
    EXPECT_EQ(frame->FDM_Detail1.number(0, "qty"), 4);
    EXPECT_EQ(frame->FDM_Detail1.rowState(0), MemTable::RowState::Modified);
    EXPECT_FALSE(test::Part<DataGrid>(frame, "cxGrid2")->columns().isEmpty());
}

} // namespace
} // namespace arap
