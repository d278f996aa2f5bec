// The bill import's saves, situation by situation: the request each imported receivable or
// payable bill sends to the record save engine (a new ss_sale row by rule 4 or 5 with its lines,
// never offset) and what the engine leaves behind (rows, keys, code, log row, amounts, the
// partner's open receipt untouched, error-log lines, the result line).
#include "data/Worker.h"
#include "tests/data/SaveConformanceTest.h"
#include "tests/import/ImportRunFixture.h"
#include "tests/support/ErrorLogText.h"

namespace arap {
namespace {

struct ImportRow {
    const char* situation;
    int kind;
    QStringList header;
    QStringList cells;  ///< the sheet's one data row
    const char* before; ///< statements run before the import ("" none)
    test::ForcedStep failure;
    const char* head;   ///< RequestHead of the request sent; nullptr: none sent
    const char* blocks; ///< RequestBlocks of it
    const char* result; ///< the run's result line
    const char* stored; ///< bills, lines, log rows and the receipt afterwards; nullptr: unchanged
};

/// Everything an import save may write.
const char* const StateQuery =
    "select ifnull((select group_concat(saleid||'|'||billcode||'|'||billtype||'|'||t_amt||'|'||"
    "j_y_amt||'|'||j_w_amt,';') from ss_sale),'')||' lines:'||(select count(*) from "
    "ss_saledetail)||' log:'||ifnull((select group_concat(opcontent||'|'||billcode||'|'||billid||"
    "'|'||logflag,';') from xt_log),'')||' keys:'||ifnull((select group_concat(tablename||'='||"
    "maxkey) from (select * from xt_tablekey where tablename in ('ss_sale','ss_saledetail',"
    "'xt_log') order by tablename)),'')||' partner:'||(select t_s_amt||','||t_balance from "
    "aa_company)||' receipt:'||(select h_amt||','||y_amt from ss_charge)||','||(select count(*) "
    "from ss_chargedetail)";

const QStringList ConformanceLineHeader{"明细行数", "单据编号", "往来单位", "产品编号", "数量", "单价"};
const QStringList AmountHeader{"明细行数", "往来单位", "应付金额"};
/// A receivable bill of 客户甲 with one line of 2 × 5 and no number.
const QStringList Numbered{"1", "", "客户甲", "G1", "2", "5"};
const char* const Sent = "0/1 ss_sale.saleid#0 r4 '' []";
const char* const OneLine = "ss_saledetail(saledetailid)+1~0-0";
const char* const Failed = "导入失败！第(1)笔应收单！保存失败！";

const ImportRow kRows[] = {
    {"receivable bill with a typed number and a line",
     2,
     ConformanceLineHeader,
     {"1", "YS-IMP-1", "客户甲", "G1", "2", "5"},
     "",
     test::NoFailure,
     "0/1 ss_sale.saleid#0 r4 'YS-IMP-1' []",
     OneLine,
     "导入成功！第(1)笔应收单！",
     "1|YS-IMP-1|0|10.0|0.0|10.0 lines:1 log:【新增】单据|YS-IMP-1|1|0 keys:ss_sale=1,"
     "ss_saledetail=1,xt_log=1 partner:10.0,10.0 receipt:0.0,50.0,0"},
    {"receivable bill numbered by rule 4", 2, ConformanceLineHeader, Numbered, "", test::NoFailure, Sent,
     OneLine, "导入成功！第(1)笔应收单！",
     "1|YS-20261216-0001|0|10.0|0.0|10.0 lines:1 log:【新增】单据|YS-20261216-0001|1|0 keys:"
     "ss_sale=1,ss_saledetail=1,xt_log=1 partner:10.0,10.0 receipt:0.0,50.0,0"},
    {"payable bill without lines numbered by rule 5",
     7,
     AmountHeader,
     {"1", "客户甲", "20"},
     "",
     test::NoFailure,
     "0/1 ss_sale.saleid#0 r5 '' []",
     "ss_saledetail(saledetailid)+0~0-0",
     "导入成功！第(1)笔应付单！",
     "1|YF-20261216-0001|1|20.0|0.0|20.0 lines:0 log:【新增】单据|YF-20261216-0001|1|0 keys:"
     "ss_sale=1,ss_saledetail=0,xt_log=1 partner:0.0,-20.0 receipt:0.0,50.0,0"},
    {"typed number already taken is renumbered",
     2,
     ConformanceLineHeader,
     {"1", "ys-9", "客户甲", "G1", "2", "5"},
     "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,j_w_amt) "
     "values(9,'YS-9',0,2,1,0,0);insert or replace into xt_tablekey values('ss_sale',9)",
     test::NoFailure,
     "0/1 ss_sale.saleid#0 r4 'ys-9' []",
     OneLine,
     "导入成功！第(1)笔应收单！",
     "9|YS-9|0|0.0|0.0|0.0;10|YS-20261216-0001|0|10.0|0.0|10.0 lines:1 log:【新增】单据|"
     "YS-20261216-0001|10|0 keys:ss_sale=10,ss_saledetail=1,xt_log=1 partner:10.0,10.0 "
     "receipt:0.0,50.0,0"},
    {"bill refused before any save",
     2,
     ConformanceLineHeader,
     {"1", "", "", "G1", "2", "5"},
     "",
     test::NoFailure,
     nullptr,
     "",
     "导入失败！第(1)笔应收单！往来单位为空！",
     nullptr},
    {"failure making the number", 2, ConformanceLineHeader, Numbered, "", test::FailingCode(4, "ss_sale"),
     Sent, OneLine, Failed, nullptr},
    {"failure taking the bill's key", 2, ConformanceLineHeader, Numbered, "",
     test::FailingOn("key", "before update on xt_tablekey when new.tablename='ss_sale'"), Sent,
     OneLine, Failed, nullptr},
    {"failure writing the bill", 2, ConformanceLineHeader, Numbered, "",
     test::FailingOn("master", "before insert on ss_sale"), Sent, OneLine, Failed, nullptr},
    {"failure writing a line", 2, ConformanceLineHeader, Numbered, "",
     test::FailingOn("line", "before insert on ss_saledetail"), Sent, OneLine, Failed, nullptr},
    {"failure writing the log row", 2, ConformanceLineHeader, Numbered, "",
     test::FailingOn("log row", "before insert on xt_log"), Sent, OneLine, Failed, nullptr},
    {"failure recomputing the partner", 2, ConformanceLineHeader, Numbered, "",
     test::FailingOn("partner recomputation", "before update on aa_company"), Sent, OneLine, Failed,
     nullptr},
};

/// 客户甲 with an open receipt of 50 paid in advance (which no imported bill uses up), and the
/// product G1.
class ImportBillsConformance : public test::ImportRunTest,
                               public ::testing::WithParamInterface<ImportRow> {
protected:
    void SetUp() override {
        ImportRunTest::SetUp();
        execute("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
                "values(1,'DW1','客户甲',1,1);"
                "insert into aa_goods(goodsid,tablecode,name) values(1,'G1','螺丝');"
                "insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',1),"
                "('aa_company',1),('ss_sale',0),('ss_saledetail',0),('xt_log',0);"
                "insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,t_amt,h_amt,"
                "y_amt) values(1,'SK-1',0,0,1,50,0,50)");
    }
};

} // namespace

TEST_P(ImportBillsConformance, EachBillSendsItsRequestAndTheEngineKeepsOrDropsItWhole) {
    const ImportRow& row = GetParam();
    if (*row.before)
        execute(row.before);
    if (row.failure.step)
        execute(row.failure.arm);
    const QString before = scalar(StateQuery).toString();
    const ImportRun run = makeRun(row.kind, row.header, {row.cells});
    test::RecordedSaves saves;
    runImport(run);

    if (row.head) {
        const SaveRequest sent = saves.only();
        EXPECT_EQ(test::RequestHead(sent), QString::fromUtf8(row.head));
        EXPECT_EQ(test::RequestBlocks(sent), QString::fromUtf8(row.blocks));
        EXPECT_EQ(sent.modalflag(), SaveRecordFlag::Bill);
        // An imported bill is never set against the partner's prepayments.
        EXPECT_FALSE(saves.options().front().offsetCharges);
        EXPECT_FALSE(saves.options().front().offsetInvoices);
    } else {
        EXPECT_TRUE(saves.requests().empty());
    }
    EXPECT_EQ(steps.successes + steps.failures, QStringList{QString::fromUtf8(row.result)});

    test::ExpectFailureLines(test::ErrorLogLines().filter("[B_10013]"), row.failure);
    EXPECT_EQ(scalar(StateQuery).toString(), row.stored ? QString::fromUtf8(row.stored) : before);
}

INSTANTIATE_TEST_SUITE_P(EachSituation, ImportBillsConformance, ::testing::ValuesIn(kRows),
                         test::SituationName<ImportRow>);

} // namespace arap
