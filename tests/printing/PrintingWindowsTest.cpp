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
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTimer>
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
        opened = dialog->directory().absolutePath();
        proposed = test::Part<QLineEdit>(dialog, "fileNameEdit")->text();
        static_cast<QDialog*>(dialog)->accept();
        exported = true;
        return false;
    });
    BillPrintJob job;
    job.billKey = 7;
    job.printcfgid = 900;
    EXPECT_TRUE(PrintBill(nullptr, job));
    Clock::setFixed(before);
    ASSERT_TRUE(work.finished());
    EXPECT_EQ(opened, documents.path());
    EXPECT_EQ(proposed, "禾朗公司应收单 YS001_20261231100000.pdf");
    QString failure;
    EXPECT_EQ(test::PdfTitle(documents.path() + '/' + proposed, &failure), "禾朗公司应收单 YS001")
        << failure.toStdString();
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
