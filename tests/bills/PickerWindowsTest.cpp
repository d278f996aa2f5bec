#include "bills/Clt_GoodsSel1.h"
#include "bills/Clt_HistoryPrice1.h"
#include "bills/SS_SelBill1.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/TestLineTargets.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// The pickers with their failure lists kept by the test.
class TestSelBill : public TFrm_SS_SelBill1 {
public:
    using TFrm_SS_SelBill1::TFrm_SS_SelBill1;
    QStringList failureLists;

protected:
    void ShowFailureList(const QString& failures) override { failureLists << failures; }
};

class TestGoodsSel : public TFrm_Clt_GoodsSel1 {
public:
    using TFrm_Clt_GoodsSel1::TFrm_Clt_GoodsSel1;
    QStringList failureLists;

protected:
    void ShowFailureList(const QString& failures) override { failureLists << failures; }
};

class PickerWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        c.execute("insert into aa_company(companyid,name) values(12,'甲公司'),(13,'乙公司')");
        c.execute("insert into ss_sale(saleid,billtype,billstate,companyid,billcode,j_w_amt,"
                  "p_w_amt,billdate,actdate) values"
                  "(1,0,0,12,'YS-001',100,100,'2024-03-01','2024-03-01'),"
                  "(2,0,0,12,'YS-002',-50,0,'2024-03-02','2024-03-02'),"
                  "(3,0,2,12,'YS-003',80,80,'2024-03-03','2024-03-03'),"
                  "(4,0,0,12,'YS-004',60,0,'2024-03-04','2024-03-04')");
        tx.commit();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    template <class W, class S>
    static void waitFor(W* window, void (S::*signal)(), const std::function<void()>& go) {
        QSignalSpy spy(window, signal);
        go();
        EXPECT_TRUE(test::ProcessUntil([&] { return spy.count() > 0; }));
    }
    /// Shows the product picker and waits for its first page and its tree.
    static void showWithTree(TFrm_Clt_GoodsSel1& picker) {
        QSignalSpy tree(&picker, &TFrm_Clt_GoodsSel1::treeLoaded);
        waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.show(); });
        ASSERT_TRUE(test::ProcessUntil([&] { return tree.count() > 0; }));
    }
    template <class W> static QVariantList column(const W& window, const char* field) {
        QVariantList out;
        for (int r = 0; r < window.rows().rowCount(); ++r)
            out << window.rows().value(r, field);
        return out;
    }
};

// What the tool bar offers, left to right: the captions of its visible buttons, "|" for a
// separator; the pickers offer 选择 and 退出, each followed by a separator.
QStringList toolBarItems(const QWidget& window) {
    QStringList bar;
    const QLayout* items = test::Part<QWidget>(window, "ToolBar1")->layout();
    for (int i = 0; i < items->count(); ++i) {
        const QWidget* w = items->itemAt(i)->widget();
        if (!w || !w->isVisibleTo(&window))
            continue;
        const auto* line = qobject_cast<const QFrame*>(w);
        const auto* button = qobject_cast<const QToolButton*>(w);
        bar << (line && line->frameShape() == QFrame::VLine ? QStringLiteral("|")
                : button                                    ? button->text()
                                                            : w->objectName());
    }
    return bar;
}

} // namespace

// The open-bill picker lists the partner's open bills with the first one ticked, current and at
// the top, the keys in the list, so "选择" at once hands that bill over; with "连续选择" it stays
// open and unticks the bills handed over; nothing ticked asks for a tick; a bill handed over
// again adds nothing, and without "连续选择" the picker closes.
TEST_F(PickerWindowsTest, OpenBillPickerHandsOverAndCloses) {
    test::TestOffsetLines lines;
    test::MessageBoxAnswerer boxes;
    TestSelBill picker(nullptr, {12, 0, 0, &lines});
    waitFor(&picker, &TFrm_SS_SelBill1::listLoaded, [&] { picker.show(); });
    EXPECT_EQ(picker.windowTitle(), "选择应收单");
    EXPECT_EQ(column(picker, "saleid"), (QVariantList{1, 4})) << "bill 2 is owed the other way";
    EXPECT_FALSE(picker.grid()->columns().isEmpty());
    EXPECT_EQ(picker.grid()->selectedRows(), QVector<int>{0});
    EXPECT_EQ(picker.grid()->currentRow(), 0);
    EXPECT_EQ(picker.grid()->view()->rowAt(0), 0) << "the first row at the top";
    EXPECT_TRUE(picker.grid()->view()->hasFocus());
    EXPECT_EQ(test::Part<QComboBox>(picker, "ComboBox2")->currentText(), "记账日期");
    EXPECT_EQ(toolBarItems(picker), (QStringList{"选择", "|", "    退出    ", "|"}));

    auto* choose = test::Part<QToolButton>(picker, "ToolButton1");
    auto* continuous = test::Part<QCheckBox>(picker, "CheckBox1");
    continuous->setChecked(true);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(lines.column("saleid"), QVariantList{1});
    EXPECT_EQ(picker.grid()->selectedRowCount(), 0);
    EXPECT_TRUE(picker.isVisible());

    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList{"请先勾选！"});
    EXPECT_TRUE(picker.isVisible());

    picker.grid()->setRowSelected(0, true);
    picker.grid()->setRowSelected(1, true);
    QTest::mouseClick(choose, Qt::LeftButton);
    // Bill 4 goes in before the current line, as a frame inserts.
    EXPECT_EQ(lines.column("saleid"), (QVariantList{4, 1}));
    EXPECT_EQ(picker.grid()->selectedRowCount(), 0);

    continuous->setChecked(false);
    picker.grid()->setRowSelected(0, true);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(lines.column("saleid"), (QVariantList{4, 1}));
    EXPECT_FALSE(picker.isVisible());
}

// A search narrows the list and F5 repeats it; a later search asked for while a load runs waits
// and is the one that stays; a refused post shows the failure and keeps the lines posted.
TEST_F(PickerWindowsTest, OpenBillPickerSearchRefreshAndFailure) {
    test::TestOffsetLines lines;
    lines.refusedPost = 1;
    TestSelBill picker(nullptr, {12, 0, 0, &lines});
    waitFor(&picker, &TFrm_SS_SelBill1::listLoaded, [&] { picker.show(); });
    test::Part<QComboBox>(picker, "ComboBox2")->setCurrentIndex(0);
    auto* keyword = test::Part<QLineEdit>(picker, "Edit1");
    keyword->setText("YS-00");
    picker.SpeedButton3Click();
    keyword->setText("004");
    picker.SpeedButton3Click(); // asked for while the first search still loads
    ASSERT_TRUE(test::ProcessUntil(
        [&] { return column(picker, "saleid") == QVariantList{4} && !picker.grid()->isHeld(); }));
    WaitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(column(picker, "saleid"), QVariantList{4}) << "the latest search stays";
    waitFor(&picker, &TFrm_SS_SelBill1::listLoaded, [&] { picker.N6Click(); });
    EXPECT_EQ(column(picker, "saleid"), QVariantList{4});

    // Each load ticks its first row alone and makes it current, whatever was ticked before.
    keyword->clear();
    waitFor(&picker, &TFrm_SS_SelBill1::listLoaded, [&] { picker.SpeedButton3Click(); });
    picker.grid()->setCurrentRow(1);
    waitFor(&picker, &TFrm_SS_SelBill1::listLoaded, [&] { picker.N6Click(); });
    EXPECT_EQ(picker.grid()->selectedRows(), QVector<int>{0});
    EXPECT_EQ(picker.grid()->currentRow(), 0);
    for (int r = 0; r < 2; ++r)
        picker.grid()->setRowSelected(r, true);
    picker.ToolButton1Click();
    EXPECT_EQ(lines.column("saleid"), QVariantList{4});
    ASSERT_EQ(picker.failureLists.size(), 1);
    EXPECT_EQ(picker.failureLists[0], "操作失败：过账失败！\r\n");
    EXPECT_EQ(picker.grid()->selectedRows(), QVector<int>{0}) << "the failing bill stays ticked";
}

// Closing the picker while its load runs touches nothing of it afterwards.
TEST_F(PickerWindowsTest, ClosedMidLoad) {
    test::TestOffsetLines lines;
    auto picker = std::make_unique<TFrm_SS_SelBill1>(nullptr, OpenBillPick{12, 0, 0, &lines});
    picker->show();
    picker->N6Click();
    picker.reset();
    WaitForWorkers();
    QCoreApplication::processEvents();
    SUCCEED();
}

namespace {

void stockProducts(int count) {
    db::Connection c(PoolDataDef);
    db::Transaction tx(c);
    c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) values "
              "(1,'五金',-1,'01','01'),(2,'螺丝',1,'0101','0101'),(3,'孤儿',99,'03','03'),"
              "(4,'自指',4,'04','04')");
    for (int i = 1; i <= count; ++i)
        c.execute("insert into aa_goods(goodsid,name,tablecode,goodstypeid,useflag,sprice,pprice) "
                  "values(?,?,?,?,0,?,?)",
                  {i, QString("产品%1").arg(i), QString("P%1").arg(i, 3, 10, QChar('0')),
                   i % 2 ? 2 : 0, i * 2.0, i * 1.0});
    tx.commit();
}

} // namespace

// The product picker: the tree with orphans and self-parents on top after "全部", the first page
// with its panels, the next page, a category node, and "选择" on a payable bill.
TEST_F(PickerWindowsTest, ProductPickerPagesTreeAndHandOver) {
    stockProducts(31);
    test::TestProductLines lines;
    TestGoodsSel picker(nullptr, 1, &lines);
    showWithTree(picker);
    auto* treeView = test::Part<QTreeWidget>(picker, "TreeView1");
    QStringList top;
    for (int i = 0; i < treeView->topLevelItemCount(); ++i)
        top << treeView->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"全部", "孤儿", "自指"}));
    EXPECT_EQ(toolBarItems(picker), (QStringList{"选择", "|", "    退出    ", "|"}));

    EXPECT_EQ(picker.statusTexts(), (QStringList{"总记录：31", "总页数：2", "当前页：1"}));
    EXPECT_EQ(picker.rows().rowCount(), 30);
    EXPECT_TRUE(test::Part<QToolButton>(picker, "SpBtAll")->isEnabled());
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.SpBtNextClick(); });
    EXPECT_EQ(picker.statusTexts(), (QStringList{"总记录：31", "总页数：2", "当前页：2"}));
    EXPECT_FALSE(test::Part<QToolButton>(picker, "SpBtNext")->isEnabled());

    treeView->setCurrentItem(picker.categoryItem(1));
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.TreeView1Click(); });
    EXPECT_EQ(picker.statusTexts(), (QStringList{"总记录：16", "总页数：1", "当前页：1"}));

    picker.grid()->setRowSelected(0, true);
    picker.grid()->setRowSelected(1, true);
    picker.ToolButton1Click();
    EXPECT_EQ(lines.column("goodsid"), (QVariantList{1, 3}));
    EXPECT_EQ(lines.column("price"), (QVariantList{1.0, 3.0})) << "purchase prices";
    EXPECT_FALSE(picker.isVisible());
}

// Each load of the product picker and of the price history ticks its first row alone, current
// at the top, as the open-bill picker's does: its first page, the next page, a category and the
// price history's every partner.
TEST_F(PickerWindowsTest, TheOtherPickersTickTheirFirstRowAfterEachLoad) {
    stockProducts(31);
    db::Connection(PoolDataDef)
        .execute("insert into ss_saledetail(saledetailid,saleid,goodsid,price,amt) values"
                 "(11,1,7,10,10),(12,3,7,11,11)");
    const auto firstTicked = [](DataGrid& grid, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(grid.selectedRows(), QVector<int>{0});
        EXPECT_EQ(grid.currentRow(), 0);
        EXPECT_EQ(grid.view()->rowAt(0), 0);
    };
    test::TestProductLines lines;
    TestGoodsSel picker(nullptr, 1, &lines);
    showWithTree(picker);
    firstTicked(*picker.grid(), "first page");
    picker.grid()->setRowSelected(0, false);
    picker.grid()->setRowSelected(3, true);
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.SpBtNextClick(); });
    firstTicked(*picker.grid(), "next page");
    test::Part<QTreeWidget>(picker, "TreeView1")->setCurrentItem(picker.categoryItem(1));
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.TreeView1Click(); });
    firstTicked(*picker.grid(), "category");

    TFrm_Clt_HistoryPrice1 history(nullptr, 0, 12, {7, "P7", "螺丝", "M6"});
    waitFor(&history, &TFrm_Clt_HistoryPrice1::listLoaded, [&] { history.show(); });
    ASSERT_EQ(history.rows().rowCount(), 2);
    firstTicked(*history.grid(), "price history");
    waitFor(&history, &TFrm_Clt_HistoryPrice1::listLoaded,
            [&] { test::Part<QCheckBox>(history, "CheckBox1")->click(); });
    firstTicked(*history.grid(), "every partner");
}

// The keys move the product picker's category mark and list nothing, Enter neither, the keys
// staying in the tree; the next load of any kind (刷新) lists the category marked, and a click
// lists the category clicked.
TEST_F(PickerWindowsTest, TheKeysMarkAProductCategoryForTheNextLoad) {
    stockProducts(31);
    test::TestProductLines lines;
    TestGoodsSel picker(nullptr, 1, &lines);
    showWithTree(picker);
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    auto* treeView = test::Part<QTreeWidget>(picker, "TreeView1");
    treeView->setFocus();
    test::MarkTreeByKeys(*treeView, picker, &TFrm_Clt_GoodsSel1::listLoaded,
                         {{Qt::Key_Down, "五金"},
                          {Qt::Key_Down, "孤儿"},
                          {Qt::Key_Up, "五金"},
                          {Qt::Key_Return, "五金"}});
    EXPECT_EQ(picker.statusTexts().value(0), QStringLiteral("总记录：31"));
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] { picker.N6Click(); });
    EXPECT_EQ(picker.statusTexts().value(0), QStringLiteral("总记录：16"));

    treeView->setFocus();
    test::MarkTreeByKeys(*treeView, picker, &TFrm_Clt_GoodsSel1::listLoaded,
                         {{Qt::Key_Down, "孤儿"}});
    QTreeWidgetItem* all = treeView->topLevelItem(0);
    ASSERT_EQ(all->text(0), QStringLiteral("全部"));
    waitFor(&picker, &TFrm_Clt_GoodsSel1::listLoaded, [&] {
        QTest::mouseClick(treeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          treeView->visualItemRect(all).center());
    });
    EXPECT_EQ(picker.statusTexts().value(0), QStringLiteral("总记录：31"));
}

// 新增 opens the product record with the selected category; 修改 edits the current product and
// hides "保存新增".
TEST_F(PickerWindowsTest, ProductPickerOpensTheProductRecord) {
    stockProducts(3);
    QVector<RecordOpen> opened;
    RegisterRecordWindow(QStringLiteral("产品资料"), [&](QWidget*, const RecordOpen& open) {
        opened << open;
        return 0;
    });
    test::TestProductLines lines;
    TestGoodsSel picker(nullptr, 0, &lines);
    showWithTree(picker);
    test::Part<QTreeWidget>(picker, "TreeView1")->setCurrentItem(picker.categoryItem(2));
    picker.ToolButton7Click();
    picker.ToolButton8Click();
    RegisterRecordWindow(QStringLiteral("产品资料"), nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].mode, RecordOpen::Mode::Add);
    EXPECT_EQ(opened[0].presets.value("goodstypeid").toInt(), 2);
    EXPECT_EQ(opened[0].presets.value("by_goodstype").toString(), "螺丝");
    EXPECT_EQ(opened[1].mode, RecordOpen::Mode::Edit);
    EXPECT_EQ(opened[1].key, 1);
    EXPECT_TRUE(opened[1].hideSaveAndNew);
    EXPECT_EQ(opened[1].callerRows, &picker.rows());
    // The picker's list shows each saved product as the record window saves it.
    for (const RecordOpen& open : opened)
        EXPECT_EQ(open.callerGrid, test::Part<DataGrid>(picker, "cxGrid1"));

    // Without the rights: the refusals, and nothing opens.
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EditSession().OperatorRights = QString();
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes;
    picker.ToolButton7Click();
    picker.ToolButton8Click();
    picker.N1Click();
    EXPECT_EQ(
        boxes.texts,
        (QStringList{"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                     "员工资料->产品目录中添加【新增】权限！",
                     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->"
                     "员工资料->产品目录中添加【修改】权限！",
                     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->"
                     "员工资料->表格列配置中添加【新增】权限！"}));
}

// The price history: the partner's lines, the product label between the check box and the
// buttons' panel, the void bill's state text, every partner once the box is ticked, and the
// export of what it shows.
TEST_F(PickerWindowsTest, PriceHistoryListsAndExports) {
    db::Connection(PoolDataDef)
        .execute("insert into ss_saledetail(saledetailid,saleid,goodsid,price,amt) values"
                 "(11,1,7,10,10),(12,3,7,11,11),(13,1,8,5,5)");
    db::Connection(PoolDataDef)
        .execute("insert into ss_sale(saleid,billtype,billstate,companyid,billdate) values"
                 "(9,0,0,13,'2024-05-01')");
    db::Connection(PoolDataDef)
        .execute("insert into ss_saledetail(saledetailid,saleid,goodsid,price) values(14,9,7,9)");

    struct Exporting : TFrm_Clt_HistoryPrice1 {
        using TFrm_Clt_HistoryPrice1::TFrm_Clt_HistoryPrice1;
        QString path;
        ExportDialogs exportDialogs() const override {
            ExportDialogs d;
            d.chooseFile = [this](QWidget*, const QString&) {
                return std::optional<ChosenExportFile>({path, GridFileFormat::Txt});
            };
            d.confirmOverwrite = [](QWidget*, const QString&) { return true; };
            d.inform = [](QWidget*, const QString&) {};
            return d;
        }
    } history(nullptr, 0, 12, {7, "P7", "螺丝", "M6"});
    history.path = path("history.txt");
    waitFor(&history, &TFrm_Clt_HistoryPrice1::listLoaded, [&] { history.show(); });
    EXPECT_EQ(test::Part<QLabel>(history, "LB_Msg")->text(), "P7 螺丝 M6");
    // The check box at the left and the buttons' panel at the right keep their widths.
    EXPECT_EQ(test::Part<QCheckBox>(history, "CheckBox1")->width(), 120);
    auto* buttons = test::Part<QWidget>(history, "Panel4");
    EXPECT_EQ(buttons->width(), 206);
    EXPECT_TRUE(buttons->isAncestorOf(test::Part<QWidget>(history, "SpeedButton2")));
    EXPECT_TRUE(buttons->isAncestorOf(test::Part<QWidget>(history, "SpBtClose")));
    EXPECT_FALSE(test::Part<QCheckBox>(history, "CheckBox1")->isChecked());
    EXPECT_EQ(column(history, "saledetailid"), (QVariantList{12, 11}));
    const int state = history.grid()->model()->columnOfField("billstate");
    ASSERT_GE(state, 0);
    EXPECT_EQ(history.grid()->model()->displayText(0, state), "已作废");
    EXPECT_EQ(history.grid()->model()->displayText(1, state), "");

    waitFor(&history, &TFrm_Clt_HistoryPrice1::listLoaded,
            [&] { test::Part<QCheckBox>(history, "CheckBox1")->click(); });
    EXPECT_EQ(column(history, "saledetailid"), (QVariantList{14, 12, 11}));

    // 导出 writes every line of the history, not the first row each load ticks.
    ASSERT_TRUE(history.grid()->isRowSelected(0));
    history.SpeedButton2Click();
    QFile file(history.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    for (const char* row : {"乙公司", "YS-003", "YS-001"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(row))) << row << written.toStdString();
}
