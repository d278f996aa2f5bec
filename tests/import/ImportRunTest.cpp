#include "ImportRunFixture.h"
#include "WorkbookFixtures.h"
#include "app/NameCode.h"
#include "bills/BillQueryModel.h"
#include "bills/BillQueryProfile.h"
#include "data/ErrorLog.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "import/AA_InputData1.h"
#include "import/AA_InputData1Model.h"
#include "import/WorkbookReader.h"
#include "platform/db/Database.h"
#include "platform/db/WalCheckpoints.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "reports/PartnerLedgerQueries.h"
#include "tests/support/FileMode.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TextsAsTyped.h"
#include "tests/support/UiDriver.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace arap {
namespace {

using test::ImportRunTest;

QVariantList texts(std::initializer_list<const char*> values) {
    QVariantList list;
    for (const char* v : values)
        list.append(QString::fromUtf8(v));
    return list;
}

// One record per row: codes trimmed, a missing code takes the rule's next one, a code stored in
// another letter case refuses the row, numbers fall back, categories are found by name, quotes
// stay as they are; every failure line reaches the error log.
TEST_F(ImportRunTest, ProductRowsBecomeRecordsOrFailureLines) {
    execute("insert into aa_goodstype(goodstypeid,name) values(7,'饮料');");
    const ImportRun run = makeRun(0, {"产品编号", "产品名称", "类别", "进价", "售价"},
                                  {{" A01 ", "可乐", "饮料", "12.50", ""},
                                   {"", "雪碧", "", "abc", "3"},
                                   {"a01", "芬达", "", "", ""},
                                   {"B'02", "O'Neil", "", "1e1", " 7 "}});
    const ImportOutcome outcome = runImport(run);

    EXPECT_EQ(outcome.imported, 3);
    EXPECT_EQ(steps.successes,
              QStringList({"导入成功！行(2)", "导入成功！行(3)", "导入成功！行(5)"}));
    EXPECT_EQ(steps.failures, QStringList{"导入失败！行(4)产品编号重复！"});
    EXPECT_EQ(steps.progress, QVector<int>({0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(column("select tablecode from aa_goods order by goodsid"),
              texts({"A01", "CP0001", "B'02"}));
    EXPECT_EQ(column("select name from aa_goods order by goodsid"),
              texts({"可乐", "雪碧", "O'Neil"}));
    EXPECT_EQ(column("select goodstypeid from aa_goods order by goodsid"), QVariantList({7, 0, 0}));
    EXPECT_EQ(column("select pprice from aa_goods order by goodsid"),
              QVariantList({12.5, 0.0, 10.0}));
    EXPECT_EQ(column("select sprice from aa_goods order by goodsid"),
              QVariantList({0.0, 3.0, 7.0}));
    EXPECT_EQ(scalar("select namecode||'|'||startdate||'|'||updatetime||'|'||updateop "
                     "from aa_goods where tablecode='A01'")
                  .toString(),
              MakeNameCode("可乐") + "|2026-12-16|2026-12-16 10:00:00|管理员");
    EXPECT_TRUE(
        test::ReadTestErrorLog().contains("[C_10000] [0_-1_-1] 导入失败！行(4)产品编号重复！"));
}

// Under the common umask every file an import writes (the error log's lines, the result lists
// saved from the result page) is the owner's alone from its first byte.
TEST_F(ImportRunTest, EveryFileAnImportWritesIsTheOwnersAloneFromItsFirstByte) {
    const test::CommonUmask umask022;
    ASSERT_TRUE(paths::makeOwnerOnlyFolder(path("ErrorLog")));
    test::ModeWatch watch({folder(), path("ErrorLog")});
    runImport(makeRun(0, {"产品编号", "产品名称"}, {{"A01", "可乐"}, {"a01", "雪碧"}}));
    ASSERT_EQ(steps.successes.size(), 1);
    ASSERT_EQ(steps.failures.size(), 1);
    for (const auto& [lines, name] : {std::pair{steps.successes, "InSuccessInfo.txt"},
                                      std::pair{steps.failures, "InErrorInfo.txt"}})
        // Twice: written anew, then over the file written before.
        for (int n = 0; n < 2; ++n)
            ASSERT_EQ(SaveResultLines(lines, folder(), name).failure, QString());
    EXPECT_EQ(watch.faults(), QStringList());
    for (const char* written : {"InSuccessInfo.txt", "InErrorInfo.txt", "ErrorLog"})
        EXPECT_TRUE(watch.appeared().join('\n').contains(written)) << written;
}

/// The rows of sheet `name` of the test workbook `file` (its first sheet when `name` is empty).
QPair<QStringList, QVector<QStringList>> workbookRows(const char* file, QString name = {}) {
    const auto reader =
        OpenWorkbook(QStringLiteral(ARAP_TEST_DATA_DIR "/workbooks/") + QString::fromUtf8(file));
    if (name.isEmpty())
        name = reader->sheetNames().value(0);
    const MemTable sheet = reader->readSheet(name);
    QVector<QStringList> rows(sheet.rowCount());
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.fieldCount(); ++c)
            rows[r] << sheet.value(r, c).toString();
    return {sheet.fieldNames(), rows};
}

// A product workbook saved by a spreadsheet with formulas: the prices are the results the
// workbook shows (see WorkbookReaderTest for how the workbook is made).
TEST_F(ImportRunTest, FormulaPricesOfAnXlsAreImportedAsShown) {
    const auto [header, rows] = workbookRows("formulas.xls", QStringLiteral("产品"));
    runImport(makeRun(0, header, rows));

    EXPECT_EQ(steps.successes, QStringList({"导入成功！行(2)", "导入成功！行(3)"}));
    EXPECT_EQ(column("select tablecode||'|'||name||'|'||pprice||'|'||sprice from aa_goods "
                     "order by goodsid"),
              texts({"P01|可乐|12.345|14.814", "P02|雪碧|3.0|15.345"}));
}

// The program's own product and partner templates filled in by SheetJS (0.18.5) as a script
// fills them from a table, "" where the table has nothing, and saved with
// `XLSX.writeFile(book, name, {bookType: 'biff8'})`: every row is stored. The empty texts are
// what libfreexl refuses, in the partners' workbook stream from the file itself and in the
// products' from the copy it reads of their small stream (see WorkbookReaderTest).
TEST_F(ImportRunTest, TemplatesFilledBySheetJsImportEveryRow) {
    const struct {
        int kind;
        const char* file;
        const char* stored;
        QStringList expected;
    } cases[] = {
        {0,
         "products-sheetjs.xls",
         "select tablecode||'|'||name||'|'||goodsmodal||'|'||unit_name||'|'||pprice||'|'||"
         "sprice||'|'||barcode||'|'||remark from aa_goods order by goodsid",
         {"CP101|橡木餐桌|1.6米|张|820.5|1280.0||", "CP102|实木椅||把|145.0|238.8|6901234567892|",
          "CP103|胡桃木书柜||个|1630.0|2599.0||样品"}},
        {1,
         "partners-sheetjs.xls",
         "select tablecode||'|'||name||'|'||phone||'|'||linkman||'|'||wxcode||'|'||adr||'|'||"
         "act_s_days from aa_company order by companyid",
         {"KH101|杭州木匠家具|0571-88886000|李四|||45", "KH102|宁波森林板材||王五|wx-sl||30",
          "KH103|绍兴五金配件|0571-88886002|||绍兴市越城区|30", "KH104|嘉兴漆料行||李四|||30",
          "KH105|湖州竹木制品|0571-88886004|王五|||30", "KH106|金华物流|||||30",
          "KH107|台州包装|0571-88886006|李四|||30", "KH108|温州玻璃||王五|||30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto [header, rows] = workbookRows(c.file);
        runImport(makeRun(c.kind, header, rows));
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(steps.successes.size(), c.expected.size());
        EXPECT_EQ(columnTexts(QString::fromUtf8(c.stored)), c.expected);
        steps = {};
    }
}

// Partner rows take the upper-case setting and the fallbacks of their terms and discount; a code
// stored in another letter case refuses the row under the partner's own caption.
TEST_F(ImportRunTest, PartnerRowsTakeTheUpperCaseSettingAndTheirFallbacks) {
    ImportRun run = makeRun(1, {"单位编号", "单位名称", "应收账期", "销售折扣", "电话(联系电话)"},
                            {{"", "abc商贸", "", "", "0571"},
                             {"D9", "乙", "15", "0.9", ""},
                             {"d9", "丙", "", "", ""}});
    run.session.lower2upper = true;
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList{"导入失败！行(4)单位编号重复！"});
    EXPECT_EQ(column("select name||'|'||namecode||'|'||tablecode||'|'||act_s_days||'|'||s_disc||"
                     "'|'||phone from aa_company order by companyid"),
              QVariantList({"ABC商贸|" + MakeNameCode("ABC商贸") + "|DW0001|30|1.0|0571",
                            QStringLiteral("乙|") + MakeNameCode("乙") + "|D9|15|0.9|"}));
    // The refusal is the row's line alone: nothing else is logged for it.
    EXPECT_EQ(test::ReadTestErrorLog(),
              "[2026-12-16 10:00:00] [C_10000] [0_-1_-1] 导入失败！行(4)单位编号重复！\r\n");
}

// What the category, term and discount cells of a product or partner row store, or the line
// that refuses the row: a category is found by its name (letter case aside) and a blank one
// stores none, while a name no category has refuses the row naming what was typed, stores
// nothing and takes no code; a term or discount that holds a text but no number stores 0,
// while a blank one stores what a new partner starts with (30 days, no discount).
TEST_F(ImportRunTest, CategoryTermAndDiscountCellsStoreWhatTheyHoldOrRefuseTheRow) {
    execute("insert into aa_goodstype(goodstypeid,name) values(7,'饮料');"
            "insert into aa_companytype(companytypeid,name) values(8,'Pifa');");
    const struct {
        int kind;
        QStringList header;
        QVector<QStringList> rows;
        const char* stored;
        QStringList expected;
        QStringList failures;
    } sheets[] = {
        {0,
         {"产品编号", "产品名称", "类别"},
         {{"", "可乐", "饮料"}, {"", "薯片", "零食"}, {"", "雪碧", ""}},
         "select tablecode||'|'||name||'|'||goodstypeid from aa_goods order by goodsid",
         {"CP0001|可乐|7", "CP0002|雪碧|0"},
         {"导入失败！行(3)类别“零食”不存在！"}},
        {1,
         {"单位编号", "单位名称", "类别", "应收账期", "应付账期", "销售折扣"},
         {{"", "甲", "pifa", "15", "45", "0.9"},    // found, numbers
          {"", "乙", "零售", "15", "45", "0.9"},    // no such category
          {"", "丙", "", "", "", ""},               // blank cells: the table's own
          {"", "丁", "", "abc", "三十", "九折"},    // texts that hold no number
          {"", "戊", "Pifa", " 30 ", "1e1", "1"}}, // numbers inside blanks, an exponent
         "select tablecode||'|'||name||'|'||companytypeid||'|'||act_s_days||'|'||act_f_days||'|'||"
         "s_disc from aa_company order by companyid",
         {"DW0001|甲|8|15|45|0.9", "DW0002|丙|0|30|30|1.0", "DW0003|丁|0|0|0|0.0",
          "DW0004|戊|8|30|10|1.0"},
         {"导入失败！行(3)类别“零售”不存在！"}},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.kind);
        const ImportOutcome outcome = runImport(makeRun(sheet.kind, sheet.header, sheet.rows));
        EXPECT_EQ(outcome.imported, sheet.expected.size());
        EXPECT_EQ(steps.failures, sheet.failures);
        EXPECT_EQ(columnTexts(QString::fromUtf8(sheet.stored)), sheet.expected);
        steps = {};
    }
    // No category is made for a name the sheet gives.
    EXPECT_EQ(scalar("select count(*) from aa_goodstype").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from aa_companytype").toInt(), 1);
}

// A wholly blank row between data rows, empty or of blanks alone, makes no record, takes no
// code and has no line; the rows around it keep their sheet numbers.
TEST_F(ImportRunTest, AWhollyBlankRowMakesNoRecord) {
    const struct {
        int kind;
        QStringList header;
        const char* stored;
        QStringList expected;
    } sheets[] = {
        {0, {"产品编号", "产品名称", "备注"}, "select tablecode||'|'||name from aa_goods",
         {"A01|可乐", "CP0001|雪碧"}},
        {1, {"单位编号", "单位名称", "备注"}, "select tablecode||'|'||name from aa_company",
         {"A01|可乐", "DW0001|雪碧"}},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.kind);
        const ImportOutcome outcome = runImport(makeRun(
            sheet.kind, sheet.header,
            {{"A01", "可乐", ""}, {"", "", ""}, {" ", "\t", " \r\n"}, {"", "雪碧", ""}}));
        EXPECT_EQ(outcome.imported, 2);
        EXPECT_EQ(steps.successes, QStringList({"导入成功！行(2)", "导入成功！行(5)"}));
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(steps.progress, QVector<int>({0, 1, 1, 1, 1, 2}));
        EXPECT_EQ(columnTexts(QString::fromUtf8(sheet.stored)), sheet.expected);
        steps = {};
    }
}

// A workbook of 40,000 partners is 40,000 commits of the worker's, one after the other: the
// write-ahead log beside the data file stays within the limit of its checkpoints and the pages
// of one commit.
TEST_F(ImportRunTest, ALargePartnerImportKeepsTheLogWithinItsLimit) {
    constexpr int kRows = 40000;
    QVector<QStringList> rows;
    rows.reserve(kRows);
    for (int row = 1; row <= kRows; ++row)
        rows.append(
            {QString("D%1").arg(row, 6, 10, QChar('0')), QString("单位%1").arg(row), "0571"});
    const ImportOutcome outcome =
        runImport(makeRun(1, {"单位编号", "单位名称", "电话(联系电话)"}, rows));
    EXPECT_EQ(outcome.imported, kRows);
    EXPECT_EQ(steps.failures, QStringList());
    const QString data = db::ConnectionDefs::filePath(PoolDataDef);
    const qint64 pageSize = scalar("pragma page_size").toLongLong();
    // One partner's commit writes some dozen pages.
    EXPECT_LE(QFileInfo(data + "-wal").size(), 32 + (db::kLogPageLimit + 100) * (pageSize + 24));
    EXPECT_EQ(scalar("select count(*) from aa_company").toInt(), kRows);
}

const QStringList LineHeader = {"明细行数", "单据编号", "开单日期", "应收金额", "含税",
                                "往来单位", "产品编号", "产品名称", "数量",     "单价",
                                "折扣",     "金额",     "损耗率",   "异常数量"};

// Rows grouped into bills by their count: head, amount and tax flag from the first row, a line
// from each row, products found by code or name or made, the partner made once; counts that are
// no whole number and a bill cut off by the sheet's end are refused, never half saved.
TEST_F(ImportRunTest, ReceivableRowsGroupIntoBills) {
    execute("insert into aa_goods(goodsid,tablecode,name,goodsmodal,unit_name) "
            "values(1,'G1','螺丝','M4','个');"
            "insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',1);");
    const ImportRun run =
        makeRun(2, LineHeader,
                {{"2", "YS-IMP-1", "2026/3/5", "100", "否", "客户甲", "g1", "", "3", "10", "0.9",
                  "", "0.1", "1"},
                 {"x", "", "", "-9", "是", "别人", "", "新品", "", "", "", "50", "", ""},
                 {"1", "", "", "", "", "", "G1", "", "", "", "", "", "", ""},
                 {"1", "", "", "", "", "客户甲", "", "", "", "", "", "", "", ""},
                 {"abc", "", "", "", "", "客户甲", "G1", "", "", "5", "", "", "", ""},
                 {"1", "", "", "", "是", "客户甲", "", "螺丝", "2", "5", "", "", "", ""},
                 {"3", "", "", "", "", "客户甲", "G1", "", "", "5", "", "", "", ""}});
    runImport(run);

    EXPECT_EQ(steps.successes,
              QStringList({"导入成功！第(1)笔应收单！", "导入成功！第(5)笔应收单！"}));
    EXPECT_EQ(steps.failures, QStringList({"导入失败！第(2)笔应收单！往来单位为空！",
                                           "导入失败！第(3)笔应收单！产品明细为空！",
                                           "导入失败！第(4)笔应收单！明细行数错误！",
                                           "导入失败！第(6)笔应收单！明细行数错误！"}));
    EXPECT_EQ(steps.progress.size(), 9);
    EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), 2);
    EXPECT_EQ(
        column("select billcode||'|'||billdate||'|'||ifnull(actdate,'')||'|'||ifnull(op_name,'')"
               "||'|'||btax||'|'||"
               "billtype||'|'||t_qty||'|'||t_amt||'|'||j_w_amt||'|'||p_t_amt||'|'||l_t_qty||'|'||"
               "z_t_amt||'|'||o_t_amt||'|'||cnamt from ss_sale order by saleid"),
        QVariantList(
            {QStringLiteral("YS-IMP-1|2026-03-05|2026-12-16||0|0|4.0|100.0|100.0|0.0|0.3|3.0|80.0|"
                            "壹佰元整"),
             QStringLiteral(
                 "YS-20261216-0001|2026-12-16|2026-12-16||1|0|2.0|10.0|10.0|10.0|0.0|0.0|10.0|"
                 "壹拾元整")}));
    EXPECT_EQ(column("select name||'|'||goodsid||'|'||qty||'|'||price||'|'||newprice||'|'||amt||"
                     "'|'||lossqty||'|'||abamt||'|'||f1||j1||y1||s1 from ss_saledetail "
                     "order by saledetailid"),
              QVariantList({QStringLiteral("螺丝|1|3.0|10.0|9.0|24.3|0.3|9.0|0342"),
                            QStringLiteral("新品|2|1.0|50.0|50.0|50.0|0.0|0.0|0005"),
                            QStringLiteral("螺丝|1|2.0|5.0|5.0|10.0|0.0|0.0|0001")}));
    EXPECT_EQ(column("select tablecode||'|'||sprice from aa_goods where goodsid=2"),
              QVariantList({"CP0001|50.0"}));
    EXPECT_EQ(column("select name||'|'||khflag||'|'||csflag||'|'||tablecode from aa_company"),
              QVariantList({QStringLiteral("客户甲|1|0|DW0001")}));
    EXPECT_TRUE(test::ReadTestErrorLog().contains(
        "[C_10000] [0_-1_-1] 导入失败！第(6)笔应收单！明细行数错误！"));
}

// What a bill is listed for when more than one thing is wrong with it: an empty partner, then a
// bill of lines without any, each in place of what its count (or a refused cell) said before; a
// bill that passes both meets the negative amount's stop even when its count refused it.
TEST_F(ImportRunTest, TheClosingChecksReplaceWhatTheCountSaid) {
    const QStringList header = {"明细行数", "往来单位", "产品名称", "数量", "应收金额", "应付金额"};
    const struct {
        const char* situation;
        int kind;
        QVector<QStringList> rows; ///< one bill: count, partner, product, quantity, amount
        const char* listed;        ///< its line; nullptr: none (the run stopped)
        bool stopped = false;
    } cases[] = {
        {"all well", 2, {{"1", "甲", "螺丝", "2", ""}}, "导入成功！第(1)笔应收单！"},
        {"count", 2, {{"abc", "甲", "螺丝", "2", ""}}, "导入失败！第(1)笔应收单！明细行数错误！"},
        {"empty count", 2, {{"", "甲", "螺丝", "2", ""}}, "导入失败！第(1)笔应收单！明细行数错误！"},
        {"count, partner", 2, {{"abc", "", "螺丝", "2", ""}}, "导入失败！第(1)笔应收单！往来单位为空！"},
        {"count of 0, partner", 2, {{"0", "", "螺丝", "2", ""}},
         "导入失败！第(1)笔应收单！往来单位为空！"},
        {"count, lines", 2, {{"abc", "甲", "", "2", ""}}, "导入失败！第(1)笔应收单！产品明细为空！"},
        {"count, partner, lines", 2, {{"abc", "", "", "", ""}},
         "导入失败！第(1)笔应收单！往来单位为空！"},
        {"partner, lines", 2, {{"1", "", "", "", ""}}, "导入失败！第(1)笔应收单！往来单位为空！"},
        {"lines", 2, {{"1", "甲", "", "", ""}}, "导入失败！第(1)笔应收单！产品明细为空！"},
        {"count, refused cell", 2, {{"abc", "甲", "螺丝", "1e308", ""}},
         "导入失败！第(1)笔应收单！明细行数错误！"},
        {"refused cell, partner", 2, {{"1", "", "螺丝", "1e308", ""}},
         "导入失败！第(1)笔应收单！往来单位为空！"},
        {"cut off", 2, {{"3", "甲", "螺丝", "2", ""}, {"", "", "螺丝", "1", ""}},
         "导入失败！第(1)笔应收单！明细行数错误！"},
        {"cut off, partner", 2, {{"3", "", "螺丝", "2", ""}, {"", "", "螺丝", "1", ""}},
         "导入失败！第(1)笔应收单！往来单位为空！"},
        {"payable: count, partner", 5, {{"abc", "", "螺丝", "2", ""}},
         "导入失败！第(1)笔应付单！往来单位为空！"},
        {"without lines: count", 4, {{"abc", "甲", "", "", "5"}},
         "导入失败！第(1)笔应收单！明细行数错误！"},
        {"without lines: count, partner", 7, {{"abc", "", "", "", "5"}},
         "导入失败！第(1)笔应付单！往来单位为空！"},
        {"count, negative amount", 4, {{"abc", "甲", "", "", "-5"}}, nullptr, true},
        {"count, partner, negative amount", 4, {{"abc", "", "", "", "-5"}},
         "导入失败！第(1)笔应收单！往来单位为空！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        execute("delete from ss_saledetail; delete from ss_sale;");
        steps = {};
        QVector<QStringList> rows;
        for (const QStringList& row : c.rows)
            rows.append(row + QStringList{row.last()});
        const ImportRun run = makeRun(c.kind, header, rows);
        runImport(run);
        EXPECT_EQ(steps.successes + steps.failures,
                  c.listed ? QStringList{QString::fromUtf8(c.listed)} : QStringList());
        EXPECT_EQ(steps.infoBoxes,
                  c.stopped ? QStringList{"应收金额不能为负数！"} : QStringList());
        EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), steps.successes.size());
    }
}

// The product columns of the second layout: each column with a number names a line priced by
// it; an empty product code matches no product with an empty code. Payable kinds price the new
// product as a purchase and make a supplier.
TEST_F(ImportRunTest, ProductColumnsBecomeLinesOnBothSides) {
    struct SideCase {
        int kind;
        const char* priceColumn;
        const char* partnerFlags;
        const char* codeStart;
    };
    for (const SideCase& c :
         {SideCase{3, "sprice", "1|0", "YS-"}, SideCase{6, "pprice", "0|1", "YF-"}}) {
        SCOPED_TRACE(c.kind);
        execute("delete from ss_saledetail; delete from ss_sale; delete from aa_company;"
                "delete from aa_goods;"
                "insert into aa_goods(goodsid,tablecode,name) values(500,'','空码');");
        ImportRun run =
            makeRun(c.kind, {"明细行数", "往来单位", "水费", "电费", "燃气", "说明"},
                    {{"1", "乙", "30", "", "abc", "三月"}, {"1", "乙", "-5", "0", "", ""}});
        run.mapping[16].column = "水费";
        run.mapping[17].column = "电费";
        run.mapping[18].column = "燃气";
        run.session.amtminus = true;
        steps = {};
        steps.kind = c.kind;
        runImport(run);
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(column("select name||'|'||qty||'|'||price||'|'||d_remark||'|'||(goodsid<>500) "
                         "from ss_saledetail order by saledetailid"),
                  QVariantList({QStringLiteral("水费|1.0|30.0|三月|1"),
                                QStringLiteral("水费|1.0|-5.0||1")}));
        EXPECT_EQ(
            scalar(QStringLiteral("select %1 from aa_goods where name='水费'").arg(c.priceColumn))
                .toDouble(),
            30);
        EXPECT_EQ(scalar("select khflag||'|'||csflag from aa_company").toString(), c.partnerFlags);
        EXPECT_TRUE(scalar("select min(billcode) from ss_sale").toString().startsWith(c.codeStart));
    }
}

// A bill imported for a partner that lacks its side's flag (as the partners the partner
// template imports do) stores the partner's name as a typed bill does, and its save gives the
// partner the side's flag, so the side's query, ledger and ageing show the bill; nothing else of
// the partner changes, and a partner that already holds the flag is not written again.
TEST_F(ImportRunTest, AnImportedBillIsSeenWhereATypedOneIs) {
    struct SideCase {
        int kind;
        const char* amountCaption;
        int side;
        const char* flags;
    };
    for (const SideCase& c :
         {SideCase{7, "应付金额", 1, "0|1"}, SideCase{4, "应收金额", 0, "1|0"}}) {
        SCOPED_TRACE(c.kind);
        execute("delete from ss_sale; delete from aa_company;");
        steps = {};
        runImport(
            makeRun(1, {"单位编号", "单位名称", "电话(联系电话)"}, {{"D1", "丁商行", "0571"}}));
        ASSERT_EQ(steps.failures, QStringList());
        const char* const partnerRow =
            "select companyid||'|'||name||'|'||tablecode||'|'||ifnull(phone,'')||'|'||"
            "ifnull(namecode,'')||'|'||useflag from aa_company";
        const QVariant before = scalar(partnerRow);
        ASSERT_EQ(scalar("select ifnull(khflag,0)||'|'||ifnull(csflag,0) from aa_company"), "0|0");
        const int versionBefore = scalar("select rowver from aa_company").toInt();

        steps = {};
        steps.kind = c.kind;
        runImport(makeRun(c.kind, {"明细行数", "往来单位", c.amountCaption},
                          {{"1", "丁商行", "4069.50"}, {"1", "丁商行", "10"}}));
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(column("select company_name from ss_sale order by saleid"),
                  texts({"丁商行", "丁商行"}));
        EXPECT_EQ(scalar("select khflag||'|'||csflag from aa_company"), c.flags);
        EXPECT_EQ(scalar(partnerRow), before);
        EXPECT_EQ(scalar("select rowver from aa_company").toInt(), versionBefore + 1)
            << "the second bill writes the partner no more";

        MemTable page;
        LoadMasterPage(
            BillQueryProfileOf(c.side),
            {0, 1, 30, BuildMasterCondition({.node = QueryDateNode::All, .side = c.side})}, page);
        ASSERT_EQ(page.rowCount(), 2);
        EXPECT_EQ(page.text(0, "company_name"), QStringLiteral("丁商行"));
        MemTable ledger;
        ASSERT_FALSE(RunLedgerQuery(c.side, {}, ledger).failed);
        ASSERT_EQ(ledger.rowCount(), 1);
        EXPECT_EQ(ledger.text(0, "name"), QStringLiteral("丁商行"));
        MemTable ageing;
        ASSERT_FALSE(RunAgeingQuery(c.side, {}, Clock::today(), ageing).failed);
        ASSERT_EQ(ageing.rowCount(), 1);
        EXPECT_EQ(ageing.number(0, "by_j_w_amt"), 4079.5);
    }
}

// A bill imported for a name several partners in use share goes to one flagged for the bill's
// side, else to one flagged for neither side, and only then to one of the other side, the
// lowest key within each; the bill's save then gives the partner its side's flag as for any.
TEST_F(ImportRunTest, ABillForASharedNameGoesToThePartnerOfItsSide) {
    struct Partner {
        int key;
        int khflag, csflag, useflag = 0;
    };
    struct SharedCase {
        const char* trace;
        int kind;
        QVector<Partner> partners;
        int booked;
        const char* flagsAfter; ///< khflag|csflag of the partner booked
    };
    const QVector<SharedCase> cases = {
        {"customer beside a supplier of a lower key", 4, {{1, 0, 1}, {2, 0, 0}}, 2, "1|0"},
        {"flagged customer first", 4, {{1, 0, 1}, {2, 0, 0}, {3, 1, 0}}, 3, "1|0"},
        {"both flags count as the side's", 4, {{1, 0, 0}, {5, 1, 1}, {3, 1, 0}}, 3, "1|0"},
        {"lowest key among the unflagged", 4, {{1, 0, 1}, {4, 0, 0}, {2, 0, 0}}, 2, "1|0"},
        {"the other side's only as the last", 4, {{3, 0, 1}, {2, 0, 1}}, 2, "1|1"},
        {"a partner out of use is never chosen", 4, {{1, 1, 0, 1}, {2, 0, 1}}, 2, "1|1"},
        {"supplier beside a customer of a lower key", 7, {{1, 1, 0}, {2, 0, 0}}, 2, "0|1"},
        {"flagged supplier first", 7, {{1, 1, 0}, {2, 0, 0}, {3, 0, 1}}, 3, "0|1"},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.trace);
        execute("delete from ss_sale; delete from aa_company;");
        db::Connection connection(PoolDataDef);
        for (const Partner& p : c.partners)
            connection.execute(
                "insert into aa_company(companyid,tablecode,name,khflag,csflag,"
                "useflag) values(?,?,'A&B 文印',?,?,?)",
                {p.key, QStringLiteral("DW%1").arg(p.key), p.khflag, p.csflag, p.useflag});
        steps = {};
        steps.kind = c.kind;
        runImport(makeRun(c.kind, {"明细行数", "往来单位", c.kind == 4 ? "应收金额" : "应付金额"},
                          {{"1", "a&b 文印", "10"}}));
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(column("select companyid||'|'||company_name from ss_sale"),
                  QVariantList{QStringLiteral("%1|A&B 文印").arg(c.booked)});
        EXPECT_EQ(scalar("select ifnull(khflag,0)||'|'||ifnull(csflag,0) from aa_company where "
                         "companyid=?",
                         {c.booked}),
                  c.flagsAfter);
        EXPECT_EQ(scalar("select count(*) from aa_company").toInt(), c.partners.size());
    }
}

// Every imported bill is dated: a date the sheet does not map, or maps to an empty cell, is the
// run's (today at its start) in billdate and actdate, so that the bill shows under 今日 in the
// query and in the ledger over the month, as its partner's balance counts it.
TEST_F(ImportRunTest, EveryImportedBillIsDated) {
    struct DateCase {
        const char* trace;
        QStringList header;
        QVector<QStringList> rows;
        QVariantList dates; ///< billdate|actdate of each bill
        int todayByBillDate, todayByPostingDate;
    };
    const QVector<DateCase> cases = {
        {"neither date",
         {"明细行数", "往来单位", "应收金额"},
         {{"1", "丙", "10"}, {"1", "丙", "20"}},
         texts({"2026-12-16|2026-12-16", "2026-12-16|2026-12-16"}),
         2,
         2},
        {"bill date only",
         {"明细行数", "往来单位", "应收金额", "开单日期"},
         {{"1", "丙", "10", "2026/12/3"}, {"1", "丙", "20", ""}},
         texts({"2026-12-03|2026-12-16", "2026-12-16|2026-12-16"}),
         1,
         2},
        {"posting date only",
         {"明细行数", "往来单位", "应收金额", "记账日期"},
         {{"1", "丙", "10", "2026-12-1"}, {"1", "丙", "20", ""}},
         texts({"2026-12-16|2026-12-01", "2026-12-16|2026-12-16"}),
         2,
         1},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.trace);
        execute("delete from ss_sale; delete from aa_company;");
        steps = {};
        runImport(makeRun(4, c.header, c.rows));
        ASSERT_EQ(steps.failures, QStringList());
        EXPECT_EQ(column("select ifnull(billdate,'')||'|'||ifnull(actdate,'') from ss_sale "
                         "order by saleid"),
                  c.dates);

        for (const auto& [radio, todayBills] :
             {std::pair{0, c.todayByBillDate}, std::pair{1, c.todayByPostingDate}}) {
            SCOPED_TRACE(DateColumnOfType(radio).toStdString());
            MemTable page;
            LoadMasterPage(BillQueryProfileOf(0),
                           {0, 1, 30,
                            BuildMasterCondition({.node = QueryDateNode::Today,
                                                  .dateRadio = radio,
                                                  .side = 0,
                                                  .today = Clock::today()})},
                           page);
            EXPECT_EQ(page.rowCount(), todayBills);
            ReportConditions month = FirstShowConditions(Clock::today());
            month.dateColumn = DateColumnOfType(radio);
            MemTable ledger;
            ASSERT_FALSE(RunLedgerQuery(0, month, ledger).failed);
            ASSERT_EQ(ledger.rowCount(), 1);
            EXPECT_EQ(ledger.number(0, "by_t_amt"), 30);
        }
    }
}

// The head columns a bill's first row gives: names as they stand (quotes kept), an empty 开单人
// or 经办人 the run's operator, an empty text column still written empty, 含税 only for 是 or
// TRUE in any case, a due date only for a cell that holds one (an unreadable one written empty),
// the partner in capitals under the setting.
TEST_F(ImportRunTest, AHeadTakesEachCaptionAsItsCellSays) {
    const QStringList header = {"明细行数", "往来单位", "应收金额", "开单人", "含税",
                                "业务项目", "收款期限", "主管",     "会计",   "经办人",
                                "业务员",   "业务部门", "备注"};
    ImportRun run = makeRun(
        4, header,
        {{"1", "abc商贸", "1", "张三", "true", "O'Neil", "2027/2/3", "甲", "乙", "丙", "丁",
          "销售部", "备 注"},
         {"1", "abc商贸", "2", "", "否", "", "不是日期", "", "", "", "", "", ""},
         {"1", "abc商贸", "3", "", "", "", "", "", "", "", "", "", ""},
         {"1", "abc商贸", "4", "", "1", "", "", "", "", "", "", "", ""},
         {"1", "abc商贸", "5", "", "是", "", "", "", "", "", "", "", ""}});
    run.session.lower2upper = true;
    runImport(run);
    ASSERT_EQ(steps.failures, QStringList());
    EXPECT_EQ(
        column("select op_name||'|'||btax||'|'||p_t_amt||'|'||ywxm_name||'|'||"
               "ifnull(limitdate,'-')||'|'||zg_name||'|'||kj_name||'|'||jbr_name||'|'||ywy_name||"
               "'|'||department_name||'|'||m_remark||'|'||company_name from ss_sale order by saleid"),
        texts({"张三|1|1.0|O'Neil|2027-02-03|甲|乙|丙|丁|销售部|备 注|ABC商贸",
               "管理员|0|0.0|||||管理员||||ABC商贸", "管理员|0|0.0||-|||管理员||||ABC商贸",
               "管理员|0|0.0||-|||管理员||||ABC商贸", "管理员|1|5.0||-|||管理员||||ABC商贸"}));
    EXPECT_EQ(scalar("select group_concat(name) from aa_company").toString(), "ABC商贸");

    // 含税 not mapped: the bill counts as taxed.
    execute("delete from ss_sale;");
    steps = {};
    runImport(
        makeRun(4, {"明细行数", "往来单位", "应收金额", "收款期限"}, {{"1", "甲", "8", "2027-1-9"}}));
    EXPECT_EQ(column("select p_t_amt||'|'||p_w_amt||'|'||limitdate from ss_sale"),
              texts({"8.0|8.0|2027-01-09"}));
}

// Bills without lines keep the sheet's amount everywhere: totals, capitals and digit places
// behind the amount unit; they are numbered and stored as receivable bills with lines are.
TEST_F(ImportRunTest, BillsWithoutLinesCarryTheirAmount) {
    ImportRun run = makeRun(4, {"明细行数", "往来单位", "应收金额", "收款期限"},
                            {{"1", "丙", "123.45", "2027-01-31"}, {"1", "丙", "abc", ""}});
    run.session.AmountUnitText = "¥";
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList());
    EXPECT_EQ(column("select t_amt||'|'||o_t_amt||'|'||t_qty||'|'||ifnull(limitdate,'-')||'|'||"
                     "f1||j1||y1||s1||ifnull(b1,'')||ifnull(q1,'')||'|'||ifnull(w1,'') from "
                     "ss_sale order by saleid"),
              QVariantList({QStringLiteral("123.45|123.45|0.0|2027-01-31|54321¥|"),
                            QStringLiteral("0.0|0.0|0.0|-|000¥|")}));
    EXPECT_EQ(scalar("select count(*) from ss_saledetail").toInt(), 0);
    EXPECT_EQ(column("select billcode||'|'||billtype from ss_sale order by saleid"),
              texts({"YS-20261216-0001|0", "YS-20261216-0002|0"}));
}

// A negative amount the settings forbid stops the run at that bill after the box; the bills
// before stay. Allowed, it is saved.
TEST_F(ImportRunTest, ANegativeAmountStopsTheRunUnlessAllowed) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        execute("delete from ss_sale;");
        ImportRun run = makeRun(7, {"明细行数", "往来单位", "应付金额"},
                                {{"1", "丁", "5"}, {"1", "丁", "-3"}, {"1", "丁", "8"}});
        run.session.amtminus = allowed;
        steps = {};
        steps.kind = 7;
        runImport(run);
        EXPECT_EQ(steps.infoBoxes, allowed ? QStringList() : QStringList{"应付金额不能为负数！"});
        EXPECT_EQ(steps.successes.size(), allowed ? 3 : 1);
        EXPECT_EQ(steps.failures, QStringList());
        EXPECT_EQ(steps.progress,
                  allowed ? QVector<int>({0, 1, 1, 1, 2}) : QVector<int>({0, 1, 2}));
        EXPECT_EQ(column("select t_amt from ss_sale order by saleid"),
                  allowed ? QVariantList({5.0, -3.0, 8.0}) : QVariantList({5.0}));
    }
}

// The numbers of a line: a cell that is no number takes the empty cell's value, and an amount
// stands for the price only of a single piece given without one.
TEST_F(ImportRunTest, LineNumbersFallBackAndTheAmountPricesASinglePiece) {
    const struct {
        const char *qty, *price, *disc, *amount, *lossrate;
        const char* expected; // qty|price|disc|lossrate
    } cases[] = {
        {"abc", "12.5", "", "", "", "1.0|12.5|1.0|0.0"},
        {"", "", "", "50", "", "1.0|50.0|1.0|0.0"},
        {"2", "", "", "50", "", "2.0|0.0|1.0|0.0"},
        {"", "10", "abc", "50", "-0.1", "1.0|10.0|1.0|-0.1"},
        {" 3 ", "abc", "0.5", "abc", "x", "3.0|0.0|0.5|0.0"},
    };
    QVector<QStringList> rows;
    QVariantList expected;
    for (const auto& c : cases) {
        rows.append({"1", "甲", "螺丝", c.qty, c.price, c.disc, c.amount, c.lossrate});
        expected.append(QString::fromUtf8(c.expected));
    }
    ImportRun run = makeRun(
        5, {"明细行数", "往来单位", "产品名称", "数量", "单价", "折扣", "金额", "损耗率"}, rows);
    run.session.amtminus = true;
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList());
    EXPECT_EQ(column("select qty||'|'||price||'|'||disc||'|'||lossrate from ss_saledetail "
                     "order by saledetailid"),
              expected);
    // The product made by the first line is priced as a purchase.
    EXPECT_EQ(column("select pprice||'|'||ifnull(sprice,0) from aa_goods"),
              QVariantList({QStringLiteral("12.5|0.0")}));
}

// A line keeps the texts of its row: the remark and each custom text in its own column, an
// unmapped custom text empty. A product found supplies its own model and unit; one made for the
// line takes the row's and a code of its rule, never the sheet's.
TEST_F(ImportRunTest, ALineKeepsItsTextsAndAFoundProductItsOwn) {
    execute("insert into aa_goods(goodsid,tablecode,name,goodsmodal,unit_name) "
            "values(1,'G1','螺丝','M4','个');"
            "insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',1);");
    const ImportRun run = makeRun(
        2,
        {"明细行数", "往来单位", "产品编号", "产品名称", "规格型号", "单位", "说明", "自定义1",
         "自定义2", "自定义4", "自定义5", "自定义6"},
        {{"2", "甲", "G1", "", "M9", "箱", "首行", "a", "b", "d", "e", "f"},
         {"", "", "N7", "", "大号", "件", "", "", "", "", "", "z"}});
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList());
    EXPECT_EQ(column("select goodsid||'|'||tablecode||'|'||name||'|'||goodsmodal||'|'||"
                     "unit_name||'|'||d_remark||'|'||suserdef1||suserdef2||'-'||suserdef3||'-'||"
                     "suserdef4||suserdef5||suserdef6 from ss_saledetail order by saledetailid"),
              texts({"1|G1|螺丝|M4|个|首行|ab--def", "2|CP0001||大号|件||--z"}));
    EXPECT_EQ(column("select tablecode||'|'||goodsmodal||'|'||unit_name from aa_goods "
                     "where goodsid=2"),
              texts({"CP0001|大号|件"}));
}

// A record the import fails to store, a row of a product or partner sheet or one made for a
// bill, is logged under the import's own code with the database's text; the bill's own save
// keeps the engine's.
TEST_F(ImportRunTest, ARecordThatCannotBeStoredIsLoggedUnderTheImportsCode) {
    const struct {
        int kind;
        const char* table;
        QStringList header;
        QStringList row;
    } cases[] = {
        {0, "aa_goods", {"产品编号", "产品名称"}, {"P1", "甲"}},
        {1, "aa_company", {"单位编号", "单位名称"}, {"C1", "乙"}},
        {2, "aa_goods", {"明细行数", "往来单位", "产品名称"}, {"1", "丙", "新品"}},
        {4, "aa_company", {"明细行数", "往来单位", "应收金额"}, {"1", "丁", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        execute(QStringLiteral("drop trigger if exists refuse; delete from aa_goods; "
                               "delete from aa_company; create trigger refuse before insert on "
                               "%1 begin select raise(abort, 'locked'); end;")
                    .arg(QLatin1String(c.table)));
        QFile::remove(ErrorLogPath(test::DefaultTestMoment().date()));
        const auto keyCounters = [&] {
            return scalar("select ifnull(group_concat(tablename||'='||maxkey),'') from "
                          "(select * from xt_tablekey order by tablename)")
                .toString();
        };
        const QString keysBefore = keyCounters();
        runImport(makeRun(c.kind, c.header, {c.row}));
        // Rolled back whole: no key is taken and nothing is stored.
        EXPECT_EQ(keyCounters(), keysBefore);
        EXPECT_EQ(scalar("select (select count(*) from aa_goods)+(select count(*) from "
                         "aa_company)+(select count(*) from ss_sale)")
                      .toInt(),
                  0);
        const QString log = test::ReadTestErrorLog();
        EXPECT_TRUE(log.contains("[A_10001] [0_-1_0] locked\r\n")) << log.toStdString();
        EXPECT_FALSE(log.contains("[B_10013]")) << log.toStdString();
    }
}

// A bill the engine cannot store is listed with the engine's text and leaves none of its rows,
// while the partner and the product made for it stay; the next bill is saved.
TEST_F(ImportRunTest, ABillTheEngineCannotStoreKeepsWhatWasMadeForIt) {
    execute("create trigger refuse before insert on ss_sale when new.company_name='甲' "
            "begin select raise(abort, 'locked'); end;");
    runImport(makeRun(2, {"明细行数", "往来单位", "产品名称", "单价"},
                      {{"1", "甲", "新品", "3"}, {"1", "乙", "旧品", "4"}}));
    EXPECT_EQ(steps.failures, QStringList{"导入失败！第(1)笔应收单！保存失败！"});
    EXPECT_EQ(steps.successes, QStringList{"导入成功！第(2)笔应收单！"});
    EXPECT_EQ(column("select company_name||'|'||(select group_concat(name) from ss_saledetail d "
                     "where d.saleid=s.saleid) from ss_sale s"),
              texts({"乙|旧品"}));
    EXPECT_EQ(column("select name from aa_company order by companyid"), texts({"甲", "乙"}));
    EXPECT_EQ(column("select name from aa_goods order by goodsid"), texts({"新品", "旧品"}));
    EXPECT_TRUE(test::ReadTestErrorLog().contains("[B_10013] [0_-1_0] locked\r\n"));
}

// A product that cannot be made refuses its bill; the other bills go on.
TEST_F(ImportRunTest, AProductThatCannotBeMadeRefusesTheBill) {
    execute("create trigger no_product before insert on aa_goods "
            "begin select raise(abort, 'locked'); end;");
    const ImportRun run =
        makeRun(2, {"明细行数", "往来单位", "产品名称"}, {{"1", "甲", "新品"}, {"1", "甲", ""}});
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList({"导入失败！第(1)笔应收单！保存失败！",
                                           "导入失败！第(2)笔应收单！产品明细为空！"}));
    EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), 0);
    EXPECT_TRUE(test::ReadTestErrorLog().contains(
        "[C_10000] [0_-1_-1] 导入失败！第(1)笔应收单！保存失败！"));
}

// A partner that cannot be created refuses its bill with the creation's text; nothing of the
// bill is stored.
TEST_F(ImportRunTest, APartnerThatCannotBeMadeRefusesTheBill) {
    execute("create trigger no_partner before insert on aa_company "
            "begin select raise(abort, 'locked'); end;");
    const ImportRun run = makeRun(4, {"明细行数", "往来单位", "应收金额"}, {{"1", "戊", "5"}});
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList{"导入失败！第(1)笔应收单！保存失败！"});
    EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from aa_company").toInt(), 0);
}

// A failure inside the walk ends the run at that row: it is listed last and logged, and the
// closing step still runs.
TEST_F(ImportRunTest, AFailureInsideTheWalkIsListedLastAndTheRunCloses) {
    ImportRun run = makeRun(0, {"产品编号", "产品名称"}, {{"P1", "甲"}, {"P2", "乙"}});
    run.mapping[14].column = "没有的列";
    runImport(run);
    EXPECT_EQ(steps.successes, QStringList());
    EXPECT_EQ(steps.failures, QStringList{"导入失败！行(2)导入中断：工作表中没有列“没有的列”"});
    EXPECT_EQ(steps.progress, QVector<int>({0, 2}));
    EXPECT_TRUE(test::ReadTestErrorLog().contains(
        "[C_10000] [0_-1_-1] 导入失败！行(2)导入中断：工作表中没有列“没有的列”"));
    EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 0);
}

TEST_F(ImportRunTest, AnEmptySheetOnlyShowsAndHidesTheBar) {
    runImport(makeRun(2, LineHeader, {}));
    EXPECT_EQ(steps.progress, QVector<int>({0, 2}));
    EXPECT_TRUE(steps.successes.isEmpty() && steps.failures.isEmpty());
    EXPECT_EQ(test::ReadTestErrorLog(), "");
}

// A number the program cannot hold refuses its row or bill, naming the cell, and leaves nothing
// behind: no bill, no line and no product made for it.
TEST_F(ImportRunTest, NumbersBeyondWhatAmountsShowAreRefused) {
    const struct {
        int kind;
        QStringList header;
        QStringList row;
        const char* failure;
    } cases[] = {
        {2,
         LineHeader,
         {"1", "", "", "", "", "甲", "", "新品", "1e308", "10", "", "", "", ""},
         "导入失败！第(1)笔应收单！数量“1e308”超出允许的数值范围！"},
        {2,
         LineHeader,
         {"1", "", "", "", "", "甲", "", "新品", "inf", "10", "", "", "", ""},
         "导入失败！第(1)笔应收单！数量“inf”超出允许的数值范围！"},
        {2,
         LineHeader,
         {"1", "", "", "", "", "甲", "", "新品", "1", "-1e308", "", "", "", ""},
         "导入失败！第(1)笔应收单！单价“-1e308”超出允许的数值范围！"},
        {2,
         LineHeader,
         {"1", "", "", "", "", "甲", "", "新品", "1e7", "1e7", "", "", "", ""},
         "导入失败！第(1)笔应收单！产品“新品”的金额超出允许的数值范围！"},
        {2,
         LineHeader,
         {"1", "", "", "1e999", "", "甲", "", "新品", "1", "1", "", "", "", ""},
         "导入失败！第(1)笔应收单！应收金额“1e999”超出允许的数值范围！"},
        {3,
         {"明细行数", "往来单位", "水费"},
         {"1", "甲", "2e13"},
         "导入失败！第(1)笔应收单！水费“2e13”超出允许的数值范围！"},
        {4, {"明细行数", "往来单位", "应收金额"}, {"1", "甲", "1e13"}, nullptr},
        {4,
         {"明细行数", "往来单位", "应收金额"},
         {"1", "甲", "-1.00001e13"},
         "导入失败！第(1)笔应收单！应收金额“-1.00001e13”超出允许的数值范围！"},
        {0,
         {"产品名称", "售价"},
         {"新品", "1e308"},
         "导入失败！行(2)售价“1e308”超出允许的数值范围！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.join('|').toStdString());
        execute("delete from ss_saledetail; delete from ss_sale; delete from aa_goods;");
        steps = {};
        ImportRun run = makeRun(c.kind, c.header, {c.row});
        if (c.kind == 3)
            run.mapping[16].column = "水费";
        run.session.amtminus = true;
        runImport(run);
        EXPECT_EQ(steps.failures, c.failure ? QStringList{c.failure} : QStringList());
        EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), c.failure ? 0 : 1);
        EXPECT_EQ(scalar("select count(*) from ss_saledetail").toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 0);
    }
}

// Lines each within range whose sum is not refuse their bill; the next bill is still saved.
TEST_F(ImportRunTest, ABillWhoseLinesSumBeyondRangeIsRefused) {
    const ImportRun run =
        makeRun(2, LineHeader,
                {{"2", "", "", "", "", "甲", "", "大件", "1", "6e12", "", "", "", ""},
                 {"2", "", "", "", "", "甲", "", "大件", "1", "6e12", "", "", "", ""},
                 {"1", "", "", "", "", "甲", "", "大件", "1", "6e12", "", "", "", ""}});
    runImport(run);
    EXPECT_EQ(steps.failures, QStringList{"导入失败！第(1)笔应收单！明细合计超出允许的数值范围！"});
    EXPECT_EQ(steps.successes, QStringList{"导入成功！第(2)笔应收单！"});
    EXPECT_EQ(column("select t_amt||'|'||cnamt from ss_sale"),
              QVariantList({QStringLiteral("6000000000000.0|陆万亿元整")}));
}

TEST(ImportCellsTest, CellsAreTrimmedAndNumbersFallBack) {
    const MemTable sheet = SheetTable({{"a"}, {" \t x y\r\n"}});
    EXPECT_EQ(ImportCellText(sheet, 0, "a"), "x y");
    EXPECT_THROW(ImportCellText(sheet, 0, "b"), std::runtime_error);
    const struct {
        const char* text;
        double expected;
    } numbers[] = {{"12.50", 12.5}, {"-0.1", -0.1}, {"1e3", 1000}, {"", 7},
                   {"abc", 7},      {"1,000", 7},   {"inf", 7},    {"50元", 7}};
    for (const auto& n : numbers)
        EXPECT_EQ(ImportNumber(QString::fromUtf8(n.text), 7), n.expected) << n.text;
    EXPECT_EQ(UpperCaseLatin("abc商贸Zz"), "ABC商贸ZZ");
}

} // namespace
} // namespace arap

namespace arap {
namespace {

class WizardRunTest : public test::ImportRunTest {
protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        // The run tests the import's right as stored.
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
    }
    QString productWorkbook() {
        const QByteArray data =
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>产品编号</t></is></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>产品名称</t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>甲</t></is>"
            "</c></row><row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"inlineStr\"><is>"
            "<t>乙</t></is></c></row>";
        const QString file = path("products.xlsx");
        test::WriteZip(file, test::XlsxMembers(data));
        return file;
    }
    QString tableKeys() {
        return scalar("select group_concat(tablename||'='||maxkey) from xt_tablekey").toString();
    }
};

// Next on the mapping page runs the import behind the wait box; the wizard cannot be closed
// until the run ends, and then shows its lines.
TEST_F(WizardRunTest, NextRunsTheImportAndHoldsTheWizardUntilItEnds) {
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    wizard.chooseWorkbook(productWorkbook());
    WaitForWorkers(); // the workbook is read behind the wait box
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    wizard.BitBtn2Click();
    EXPECT_TRUE(wizard.busy());
    wizard.reject();
    wizard.close();
    EXPECT_TRUE(wizard.isVisible());
    WaitForWorkers();
    EXPECT_FALSE(wizard.busy());
    const auto lines = [&](const char* name) {
        QStringList texts;
        auto* list = test::Part<QTreeWidget>(wizard, name);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(0);
        return texts;
    };
    EXPECT_EQ(lines("ListView3"), QStringList{"导入成功！行(2)"});
    EXPECT_EQ(lines("ListView2"), QStringList{"导入失败！行(3)产品编号重复！"});
    EXPECT_FALSE(wizard.findChild<QProgressBar*>("ProgressBar1")->isVisible());
    EXPECT_FALSE(wizard.findChild<QPushButton*>("BitBtn2")->isEnabled());
    EXPECT_TRUE(answers.texts.isEmpty());

    // Back and Next again: the same sheet once more, the lists emptied first; the lines of the
    // run go into a list in one addition.
    QSignalSpy added(test::Part<QTreeWidget>(wizard, "ListView2")->model(),
                     &QAbstractItemModel::rowsInserted);
    wizard.BitBtn1Click();
    wizard.BitBtn2Click();
    WaitForWorkers();
    EXPECT_EQ(lines("ListView3"), QStringList());
    EXPECT_EQ(lines("ListView2"),
              QStringList({"导入失败！行(2)产品编号重复！", "导入失败！行(3)产品编号重复！"}));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.first().value(1).toInt(), 0);
    EXPECT_EQ(added.first().value(2).toInt(), 1);

    // Each list is one column under its title, 270 pixels wide also after it was emptied, its
    // lines selected whole and never edited; a reason shows as the characters it holds.
    wizard.AddImportResult(true, 9, QStringLiteral("<b>甲</b>商行"));
    const struct {
        const char* list;
        const char* title;
    } lists[] = {{"ListView3", "成功信息"}, {"ListView2", "错误信息"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        auto* list = test::Part<QTreeWidget>(wizard, l.list);
        EXPECT_EQ(list->columnCount(), 1);
        EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8(l.title));
        EXPECT_TRUE(list->header()->isVisible());
        EXPECT_EQ(test::PaintedText(*list->header()), QString::fromUtf8(l.title));
        EXPECT_EQ(list->columnWidth(0), 270);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    EXPECT_EQ(lines("ListView2").last(), "导入失败！行(9)<b>甲</b>商行");
    EXPECT_TRUE(test::PaintedAsTyped(
        test::PaintedText(*test::Part<QTreeWidget>(wizard, "ListView2")->viewport()),
        "导入失败！行(9)<b>甲</b>商行"));
    wizard.close();
    EXPECT_FALSE(wizard.isVisible());
}

// The data file the program has open, picked as the workbook by its own name, a link to it or a
// second name of it, or its log behind a workbook's name, is refused naming it, by the wizard and
// by the opening of a workbook, the only way to either reader: no reader opens it outside
// SQLite, so it keeps its rows and the program its locks (a sqlite3 session that ends afterwards
// leaves the log in place, and the program's next save is seen by every other process).
TEST_F(WizardRunTest, TheOpenDataFileAsTheWorkbookIsRefusedNamingIt) {
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    ASSERT_TRUE(QFile::link(dataFile, path("账本.xlsx")));
    ASSERT_EQ(::link(QFile::encodeName(dataFile).constData(),
                     QFile::encodeName(path("账本.xls")).constData()),
              0);
    ASSERT_TRUE(QFile::link(dataFile + "-wal", path("log.xlsx")));
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    for (const QString& workbook :
         {dataFile, path("账本.xlsx"), path("账本.xls"), path("log.xlsx")}) {
        SCOPED_TRACE(workbook.toStdString());
        const QString refusal = "不能使用程序正在使用的数据文件：" + workbook;
        wizard.chooseWorkbook(workbook);
        WaitForWorkers(); // the workbook is read behind the wait box
        EXPECT_EQ(answers.texts.last(),
                  "您要导入的文件错误，请重新选择！详细信息：" + refusal + "\n文件：" + workbook);
        EXPECT_TRUE(test::Part<QComboBox>(wizard, "Box_Sheet")->currentText().isEmpty());
        try {
            OpenWorkbook(workbook);
            ADD_FAILURE() << "opened";
        } catch (const WorkbookError& error) {
            EXPECT_EQ(error.reason(), refusal);
        }
        EXPECT_EQ(test::EveryRowText(program), rows);
        EXPECT_EQ(test::LostLocks(program), "");
    }
    wizard.close();
}

// A run that stops at a bill with a negative amount: when its box comes, the bar has moved over
// every row before it, and once the run ends the lists hold those rows' lines in their order.
TEST_F(WizardRunTest, TheStoppingBoxComesAfterEveryRowBeforeIt) {
    EditSession().amtminus = false;
    const QList<QStringList> rows = {
        {"1", "丁", "5"}, {"1", "丁", "6"}, {"1", "丙", "7"}, {"1", "丁", "-3"}, {"1", "丁", "8"}};
    QByteArray data = "<row r=\"1\">";
    const QStringList captions = {"明细行数", "往来单位", "应付金额"};
    for (int c = 0; c < captions.size(); ++c)
        data += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                    .arg(QChar('A' + c))
                    .arg(1)
                    .arg(captions[c])
                    .toUtf8();
    data += "</row>";
    for (int r = 0; r < rows.size(); ++r) {
        data += QStringLiteral("<row r=\"%1\">").arg(r + 2).toUtf8();
        for (int c = 0; c < rows[r].size(); ++c)
            data += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                        .arg(QChar('A' + c))
                        .arg(r + 2)
                        .arg(rows[r][c])
                        .toUtf8();
        data += "</row>";
    }
    const QString file = path("bills.xlsx");
    test::WriteZip(file, test::XlsxMembers(data));

    TFrm_AA_InputData1 wizard(nullptr, 3);
    auto* kinds = test::Part<QComboBox>(wizard, "Box_InputFlag");
    kinds->setCurrentIndex(kinds->findData(7));
    wizard.show();
    wizard.chooseWorkbook(file);
    WaitForWorkers(); // the workbook is read behind the wait box
    wizard.BitBtn2Click();
    WaitForWorkers(); // and so is the sheet
    QStringList boxes;
    int barAtTheBox = -1;
    const MessageHandler before = SetMessageHandler([&](const MessageRequest& request) {
        boxes << request.text;
        barAtTheBox = test::Part<QProgressBar>(wizard, "ProgressBar1")->value();
        return MessageAnswer::Ok;
    });
    wizard.BitBtn2Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !wizard.busy(); })) << "the run's end";
    SetMessageHandler(before);
    EXPECT_EQ(boxes, QStringList{"应付金额不能为负数！"});
    EXPECT_EQ(barAtTheBox, 3);
    QStringList successes;
    auto* list = test::Part<QTreeWidget>(wizard, "ListView3");
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        successes << list->topLevelItem(row)->text(0);
    EXPECT_EQ(successes, QStringList({"导入成功！第(1)笔应付单！", "导入成功！第(2)笔应付单！",
                                      "导入成功！第(3)笔应付单！"}));
    EXPECT_EQ(test::Part<QTreeWidget>(wizard, "ListView2")->topLevelItemCount(), 0);
    EXPECT_FALSE(test::Part<QProgressBar>(wizard, "ProgressBar1")->isVisible());
}

// The wizard was opened with the right to import; another program takes it away (or the
// operator's staff row) before Next on the mapping: the import is refused with its text, the
// wizard stays on the mapping, and nothing is written.
TEST_F(WizardRunTest, ARightTakenAwayMeanwhileRefusesTheRun) {
    const struct {
        const char* label;
        const char* change;
        QString refusal;
    } cases[] = {
        {"right removed", "delete from xt_authoritydetail where staffid=?",
         RightRefusalText(QStringLiteral("导入产品"), RightOperation::Add)},
        {"staff row deleted", "delete from aa_staff where staffid=?", OperatorRemovedRefusalText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EditSession().OperatorRole = QStringLiteral("其他权限");
        EditSession().OperatorRights = QStringLiteral("0100903");
        test::StoreSessionOperator();
        test::MessageBoxAnswerer answers;
        TFrm_AA_InputData1 wizard(nullptr, 0);
        wizard.show();
        wizard.chooseWorkbook(productWorkbook());
        WaitForWorkers(); // the workbook is read behind the wait box
        wizard.BitBtn2Click();
        WaitForWorkers(); // and so is the sheet
        ASSERT_EQ(wizard.model().page(), ImportPage::Mapping);
        execute(QString::fromUtf8(c.change).replace('?', QString::number(Session().OperatorId)));
        wizard.BitBtn2Click();
        WaitForWorkers();
        EXPECT_EQ(answers.texts, QStringList{c.refusal});
        EXPECT_EQ(wizard.model().page(), ImportPage::Mapping);
        EXPECT_FALSE(wizard.busy());
        EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 0);
    }
}

// A workbook is read on a worker behind the wait box, its sheets when it is chosen and its sheet
// at 下一步, the window answering meanwhile: 6,000 rows of one cell in the last column (33 KB,
// which took more than 1 GB read on the window's thread) come as one column.
TEST_F(WizardRunTest, AWorkbookIsReadBehindTheWaitBox) {
    QByteArray rows;
    for (int r = 1; r <= 6000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    test::WriteZip(path("far.xlsx"), test::XlsxMembers(rows));
    test::MessageBoxAnswerer answers;
    TFrm_AA_InputData1 wizard(nullptr, 0);
    wizard.show();
    auto* sheets = test::Part<QComboBox>(wizard, "Box_Sheet");
    wizard.chooseWorkbook(path("far.xlsx"));
    EXPECT_TRUE(wizard.busy());
    EXPECT_EQ(sheets->count(), 0);
    WaitForWorkers();
    EXPECT_FALSE(wizard.busy());
    EXPECT_EQ(sheets->currentText(), "Sheet1");
    wizard.BitBtn2Click();
    EXPECT_TRUE(wizard.busy());
    EXPECT_EQ(wizard.model().page(), ImportPage::Choice);
    WaitForWorkers();
    EXPECT_FALSE(wizard.busy());
    EXPECT_EQ(wizard.model().page(), ImportPage::Mapping);
    EXPECT_EQ(wizard.model().pickList(), QStringList({"", "1"}));
    EXPECT_EQ(wizard.model().sheetTable().rowCount(), 5999);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
}

// A damaged or hostile workbook is refused when it is chosen, and nothing is written.
TEST_F(WizardRunTest, BadWorkbooksShowTheErrorAndWriteNothing) {
    const QString keysBefore = tableKeys();
    for (const test::BadWorkbook& bad : test::BadWorkbooks()) {
        test::MessageBoxAnswerer answers;
        TFrm_AA_InputData1 wizard(nullptr, 0);
        const QString file = path(QString::fromUtf8(bad.name) + ".xlsx");
        bad.make(file);
        wizard.chooseWorkbook(file);
        WaitForWorkers(); // the workbook is read behind the wait box
        wizard.BitBtn2Click();
        WaitForWorkers(); // and so is the sheet
        ASSERT_FALSE(answers.texts.isEmpty()) << bad.name;
        EXPECT_TRUE(answers.texts.first().startsWith("您要导入的文件错误，请重新选择！详细信息："))
            << bad.name;
        EXPECT_TRUE(answers.texts.first().endsWith("\n文件：" + file)) << bad.name;
        EXPECT_EQ(wizard.model().page(), ImportPage::Choice) << bad.name;
    }
    EXPECT_EQ(tableKeys(), keysBefore);
    EXPECT_EQ(scalar("select count(*) from aa_goods").toInt(), 0);
    // A sheet that opens but cannot be read is also logged with its file and sheet.
    EXPECT_TRUE(test::ReadTestErrorLog().contains("[A_10000] [0_-1_0] "));
    EXPECT_TRUE(test::ReadTestErrorLog().contains("too many rows.xlsx Sheet1)"));
}

} // namespace
} // namespace arap
