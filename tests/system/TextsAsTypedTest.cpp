// Names, codes and remarks written as markup, by an operator of a shared data file or in its
// settings, show as typed in the windows that show them, and the picture they name is never
// read: it is the data file itself, whose locks the program keeps (tests/support/LocksHeld.h).
#include "tests/support/TextsAsTyped.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrame.h"
#include "bills/BillQueryWindow.h"
#include "bills/Clt_HistoryPrice1.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/support/LocksHeld.h"
#include "tests/system/EveryTabWindow.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace arap {
namespace {

class TextsAsTypedTest : public test::EveryTabWindowTest {
protected:
    void SetUp() override {
        EveryTabWindowTest::SetUp();
        const QString picture =
            QStringLiteral("<img src=\"%1\">").arg(db::ConnectionDefs::filePath(PoolDataDef));
        partner = picture + QStringLiteral("<b>甲</b>商行");
        product = QStringLiteral("<a href=\"http://127.0.0.1:1/\">") + picture +
                  QStringLiteral("螺丝</a>");
        model = QStringLiteral("<font size=\"7\">M6</font>");
        code = QStringLiteral("<b>YS</b>-50");
        remark =
            QStringLiteral("<table><tr><td>") + picture + QStringLiteral("备注</td></tr></table>");
        operatorName = picture + QStringLiteral("<b>管理员</b>");
        softName = QStringLiteral("<b>我的</b>[*]账本") + picture;
        const QString today = test::DefaultTestMoment().date().toString(Qt::ISODate);
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company (companyid,name,tablecode,khflag) values (7,?,'K001',1)",
                  {partner});
        c.execute("insert into aa_goods (goodsid,name,tablecode,goodsmodal,unit_name,sprice) "
                  "values (1,?,'P001',?,'箱',12.5)",
                  {product, model});
        c.execute("insert into ss_sale (saleid,billcode,billtype,companyid,company_name,billdate,"
                  "actdate,t_amt,j_w_amt,btax,m_remark) values (50,?,0,7,?,?,?,25,25,1,?)",
                  {code, partner, today, today, remark});
        c.execute("insert into ss_saledetail (saledetailid,saleid,goodsid,name,goodsmodal,qty,"
                  "price,disc,amt) values (60,50,1,?,?,2,12.5,1,25)",
                  {product, model});
        c.execute("update xt_accountset set cfgvalues=? where typeflag=0 and cfgkey='softname'",
                  {softName});
        EditSession().OperatorName = operatorName;
    }

    /// What `grid` paints in row `row` of its column `field`, the cell scrolled into view.
    static QString cellShown(DataGrid& grid, int row, const char* field) {
        const int column = grid.model()->columnOfField(QLatin1String(field));
        QTableView* view = grid.view();
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        return test::PaintedText(*view->viewport(), view->visualRect(index));
    }

    QStringList typed() const { return {partner, product, model, code, remark, operatorName}; }

    QString partner, product, model, code, remark, operatorName, softName;
};

// The main window's title, its status panels and a panel's tip; the receivable query's bills and
// lines, with its labels; the stored bill as 修改单据 opens it, its lines and the price history of
// a line's product.
TEST_F(TextsAsTypedTest, TheMainWindowTheQueryTheBillAndThePriceHistoryShowTheNamesAsTyped) {
    db::Connection program(PoolDataDef);
    ASSERT_EQ(test::LostLocks(program), "");
    main_ = test::StartMainWindow();
    main_->resize(TFrm_Main::SmallestOuterSize);
    // The caption is the settings' once the start-up has filled the status bar.
    EXPECT_TRUE(test::ProcessUntil([&] {
        return main_->windowHandle() && main_->windowHandle()->title() == softName;
    })) << main_->windowHandle()->title().toStdString();
    EXPECT_EQ(test::LabelsNotShowingAsTyped(*main_, typed()), QStringList());
    QLabel* operatorPanel = nullptr;
    for (QLabel* label : main_->findChildren<QLabel*>())
        if (label->text().startsWith(operatorName))
            operatorPanel = label;
    ASSERT_NE(operatorPanel, nullptr);
    QApplication::processEvents();
    // A panel too narrow for its text has the whole text as its tip.
    ASSERT_FALSE(operatorPanel->toolTip().isEmpty());
    QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), operatorPanel->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(operatorPanel, &hover);
    EXPECT_TRUE(test::ProcessUntil([] { return !test::ToolTipShown().isEmpty(); }));
    EXPECT_TRUE(test::PaintedAsTyped(test::ToolTipShown(), operatorName))
        << test::ToolTipShown().toStdString();
    QToolTip::hideText();

    main_->resize(1200, 800);
    QMdiSubWindow* tab = openTab(QStringLiteral("B_Y_YSCX"));
    ASSERT_NE(tab, nullptr);
    auto* query = qobject_cast<BillQueryWindow*>(tab->widget());
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(test::ProcessUntil([&] {
        return query->masterRows().rowCount() == 1 && query->detailRows().rowCount() == 1;
    }));
    const struct {
        DataGrid* grid;
        const char* field;
        QString text;
    } cells[] = {{query->masterGrid(), "billcode", code},
                 {query->masterGrid(), "company_name", partner},
                 {query->detailGrid(), "name", product},
                 {query->detailGrid(), "goodsmodal", model}};
    for (const auto& c : cells) {
        const QString shown = cellShown(*c.grid, 0, c.field);
        EXPECT_TRUE(test::PaintedAsTyped(shown, c.text)) << c.field << ": " << shown.toStdString();
    }
    EXPECT_EQ(test::LabelsNotShowingAsTyped(*query, typed()), QStringList());

    QString history;
    QStringList historyLabels;
    test::DriveStoredBill(main_.get(), 0, 50, [&](TFrm_AA_ModalEdit1& host, BillFrame& frame) {
        EXPECT_EQ(test::LabelsNotShowingAsTyped(host, typed()), QStringList());
        auto* lines = test::Part<DataGrid>(frame, "cxGrid2");
        const QString shown = cellShown(*lines, 0, "name");
        EXPECT_TRUE(test::PaintedAsTyped(shown, product)) << shown.toStdString();
        lines->setCurrentRow(0);
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TFrm_Clt_HistoryPrice1*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(test::ProcessUntil([&] { return !window->grid()->isHeld(); }));
            history = test::PaintedText(*test::Part<QLabel>(window, "LB_Msg"));
            historyLabels = test::LabelsNotShowingAsTyped(*window, typed());
            window->close();
        });
        test::Part<QAction>(frame, "N12")->trigger();
    });
    EXPECT_TRUE(test::PaintedAsTyped(history, product + ' ' + model)) << history.toStdString();
    EXPECT_EQ(historyLabels, QStringList());
    EXPECT_EQ(test::LostLocks(program), "");
}

} // namespace
} // namespace arap
