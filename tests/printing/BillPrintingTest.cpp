#include "printing/BillPrinting.h"
#include "data/BillNumbering.h"
#include "platform/sys/Clock.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/UpgradeScripts.h"
#include "platform/db/Database.h"
#include "printing/PrintColumns.h"
#include "printing/ReportExpression.h"
#include "printing/ReportOutput.h"
#include "printing/ReportPreviewWindow.h"
#include "tests/printing/FiguresInBoxes.h"
#include "tests/printing/PrintStyleRows.h"
#include "tests/support/AsAnotherUser.h"
#include "tests/support/PdfToText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A factory folder with the receivable bill 7 ("YS001", two lines, printed once) and the style
/// 900 over a template that prints the title, the number, the count and the line amounts.
class BillPrintingTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        test::ProgramFolderTest::SetUp();
        BuildPrintColumnLists();
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_company(companyid,name) values(5,?)", {"华东公司"});
        c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,printqty,t_amt) "
                  "values(7,'YS001',0,5,1,12.5)");
        c.execute("insert into ss_saledetail(saledetailid,saleid,amt) values(1,7,10),(2,7,2.5)");
        addStyle(900, "bill.fr3", 0, "样式'一'");
        QDir(folder()).mkpath("Print");
        ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/bill.fr3"),
                                                    R"(<report><band kind="MasterData" height="20">
<memo name="Title" width="300" height="20"/>
<memo name="Code" y="0" width="300" height="20">[单据编号] [打印次数]</memo></band>
<band kind="DetailData" height="20"><memo name="Amount" width="100" height="20">[金额]</memo></band>
</report>)"));
    }
    void addStyle(int id, const char* file, int flag, const char* name = "样式") {
        test::InsertPrintStyle({.printcfgid = id,
                                .stylename = QString::fromUtf8(name),
                                .PrintFile = QString::fromUtf8(file),
                                .flag = flag});
    }
    void copySample(const char* sample, const char* file) {
        QFile source(path(QStringLiteral("Print_bak/") + sample));
        QFile target(path(QStringLiteral("Print/") + file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly))
            << source.errorString().toStdString() << target.errorString().toStdString();
        target.write(source.readAll());
    }
    /// Prints bill `bill` of `table` on a copy of the factory sample `file` under the new style
    /// `style` of kind `flag`, into the PDF `pdf`, a copy of which is kept in the shot folder to
    /// be looked at as "<shot>-<file>.pdf" (the runs under other locales write the same).
    BillPrintOutcome printOnSample(const char* file, int flag, const char* table, qint64 bill,
                                   int style, const QString& pdf, const char* shot) {
        copySample(file, file);
        addStyle(style, file, flag);
        BillPrintOutcome out = run({.billTable = table, .billKey = bill, .printcfgid = style});
        if (!out.refusal.isEmpty())
            return out;
        ExportReportPdf(out.prepared, pdf);
        const QString kept = test::ShotFolder(QStringLiteral("printing")) + '/' +
                             QString::fromUtf8(shot) + '-' + QString::fromUtf8(file) + ".pdf";
        QFile::remove(kept);
        QFile::copy(pdf, kept);
        return out;
    }
    BillPrintOutcome run(BillPrintJob job) {
        db::Connection c(PoolDataDef);
        return PrepareBillPrint(c, job, {folder(), "禾朗公司", "张三"});
    }
    QVariantList stored() {
        db::Connection c(PoolDataDef);
        return {c.scalar("select printqty from ss_sale where saleid=7"),
                c.scalar("select count(*) from xt_log"),
                c.scalar("select opcontent||'|'||billcode||'|'||billid||'|'||logflag||'|'||op_name "
                         "from xt_log")};
    }
};

QStringList memoTexts(const PreparedReport& report, const QString& name) {
    QStringList found;
    for (const PreparedPage& page : report.pages)
        for (const ReportObject& item : page.items)
            if (item.name == name)
                found.append(item.text);
    return found;
}

TEST_F(BillPrintingTest, PrintAndExportLogOnceAndCountOnceShowingTheOldCount) {
    const BillPrintOutcome printed = run({.billKey = 7, .printcfgid = 900});
    ASSERT_TRUE(printed.refusal.isEmpty()) << printed.refusal.toStdString();
    EXPECT_TRUE(printed.counted);
    EXPECT_EQ(memoTexts(printed.prepared, "Title"), QStringList{"禾朗公司应收单"});
    EXPECT_EQ(memoTexts(printed.prepared, "Code"), QStringList{"YS001 1"});
    EXPECT_EQ(memoTexts(printed.prepared, "Amount"), (QStringList{"10", "2.5"}));
    EXPECT_EQ(stored(), (QVariantList{2, 1, "【打印】单据【样式'一'】|YS001|7|0|张三"}));

    db::Connection(PoolDataDef).execute("delete from xt_log");
    run({.billKey = 7, .printcfgid = 900, .exportImages = true});
    EXPECT_EQ(stored(), (QVariantList{3, 1, "【导出打印图片】单据【样式'一'】|YS001|7|0|张三"}));
}

TEST_F(BillPrintingTest, NoBillAndDesignStoreNothing) {
    const BillPrintOutcome preview = run({.billKey = 0, .printcfgid = 900});
    EXPECT_TRUE(preview.refusal.isEmpty());
    EXPECT_FALSE(preview.counted);
    EXPECT_EQ(preview.prepared.pages.size(), 1);
    const BillPrintOutcome design = run({.billKey = 7, .printcfgid = 900, .design = true});
    EXPECT_FALSE(design.counted);
    EXPECT_EQ(design.billCode, "YS001");
    EXPECT_EQ(stored().mid(0, 2), (QVariantList{1, 0}));
}

TEST_F(BillPrintingTest, RefusalsStoreNothing) {
    addStyle(901, "missing.fr3", 0);
    addStyle(902, "../bill.fr3", 0);
    addStyle(903, "bill.fr3", 2);
    addStyle(904, "bill.fr3", 4);
    ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/broken.fr3"), "not a template"));
    addStyle(905, "broken.fr3", 0);
    const struct {
        int style;
        const char* table;
        const char* refusal;
    } cases[] = {
        {999, "ss_sale", "样式文件不存在或丢失！"},
        {901, "ss_sale", "样式文件不存在或丢失！"},
        {902, "ss_sale", "样式文件不存在或丢失！"},
        {903, "ss_sale", "该打印样式不能打印此类单据！"},
        {904, "ss_sale", "该打印样式不能打印此类单据！"},
        {900, "ss_charge", "该打印样式不能打印此类单据！"},
    };
    for (const auto& c : cases) {
        const BillPrintOutcome out =
            run({.billTable = c.table, .billKey = 7, .printcfgid = c.style});
        EXPECT_EQ(out.refusal, QString::fromUtf8(c.refusal)) << c.style;
        EXPECT_FALSE(out.counted);
    }
    // A template that is there but cannot be read is named unreadable, never missing: the file
    // once, the reader's reason in Chinese whatever the desktop's language.
    const QByteArray whole = test::ReadTestFile(path("Print/bill.fr3"));
    ASSERT_GT(whole.size(), 200);
    ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/cut.fr3"), whole.left(whole.size() / 2)));
    addStyle(906, "cut.fr3", 0);
    ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/locked.fr3"), whole));
    QFile(path("Print/locked.fr3")).setPermissions({});
    addStyle(907, "locked.fr3", 0);
    // A file that opens but whose every read fails, as on a failing disk (a run without root's
    // rights cannot even open it).
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/clear_refs"), path("Print/failing.fr3")));
    addStyle(908, "failing.fr3", 0);
    struct Unreadable {
        int style;
        QString file;
        QStringList reasons; // the reasons it may give
    };
    QVector<Unreadable> unreadable = {
        {905, "broken.fr3", {"不是报表模板文件"}},
        {906, "cut.fr3", {"报表模板文件已损坏：内容不完整（第"}},
        {908, "failing.fr3", {"读取时出错", "没有读取它的权限"}},
    };
    // A run with root's rights reads a file without read permissions all the same.
    if (!QFile(path("Print/locked.fr3")).open(QIODevice::ReadOnly))
        unreadable.push_back({907, "locked.fr3", {"没有读取它的权限"}});
    for (const Unreadable& c : unreadable) {
        SCOPED_TRACE(c.file.toStdString());
        const BillPrintOutcome out =
            run({.billTable = "ss_sale", .billKey = 7, .printcfgid = c.style});
        const QString named =
            QStringLiteral("样式文件“%1”无法读取：").arg(path(QStringLiteral("Print/") + c.file));
        EXPECT_TRUE(out.refusal.startsWith(named)) << out.refusal.toStdString();
        const QString reason = out.refusal.mid(named.size());
        EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(), [&](const QString& r) {
            return reason.startsWith(r);
        })) << out.refusal.toStdString();
        EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z/]"))))
            << "the reason in Chinese, the file not named again: " << out.refusal.toStdString();
        EXPECT_FALSE(out.counted);
    }
    // The template without read permissions read as the bill print reads it by another user
    // than root, whose rights it refuses whoever runs the program.
    QString failure;
    const QString refusal = test::AsAnotherUser(
        [&] {
            ReportTemplate report;
            return ReadTemplateFile(QStringLiteral("样式文件"), path("Print/locked.fr3"),
                                    MissingStyleText(), &report);
        },
        &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(
        refusal,
        QStringLiteral("样式文件“%1”无法读取：没有读取它的权限").arg(path("Print/locked.fr3")));
    EXPECT_EQ(stored().mid(0, 2), (QVariantList{1, 0}));
}

TEST_F(BillPrintingTest, AFailingDatabaseStoresNothing) {
    // The log table is locked away: the count must not rise without its log row.
    db::Connection(PoolDataDef).execute("alter table xt_log rename to xt_log_gone");
    EXPECT_THROW(run({.billKey = 7, .printcfgid = 900}), db::DbError);
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select printqty from ss_sale where saleid=7").toInt(), 1);
    EXPECT_EQ(c.scalar("select count(*) from xt_log_gone").toInt(), 0);
}

TEST_F(BillPrintingTest, FactoryTemplatesPrintTheirKindOfBill) {
    db::Connection(PoolDataDef)
        .execute("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt) "
                 "values(8,'SK001',0,5,12.5)");
    const struct {
        const char* file;
        int flag;
        const char* table;
        qint64 key;
    } cases[] = {{"Sample_Sale_S.fr3", 0, "ss_sale", 7},
                 {"Sample_Sale_F.fr3", 1, "ss_sale", 7},
                 {"Sample_Charge_S.fr3", 2, "ss_charge", 8},
                 {"Sample_Charge_F.fr3", 3, "ss_charge", 8}};
    int style = 910;
    for (const auto& c : cases) {
        // A new style starts as a copy of its kind's factory sample.
        copySample(c.file, c.file);
        addStyle(style, c.file, c.flag);
        const BillPrintOutcome out =
            run({.billTable = c.table, .billKey = c.key, .printcfgid = style++});
        ASSERT_TRUE(out.refusal.isEmpty()) << c.file;
        EXPECT_EQ(memoTexts(out.prepared, "Title"), QStringList{"禾朗公司应收单"}) << c.file;
        EXPECT_EQ(memoTexts(out.prepared, "Capitals"), QStringList{"大写金额：壹拾贰元伍角"}) << c.file;
        EXPECT_EQ(memoTexts(out.prepared, "PageNumber"), QStringList{"第1页 共1页"}) << c.file;
    }
}

// A figure cut at its box's edge reads as another amount, its sign lost, while pdftotext still
// reads it whole: each factory template prints every figure of bills of 10^7 to 10^11, positive
// and negative (prices, amounts, quantities, the total, the capitals, the digit places, the page
// number), whole inside its box (tests/printing/FiguresInBoxes.h), and its digit places hold
// every digit of the total. (This test runs under zh_CN.UTF-8 and C.UTF-8.)
TEST_F(BillPrintingTest, FactoryTemplatesPrintEveryFigureWholeInItsBoxInEveryLocale) {
    db::Connection c(PoolDataDef);
    test::InsertBillsOfLargeFigures(c);
    const struct {
        const char* file;
        int flag;
        const char* table;
        qint64 firstBill;
    } kinds[] = {{"Sample_Sale_S.fr3", 0, "ss_sale", test::kLargeFiguresSale},
                 {"Sample_Sale_F.fr3", 1, "ss_sale", test::kLargeFiguresSale},
                 {"Sample_Charge_S.fr3", 2, "ss_charge", test::kLargeFiguresCharge},
                 {"Sample_Charge_F.fr3", 3, "ss_charge", test::kLargeFiguresCharge}};
    QTemporaryDir dir;
    int style = 940;
    for (const auto& k : kinds) {
        copySample(k.file, k.file);
        addStyle(style, k.file, k.flag);
        for (int b = 0; b < 2; ++b) {
            SCOPED_TRACE(std::string(k.file) + (b ? ", negative" : ", positive"));
            const BillPrintOutcome out =
                run({.billTable = k.table, .billKey = k.firstBill + b, .printcfgid = style});
            ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
            test::ExpectFiguresWholeInTheirBoxes(
                out.prepared, dir.filePath(QStringLiteral("%1-%2.pdf").arg(style).arg(b)));
            // The digit places, read from left to right, are the whole total.
            QString places = memoTexts(out.prepared, "PlaceTop").value(0);
            for (int place = 0; place <= 8; ++place)
                places += memoTexts(out.prepared, QStringLiteral("Place%1").arg(place)).value(0);
            EXPECT_EQ(places,
                      b ? QStringLiteral("-10101000000000") : QStringLiteral("10101000000000"));
        }
        ++style;
    }
}

// A folder made with the first factory samples, whose digit places stop at 佰万, prints a bill of
// 1,000,000,000.00 with every digit once its upgrade replaced the default style's template: the
// places, read from left to right, are the whole total, and every figure prints whole inside its
// box. The print is kept in the shot folder (bill-of-a-billion.pdf) to be looked at.
TEST_F(BillPrintingTest, AFolderUpgradedFromTheFirstSamplesPrintsEveryDigitOfABillion) {
    {
        QFile first(QStringLiteral(ARAP_TEST_DATA_DIR "/../data/earlier_samples/Sample_Sale.fr3"));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/ss_sale_s1.fr3"), first.readAll()));
    }
    db::Connection c(PoolDataDef);
    c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt) "
              "values(40,'YS040',0,5,1000000000)");
    c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt) "
              "values(400,40,'P1','产品',1,1000000000,1000000000)");
    const auto places = [&] {
        const BillPrintOutcome out = run({.billKey = 40, .printcfgid = 1});
        EXPECT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
        QString digits = memoTexts(out.prepared, "PlaceTop").value(0);
        for (int place = 0; place <= 8; ++place)
            digits += memoTexts(out.prepared, QStringLiteral("Place%1").arg(place)).value(0);
        return std::pair{digits, out.prepared};
    };
    EXPECT_NE(places().first, QStringLiteral("100000000000")) << "the first sample loses digits";
    c.execute("update xt_accountset set cfgvalues='17' where typeflag=1 and cfgkey='dbver'");
    ApplyUpgradeScripts();
    const auto [digits, prepared] = places();
    EXPECT_EQ(digits, QStringLiteral("100000000000"));
    test::ExpectFiguresWholeInTheirBoxes(
        prepared, test::ShotFolder(QStringLiteral("printing")) + "/bill-of-a-billion.pdf");
}

TEST_F(BillPrintingTest, FactoryDefaultStylesPrintTheirKindOfBill) {
    db::Connection c(PoolDataDef);
    c.execute("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt) "
              "values(8,'SK001',0,5,12.5)");
    const struct {
        int flag;
        const char* kind;
        const char* file;
        const char* sample;
        const char* table;
        qint64 bill;
    } cases[] = {
        {0, "应收单", "ss_sale_s1.fr3", "Sample_Sale_S.fr3", "ss_sale", 7},
        {1, "应付单", "ss_sale_f1.fr3", "Sample_Sale_F.fr3", "ss_sale", 7},
        {2, "收款单", "ss_charge_s1.fr3", "Sample_Charge_S.fr3", "ss_charge", 8},
        {3, "付款单", "ss_charge_f1.fr3", "Sample_Charge_F.fr3", "ss_charge", 8},
    };
    const auto bytes = [&](const QString& relative) { return test::ReadTestFile(path(relative)); };
    for (const auto& k : cases) {
        db::Statement row = c.prepare("select printcfgid,stylename,DefaultName,MydefineName,"
                                      "PrintFile,curno,defaultstyle from pr_printcfg "
                                      "where flag=? and defaultstyle<>0");
        row.bind(1, k.flag);
        ASSERT_TRUE(row.step()) << k.kind;
        const int style = row.value(0).toInt();
        EXPECT_EQ((QVariantList{row.value(1), row.value(2), row.value(3), row.value(4),
                                row.value(5).toInt(), row.value(6).toInt()}),
                  (QVariantList{"默认样式", k.kind, k.kind, k.file, 1, -1}));
        EXPECT_FALSE(row.step()) << k.kind << ": one default style of the kind";
        // The style's template starts as its kind's sample.
        const QByteArray sample = bytes(QStringLiteral("Print_bak/") + k.sample);
        ASSERT_FALSE(sample.isEmpty()) << k.sample;
        EXPECT_EQ(bytes(QStringLiteral("Print/") + k.file), sample) << k.file;

        const BillPrintOutcome out =
            run({.billTable = k.table, .billKey = k.bill, .printcfgid = style});
        ASSERT_TRUE(out.refusal.isEmpty()) << k.kind << out.refusal.toStdString();
        EXPECT_TRUE(out.counted) << k.kind;
        EXPECT_EQ(memoTexts(out.prepared, "Title"), QStringList{QStringLiteral("禾朗公司") + k.kind});
        EXPECT_EQ(memoTexts(out.prepared, "Capitals"), QStringList{"大写金额：壹拾贰元伍角"}) << k.kind;
    }
    // A style added later takes the next key, never one of the factory's.
    EXPECT_EQ(GetNextKey(c, "pr_printcfg"), 5);
}

/// `length` characters of a product's words, starting with `first` ("第3行"), as a user who fills
/// a box to its end types them.
QString longText(const QString& first, int length) {
    const QString words = QStringLiteral(
        " DN20×2.3mm S4 (GB/T 18742.2) 4m/根 白色 304 不锈钢波纹管 4分×60cm 热水器进水管 "
        "PPR-De25×4.2/S2.5 ");
    QString text = first;
    while (text.size() < length)
        text += words;
    return text.left(length).trimmed();
}

QString withoutSpaces(QString text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

double printedNumber(QString text) {
    return text.remove(u',').toDouble();
}

// A bill's lines print whole on the factory templates of every kind: each text of a line (the
// longest a product, a unit, a bill number or a description can hold, in the bill's line grid or
// the product's record) wraps inside its cell, the row grows to the tallest, the cells beside it
// with it, and a row that no longer fits goes whole onto the next page. The PDF's text layer holds
// every text whole in the order the lines were typed (the lines' codes run the other way), and
// each word of every page lies inside the box it belongs to. On the receivable and payable bills a
// discounted line shows its discount and price after it, and a line with a loss rate its loss, so
// that quantity × that price − the loss is the amount of every line, a returned one's too. (This
// test runs under zh_CN.UTF-8 and C.UTF-8.)
TEST_F(BillPrintingTest, FactoryTemplatesPrintEveryLinesTextsWholeInItsCellInTypedOrderInEveryLocale) {
    db::Connection c(PoolDataDef);
    // Lines typed in this order; the longest name 200, spec 100, code 50, unit 50 and
    // description 255 characters; three lines with a loss rate, the returned one among them.
    const struct {
        int codeLength, nameLength, specLength, unitLength, remarkLength;
        double qty, price, disc, lossrate;
    } lines[] = {{50, 200, 100, 50, 255, 40, 26, 0.95, 0.05},
                 {6, 12, 10, 1, 0, 2, 415, 0.9, 0},
                 {50, 200, 100, 50, 255, 3, 12.5, 1, 0},
                 {8, 30, 20, 2, 20, -5, 26, 0.95, 0.02},
                 {50, 200, 100, 50, 255, 1, 3.33, 0.93, 0.1},
                 {4, 8, 0, 1, 0, 7, 1.5, 1, 0}};
    QVector<double> lossAmounts, amounts;
    QStringList codes, names, specs, units, remarks;
    double total = 0;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const auto& l = lines[i];
        const QString first = QStringLiteral("第%1行").arg(i + 1);
        codes << QStringLiteral("Z%1-").arg(9 - i) + longText(first, l.codeLength - 3);
        names << longText(first, l.nameLength);
        specs << (l.specLength ? longText(first, l.specLength) : QString());
        units << longText(QStringLiteral("根"), l.unitLength);
        remarks << (l.remarkLength ? longText(first, l.remarkLength) : QString());
        // Rounded to cents as a bill's line grid stores them.
        const auto cents = [](double value) { return std::round(value * 100) / 100; };
        const double net = cents(l.price * l.disc);
        const double lossqty = cents(l.lossrate * l.qty);
        const double lossamt = cents(net * lossqty);
        const double amt = cents(l.qty * net - lossamt);
        lossAmounts << lossamt;
        amounts << amt;
        total += amt;
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,goodsmodal,"
                  "unit_name,qty,price,disc,newprice,lossrate,lossqty,lossamt,amt,d_remark) "
                  "values(?,50,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {500 + i, codes.last(), names.last(), specs.last(), units.last(), l.qty, l.price,
                   l.disc, net, l.lossrate, lossqty, lossamt, amt, remarks.last()});
        // The bills a receipt of the same lines settles, and the receipt's lines.
        c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,actdate,t_amt,j_y_amt) "
                  "values(?,?,0,5,'2026-12-31',?,0)",
                  {600 + i, codes.last(), amt});
        // Twice, so that the receipt's wider description also fills more than a page.
        for (int twice = 0; twice < 2; ++twice)
            c.execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt,d_remark) "
                      "values(?,60,?,?,?)",
                      {600 + 20 * twice + i, 600 + i, amt, remarks.last()});
    }
    c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt) values(50,'YS050',0,5,?)",
              {total});
    c.execute("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt) "
              "values(60,'SK060',0,5,?)",
              {total});
    const struct {
        const char* file;
        int flag;
        const char* table;
        qint64 bill;
        // The cells of a line's texts, each with the texts it prints line by line.
        QVector<std::pair<const char*, QStringList>> cells;
    } kinds[] = {
        {"Sample_Sale_S.fr3", 0, "ss_sale", 50,
         {{"Cell0", codes}, {"Cell1", names}, {"Cell2", specs}, {"Cell3", units}, {"Cell7", remarks}}},
        {"Sample_Sale_F.fr3", 1, "ss_sale", 50,
         {{"Cell0", codes}, {"Cell1", names}, {"Cell2", specs}, {"Cell3", units}, {"Cell7", remarks}}},
        {"Sample_Charge_S.fr3", 2, "ss_charge", 60,
         {{"Cell0", codes + codes}, {"Cell5", remarks + remarks}}},
        {"Sample_Charge_F.fr3", 3, "ss_charge", 60,
         {{"Cell0", codes + codes}, {"Cell5", remarks + remarks}}},
    };
    QTemporaryDir dir;
    int style = 960;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.file);
        const QString pdf = dir.filePath(QString::fromUtf8(k.file) + ".pdf");
        const BillPrintOutcome out =
            printOnSample(k.file, k.flag, k.table, k.bill, style++, pdf, "long-lines");
        ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
        EXPECT_GT(out.prepared.pages.size(), 1) << "the longest lines fill more than a page";
        // A viewer names the file by the bill it holds.
        QString failure;
        EXPECT_EQ(test::PdfTitle(pdf, &failure),
                  memoTexts(out.prepared, "Title").value(0) + (k.bill == 50 ? " YS050" : " SK060"))
            << failure.toStdString();

        // The text layer, in the order it is drawn: each line's texts whole, the lines as typed.
        const QString drawn = withoutSpaces(test::PdfPagesInDrawingOrder(pdf, &failure).join(""));
        ASSERT_FALSE(drawn.isEmpty()) << failure.toStdString();
        qsizetype at = 0;
        const QStringList& typed = k.cells.first().second;
        for (int i = 0; i < typed.size(); ++i)
            for (const auto& [cell, texts] : k.cells) {
                const QString text = withoutSpaces(texts.at(i));
                const qsizetype found = drawn.indexOf(text, at);
                EXPECT_GE(found, 0) << cell << " of line " << i + 1 << " whole after the one before";
                if (found >= 0)
                    at = found + text.size();
            }

        // Every text of every page reads back inside its box, and the cells of one row share
        // their height.
        const QVector<test::PdfWord> words = test::PdfWords(pdf, &failure);
        ASSERT_FALSE(words.isEmpty()) << failure.toStdString();
        const double point = 72.0 / 96;
        QStringList printedCodes;
        for (int p = 0; p < out.prepared.pages.size(); ++p) {
            QMap<double, QVector<const ReportObject*>> rows;
            for (const ReportObject& item : out.prepared.pages.at(p).items) {
                if (item.kind != ReportObjectKind::Memo || item.text.trimmed().isEmpty())
                    continue;
                SCOPED_TRACE(QStringLiteral("page %1, %2: %3").arg(p + 1).arg(item.name, item.text.left(20)).toStdString());
                const QRectF box(item.geometry.topLeft() * point, item.geometry.size() * point);
                EXPECT_EQ(test::ReadInsideBox(words, p + 1, box), withoutSpaces(item.text));
                if (item.name.startsWith(u"Cell"))
                    rows[item.geometry.top()].append(&item);
                if (item.name == u"Cell0")
                    printedCodes << item.text;
            }
            for (const auto& row : rows) {
                for (const ReportObject* cell : row)
                    EXPECT_EQ(cell->geometry.height(), row.first()->geometry.height()) << cell->name.toStdString();
                if (k.flag > 1)
                    continue;
                // Quantity × the price after the discount − the loss is the amount, the discount
                // and the loss shown.
                QMap<QString, QString> texts;
                for (const ReportObject* cell : row)
                    texts[cell->name] = cell->text;
                const int line = int(codes.indexOf(texts.value("Cell0")));
                ASSERT_GE(line, 0);
                SCOPED_TRACE(QStringLiteral("line %1").arg(line + 1).toStdString());
                EXPECT_EQ(printedNumber(texts.value("Cell8")), lines[line].disc);
                EXPECT_EQ(printedNumber(texts.value("Cell5")), lines[line].price);
                EXPECT_EQ(printedNumber(texts.value("Cell10")), lossAmounts.at(line));
                EXPECT_EQ(printedNumber(texts.value("Cell6")), amounts.at(line));
                EXPECT_NEAR(printedNumber(texts.value("Cell4")) * printedNumber(texts.value("Cell9")) -
                                printedNumber(texts.value("Cell10")),
                            printedNumber(texts.value("Cell6")), 0.005);
            }
        }
        EXPECT_EQ(printedCodes, typed) << "the lines in the order typed";
    }
}

// The program's own codes print whole, each on one line, in the code and number cells of the
// factory templates: the products' codes of the factory rule ("CP" and the serial) in the bills'
// 编号, the numbers of the factory bill rules (mark, date and serial, the date's parts joined
// and apart) in the receipts' 单据编号, at every serial width the numbering offers, each digit
// at the widest; pdftotext -layout reads each code whole on a line of its own row. The prints are
// kept in the shot folder (own-codes-….pdf) to be looked at.
TEST_F(BillPrintingTest, FactoryTemplatesPrintTheProgramsOwnCodesEachOnOneLine) {
    db::Connection c(PoolDataDef);
    // The codes rule `rule` makes with serials of `width` digits: the serial 1 as the rule makes
    // it, and one of every digit throughout.
    const auto codesOf = [&](int rule, int width, bool dateApart) {
        c.execute("update xt_billconfig set startno=?,dateseparator=? where billconfigid=?",
                  {QString(width, u'0'), dateApart ? -1 : 0, rule});
        const QString first = MakeBillCode(c, rule, false, QString());
        QStringList codes{first};
        for (char digit = '2'; digit <= '9'; ++digit)
            codes << first.chopped(width) + QString(width, QLatin1Char(digit));
        return codes;
    };
    QStringList products, numbers;
    for (int width = 2; width <= 8; ++width) {
        products << codesOf(1, width, false);
        if (width == 8)
            for (const bool apart : {false, true})
                numbers << codesOf(4, width, apart);
    }
    products << QStringLiteral("CP000008");
    ASSERT_TRUE(products.contains(QStringLiteral("CP00000001")));
    ASSERT_TRUE(numbers.contains(QStringLiteral("YS-%1-99999999").arg(Clock::today().toString("yyyy-MM-dd"))))
        << numbers.join(' ').toStdString();
    for (int i = 0; i < products.size(); ++i)
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,disc,"
                  "newprice,amt) values(?,90,?,'灯具',1,1,1,1,1)",
                  {900 + i, products.at(i)});
    for (int i = 0; i < numbers.size(); ++i) {
        c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt,j_y_amt) "
                  "values(?,?,0,5,1,0)",
                  {1000 + i, numbers.at(i)});
        c.execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
                  "values(?,91,?,1)",
                  {1000 + i, 1000 + i});
    }
    c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt) values(90,?,0,5,1)",
              {numbers.last()});
    c.execute("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt) values(91,?,0,5,1)",
              {numbers.last()});
    const struct {
        const char* file;
        int flag;
        const char* table;
        qint64 bill;
        const QStringList& codes;
    } kinds[] = {{"Sample_Sale_S.fr3", 0, "ss_sale", 90, products},
                 {"Sample_Sale_F.fr3", 1, "ss_sale", 90, products},
                 {"Sample_Charge_S.fr3", 2, "ss_charge", 91, numbers},
                 {"Sample_Charge_F.fr3", 3, "ss_charge", 91, numbers}};
    QTemporaryDir dir;
    int style = 980;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.file);
        const QString pdf = dir.filePath(QString::fromUtf8(k.file) + ".pdf");
        const BillPrintOutcome out =
            printOnSample(k.file, k.flag, k.table, k.bill, style++, pdf, "own-codes");
        ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
        QString failure;
        const QString layout = test::PdfToText(pdf, &failure);
        ASSERT_FALSE(layout.isEmpty()) << failure.toStdString();
        QStringList broken;
        for (const QString& code : k.codes)
            if (!layout.contains(QRegularExpression(QStringLiteral("(^|\\s)") +
                                                    QRegularExpression::escape(code) +
                                                    QStringLiteral("(\\s|$)"),
                                                    QRegularExpression::MultilineOption)))
                broken << code;
        EXPECT_TRUE(broken.isEmpty()) << broken.join(' ').toStdString();
        // The header's number whole too.
        EXPECT_TRUE(layout.contains(QStringLiteral("单据编号：") + numbers.last()));
    }
}

// A bill's remark prints whole on the factory templates of every kind, a bill of seven lines
// printed with its kind's default style as its window prints it: the longest a bill holds (255
// characters), of words and figures or of Chinese alone, wraps inside its memo, which grows down
// with the summary band, beside the digit places, and the page footer still follows; pdftotext
// reads it whole, to its last character. The prints are kept in the shot folder
// (long-remark-… and chinese-remark-….pdf) to be looked at.
TEST_F(BillPrintingTest, FactoryTemplatesPrintALongRemarkWholeBelowTheLines) {
    db::Connection c(PoolDataDef);
    const struct {
        const char* shot;
        QString text;
    } remarks[] = {
        {"long-remark", longText(QStringLiteral("送货至三号仓库，共10盏，用"), 255)},
        {"chinese-remark",
         QStringLiteral("送货至三号仓库，共十盏，用于二楼会议室照明改造。货到后请当面清点数量并检查外包装"
                        "是否完好，如有破损请当场拒收并拍照留存。货款按月结算，请于次月十日前付清，逾期"
                        "按合同约定收取滞纳金。安装时请由持证电工操作，切勿带电作业。保修期自签收之日起"
                        "计算一年，期内非人为损坏免费更换。如需开具增值税专用发票，请将开票资料发至财务"
                        "部。本单一式三联，白联存根，红联客户，黄联财务。另附灯具安装说明书十份及合格证"
                        "十张，请妥善保管，遗失恕不补发。尾款结清后另行寄送保修卡。收货时请签字盖章，注"
                        "明实收数量与日期，谢谢合作，祝生意兴隆。")},
    };
    ASSERT_EQ(remarks[1].text.size(), 255);
    for (int side = 0; side < 2; ++side) {
        const int bill = 70 + side, receipt = 80 + side;
        for (int i = 0; i < 7; ++i) {
            const int line = 700 + 10 * side + i;
            const QString code = QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,disc,"
                      "newprice,amt) values(?,?,?,?,2,1.25,1,1.25,2.5)",
                      {line, bill, code, QStringLiteral("产品%1").arg(i + 1)});
            c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt,j_y_amt) "
                      "values(?,?,?,5,2.5,0)",
                      {line + 100, QStringLiteral("%1-%2").arg(side ? "YF" : "YS", code), side});
            c.execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
                      "values(?,?,?,2.5)",
                      {line, receipt, line + 100});
        }
        c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,billdate,actdate,t_amt) "
                  "values(?,?,?,5,'2026-12-16','2026-12-16',17.5)",
                  {bill, side ? "YF070" : "YS070", side});
        c.execute("insert into ss_charge(chargeid,billcode,billtype,companyid,billdate,actdate,"
                  "t_amt) values(?,?,?,5,'2026-12-16','2026-12-16',17.5)",
                  {receipt, side ? "FK080" : "SK080", side});
    }
    const struct {
        const char* file;
        int flag;
        const char* table;
        qint64 bill;
    } kinds[] = {{"Sample_Sale_S.fr3", 0, "ss_sale", 70},
                 {"Sample_Sale_F.fr3", 1, "ss_sale", 71},
                 {"Sample_Charge_S.fr3", 2, "ss_charge", 80},
                 {"Sample_Charge_F.fr3", 3, "ss_charge", 81}};
    QTemporaryDir dir;
    for (const auto& remark : remarks) {
        c.execute("update ss_sale set m_remark=? where saleid in (70,71)", {remark.text});
        c.execute("update ss_charge set m_remark=? where chargeid in (80,81)", {remark.text});
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(remark.shot) + " on " + k.file);
            const int style =
                c.scalar("select printcfgid from pr_printcfg where flag=? and defaultstyle<>0",
                         {k.flag})
                    .toInt();
            const BillPrintOutcome out =
                run({.billTable = k.table, .billKey = k.bill, .printcfgid = style});
            ASSERT_TRUE(out.refusal.isEmpty()) << out.refusal.toStdString();
            ASSERT_EQ(out.prepared.pages.size(), 1);
            const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(remark.shot, k.file));
            ExportReportPdf(out.prepared, pdf);
            const QString kept = test::ShotFolder(QStringLiteral("printing")) + '/' +
                                 QFileInfo(pdf).fileName();
            QFile::remove(kept);
            QFile::copy(pdf, kept);
            QString failure;
            const QVector<test::PdfWord> words = test::PdfWords(pdf, &failure);
            ASSERT_FALSE(words.isEmpty()) << failure.toStdString();
            const double point = 72.0 / 96;
            const ReportObject *printed = nullptr, *footer = nullptr;
            for (const ReportObject& item : out.prepared.pages.first().items) {
                if (item.name == u"Remark")
                    printed = &item;
                if (item.name == u"Operator")
                    footer = &item;
            }
            ASSERT_TRUE(printed && footer);
            EXPECT_EQ(printed->text, QStringLiteral("备注：") + remark.text);
            const QRectF box(printed->geometry.topLeft() * point, printed->geometry.size() * point);
            EXPECT_EQ(test::ReadInsideBox(words, 1, box), withoutSpaces(printed->text));
            EXPECT_GT(printed->geometry.height(), 40) << "the memo grew with its text";
            EXPECT_LE(printed->geometry.bottom(), footer->geometry.top());
            // pdftotext reads the remark whole, its lines one after the other.
            const QString drawn =
                withoutSpaces(test::PdfPagesInDrawingOrder(pdf, &failure).join(QString()));
            ASSERT_FALSE(drawn.isEmpty()) << failure.toStdString();
            EXPECT_TRUE(drawn.contains(withoutSpaces(QStringLiteral("备注：") + remark.text)))
                << "ends " << withoutSpaces(remark.text).right(12).toStdString();
        }
    }
}

TEST_F(BillPrintingTest, CombinedReportPutsTheLastSelectedFirstAndStoresAllOrNothing) {
    db::Connection c(PoolDataDef);
    for (int key = 11; key <= 15; ++key)
        c.execute("insert into ss_sale(saleid,billcode,billtype,printqty,t_amt) values(?,?,0,0,?)",
                  {key, QStringLiteral("YS0%1").arg(key), key == 13 ? 0.0 : 10.0});
    ASSERT_NO_FATAL_FAILURE(test::WriteTestFile(path("Print/share.fr3"),
                                                R"(<report><band kind="ReportTitle" height="40">
<memo name="Title" width="300" height="20"/></band>
<band kind="MasterData" height="20"><memo name="Code" width="300" height="20">[单据编号]</memo>
<memo name="Share" x="300" width="100" height="20">[100/总金额]</memo></band></report>)"));
    addStyle(930, "share.fr3", 0);
    const auto combined = [&](QVector<qint64> keys) {
        return PrepareCombinedBillReport(c, {.billKeys = keys, .printcfgid = 930},
                                         {folder(), "禾朗公司", "张三"});
    };
    const BillPrintOutcome out = combined({12, 14, 11});
    EXPECT_EQ(memoTexts(out.prepared, "Code"), (QStringList{"YS011", "YS014", "YS012"}));
    EXPECT_EQ(memoTexts(out.prepared, "Title"), QStringList(3, "禾朗公司应收单"));
    EXPECT_EQ(out.printed, (QVector<qint64>{11, 14, 12}));
    EXPECT_EQ(c.scalar("select sum(printqty) from ss_sale where saleid>10").toInt(), 3);
    EXPECT_EQ(c.scalar("select count(*) from xt_log").toInt(), 3);

    // Bill 13 cannot be prepared: the third of five, so the two before it are not stored either.
    EXPECT_THROW(combined({11, 12, 13, 14, 15}), ReportExpressionError);
    EXPECT_EQ(c.scalar("select sum(printqty) from ss_sale where saleid>10").toInt(), 3);
    EXPECT_EQ(c.scalar("select count(*) from xt_log").toInt(), 3);
}

/// The bill another program deletes as the traced connection begins its next transaction, 0
/// for none.
qint64 deletedAtBegin = 0;

int otherProgramDeletesTheBill(unsigned, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!deletedAtBegin || !sql || qstrnicmp(sql, "BEGIN", 5) != 0)
        return 0;
    // A connection of its own: the traced one is in use by the print.
    db::Connection(PoolDataDef).execute("delete from ss_sale where saleid=?", {deletedAtBegin});
    deletedAtBegin = 0;
    return 0;
}

// A bill deleted by another program after the print read it, before the print's transaction,
// is left out: the report is made of the bills still there, and only they are logged and
// counted; a bill printed alone prints nothing.
TEST_F(BillPrintingTest, ABillDeletedBeforeTheCommitIsLeftOutOfThePrint) {
    db::Connection c(PoolDataDef);
    sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &otherProgramDeletesTheBill, nullptr);
    const auto untrace = qScopeGuard([&] { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
    const BillPrintSession session{folder(), "禾朗公司", "张三"};
    const auto combined = [&](QVector<qint64> keys) {
        return [&c, &session, keys] {
            return PrepareCombinedBillReport(c, {.billKeys = keys, .printcfgid = 900}, session);
        };
    };
    const struct {
        const char* what;
        std::function<BillPrintOutcome()> print;
        qint64 deleted;
        QVector<qint64> skipped;
        QVector<qint64> printed;
        QStringList codes;
    } cases[] = {
        {"combined", combined({12, 11}), 12, {12}, {11}, {"YS011 0"}},
        // Bill 13 was never there: the print made again leaves it out as well.
        {"combined, one gone before", combined({13, 12, 11}), 12, {13, 12}, {11}, {"YS011 0"}},
        {"alone", [&] { return PrepareBillPrint(c, {.billKey = 7, .printcfgid = 900}, session); },
         7, {7}, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (int key = 11; key <= 12; ++key)
            c.execute("insert or ignore into ss_sale(saleid,billcode,billtype,printqty,t_amt) "
                      "values(?,?,0,0,1)",
                      {key, QStringLiteral("YS0%1").arg(key)});
        c.execute("update ss_sale set printqty=0 where saleid>10");
        c.execute("delete from xt_log");
        deletedAtBegin = k.deleted;
        const BillPrintOutcome out = k.print();
        EXPECT_EQ(deletedAtBegin, 0) << "the other program ran";
        EXPECT_EQ(out.skipped, k.skipped);
        EXPECT_EQ(out.printed, k.printed);
        EXPECT_EQ(out.everyBillGone(), k.printed.isEmpty());
        EXPECT_EQ(memoTexts(out.prepared, "Code"), k.codes);
        QVector<qint64> logged;
        db::Statement log = c.prepare("select billid from xt_log order by billid");
        while (log.step())
            logged << log.value(0).toLongLong();
        EXPECT_EQ(logged, k.printed);
        EXPECT_EQ(c.scalar("select sum(printqty) from ss_sale where saleid>10").toInt(),
                  k.printed.size());
    }
}

/// Shows the preview of a 40-line bill for looking at it: run with
/// --gtest_also_run_disabled_tests; the picture is written to $ARAP_SHOT or /tmp.
TEST_F(BillPrintingTest, DISABLED_PreviewDemo) {
    db::Connection c(PoolDataDef);
    for (int i = 3; i <= 40; ++i)
        c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt) "
                  "values(?,7,?,?,2,1.25,2.5)",
                  {i, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
                   QStringLiteral("产品%1").arg(i)});
    copySample("Sample_Sale_S.fr3", "ss_sale_s1.fr3");
    addStyle(920, "ss_sale_s1.fr3", 0);
    const BillPrintOutcome out = run({.billKey = 7, .printcfgid = 920});
    ASSERT_TRUE(out.refusal.isEmpty());
    ReportPreviewWindow preview(nullptr, out.prepared);
    preview.resize(1000, 900);
    preview.setZoom(0.8);
    preview.show();
    const QString shot = qEnvironmentVariable("ARAP_SHOT", test::ShotFolder(QStringLiteral("printing")) + "/report-preview.png");
    EXPECT_TRUE(preview.grab().save(shot));
    ExportReportImage(out.prepared, shot + ".pages.png", "PNG");
}

TEST(PrintTemplatePathTest, OnlyBareNamesInsideThePrintFolder) {
    EXPECT_EQ(PrintTemplatePath("/p", "ss_sale_s1.fr3"), "/p/Print/ss_sale_s1.fr3");
    for (const char* bad : {"", ".", "..", "../x.fr3", "a/b.fr3", "a\\b.fr3", "a\nb.fr3"})
        EXPECT_EQ(PrintTemplatePath("/p", bad), QString()) << bad;
}

} // namespace
} // namespace arap
