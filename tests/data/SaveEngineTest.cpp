#include "data/ChangePacking.h"
#include "data/Globals.h"
#include "platform/memtable/MemTable.h"
#include "tests/data/SaveEngineFixture.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/StatementsTraced.h"

#include <QImage>

using namespace arap;
using namespace arap::test;

namespace {

/// A new receivable bill of partner 1 with three product lines.
SaveRequest newBill(const QString& code) {
    // Key 0 goes with Insert: the engine assigns the real key and answers it in m_pkid.
    SaveRequest r = SaleRequest(SaveUpdateFlag::Insert, 0, code);
    // Pairs matches columns and values by position, and a value list that is too short gives null
    // values instead of an error, so both lists must be changed together.
    r.m_content = Pairs({"billdate", "billtype", "companyid", "company_name", "o_t_amt", "t_amt",
                         "j_w_amt", "m_remark"},
                        {"2026-12-16", 0, 1, "甲公司", 35, 35, 35, "首单"});
    DetailBlock lines{"ss_saledetail", "saledetailid", {}, {}, {}};
    // Gives products 1, 2, 3 with quantities 1, 2, 3 and amounts 5.0, 10.5, 16.0. The line names
    // run one behind the product keys: the line for product 2 is called 品1. Neither a line key nor
    // the bill's key is given, because the save fills in both.
    for (int i = 0; i < 3; ++i)
        lines.insertdata.push_back(
            {Pairs({"goodsid", "name", "qty", "amt"},
                   {i + 1, "品" + QString::number(i), i + 1, 5.0 * (i + 1) + 0.5 * i})});
    r.detailBlocks.push_back(lines);
    return r;
}

} // namespace

// Adds what newBill cites: partner 1 and products 1 to 3. The further products, up to 20, leave
// room for lines added by an edit, such as the one citing product 9.
class SaveBillTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        storeProducts(1, 20);
    }
};

// A new bill's lines cite their products, which another operator may have deleted or put out of
// use meanwhile: they are all looked up in one statement, and the save refuses the first line
// whose product is gone, naming it, and writes nothing.
TEST_F(SaveBillTest, ANewBillFindsItsLinesProductsInOneStatement) {
    // The refusal shows the name written in the bill line, not the stored product name. Product 2
    // is stored as 品2, but its line says 品1, so the second case expects 品1.
    const struct {
        const char* name;
        const char* meanwhile;
        const char* refusal;
    } cases[] = {
        {"every product there", nullptr, ""},
        {"the second line's product deleted", "delete from aa_goods where goodsid=2",
         "保存失败！产品【品1】已被其他操作员删除或停用，请重新选择！"},
        {"the third line's product out of use", "update aa_goods set useflag=1 where goodsid=3",
         "保存失败！产品【品2】已被其他操作员删除或停用，请重新选择！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The products are stored afresh for each case, or the one deleted or put out of use by
        // the case before would still be missing.
        exec("delete from aa_goods");
        storeProducts(1, 20);
        if (c.meanwhile)
            exec(c.meanwhile);
        // The count also makes the bill code. The first case saves YS-1; the other two both try
        // YS-2, which stays free because a refused bill is not stored.
        const int before = scalar("select count(*) from ss_sale").toInt();
        SaveResult r;
        QStringList productChecks;
        {
            // The trace covers just this save, and its runs are copied out while the trace object
            // is still alive.
            const test::StatementsTraced traced;
            r = SaveRecord(newBill("YS-" + QString::number(before + 1)));
            for (const test::StatementsTraced::Run& run : test::StatementsTraced::runs())
                if (run.sql.contains("from aa_goods"))
                    productChecks << run.sql;
        }
        EXPECT_EQ(r.msg, QString::fromUtf8(c.refusal));
        // Three lines looked up one by one would give three statements here. The statements found
        // are printed on a mismatch.
        EXPECT_EQ(productChecks.size(), 1) << productChecks.join('\n').toStdString();
        EXPECT_EQ(scalar("select count(*) from ss_sale").toInt(), before + (c.meanwhile ? 0 : 1));
    }
}

// Follows one insert through everything it touches: master row, lines, counters, attachment rows,
// files on disk and the log row.
TEST_F(SaveBillTest, NewBillWithLinesAndAttachmentsGetsKeysLinksFilesAndOneLogRow) {
    exec("insert into xt_tablekey(tablename,maxkey) values('ss_saledetail',300)");
    // A real image is needed, because the save makes further picture files from it.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString photo = folder() + "/src/photo.png";
    // QImage::save does not create folders, and sourceFile, which would create this one, is called
    // later.
    QDir().mkpath(folder() + "/src");
    picture.save(photo);
    const QString doc = sourceFile("合同.pdf", "%PDF-1.4 demo");
    // The source path is passed twice, as the filepath value and as the row's own source, and the
    // flag likewise.
    auto attachment = [](int flag, const QString& name, const QString& source) {
        return AttachmentRow{
            flag, name,
            Pairs({"opid", "opdate", "referbilltype", "defaultflag", "username", "filename",
                   "remark", "filepath", "showflag"},
                  {1, "2026-12-16 10:00:00", 2, -1, "管理员", name, "备注", source, flag}),
            source};
    };
    SaveRequest p = newBill("YS-001");
    p.picfilecnt = 2;
    p.picfiledata = {attachment(1, "20261216_p.png", photo), attachment(0, "20261216_d.pdf", doc)};

    const SaveResult r = SaveRecord(p);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.m_pkid, 1);
    EXPECT_EQ(r.m_billcode, "YS-001");
    EXPECT_EQ(r, (SaveResult{"", 1, "YS-001"}));

    EXPECT_EQ(
        scalar("select billcode||'|'||company_name||'|'||m_remark from ss_sale where saleid=1")
            .toString(),
        "YS-001|甲公司|首单");
    // The inner select fixes the order in which the rows are joined. The 1 in the middle of each
    // entry is the bill's key, which the request's lines did not carry.
    EXPECT_EQ(scalar("select group_concat(saledetailid||':'||saleid||':'||name||':'||amt,' ') from "
                     "(select * from ss_saledetail order by saledetailid)")
                  .toString(),
              "301:1:品0:5.0 302:1:品1:10.5 303:1:品2:16.0");
    EXPECT_EQ(counter("ss_sale"), 1);
    EXPECT_EQ(counter("ss_saledetail"), 303);
    // The request gives neither refermasterid nor referdetailid; the save fills both.
    EXPECT_EQ(
        scalar("select group_concat(picfileid||':'||refermasterid||':'||referdetailid||':'||"
               "filename||':'||remark,' ') from (select * from aa_picfile order by picfileid)")
            .toString(),
        "1:1:1:20261216_p.png:备注 2:1:1:20261216_d.pdf:备注");
    // The picture is stored with four prefixed companions, the PDF alone. The expected names are
    // in name order because storedFiles sorts them.
    EXPECT_EQ(storedFiles(),
              (QStringList{"20261216_d.pdf", "20261216_p.png", "l_20261216_p.png",
                           "m_20261216_p.png", "s_20261216_p.png", "u_20261216_p.png"}));
    QFile copied(folder() + "/MyFile/20261216_d.pdf");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("%PDF-1.4 demo"));
    // The operator name comes from the session set in the fixture, not from the request.
    EXPECT_EQ(
        scalar("select op_name||'|'||opdate||'|'||opcontent||'|'||billcode||'|'||billid||'|'||"
               "logflag||'|'||logid from xt_log")
            .toString(),
        "管理员|2026-12-16 10:00:00|【新增】单据|YS-001|1|0|1");
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}

// A tool that stored bills, lines and log rows without raising their counters leaves the counters
// behind: the next save still goes on, each counter moved once past its table's keys (noted in
// the error log), and the saves after it take the keys that follow.
TEST_F(SaveBillTest, ASaveBesideCountersBehindTheStoredKeysGoesOnPastThem) {
    ASSERT_TRUE(SaveRecord(newBill("YS-001")).saved()); // bill 1, lines 1 to 3, log row 1
    ASSERT_EQ(RunAsOutsideTool(folder() + "/" + DataFileName(),
                               "insert into ss_sale(saleid,billcode,billtype) values(2,'YS-T2',0),"
                               "(3,'YS-T3',0);"
                               "insert into ss_saledetail(saledetailid,saleid) values(5,2),(9,3);"
                               "insert into xt_log(logid,opcontent) values(2,'外部')"),
              "");

    const SaveResult r = SaveRecord(newBill("YS-002"));
    EXPECT_EQ(r, (SaveResult{"", 4, "YS-002"}));
    EXPECT_EQ(scalar("select group_concat(saledetailid||':'||saleid,' ') from (select * from "
                     "ss_saledetail where saleid=4 order by saledetailid)")
                  .toString(),
              "10:4 11:4 12:4");
    EXPECT_EQ(scalar("select billid from xt_log where logid=3").toInt(), 4);
    EXPECT_EQ(counter("ss_sale"), 4);
    EXPECT_EQ(counter("ss_saledetail"), 12);
    EXPECT_EQ(counter("xt_log"), 3);
    // One note for each of the three tables whose counter was behind, not one for each key: the
    // three new lines cause a single note.
    EXPECT_EQ(logLines("GetNextKey_10000").size(), 3);
    EXPECT_TRUE(logLines("B_10013").isEmpty());

    EXPECT_EQ(SaveRecord(newBill("YS-003")), (SaveResult{"", 5, "YS-003"}));
    EXPECT_EQ(counter("ss_saledetail"), 15);
    EXPECT_EQ(logLines("GetNextKey_10000").size(), 3);
}

// Packs an edit, a deletion and an addition made on bill 1, and uses bill 2 to show that a save
// stays within its own bill.
TEST_F(SaveBillTest, EditedBillWritesMasterThenDeletesInsertsAndEditsItsOwnLines) {
    ASSERT_TRUE(SaveRecord(newBill("YS-001")).saved());
    ASSERT_TRUE(SaveRecord(newBill("YS-002")).saved()); // lines 4 to 6 belong to bill 2
    auto c = open();
    MemTable lines =
        LoadForPacking(*c, "select * from ss_saledetail where saleid=1 order by saledetailid");
    lines.setValue(1, "qty", 7.0); // line 2 edited
    lines.deleteRow(0);            // line 1 deleted
    // The new row gets neither a line key nor a bill key. Product 9 must be one of the stored ones
    // or the save would be refused.
    const int added = lines.appendRow();
    lines.setValue(added, "goodsid", 9);
    lines.setValue(added, "name", "新品");
    lines.setValue(added, "qty", 1.0);
    SaveRequest request = SaleRequest(SaveUpdateFlag::Update, 1, "YS-001");
    request.m_content = {{"m_remark", "改过"}, {"t_amt", 40}};
    PackDetailChanges(request, &lines, "ss_saledetail", "saledetailid", 0);
    // A line of another bill named in the request is out of this bill's reach: the request is
    // refused whole.
    SaveRequest reaching = request;
    reaching.detailBlocks[0].deldata.push_back({4});
    const QString before = snapshot();
    EXPECT_EQ(SaveRecord(reaching).msg,
              QStringLiteral("保存失败！该单据已被其他操作员修改，请关闭后重新打开再修改！"));
    // The snapshot takes in the counter table too, so the refused save has not used up any keys.
    EXPECT_EQ(snapshot(), before);

    const SaveResult r = SaveRecord(request);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(r.m_pkid, 1);
    EXPECT_EQ(
        scalar("select m_remark||'|'||t_amt||'|'||billcode from ss_sale where saleid=1").toString(),
        "改过|40.0|YS-001");
    EXPECT_EQ(scalar("select group_concat(saledetailid||':'||saleid||':'||qty,' ') from "
                     "(select * from ss_saledetail order by saledetailid)")
                  .toString(),
              "2:1:7.0 3:1:3.0 4:2:1.0 5:2:2.0 6:2:3.0 7:1:1.0");
    EXPECT_EQ(counter("ss_saledetail"), 7);
    // Log rows 1 and 2 came from the two inserts. The text lists the kinds of change in the order
    // master, deleted, added, edited lines.
    EXPECT_EQ(scalar("select opcontent from xt_log where logid=3").toString(),
              "【修改】主单据、【删除】明细、【新增】明细、【修改】明细");
    EXPECT_EQ(count("xt_log"), 3);
}

// The engine keeps the names it checked with the pooled connection; a column added to the schema
// after one save is known to the next.
TEST_F(SaveBillTest, ColumnAddedBetweenSavesIsKnownToTheNextSave) {
    // This first save must come before the column is added, so that the engine has already checked
    // the line table's names without it.
    ASSERT_TRUE(SaveRecord(newBill("YS-001")).saved());
    SaveRequest p = newBill("YS-002");
    // Just the first line names the unknown column, yet the whole bill fails.
    p.detailBlocks[0].insertdata[0] = {Pairs({"goodsid", "name", "batchmark"}, {1, "品", "批一"})};
    EXPECT_EQ(SaveRecord(p).msg, "保存失败！");
    exec("alter table ss_saledetail add column batchmark text");
    // The same request goes through unchanged: the failed try stored nothing, so its code is still
    // free.
    const SaveResult r = SaveRecord(p);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(scalar("select batchmark from ss_saledetail where saleid=?", {r.m_pkid}).toString(),
              "批一");
}

TEST_F(SaveBillTest, OperationTextNamesEachKindOfChangeOnce) {
    ASSERT_TRUE(SaveRecord(newBill("YS-001")).saved());
    struct Case {
        const char* name;
        SaveUpdateFlag updateflag;
        int inserts, edits, deletes;
        const char* text; // null: no log row
    };
    const Case cases[] = {
        {"lines untouched, master changed", SaveUpdateFlag::Update, 0, 0, 0, "【修改】主单据"},
        {"only edited lines", SaveUpdateFlag::Unchanged, 0, 1, 0, "【修改】明细"},
        {"only deleted lines", SaveUpdateFlag::Unchanged, 0, 0, 1, "【删除】明细"},
        {"nothing changed", SaveUpdateFlag::Unchanged, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRequest p = SaleRequest(c.updateflag, 1, "YS-001");
        if (c.updateflag == SaveUpdateFlag::Update)
            p.m_content = {{"m_remark", "x"}};
        DetailBlock lines{"ss_saledetail", "saledetailid", {}, {}, {}};
        if (c.edits)
            lines.editdata.push_back({{{"qty", 2}}, 2});
        if (c.deletes)
            lines.deldata.push_back({3});
        p.detailBlocks.push_back(lines);
        // Compared in the case without a text, where the latest log row would be left over from an
        // earlier case.
        const qint64 before = count("xt_log");
        ASSERT_TRUE(SaveRecord(p).saved());
        if (c.text)
            EXPECT_EQ(scalar("select opcontent from xt_log order by logid desc limit 1").toString(),
                      QString(c.text));
        else
            EXPECT_EQ(count("xt_log"), before);
    }
}

TEST_F(SaveEngineTest, SettingsSaveUpdatesBothTablesAndLogsOnce) {
    exec("delete from xt_accountset where typeflag=0"); // three known settings instead
    exec("insert into xt_accountset(accountsetid,typeflag,cfgkey,cfgvalues) values"
         "(2,0,'pagesize','30'),(3,0,'twoyear','0'),(4,0,'decimals','2')");
    auto c = open();
    MemTable settings =
        LoadForPacking(*c, "select * from xt_accountset where typeflag=0 order by accountsetid");
    MemTable rules = LoadForPacking(*c, "select * from xt_billconfig order by billconfigid");
    // The rows are already held by the two MemTables, so the connection need not stay open during
    // the saves.
    c.reset();
    // The tables are captured by reference and packed anew on each call, so the second call picks
    // up the values set after the first.
    auto save = [&] {
        SaveRequest request(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
        PackDetailChanges(request, &settings, "xt_accountset", "accountsetid", 0);
        PackDetailChanges(request, &rules, "xt_billconfig", "billconfigid", 1);
        return SaveRecord(request);
    };

    SaveResult r = save(); // nothing changed: nothing written, not even a log row
    EXPECT_EQ(r, (SaveResult{"", 0, ""}));
    EXPECT_EQ(count("xt_log"), 0);

    // Rows count from 0: row 0 is setting 2 (pagesize) and row 1 is setting 3 (twoyear). Setting 4
    // is left alone and must keep its 2.
    settings.setValue(0, "cfgvalues", "50");
    settings.setValue(1, "cfgvalues", "1");
    rules.setValue(4, "billmark", "AP-"); // rule 5
    r = save();
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(scalar("select group_concat(cfgvalues,',') from (select cfgvalues from xt_accountset "
                     "order by accountsetid)")
                  .toString(),
              QString::number(DataVersion) + ",50,1,2"); // the data version, then the settings
    // Rule 4 is read along with rule 5 to show that the neighbouring rule was not changed.
    EXPECT_EQ(scalar("select group_concat(billmark,',') from (select billmark from xt_billconfig "
                     "where billconfigid in (4,5) order by billconfigid)")
                  .toString(),
              "YS,AP-");
    // Two changed tables give one log row. Its code is empty and its key 0, because the request
    // names no master record.
    EXPECT_EQ(
        scalar("select opcontent||'|'||billcode||'|'||billid||'|'||logflag from xt_log").toString(),
        "【修改】系统设置、编号设置||0|100");
    // A master row of the settings that changed is named as every bill's master row is.
    SaveRequest master = BillRequest(SaveBillKind::Settings, "xt_accountset", "accountsetid", 0,
                                     SaveUpdateFlag::Update, 2, "");
    // Setting 2 is now written as the master row instead of a detail line. The text changes with
    // that, but logflag stays 100.
    master.m_content = {{"cfgvalues", "60"}};
    ASSERT_EQ(SaveRecord(master).msg, "");
    EXPECT_EQ(scalar("select opcontent||'|'||logflag from xt_log order by logid desc limit 1")
                  .toString(),
              "【修改】主单据|100");
}

class SaveStaffTest : public SaveEngineTest {
protected:
    /// A staff record request: new (`staffid` 0) or an update of `staffid`, with the right
    /// codes to add.
    SaveRequest staff(int staffid, const QString& code, const QStringList& rights = {}) {
        // A staffid of 0 decides both the flag and the contents below: insert for 0, update for
        // any other key.
        SaveRequest p =
            BillRequest(SaveBillKind::Staff, "aa_staff", "staffid", 3,
                        staffid ? SaveUpdateFlag::Update : SaveUpdateFlag::Insert, staffid, code);
        // An update writes the code as an ordinary column. An insert leaves it out here, and the
        // engine stores the code given to BillRequest.
        if (staffid)
            p.m_content = {{"name", "张三"}, {"tablecode", code}};
        else
            p.m_content = Pairs({"name", "namecode", "loginflag"}, {"张三", "ZS", 1});
        // These are the values tested for duplicates, on inserts and updates alike.
        p.m_checkfld = {{"tablecode", code}};
        DetailBlock block{"xt_authoritydetail", "authoritydetailid", {}, {}, {}};
        for (const QString& right : rights)
            block.insertdata.push_back({{{"tablecode", right}}});
        p.detailBlocks.push_back(block);
        return p;
    }
};

// The key is 2 because the factory data has already used 1. The rights get their own keys and the
// new staff key, and unlike a bill the save writes no log row.
TEST_F(SaveStaffTest, NewStaffWithRightsGetsKeysAndNoLogRow) {
    const SaveResult r = SaveRecord(staff(0, "A02", {"0101202", "0101203"}));
    EXPECT_EQ(r, (SaveResult{"", 2, "A02"}));
    EXPECT_EQ(scalar("select tablecode||'|'||name||'|'||loginflag from aa_staff where staffid=2")
                  .toString(),
              "A02|张三|1");
    EXPECT_EQ(scalar("select group_concat(authoritydetailid||':'||staffid||':'||tablecode,' ') "
                     "from xt_authoritydetail")
                  .toString(),
              "1:2:0101202 2:2:0101203");
    EXPECT_EQ(counter("aa_staff"), 2);
    EXPECT_EQ(count("xt_log"), 0);
}

TEST_F(SaveStaffTest, DuplicateCodeIsRefusedAndWritesNothing) {
    ASSERT_TRUE(SaveRecord(staff(0, "A02")).saved()); // staff 2, code A02
    struct Case {
        const char* name;
        SaveRequest request;
        SaveRecordOptions options;
        QString msg; // empty: saved
    };
    // The refused cases leave staff 2 as it was, so they can share it. The last case shows that a
    // record does not count as a duplicate of itself.
    const QList<Case> cases{
        {"new staff with a code in use", staff(0, "0001"), {}, "员工编号重复！"},
        {"letter case does not make a code new", staff(0, "a02"), {}, "员工编号重复！"},
        {"edited staff taking another's code", staff(2, "0001", {"0101202"}), {}, "员工编号重复！"},
        {"the caller's own duplicate text",
         staff(0, "0001"),
         {false, false, "编号已被使用！"},
         "编号已被使用！"},
        {"edited staff keeping its own code", staff(2, "A02"), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        const SaveResult r = SaveRecord(c.request, c.options);
        EXPECT_EQ(r.msg, c.msg);
        if (!c.msg.isEmpty()) {
            // A refusal answers key 0 even when the request named staff 2.
            EXPECT_EQ(r.m_pkid, 0);
            EXPECT_EQ(snapshot(), before);
        }
    }
    // A duplicate is an expected answer, not an error, so nothing goes to the error log.
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}
