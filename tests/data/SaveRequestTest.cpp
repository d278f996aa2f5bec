/*
 * Builds save requests the way a window does, by packing edited in-memory tables into them, runs
 * them through SaveRecord and reads the tables, the attachment folder and the operation log back.
 * The packing step turns the added, changed and deleted rows of a table into one detail block; the
 * save then gives keys to the new rows and links them to their master. A refused save is compared
 * with the state before it, since it may leave nothing behind. Keys are predictable because the
 * tests count on the order in which rows are saved.
 */
#include "data/SaveRequest.h"
#include "data/AttachmentStore.h"
#include "data/ChangePacking.h"
#include "tests/data/SaveEngineFixture.h"

#include <QDate>

using namespace arap;
using namespace arap::test;
using FT = MemTable::FieldType;

namespace {

/// A new receivable bill of partner 1, its master values typed as a window holds them.
SaveRequest newBillRequest(const QString& code) {
    SaveRequest r = SaleRequest(SaveUpdateFlag::Insert, 0, code);
    r.m_content = {{"billdate", QDate(2026, 12, 16)},
                   {"billtype", 0},
                   {"companyid", 1},
                   {"company_name", "甲公司"},
                   {"o_t_amt", 35.0},
                   {"t_amt", 35.0},
                   {"j_w_amt", 35.0},
                   {"m_remark", "it's"}};
    return r;
}

/// Adds a line to a product-line table as the bill window does.
void addLine(MemTable& lines, int goodsid, const QString& name, double qty) {
    const int r = lines.appendRow();
    lines.setValue(r, "goodsid", goodsid);
    lines.setValue(r, "name", name);
    lines.setValue(r, "qty", qty);
}

} // namespace

// Starts each test with partner 1 and stored products, so that the bills' references resolve.
class SaveRequestTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        storeProducts(1, 20);
    }
    // The returned table is used after the connection has closed. A condition of 1=0 yields the
    // columns without rows, which is how a new bill's line table starts.
    MemTable table(const QString& sql) {
        auto c = open();
        return LoadForPacking(*c, sql);
    }
    // Gives one value only, so callers join several columns or rows into a single text inside the
    // SQL.
    QString rows(const QString& sql) { return scalar(sql).toString(); }
};

TEST(SaveRequestFlags, ProductStaffAndPartnerRecordsAreMasterData) {
    struct Case {
        const char* name;
        SaveBillKind billflag;
        SaveRecordFlag modalflag;
    };
    // The flag follows from the bill kind given to the constructor; settings count as a bill
    // although they are no document with lines.
    const Case cases[] = {
        {"bill", SaveBillKind::Sale, SaveRecordFlag::Bill},
        {"staff record", SaveBillKind::Staff, SaveRecordFlag::MasterData},
        {"product record", SaveBillKind::Product, SaveRecordFlag::MasterData},
        {"partner record", SaveBillKind::Company, SaveRecordFlag::MasterData},
        {"settings", SaveBillKind::Settings, SaveRecordFlag::Bill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveRequest(c.billflag, SaveUpdateFlag::Insert).modalflag(), c.modalflag);
    }
}

TEST_F(SaveRequestTest, NewBillWithLinesAndAttachmentsIsSavedAsPacked) {
    // Starts the line keys at 301 while the bill gets key 1, so a mix-up of line key and bill key
    // would show in the result.
    exec("insert into xt_tablekey(tablename,maxkey) values('ss_saledetail',300)");
    MemTable lines = table("select * from ss_saledetail where 1=0");
    addLine(lines, 5, "甲品", 2.0);
    addLine(lines, 0, "无品", 1.0); // no product: stored as none
    MemTable files;
    files.setFields({{"filename", FT::Text},
                     {"filepath", FT::Text},
                     {"showflag", FT::Integer},
                     {"defaultflag", FT::Integer},
                     {"remark", FT::Text}});
    files.appendLoadedRow({"20261216_a.txt", sourceFile("a.txt", "合同"), 0, -1, "备注"});
    // This file is never created. Packing still takes the row, which is why two attachments are
    // counted below; only the save finds the file gone.
    files.appendLoadedRow({"20261216_b.txt", folder() + "/src/gone.txt", 0, 0, ""});

    SaveRequest request = newBillRequest("YS-001");
    PackDetailChanges(request, &lines, "ss_saledetail", "saledetailid", 0);
    PackAttachmentRows(request, files, 2);
    ASSERT_EQ(request.detailBlocks.size(), 1);
    EXPECT_EQ(request.detailBlocks[0].insertdata.size(), 2);
    EXPECT_EQ(request.picfilecnt, 2);
    EXPECT_EQ(request.picfiledata.size(), 2);
    // The row whose file has gone refuses the save by name; without it the bill saves.
    const QString before = rows("select count(*)||' '||(select count(*) from aa_picfile)||' '||"
                                "(select count(*) from xt_log) from ss_sale");
    // A refusal returns key 0 but keeps the bill code that was asked for.
    EXPECT_EQ(SaveRecord(request),
              (SaveResult{MissingAttachmentText(folder() + "/src/gone.txt"), 0, "YS-001"}));
    EXPECT_EQ(rows("select count(*)||' '||(select count(*) from aa_picfile)||' '||"
                   "(select count(*) from xt_log) from ss_sale"),
              before);
    // The first attachment does exist, yet it is not left in the store when the second one refuses
    // the save.
    EXPECT_EQ(storedFiles(), QStringList());
    // The attachment count is held apart from the rows, so both are changed before the same
    // request is sent again.
    request.picfiledata.removeLast();
    request.picfilecnt = 1;

    const SaveResult r = SaveRecord(request);
    EXPECT_EQ(r, (SaveResult{"", 1, "YS-001"}));
    EXPECT_EQ(rows("select billdate||'|'||company_name||'|'||m_remark||'|'||billcode||'|'||t_amt "
                   "from ss_sale where saleid=1"),
              "2026-12-16|甲公司|it's|YS-001|35.0");
    // Product key 0 reads back as null, shown here as "-", while the line keeps its typed name.
    EXPECT_EQ(rows("select group_concat(saledetailid||':'||saleid||':'||ifnull(goodsid,'-')||':'||"
                   "name||':'||qty,' ') from (select * from ss_saledetail order by saledetailid)"),
              "301:1:5:甲品:2.0 302:1:-:无品:1.0");
    // The 2 after the bill key is the value given to PackAttachmentRows, and -1 is the default
    // flag of the packed row.
    EXPECT_EQ(rows("select group_concat(picfileid||':'||refermasterid||':'||referbilltype||':'||"
                   "opid||':'||defaultflag||':'||filename||':'||remark,' ') from aa_picfile"),
              "1:1:2:1:-1:20261216_a.txt:备注");
    EXPECT_EQ(storedFiles(), QStringList{"20261216_a.txt"});
    EXPECT_EQ(rows("select opcontent||'|'||billcode||'|'||logflag from xt_log"),
              "【新增】单据|YS-001|0");
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}

TEST_F(SaveRequestTest, EditedBillRequestsUpdateTheMasterAndChangeOnlyTheirOwnLines) {
    MemTable first = table("select * from ss_saledetail where 1=0");
    for (int i = 1; i <= 3; ++i)
        addLine(first, i, "品" + QString::number(i), i);
    SaveRequest added = newBillRequest("YS-001");
    PackDetailChanges(added, &first, "ss_saledetail", "saledetailid", 0);
    ASSERT_TRUE(SaveRecord(added).saved()); // bill 1, lines 1 to 3

    // Read back from the database so that the rows carry their keys; packing can then tell changed
    // and deleted lines from new ones.
    MemTable lines = table("select * from ss_saledetail where saleid=1 order by saledetailid");
    lines.setValue(1, "qty", 7.0);
    lines.deleteRow(0);
    addLine(lines, 9, "新品", 1.0);
    SaveRequest edited = SaleRequest(SaveUpdateFlag::Update, 1, "YS-001");
    // Only these two columns are written; the code and the other columns of the bill stay as
    // saved.
    edited.m_content = {{"m_remark", "改过"}, {"t_amt", 40.0}};
    PackDetailChanges(edited, &lines, "ss_saledetail", "saledetailid", 0);
    EXPECT_EQ(SaveRecord(edited),
              (SaveResult{"", 1, "YS-001"}));

    // Lines only: the master row is left as it is.
    MemTable again = table("select * from ss_saledetail where saleid=1 order by saledetailid");
    again.setValue(0, "name", "改名");
    SaveRequest linesOnly = edited;
    linesOnly.updateflag = SaveUpdateFlag::Unchanged;
    // The content is filled on purpose: the Unchanged flag alone has to keep this remark out of
    // the bill.
    linesOnly.m_content = {{"m_remark", "不写"}};
    // The copy still holds the block of the first edit, which would otherwise be sent a second
    // time.
    linesOnly.detailBlocks.clear();
    PackDetailChanges(linesOnly, &again, "ss_saledetail", "saledetailid", 0);
    ASSERT_TRUE(SaveRecord(linesOnly).saved());

    EXPECT_EQ(rows("select m_remark||'|'||t_amt||'|'||billcode from ss_sale where saleid=1"),
              "改过|40.0|YS-001");
    EXPECT_EQ(rows("select group_concat(saledetailid||':'||saleid||':'||name||':'||qty,' ') from "
                   "(select * from ss_saledetail order by saledetailid)"),
              "2:1:改名:7.0 3:1:品3:3.0 4:1:新品:1.0");
    // Log row 1 belongs to the first save and is skipped. Each later save leaves one row that
    // names its parts in the order master, deleted, added, changed lines.
    EXPECT_EQ(rows("select group_concat(opcontent,' / ') from (select * from xt_log where logid>1 "
                   "order by logid)"),
              "【修改】主单据、【删除】明细、【新增】明细、【修改】明细 / 【修改】明细");
}

TEST_F(SaveRequestTest, StaffRequestKeepsItsCodeInTableCodeAndIsRefusedAsADuplicate) {
    MemTable rights;
    rights.setFields({{"authoritydetailid", FT::Integer}, {"tablecode", FT::Text}});
    // The null key marks a row that has none yet; the save numbers the two rights 1 and 2 and
    // links them to the new staff record.
    for (const char* code : {"0101202", "0101203"})
        rights.appendRow({QVariant(), code});
    const auto staff = [&](const QString& code) {
        SaveRequest r(SaveBillKind::Staff, SaveUpdateFlag::Insert);
        r.m_tbname = "aa_staff";
        r.m_pkname = "staffid";
        r.m_billcodde = code;
        r.m_billid = 3;
        r.m_content = {{"name", "张三"}, {"namecode", "ZS"}, {"loginflag", true}};
        // The code is not among the content columns. It reaches the tablecode column from
        // m_billcodde, and this entry names the value that has to be unique.
        r.m_checkfld = {{"tablecode", code}};
        PackDetailChanges(r, &rights, "xt_authoritydetail", "authoritydetailid", 0);
        return r;
    };

    EXPECT_EQ(SaveRecord(staff("A02")),
              (SaveResult{"", 2, "A02"}));
    // The flag goes in as true and is stored as -1.
    EXPECT_EQ(rows("select tablecode||'|'||name||'|'||loginflag from aa_staff where staffid=2"),
              "A02|张三|-1");
    EXPECT_EQ(rows("select group_concat(authoritydetailid||':'||staffid||':'||tablecode,' ') "
                   "from xt_authoritydetail"),
              "1:2:0101202 2:2:0101203");
    EXPECT_EQ(count("xt_log"), 0); // master data leaves no operation-log row

    const QString before = snapshot();
    // The code differs from the saved one only in letter case, which still makes it a duplicate;
    // the snapshot shows that its rights were not written either.
    const SaveResult refused = SaveRecord(staff("a02"));
    EXPECT_EQ(refused.msg, "员工编号重复！");
    EXPECT_EQ(snapshot(), before);
}
