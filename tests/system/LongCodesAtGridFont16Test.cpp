// At the grid font 16, in the smallest main window (835 x 500) and at 1024 x 600, the windows
// that list codes, account numbers, file names and paths show a long one whole on one line, read
// from what their grids paint; and a box holding a code longer than itself shows its beginning
// once the keys are elsewhere. A part of a code reads as another code.
#include "app/ui/WorkArea.h"
#include "attachments/Clt_PicFile3.h"
#include "attachments/Clt_PicFile3Model.h"
#include "backup/Clt_BakLog.h"
#include "bills/AA_ModalEdit1.h"
#include "masterdata/Clt_TreeEdit1.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "shell/Clt_SysCfg.h"
#include "tests/support/CodeCells.h"
#include "tests/support/PaintedTexts.h"
#include "tests/system/EveryTabWindow.h"

#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

#include <functional>

namespace arap {
namespace {

const QString kLongBillCode = QStringLiteral("YS-20260101-0001");
const QString kLongModel = QStringLiteral("M1x10-GB/T5783-2016");
const QString kLongPictureName = QStringLiteral("送货单-YS-20260101-0001.jpg");
const QString kLongSeparator = QStringLiteral("-=-=-=-=-=-=-=-=-=-=");
const QString kLongAccount = QStringLiteral("6222021234567890123");
/// A category's code of the 50 characters its box takes.
const QString kLongCategoryCode = QStringLiteral("FL-2026-01-") + QString(39, QLatin1Char('9'));

/// The grid of `window` shown with a column captioned `caption` that holds `text` in one of
/// its rows, and that column; null where none does.
std::pair<DataGrid*, int> ColumnHolding(QWidget& window, const QString& caption,
                                        const QString& text) {
    for (DataGrid* grid : window.findChildren<DataGrid*>()) {
        if (!grid->isVisible())
            continue;
        const GridModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->column(c).caption != caption || grid->view()->isColumnHidden(c))
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->rowKind(r) == GridModel::RowKind::Data &&
                    m->displayText(m->tableRow(r), c) == text)
                    return {grid, c};
        }
    }
    return {nullptr, -1};
}

class LongCodesAtGridFont16Test : public test::EveryTabWindowTest {
protected:
    /// A backup and a picture in the program folder, by long names.
    QString longBackupFile() const { return path(QStringLiteral("V27.1_20260101.zip")); }
    QString longPicturePath() const { return path(QStringLiteral("图片/") + kLongPictureName); }

    void SetUp() override {
        EveryTabWindowTest::SetUp();
        db::Connection c(PoolDataDef);
        c.execute("update xt_accountset set cfgvalues='16' where cfgkey='desk_grid_data_fontsize'");
        dm_->GridDataFontSize = 16;
        const QString today = test::DefaultTestMoment().date().toString("yyyy-MM-dd");
        const QString now = test::DefaultTestMoment().toString("yyyy-MM-dd hh:mm:ss");
        c.execute("insert into aa_company(companyid,tablecode,name,khflag,csflag,bank_no) "
                  "values(900,'DW0900','甲商行',1,1,?)",
                  {kLongAccount});
        c.execute("insert into aa_goods(goodsid,tablecode,name,goodsmodal) "
                  "values(100,'CP0100','内六角螺钉',?)",
                  {kLongModel});
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,company_name,"
                  "billdate,actdate,o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt) "
                  "values(900,?,0,0,900,'甲商行',?,?,100,100,0,100,100,0,100,0)",
                  {kLongBillCode, today, today});
        c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,goodsmodal,"
                  "qty,price,amt) values(9000,900,100,'CP0100','内六角螺钉',?,2,50,100)",
                  {kLongModel});
        c.execute("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,"
                  "company_name,billdate,actdate,t_amt,bank_no) "
                  "values(900,'SK-20260101-0001',0,0,900,'甲商行',?,?,40,?)",
                  {today, today, kLongAccount});
        // Rows of the system log and the backup log, the newest first in their lists.
        for (int id = 1; id <= 3; ++id)
            c.execute("insert into xt_log(logid,op_name,opdate,billcode,opcontent) "
                      "values(?,'管理员',?,?,'新增应收单')",
                      {id, now, kLongBillCode});
        c.execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                  "values(1,'手动备份',?,?,'管理员')",
                  {now, longBackupFile()});
        c.execute("update xt_billconfig set separator=? where billconfigid=1", {kLongSeparator});
    }
    void TearDown() override {
        dm_->GridDataFontSize = 9;
        EveryTabWindowTest::TearDown();
    }

    /// Gives `window` the size `size` as a screen of it would: the main window's for a tab,
    /// the window's own (within the screen) for a window over it.
    bool sizeTo(QWidget& window, QSize size) {
        QWidget& sized = main_->isAncestorOf(&window) ? static_cast<QWidget&>(*main_) : window;
        const QSize given = CappedToWorkArea(size, sized).expandedTo(sized.minimumSize());
        sized.resize(given);
        return test::ProcessUntil([&] { return sized.size() == given; });
    }
};

// The windows, as the operator opens them, and the column of each that shows a long code whole
// at grid font 16: on one line, or, for a path longer than the view leaves beside the row's name
// and its figures, wrapped whole in its cell.
TEST_F(LongCodesAtGridFont16Test, EveryListOfCodesShowsALongOneWholeOnOneLine) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    using Open = std::function<QWidget*()>;
    std::vector<std::unique_ptr<QWidget>> windows;
    const auto tab = [&](const char* command) -> Open {
        return [this, command]() -> QWidget* {
            QMdiSubWindow* opened = openTab(QString::fromLatin1(command));
            return opened ? opened->widget() : nullptr;
        };
    };
    const auto over = [&](std::function<QWidget*()> make) -> Open {
        return [&windows, make]() -> QWidget* {
            windows.emplace_back(make());
            windows.back()->show();
            WaitForWorkers();
            return windows.back().get();
        };
    };
    const struct {
        const char* window;
        Open open;
        const char* caption;
        QString text;
        test::TextLines lines = test::TextLines::One;
    } cases[] = {
        {"系统日志", tab("B_S_SysLog"), "单据编号", kLongBillCode},
        {"备份日志", over([&] { return new TFrm_Clt_BakLog(main_.get()); }), "备份文件",
         longBackupFile(), test::TextLines::Wrapped},
        {"编辑图文", over([&] {
             MemTable rows = EmptyAttachmentList();
             const int r = rows.appendRow();
             rows.setValue(r, "username", kLongPictureName);
             rows.setValue(r, "filepath", longPicturePath());
             rows.setValue(r, "filetype", QStringLiteral("jpg"));
             return new TFrm_Clt_PicFile3(main_.get(),
                                          {.link = {.referBillType = 2}, .rows = std::move(rows)});
         }),
         "名称", kLongPictureName},
        {"编辑图文", nullptr, "路径", longPicturePath(), test::TextLines::Wrapped},
        {"应收查询", tab("B_Y_YSCX"), "单据编号", kLongBillCode},
        {"应收查询", nullptr, "规格型号", kLongModel},
        {"产品目录", tab("B_B_GoodsList"), "规格型号", kLongModel},
        {"修改单据", over([&] { return new TFrm_AA_ModalEdit1(main_.get(), 0, 900, 0); }),
         "规格型号", kLongModel},
        {"编号设置", over([&] {
             auto* settings = new TFrm_Clt_SysCfg(main_.get());
             settings->pages()->setCurrentIndex(1);
             return settings;
         }),
         "分隔符", kLongSeparator},
    };
    QWidget* window = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.window, c.caption).toStdString());
        // A case without an opener looks at another column of the window before it.
        if (c.open) {
            window = c.open();
            ASSERT_NE(window, nullptr);
        }
        for (const QSize size : {QSize(835, 500), QSize(1024, 600)}) {
            SCOPED_TRACE(
                QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            ASSERT_TRUE(sizeTo(*window, size));
            std::pair<DataGrid*, int> column;
            ASSERT_TRUE(test::ProcessUntil([&] {
                column = ColumnHolding(*window, QString::fromUtf8(c.caption), c.text);
                return column.first != nullptr;
            })) << "no row shows "
                << c.text.toStdString();
            EXPECT_EQ(
                test::TextsCutIn(*column.first, column.second, c.lines).join(", ").toStdString(),
                "");
        }
    }
}

// An account of 19 digits, longer than its box in the smallest main window (收款开单's 对方账号)
// and in a partner's record (开户账号(主)): once the keys have gone on, the box shows the account
// from its first digit, whether it was typed or came with the stored record. What was typed is
// kept.
TEST_F(LongCodesAtGridFont16Test, AnAccountLongerThanItsBoxShowsItsBeginningWhenTheKeysLeave) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QSize size = CappedToWorkArea(QSize(835, 500), *main_);
    main_->resize(size);
    ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
    std::unique_ptr<QWidget> stored;
    const auto over = [&](QWidget* window) {
        stored.reset(window);
        stored->show();
        WaitForWorkers();
        return window;
    };
    const struct {
        const char* how;
        std::function<QWidget*()> open;
        const char* box;
        QString text = kLongAccount;
    } cases[] = {
        {"typed into a new receipt, then Tab",
         [&]() -> QWidget* {
             QMdiSubWindow* tab = openTab(QStringLiteral("B_Y_SKKD"));
             auto* box = tab ? tab->findChild<QLineEdit*>(QStringLiteral("Edit3")) : nullptr;
             if (!box)
                 return nullptr;
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClicks(QApplication::focusWidget(), kLongAccount);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             return tab->widget();
         },
         "Edit3"},
        {"of a stored receipt",
         [&] { return over(new TFrm_AA_ModalEdit1(main_.get(), 2, 900, 0)); }, "Edit3"},
        {"typed as a category's code, then Tab",
         [&]() -> QWidget* {
             QWidget* form = over(new TFrm_Clt_TreeEdit1(main_.get()));
             auto* box = form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
             if (!box)
                 return nullptr;
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClicks(QApplication::focusWidget(), kLongCategoryCode);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             return form;
         },
         "Edit2", kLongCategoryCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        // The bill's own window at the smallest size it takes.
        if (auto* bill = qobject_cast<TFrm_AA_ModalEdit1*>(window)) {
            bill->resize(bill->minimumSize());
            ASSERT_TRUE(test::ProcessUntil([&] { return bill->size() == bill->minimumSize(); }));
        }
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(test::ProcessUntil([&] { return box->text() == c.text; }))
            << box->text().toStdString();
        ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() != box; }));
        const QRectF text = test::WhereTheTextIs(*box);
        ASSERT_GT(text.width(), box->width()) << "the account fits its box";
        EXPECT_GE(text.left(), 0);
        EXPECT_LT(text.left(), box->width() / 4);
    }
}

} // namespace
} // namespace arap
