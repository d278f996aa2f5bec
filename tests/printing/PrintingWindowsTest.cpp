#include "printing/PrintingWindows.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "printing/BillPrinting.h"
#include "printing/PrintColumns.h"
#include "printing/ReportPreviewWindow.h"
#include "platform/sys/Clock.h"
#include "tests/printing/PrintStyleRows.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/PdfPages.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The receivable bill 7 with the factory template as style 900, and the preview on.
class PrintingWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        BuildPrintColumnLists();
        db::Connection c(PoolDataDef);
        c.execute("insert into ss_sale(saleid,billcode,billtype,printqty,t_amt) "
                  "values(7,'YS001',0,0,12.5)");
        test::InsertPrintStyle({});
        test::InsertPrintStyle({.printcfgid = 901,
                                .stylename = "缺失",
                                .MydefineName = "",
                                .PrintFile = "nofile.fr3"});
        // The factory folder holds the receivable default template.
        ASSERT_TRUE(QFile::exists(path("Print/ss_sale_s1.fr3")));
        EditSession().PrintPreview = true;
        EditSession().CompanyName = QStringLiteral("禾朗公司");
    }
    void TearDown() override {
        EditSession().PrintPreview = false;
        test::ProgramFolderTest::TearDown();
    }
    int printQty() {
        return db::Connection(PoolDataDef)
            .scalar("select printqty from ss_sale where saleid=7")
            .toInt();
    }
    int logRows() {
        return db::Connection(PoolDataDef).scalar("select count(*) from xt_log").toInt();
    }
    /// Prints bill `bill` with style `style` to the preview and presses its 导出; `answer` is given
    /// the file dialog before it is accepted. Returns whether the print and the dialog ran.
    bool exportFromThePreview(qint64 bill, int style,
                              const std::function<void(QFileDialog&)>& answer) {
        bool clicked = false, exported = false;
        test::UiScript work([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* preview = qobject_cast<ReportPreviewWindow*>(modal)) {
                if (exported) {
                    preview->close();
                    return true;
                }
                if (!clicked && preview->isVisible()) {
                    clicked = true;
                    // Clicked from the loop, not inside this step: the export runs a dialog's loop.
                    QTimer::singleShot(0, test::Part<QAbstractButton>(preview, "ExportButton"),
                                       &QAbstractButton::click);
                }
                return false;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible() || exported)
                return false;
            answer(*dialog);
            static_cast<QDialog*>(dialog)->accept();
            exported = true;
            return false;
        });
        BillPrintJob job;
        job.billKey = bill;
        job.printcfgid = style;
        const bool printed = PrintBill(nullptr, job);
        return printed && work.finished();
    }
};

TEST_F(PrintingWindowsTest, APrintIsCommittedBeforeThePreviewShowsIt) {
    int pagesShown = -1;
    int countWhileShown = -1;
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<ReportPreviewWindow*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        pagesShown = preview->pageCount();
        countWhileShown = printQty();
        preview->close();
    });
    BillPrintJob job;
    job.billKey = 7;
    job.printcfgid = 900;
    EXPECT_TRUE(PrintBill(nullptr, job));
    EXPECT_EQ(pagesShown, 1);
    EXPECT_EQ(countWhileShown, 1);
    EXPECT_EQ(logRows(), 1);
}

// The preview's 导出 opens in the user's documents folder, not the program's working folder,
// proposing the bill's name and the time as the PDF's file name, and the PDF it writes takes the
// bill's title, which a viewer shows.
TEST_F(PrintingWindowsTest, ThePreviewsExportProposesTheBillsNameAndTitlesItsPdf) {
    const test::DocumentsFolder documents;
    const QDateTime before = Clock::isFixed() ? Clock::now() : QDateTime();
    Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
    QString opened, proposed;
    const bool exported = exportFromThePreview(7, 900, [&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        proposed = test::Part<QLineEdit>(&dialog, "fileNameEdit")->text();
    });
    Clock::setFixed(before);
    ASSERT_TRUE(exported);
    EXPECT_EQ(opened, documents.path());
    EXPECT_EQ(proposed, "禾朗公司应收单 YS001_20261231100000.pdf");
    QString failure;
    EXPECT_EQ(test::PdfTitle(documents.path() + '/' + proposed, &failure), "禾朗公司应收单 YS001")
        << failure.toStdString();
}

/// Prints a seven-line sale (a discount, a return, long names) through the factory default
/// style and the preview's 导出 to a PDF for looking at it: run with
/// --gtest_also_run_disabled_tests; the file is the shot folder's printing/seven-line-sale.pdf.
TEST_F(PrintingWindowsTest, DISABLED_SevenLineSaleDemo) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values(5,'华东建材商行')");
    c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,billdate,actdate,t_amt) "
              "values(70,'YS20261231001',0,5,'2026-12-31','2026-12-31',0)");
    const struct {
        const char *code, *name, *spec, *unit;
        double qty, price, disc;
        const char* remark;
    } lines[] = {
        {"P105", "DN20×2.3mm S4 (GB/T 18742.2) 4m/根 白色", "PPR De20 S4 冷热水管", "根", 40, 26,
         0.95, ""},
        {"P012", "304 不锈钢波纹管 4分×60cm", "4分×60cm 304 双头螺母", "根", 2, 415, 0.9,
         "客户指定品牌"},
        {"P230", "PPR 热熔弯头 90° De20 白色", "De20", "个", 100, 1.2, 1, ""},
        {"P001", "铜球阀 DN15 4分 内丝 全铜加厚", "DN15", "个", 10, 35, 1, ""},
        {"P077", "生料带 20m/卷 加宽加厚", "20m×18mm", "卷", 50, 1.5, 1, ""},
        {"P105", "DN20×2.3mm S4 (GB/T 18742.2) 4m/根 白色", "PPR De20 S4 冷热水管", "根", -5, 26,
         0.95, "退货：规格不符"},
        {"P300", "管卡 De20 U型 塑料", "De20", "个", 200, 0.3, 1, ""},
    };
    double total = 0;
    int id = 700;
    for (const auto& l : lines) {
        const double net = std::round(l.price * l.disc * 100) / 100;
        const double amt = std::round(l.qty * net * 100) / 100;
        total += amt;
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,"
                  "unit_name,qty,price,disc,newprice,amt,d_remark) values(?,70,?,?,?,?,?,?,?,?,?,?)",
                  {id++, l.code, l.name, l.spec, l.unit, l.qty, l.price, l.disc, net, amt,
                   l.remark});
    }
    c.execute("update ss_sale set t_amt=? where saleid=70", {total});
    const QString pdf = test::ShotFolder(QStringLiteral("printing")) + "/seven-line-sale.pdf";
    QFile::remove(pdf);
    // The factory's default receivable style.
    EXPECT_TRUE(exportFromThePreview(70, 1, [&](QFileDialog& dialog) { dialog.selectFile(pdf); }));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(PrintingWindowsTest, RefusalsAndFailuresAreShownAndStoreNothing) {
    test::MessageBoxAnswerer boxes;
    BillPrintJob job;
    job.billKey = 7;
    job.printcfgid = 901;
    EXPECT_FALSE(PrintBill(nullptr, job));
    db::Connection(PoolDataDef).execute("alter table xt_log rename to xt_log_gone");
    job.printcfgid = 900;
    EXPECT_FALSE(PrintBill(nullptr, job));
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.at(0), "样式文件不存在或丢失！");
    EXPECT_TRUE(boxes.texts.at(1).startsWith("打印失败！\n")) << boxes.texts.at(1).toStdString();
    EXPECT_EQ(printQty(), 0);
    EXPECT_TRUE(test::ReadTestErrorLog().contains("PrintBill_10001"));
}

} // namespace
} // namespace arap
