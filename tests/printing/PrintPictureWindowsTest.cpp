// The print-image export dialog, and the bill windows reaching the report engine through their
// seams: a query's 打印 and 导出打印图片, a bill frame's print after save.
#include "app/ui/WaitBox.h"
#include "bills/BillFrame.h"
#include "bills/BillQueryHooks.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleQuery1.h"
#include "bills/SS_SaleQuery2.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/PrintPictures.h"
#include "printing/PrintingWindows.h"
#include "tests/bills/BillFrameDriver.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/printing/PrintPictureBills.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace arap {
namespace {

/// The bills and style of the export tests, the printing seams filled, 打印预览 off and prints
/// without a dialog going to the PDF file "printed.pdf".
class PrintPictureWindowsTest : public test::PrintPictureBillsTest {
protected:
    void SetUp() override {
        PrintPictureBillsTest::SetUp();
        test::SignInAdministrator();
        RegisterPrintingWindows();
        EditSession().PrintPreview = false;
        SetDirectPrinterSetup([file = printedPdf()](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        });
    }
    void TearDown() override {
        WaitForWorkers();
        SetBillPrintHook(nullptr);
        BillFrame::SetPrintBillHook({});
        SetDirectPrinterSetup({});
        EditSession().PrintAfterSave = false;
        EditSession().printfixed = false;
        PrintPictureBillsTest::TearDown();
    }
    QString printedPdf() const { return path("printed.pdf"); }
    /// The pages of the PDF printed last, -1 when there is none.
    int printedPages() const {
        QPdfDocument pdf;
        return pdf.load(printedPdf()) == QPdfDocument::Error::None ? pdf.pageCount() : -1;
    }
    static QString defaultFolder() {
        return QDir(ProgramFolder).filePath(QStringLiteral("导出打印图片")) + '/';
    }
    /// Shows `query` and waits until it lists the three bills with the lines of the current one.
    static void showListed(BillQueryWindow& query) {
        QSignalSpy lines(&query, &BillQueryWindow::detailLoaded);
        query.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
        ASSERT_EQ(query.masterRows().rowCount(), 3);
    }
    /// Shows the dialog of `kind` and waits until its styles are listed.
    static void showLoaded(TFrm_Clt_FrxExport1& dialog) {
        QSignalSpy loaded(&dialog, &TFrm_Clt_FrxExport1::stylesLoaded);
        dialog.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
    }
};

// The styles of the kind, default first, then by number; "JPG" and the program's export folder
// proposed; 确定 takes the choice, or closes unconfirmed when the kind has no style; an empty
// folder is refused and the dialog stays.
TEST_F(PrintPictureWindowsTest, TheExportDialogOffersTheKindsStylesAndTakesTheChoice) {
    db::Connection(PoolDataDef)
        .execute("insert into pr_printcfg(printcfgid,stylename,flag,curno,defaultstyle) values "
                 "(11,'应付 B',1,2,0),(12,'应付默认',1,3,-1),(13,'应付 A',1,1,0)");
    const struct {
        int kind;
        QStringList styles;
        bool confirmed;
        int printcfgid;
    } cases[] = {{1, {"应付默认", "应付 A", "应付 B"}, true, 12}, {3, {}, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TFrm_Clt_FrxExport1 dialog(nullptr, c.kind);
        showLoaded(dialog);
        auto* styles = dialog.findChild<QComboBox*>("BoxPrintStyle");
        auto* types = dialog.findChild<QComboBox*>("BoxExportStyle");
        QStringList listed;
        for (int i = 0; i < styles->count(); ++i)
            listed << styles->itemText(i);
        EXPECT_EQ(listed, c.styles);
        EXPECT_EQ(styles->currentIndex(), c.styles.isEmpty() ? -1 : 0);
        EXPECT_EQ(types->currentText(), "JPG");
        EXPECT_EQ(types->count(), 8);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit_OldPath")->text(), defaultFolder());
        types->setCurrentIndex(1);
        dialog.BitBtn2Click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.choice().confirmed, c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(std::tie(dialog.choice().printcfgid, dialog.choice().typeIndex,
                               dialog.choice().folder),
                      std::tuple(c.printcfgid, 1, defaultFolder()));
        }
    }

    TFrm_Clt_FrxExport1 dialog(nullptr, 1);
    showLoaded(dialog);
    dialog.findChild<QLineEdit*>("Edit_OldPath")->clear();
    test::MessageBoxAnswerer boxes;
    dialog.BitBtn2Click();
    EXPECT_EQ(boxes.texts, QStringList{"导出路径不能为空，请重新选择！"});
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("Edit_OldPath"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.choice().confirmed);
}

// Enter walks 打印样式, 导出类型 and 导出路径 to 确定(&O), where it takes the choice; Esc closes the
// dialog unconfirmed.
TEST_F(PrintPictureWindowsTest, TheExportDialogsEnterWalksToConfirmAndEscClosesUnconfirmed) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        TFrm_Clt_FrxExport1 dialog(nullptr, 0);
        showLoaded(dialog);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* styles = dialog.findChild<QComboBox*>("BoxPrintStyle");
        ASSERT_GT(styles->count(), 0);
        styles->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return styles->hasFocus(); }));
        QStringList walked;
        for (int step = 0; step < 3; ++step) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        }
        walked << QApplication::focusWidget()->objectName();
        EXPECT_EQ(walked,
                  (QStringList{"BoxPrintStyle", "BoxExportStyle", "Edit_OldPath", "BitBtn2"}));
        const Qt::Key last = escape ? Qt::Key_Escape : Qt::Key_Return;
        QWidget* keys = QApplication::focusWidget();
        QTest::keyPress(keys, last);
        QTest::keyRelease(keys, last);
        EXPECT_TRUE(test::ProcessUntil([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.choice().confirmed, !escape);
    }
}

// The folder chooser closed without a folder is refused, and the keys go to the folder box the
// refusal names, not back to the box they were in.
TEST_F(PrintPictureWindowsTest, ACancelledFolderChoiceFocusesTheFolderBox) {
    TFrm_Clt_FrxExport1 dialog(nullptr, 0);
    showLoaded(dialog);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QComboBox*>("BoxExportStyle")->setFocus();
    test::MessageBoxAnswerer boxes;
    test::FileDialogCancel cancel;
    dialog.findChild<QAction*>("Edit_OldPathButton")->trigger();
    ASSERT_TRUE(cancel.cancelled());
    EXPECT_EQ(boxes.texts, QStringList{"导出路径不能为空，请重新选择！"});
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("Edit_OldPath"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit_OldPath")->text(), defaultFolder());
}

// 打印 of a query prints each ticked bill without a dialog (打印预览 off) and the list counts
// it; 导出打印图片 asks for the style and folder once and writes a file per ticked bill, named by
// its row on the page.
TEST_F(PrintPictureWindowsTest, AQueryPrintsAndExportsTickedBillsThroughTheEngine) {
    TFrm_SS_SaleQuery1 query(nullptr, 0);
    showListed(query);
    const MemTable& rows = query.masterRows();
    QMap<qint64, int> rowOf;
    for (int r = 0; r < rows.rowCount(); ++r)
        rowOf[rows.integer(r, "saleid")] = r;
    const auto tick = [&] {
        query.masterGrid()->clearSelection();
        query.masterGrid()->setRowSelected(rowOf[1], true);
        query.masterGrid()->setRowSelected(rowOf[3], true);
    };
    const auto listCount = [&](qint64 key) { return rows.integer(rowOf[key], "printqty"); };

    test::MessageBoxAnswerer boxes;
    tick();
    query.PrintSelectedBills(900);
    EXPECT_EQ(printCounts(), (QVector<int>{1, 0, 1}));
    EXPECT_EQ(std::pair(listCount(1), listCount(3)), std::pair(qint64(1), qint64(1)));
    EXPECT_EQ(printedPages(), 1);

    // "printfixed": one report of both bills, prepared behind the wait box with the list held.
    struct WaitWatch : QObject {
        QWidget* grid = nullptr;
        QStringList seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::ChildPolished)
                if (auto* box = dynamic_cast<TFrm_WaitLoading1*>(
                        static_cast<QChildEvent*>(event)->child()))
                    seen << box->text() + (grid->updatesEnabled() ? " 列表未锁定" : " 列表锁定");
            return false;
        }
    } watch;
    watch.grid = query.masterGrid();
    query.installEventFilter(&watch);
    EditSession().printfixed = true;
    tick();
    query.PrintSelectedBills(900);
    EditSession().printfixed = false;
    query.removeEventFilter(&watch);
    EXPECT_EQ(watch.seen, QStringList{"正在加载打印报表，请稍候...... 列表锁定"});
    EXPECT_TRUE(query.masterGrid()->updatesEnabled());
    EXPECT_EQ(printedPages(), 2);
    EXPECT_EQ(printCounts(), (QVector<int>{2, 0, 2}));

    int dialogs = 0;
    const auto exportTicked = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrm_Clt_FrxExport1*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++dialogs;
            auto* folder = dialog->findChild<QLineEdit*>("Edit_OldPath");
            EXPECT_TRUE(test::ProcessUntil([&] { return !folder->text().isEmpty(); }));
            dialog->BitBtn2Click();
        });
        tick();
        query.N11Click();
    };
    exportTicked();
    EXPECT_EQ(dialogs, 1);
    const auto rowNo = [&](qint64 key) {
        return QString::number(query.masterGrid()->model()->viewRowOf(rowOf[key]) + 1);
    };
    QStringList expected{"1_" + rowNo(1) + "_应收单_YS001_2026-12-16_华东_公司.jpg",
                         "1_" + rowNo(3) + "_应收单_YS003_2026-12-16_华东_公司.jpg"};
    expected.sort();
    EXPECT_EQ(filesIn(defaultFolder()), expected);
    EXPECT_EQ(exportLogBills(), (QVector<qint64>{1, 3}));
    EXPECT_EQ(printCounts(), (QVector<int>{3, 0, 3}));
    EXPECT_EQ(std::pair(listCount(1), listCount(3)), std::pair(qint64(3), qint64(3)));
    EXPECT_EQ(boxes.texts, QStringList{});

    // A bill whose file cannot be written is listed; the other is written again.
    QDir(defaultFolder()).removeRecursively();
    QDir().mkpath(defaultFolder() + expected.filter("YS003").value(0));
    test::FailureListReader failures;
    exportTicked();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(failures.text.startsWith("序号" + rowNo(3) + "：YS003："))
        << failures.text.toStdString();
    EXPECT_EQ(filesIn(defaultFolder()), expected.filter("YS001"));
    EXPECT_TRUE(test::ErrorLogLines().join('\n').contains(PictureExportFailureCode));
}

// A ticked bill that another program deleted after the list was read is left out of the print,
// one by one and combined alike, in the receivable and the receipt query: the others print and
// are logged and counted, it is neither, and the operator is told its number; with every ticked
// bill gone nothing is printed.
TEST_F(PrintPictureWindowsTest, ABillDeletedMeanwhileIsLeftOutOfThePrintAndNamed) {
    // Receipts 1–3 ("SK001"…) of the day beside the bills, and style 901 of receipts.
    test::InsertPrintStyle({.printcfgid = 901,
                            .MydefineName = QStringLiteral("收款单"),
                            .PrintFile = QStringLiteral("ss_charge_s1.fr3"),
                            .flag = 2});
    const QString day = test::DefaultTestMoment().date().toString(QStringLiteral("yyyy-MM-dd"));
    const auto storeReceipt = [&day](int key) {
        db::Connection(PoolDataDef)
            .execute("insert or ignore into ss_charge(chargeid,billcode,billtype,companyid,"
                     "company_name,billdate,actdate,printqty,t_amt) values (?1,'SK00'||?1,0,7,"
                     "'华东/公司',?2,?2,0,?3)",
                     {key, day, key * 10});
    };
    for (int key = 1; key <= 3; ++key)
        storeReceipt(key);
    const struct {
        const char* query;
        std::function<std::unique_ptr<BillQueryWindow>()> open;
        std::function<void(int)> store;
        const char* table;
        const char* key;
        const char* style;
        const char* gone; // the number of bill 2
    } queries[] = {
        {"应收查询", [] { return std::make_unique<TFrm_SS_SaleQuery1>(nullptr, 0); },
         [](int key) { storeBill(key); }, "ss_sale", "saleid", "DefaultName_900", "YS002"},
        {"收款查询", [] { return std::make_unique<TFrm_SS_SaleQuery2>(nullptr, 0); }, storeReceipt,
         "ss_charge", "chargeid", "DefaultName_901", "SK002"},
    };
    const struct {
        bool combined;
        QVector<qint64> ticked;
        QVector<qint64> printed; // logged and counted
        int pages;               // of the PDF printed last, -1 for none
    } cases[] = {{false, {1, 2, 3}, {1, 3}, 1},
                 {true, {1, 2, 3}, {1, 3}, 2},
                 {false, {2}, {}, -1},
                 {true, {2}, {}, -1}};
    for (const auto& q : queries)
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << q.query << " " << c.combined << " " << c.ticked.size());
            const QString table = QString::fromLatin1(q.table);
            q.store(2);
            db::Connection other(PoolDataDef);
            other.execute("update " + table + " set printqty=0");
            other.execute("delete from xt_log");
            QFile::remove(printedPdf());
            EditSession().printfixed = c.combined;

            const std::unique_ptr<BillQueryWindow> query = q.open();
            showListed(*query);
            const MemTable& rows = query->masterRows();
            query->masterGrid()->clearSelection();
            for (int r = 0; r < rows.rowCount(); ++r)
                if (c.ticked.contains(rows.integer(r, QString::fromLatin1(q.key))))
                    query->masterGrid()->setRowSelected(r, true);
            other.execute("delete from " + table + " where " + q.key + "=2");

            test::MessageBoxAnswerer boxes;
            query->SpeedButton19Click();
            query->findChild<QMenu*>("PM_Print")->close();
            query->findChild<QAction*>(q.style)->trigger();
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("以下单据状态已改变或已删除，未打印：\n") +
                                               QString::fromLatin1(q.gone)});
            QVector<qint64> logged;
            db::Statement log = other.prepare("select billid,billcode from xt_log order by billid");
            while (log.step()) {
                logged << log.value(0).toLongLong();
                EXPECT_FALSE(log.value(1).toString().isEmpty());
            }
            EXPECT_EQ(logged, c.printed);
            QVector<qint64> counted;
            db::Statement counts = other.prepare("select " + QString::fromLatin1(q.key) +
                                                 " from " + table +
                                                 " where printqty=1 order by 1");
            while (counts.step())
                counted << counts.value(0).toLongLong();
            EXPECT_EQ(counted, c.printed);
            EXPECT_EQ(printedPages(), c.pages);
        }
}

// A new bill saved with 打印单据 ticked prints with the kind's default style, without a dialog,
// its print counted once.
TEST_F(PrintPictureWindowsTest, ABillFramePrintsAfterSaveWithoutADialog) {
    EditSession().PrintAfterSave = true;
    // The new bill takes the first key the allocator hands out.
    db::Connection c(PoolDataDef);
    c.execute("delete from ss_saledetail");
    c.execute("delete from ss_sale");
    TFrm_SS_SaleInfo1 frame(0, 0);
    frame.resize(1100, 700);
    test::LoadBillFrame(frame);
    auto* partner = test::Part<PopupEdit>(frame, "Box_Company");
    partner->setText(QStringLiteral("华东/公司"));
    partner->setTag(7);
    test::Part<QDoubleSpinBox>(frame, "Edit4")->setValue(200);
    test::Part<QRadioButton>(frame, "RadioButton2")->setChecked(true);
    test::MessageBoxAnswerer boxes;
    QString message = QStringLiteral("<none>");
    ASSERT_TRUE(test::SaveBillFrame(frame, &message));
    EXPECT_EQ(message, QString());
    const qint64 saved = c.scalar("select max(saleid) from ss_sale").toLongLong();
    EXPECT_GT(saved, 0);
    EXPECT_EQ(c.scalar("select printqty from ss_sale where saleid=?", {saved}).toInt(), 1);
    EXPECT_EQ(c.scalar("select count(*) from xt_log where billid=? and opcontent like '【打印】%'",
                       {saved})
                  .toInt(),
              1);
    EXPECT_EQ(printedPages(), 1);
    EXPECT_EQ(boxes.texts, QStringList{});
}

// Look at the dialog: --gtest_also_run_disabled_tests writes export-dialog.png into the folder
// named by ARAP_SHOT_DIR (else the temporary folder).
TEST_F(PrintPictureWindowsTest, DISABLED_ExportDialogDemo) {
    TFrm_Clt_FrxExport1 dialog(nullptr, 0);
    showLoaded(dialog);
    const QString dir = test::ShotFolder(QStringLiteral("printing"));
    EXPECT_TRUE(dialog.grab().save(QDir(dir).filePath("export-dialog.png")));
}

} // namespace
} // namespace arap
