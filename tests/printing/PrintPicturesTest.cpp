#include "printing/PrintPictures.h"
#include "platform/sys/Paths.h"
#include "printing/BillPrinting.h"
#include "printing/ReportData.h"
#include "printing/ReportOutput.h"
#include "tests/printing/PrintPictureBills.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/PdfFontNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QRegularExpression>

namespace arap {
namespace {

// Names come from the bill's data: whatever they hold, the file stays a bare name.
TEST(PictureFileNameTest, NamesArePageRowAndStemMadeBare) {
    ReportDataSet master;
    master.fields = {"单据类型", "单据编号", "记账日期", "往来单位"};
    master.rows = {{"应收单", "YS001", "2026-12-16 00:00:00", "华东公司"}};
    EXPECT_EQ(PictureFileName(1, 3, BillPictureStem(master)),
              "1_3_应收单_YS001_2026-12-16_华东公司");

    const struct {
        int page, row;
        QString stem, name;
    } cases[] = {
        {3, 1, FixedPictureStem(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15))),
         "3_1_20261216093015"},
        {1, 2, "应收单_YS/../x_2026-12-16_华东/公司", "1_2_应收单_YS____x_2026-12-16_华东_公司"},
        {2, 4, "付款单_a\\b_\n_..", "2_4_付款单_a_b_____"},
        {1, 1, "收款单_SK1__", "1_1_收款单_SK1__"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFileName(c.page, c.row, c.stem), c.name) << c.stem.toStdString();
}

class PrintPicturesTest : public test::PrintPictureBillsTest {
protected:
    PictureExportRequest request(int typeIndex, bool printfixed = false) {
        PictureExportRequest r;
        r.bills = {{1, 2}, {2, 5}, {3, 7}};
        r.pageNo = 3;
        r.choice = {true, 900, typeIndex, exportFolder()};
        r.printfixed = printfixed;
        return r;
    }
    QString exportFolder() const { return path("导出打印图片/"); }
    PictureExportResult run(const PictureExportRequest& r) {
        db::Connection c(PoolDataDef);
        return RunPictureExport(c, r, {folder(), "禾朗公司", "张三"});
    }
};

// Each bill of the selection gets its file, named by page, row and its data, inside the folder
// (also with a "/" in the partner's name); each export is counted once and logged once.
TEST_F(PrintPicturesTest, EachBillGetsItsFileCountAndLogRow) {
    const PictureExportResult result = run(request(0));
    EXPECT_TRUE(result.failure.isEmpty()) << result.failure.toStdString();
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_EQ(result.printed, (QVector<qint64>{1, 2, 3}));
    EXPECT_EQ(filesIn(exportFolder()), (QStringList{"3_2_应收单_YS001_2026-12-16_华东_公司.jpg",
                                                    "3_5_应收单_YS002_2026-12-16_华东_公司.jpg",
                                                    "3_7_应收单_YS003_2026-12-16_华东_公司.jpg"}));
    for (const QString& file : result.files) {
        EXPECT_EQ(QFileInfo(file).absolutePath() + '/', exportFolder());
        QImageReader picture(file);
        EXPECT_EQ(picture.format(), "jpeg") << file.toStdString();
        EXPECT_GT(picture.size().height(), 0);
    }
    EXPECT_EQ(printCounts(), (QVector<int>{1, 1, 1}));
    EXPECT_EQ(exportLogBills(), (QVector<qint64>{1, 2, 3}));
}

// Under "printfixed" the three bills go into one file named by page, 1 and the time.
TEST_F(PrintPicturesTest, PrintfixedWritesOneFileOfAllBills) {
    const PictureExportResult result = run(request(1, true));
    EXPECT_TRUE(result.failure.isEmpty()) << result.failure.toStdString();
    const QString name = "3_1_" + test::DefaultTestMoment().toString("yyyyMMddHHmmss") + ".pdf";
    EXPECT_EQ(filesIn(exportFolder()), QStringList{name});
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(exportFolder() + name), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 3);
    EXPECT_EQ(printCounts(), (QVector<int>{1, 1, 1}));
    EXPECT_EQ(exportLogBills().size(), 3);
}

// Under "printfixed" a bill gone from the database is left out of the one file, listed and
// logged; the file holds the others and only they are counted; with every bill gone no file is
// written.
TEST_F(PrintPicturesTest, PrintfixedLeavesOutTheBillsGone) {
    const struct {
        QVector<int> gone;
        int pages; // of the one file, 0 for none
        QVector<int> counts;
        QVector<int> failedRows;
    } cases[] = {{{2}, 2, {1, 0, 1}, {5}}, {{1, 2, 3}, 0, {0, 0, 0}, {2, 5, 7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone.size());
        db::Connection db(PoolDataDef);
        for (int key = 1; key <= 3; ++key)
            storeBill(key);
        db.execute("update ss_sale set printqty=0");
        db.execute("delete from xt_log");
        QDir(exportFolder()).removeRecursively();
        for (int key : c.gone)
            db.execute("delete from ss_sale where saleid=?", {key});
        const PictureExportResult result = run(request(1, true));
        EXPECT_TRUE(result.failure.isEmpty()) << result.failure.toStdString();
        QVector<int> failedRows;
        for (const FailedPicture& failed : result.failed)
            failedRows << failed.rowNo;
        EXPECT_EQ(failedRows, c.failedRows);
        EXPECT_EQ(filesIn(exportFolder()).size(), c.pages > 0 ? 1 : 0);
        if (c.pages > 0) {
            QPdfDocument pdf;
            ASSERT_EQ(pdf.load(result.files.value(0)), QPdfDocument::Error::None);
            EXPECT_EQ(pdf.pageCount(), c.pages);
        }
        EXPECT_EQ(printCounts(), c.counts);
        EXPECT_EQ(exportLogBills().size(), 3 - c.gone.size());
    }
}

// Under the common umask 022 a picture of every type is the operator's alone from its first
// byte, and no file of its writing is left beside it.
TEST_F(PrintPicturesTest, EveryPictureTypeIsTheOperatorsAlone) {
    const test::CommonUmask umask022;
    for (int type = 0; type < ReportFileTypeCount; ++type) {
        SCOPED_TRACE(ReportFileTypeName(type).toStdString());
        QDir(exportFolder()).removeRecursively();
        ASSERT_TRUE(paths::makeOwnerOnlyFolder(exportFolder()));
        test::ModeWatch watch({exportFolder()});
        const PictureExportResult result = run(request(type, true));
        ASSERT_TRUE(result.failure.isEmpty()) << result.failure.toStdString();
        ASSERT_EQ(result.files.size(), 1);
        EXPECT_EQ(watch.faults(), QStringList());
        EXPECT_EQ(test::OpenToOthers({exportFolder()}), QStringList());
        EXPECT_EQ(filesIn(exportFolder()), QStringList{QFileInfo(result.files.first()).fileName()});
        EXPECT_GT(QFileInfo(result.files.first()).size(), 0);
    }
}

// A bill that fails is skipped, listed and logged; the others are written. A bill gone from the
// database is neither counted nor written from another bill's data; one whose file cannot be
// written keeps the count its committed export took.
TEST_F(PrintPicturesTest, AFailedBillIsSkippedListedAndLogged) {
    const struct {
        const char* what;
        bool gone;
        QVector<int> counts;
        QVector<qint64> logged;
    } cases[] = {{"gone", true, {1, 0, 1}, {1, 3}}, {"blocked", false, {1, 1, 1}, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Connection db(PoolDataDef);
        db.execute("update ss_sale set printqty=0");
        db.execute("delete from xt_log");
        QDir(exportFolder()).removeRecursively();
        QDir().mkpath(exportFolder());
        if (c.gone)
            db.execute("delete from ss_sale where saleid=2");
        else // a folder where the second bill's file would go
            QDir().mkpath(exportFolder() + "3_5_应收单_YS002_2026-12-16_华东_公司.jpg");
        const PictureExportResult result = run(request(0));
        ASSERT_EQ(result.failed.size(), 1);
        EXPECT_EQ(result.failed[0].rowNo, 5);
        EXPECT_EQ(result.files.size(), 2);
        EXPECT_TRUE(filesIn(exportFolder()).filter("YS002").isEmpty());
        EXPECT_EQ(printCounts(), c.counts);
        EXPECT_EQ(exportLogBills(), c.logged);
        EXPECT_TRUE(test::ErrorLogLines().join('\n').contains(PictureExportFailureCode));
        if (c.gone) // restore for the next case
            db.execute("insert into ss_sale(saleid,billcode,billtype,companyid,actdate) "
                       "values(2,'YS002',0,7,'2026-12-16')");
    }
}

// A folder that cannot be made ends the run before any bill: nothing is counted or written.
// A type the engine cannot write yet fails each bill alike.
TEST_F(PrintPicturesTest, AnUncreatableFolderExportsNothing) {
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PictureExportRequest r = request(0);
    r.choice.folder = path("blocker/images/");
    const PictureExportResult result = run(r);
    EXPECT_TRUE(result.failure.startsWith("导出失败！")) << result.failure.toStdString();
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(printCounts(), (QVector<int>{0, 0, 0}));
    EXPECT_TRUE(exportLogBills().isEmpty());

    r = request(99);
    const PictureExportResult unknown = run(r);
    EXPECT_EQ(unknown.failed.size(), 3);
    EXPECT_TRUE(filesIn(exportFolder()).isEmpty());
}

// A bill printed to PDF from the factory template gives back its partner's name, code and
// amounts character for character, punctuation included, and embeds the same faces whatever the
// desktop's language (this test runs under zh_CN.UTF-8 and C.UTF-8): the template's SimSun is
// the Song face everywhere.
TEST_F(PrintPicturesTest, BillPdfReadsAsPrintedWithTheSameFacesInEveryLocale) {
    const QString name = QStringLiteral("上海“华东”——\"A\" 'Q'…《》‘’");
    db::Connection c(PoolDataDef);
    c.execute("update aa_company set name=? where companyid=7", {name});
    c.execute("update ss_saledetail set price=1234.5,amt=1234.5 where saleid=1");
    c.execute("update ss_sale set t_amt=1234.5,j_w_amt=1234.5 where saleid=1");
    PictureExportRequest r = request(1);
    r.bills = {{1, 2}};
    const PictureExportResult result = run(r);
    ASSERT_EQ(result.files.size(), 1) << result.failure.toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(result.files.front()), QPdfDocument::Error::None);
    // Lines may break anywhere in a cell; the characters stay in their order.
    QString text = pdf.getAllText(0).text();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& printed :
         {QString(name).remove(' '), QStringLiteral("YS001"), QStringLiteral("1,234.50")})
        EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(test::PdfFontNames(result.files.front()),
              (QStringList{"NotoSerifCJKSCPDF-Bold", "NotoSerifCJKSCPDF-Regular"}));
}

} // namespace
} // namespace arap
