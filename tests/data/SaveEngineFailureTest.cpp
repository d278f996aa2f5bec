/*
 * Makes saves fail at chosen points and checks that nothing of them stays behind: no row, no key
 * counter step, no attachment file. SetUp stores bill 1, and newBill and editedBill build valid
 * requests that each test then breaks, through a trigger that aborts one statement or by altering
 * one part of the request. expectFailure compares the state before and after such a save and
 * requires one error-log line. Other tests cover refusals that go unlogged, names that are not
 * plain identifiers, and text with SQL punctuation that must come back unchanged.
 */
#include "data/AttachmentStore.h"
#include "data/SessionState.h"
#include "tests/data/SaveEngineFixture.h"

#include <QFileInfo>
#include <QImage>
#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

// Names and values are paired by position, so the two lists must keep the same order and length.
// The column opid stands first, and a test below relies on that to alter it by index.
AttachmentRow failingAttachmentRow(int flag, const QString& name, const QString& source,
                                  const QString& remark = "备注") {
    return AttachmentRow{
        flag, name,
        Pairs({"opid", "referbilltype", "filename", "remark", "filepath", "showflag"},
              {1, 2, name, remark, source, flag}),
        source};
}

// Expects three values in the order goodsid, name, qty.
DetailInsertRow insertLine(const QVariantList& values) {
    return {Pairs({"goodsid", "name", "qty"}, values)};
}

/// The lines of a bill as a detail block.
DetailBlock saleLines() {
    // The three lists start empty and callers fill those they need, so a block for a new bill
    // carries no edits or deletions.
    return DetailBlock{"ss_saledetail", "saledetailid", {}, {}, {}};
}

} // namespace

/// Bill 1 (code YS-001, lines 1 and 2) is stored; the requests below change it or add bill 2.
class SaveFailureTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        storeProducts(1, 20);
        // An insert passes 0 as its key because the save draws one. The bill gets key 1 and its
        // lines keys 1 and 2, which editedBill relies on.
        SaveRequest p = SaleRequest(SaveUpdateFlag::Insert, 0, "YS-001");
        p.m_content = Pairs({"billtype", "companyid"}, {0, 1});
        DetailBlock lines = saleLines();
        lines.insertdata = {insertLine({1, "甲", 1}), insertLine({2, "乙", 2})};
        p.detailBlocks.push_back(lines);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // bill 1. This save has no attachments, which leaves the store empty at the start.
        ASSERT_TRUE(SaveRecord(p).saved());
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // QImage::save does not create missing folders, so this one has to exist before the
        // picture is written.
        QDir().mkpath(folder() + "/src");
        picture.save(folder() + "/src/p.jpg");
        sourceFile("d.txt", "text");
    }

    /// A new bill 2 with one line and two attachments (a picture and a document).
    SaveRequest newBill() const {
        SaveRequest p = SaleRequest(SaveUpdateFlag::Insert, 0, "YS-002");
        // Tests below alter these columns by index: 1 is companyid and 2 is m_remark. Reordering
        // them would change what those tests break.
        p.m_content = Pairs({"billtype", "companyid", "m_remark"}, {0, 1, "新"});
        DetailBlock lines = saleLines();
        lines.insertdata = {insertLine({3, "丙", 3})};
        p.detailBlocks.push_back(lines);
        p.picfilecnt = 2;
        // The picture stands before the document on purpose: tests replace entry 1, so the picture
        // has been dealt with by the time the broken entry is reached.
        p.picfiledata = {failingAttachmentRow(1, "n_p.jpg", folder() + "/src/p.jpg"),
                         failingAttachmentRow(0, "n_d.txt", folder() + "/src/d.txt")};
        return p;
    }

    /// Bill 1 edited: master, line 1 deleted, a line inserted, line 2 edited, one attachment.
    SaveRequest editedBill() const {
        SaveRequest p = SaleRequest(SaveUpdateFlag::Update, 1, "YS-001");
        p.m_content = {{"m_remark", "改"}};
        DetailBlock lines = saleLines();
        lines.deldata = {{1}};
        lines.insertdata = {insertLine({4, "丁", 4})};
        // Read from the inside out: the column qty is set to 9 on the line with key 2.
        lines.editdata = {{{{"qty", 9}}, 2}};
        p.detailBlocks.push_back(lines);
        p.picfilecnt = 1;
        p.picfiledata = {failingAttachmentRow(1, "e_p.jpg", folder() + "/src/p.jpg")};
        return p;
    }

    /// Runs a request that must fail: "保存失败！", no change to any row or key counter, no
    /// file left in the attachment folder, exactly one new "B_10013" line holding `reason`.
    void expectFailure(const SaveRequest& request, const QString& reason) {
        const QString before = snapshot();
        // The log keeps growing over a test, so the number of lines is taken first and one more is
        // expected afterwards.
        const int lines = int(logLines("B_10013").size());
        const SaveResult r = SaveRecord(request);
        EXPECT_EQ(r.msg, "保存失败！");
        EXPECT_EQ(r.m_pkid, 0);
        EXPECT_EQ(snapshot(), before);
        // Expects an entirely empty store, so this helper can be used only while no earlier save
        // in the test has left an attachment there.
        EXPECT_EQ(storedFiles(), QStringList());
        const QStringList log = logLines("B_10013");
        // Has to be fatal, as last() below must not be called on an empty list.
        ASSERT_EQ(log.size(), lines + 1);
        EXPECT_TRUE(log.last().contains(reason)) << log.last().toStdString();
        EXPECT_TRUE(log.last().contains("[0_-1_0]")) << log.last().toStdString();
    }
};

TEST_F(SaveFailureTest, ForcedDatabaseFailureAtEachStepLeavesNothingBehind) {
    struct Case {
        const char* step;
        // Completes "create trigger forced ...", so it names the timing, the statement and the
        // table, as in "before delete on ss_saledetail".
        const char* trigger; // "when" part of a trigger that makes that step fail
        // Selects the request that really runs the statement. A new bill deletes no line, so with
        // it the "line delete" trigger would not fire and the save would succeed.
        bool edited;
    };
    const Case cases[] = {
        {"key counter", "before update on xt_tablekey", false},
        {"master insert", "before insert on ss_sale", false},
        {"master update", "before update on ss_sale", true},
        {"line delete", "before delete on ss_saledetail", true},
        {"line insert", "before insert on ss_saledetail", false},
        {"line edit", "before update on ss_saledetail", true},
        {"attachment row", "before insert on aa_picfile", false},
        {"log row (after the files were copied)", "before insert on xt_log", false},
        {"log row of an edited bill", "before insert on xt_log", true},
        {"partner balances", "before update on aa_company", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // raise(abort) makes the triggering statement fail with the given text, which is then
        // looked for in the log line.
        exec(QString("create trigger forced %1 begin select raise(abort,'强制失败'); end")
                 .arg(c.trigger));
        expectFailure(c.edited ? editedBill() : newBill(), "强制失败");
        // The database's message alone: the statement it failed in stays out of the line.
        EXPECT_TRUE(logLines("B_10013").last().endsWith("[0_-1_0] 强制失败"))
            << logLines("B_10013").last().toStdString();
        // The trigger must go before the next round, which creates one of the same name and wants
        // no other step to fail.
        exec("drop trigger forced");
    }
    // The same requests save once nothing stands in their way, files and all.
    EXPECT_TRUE(SaveRecord(newBill()).saved());
    // Six files from two attachments: the document, the picture, and the four reduced copies of
    // the picture.
    EXPECT_EQ(storedFiles(), (QStringList{"l_n_p.jpg", "m_n_p.jpg", "n_d.txt", "n_p.jpg",
                                          "s_n_p.jpg", "u_n_p.jpg"}));
}

// A save that fails after it made a new code (none typed, or the typed one taken) answers the
// code it made, which no row holds; nothing of it stays, so the next save of the same bill makes
// that code and draws that key again.
TEST_F(SaveFailureTest, AFailureAfterANewCodeAnswersThatCodeAndTheNextSaveMakesItAgain) {
    // The empty string stands for no typed code; YS-001 is already held by bill 1. In both cases
    // the save has to make a code itself.
    for (const char* typed : {"", "YS-001"}) {
        SCOPED_TRACE(typed);
        SaveRequest p = newBill();
        p.m_billcodde = QString::fromUtf8(typed);
        // Without attachments the successful save at the end of a round leaves no file behind,
        // which expectFailure needs in the next round.
        p.picfilecnt.reset();
        p.picfiledata.clear();
        // Read before the failures: if maxkey is 1, the save that finally succeeds must get key 2,
        // even though two attempts failed in between.
        const int nextKey =
            scalar("select maxkey from xt_tablekey where tablename='ss_sale'").toInt() + 1;
        exec("create trigger forced before insert on ss_saledetail begin select "
             "raise(abort,'强制失败'); end");
        expectFailure(p, "强制失败");
        // The request fails a second time because expectFailure keeps its result to itself, and
        // the code answered is needed below.
        const SaveResult failed = SaveRecord(p);
        exec("drop trigger forced");
        EXPECT_EQ(failed.msg, "保存失败！");
        EXPECT_EQ(failed.m_pkid, 0);
        EXPECT_FALSE(failed.m_billcode.isEmpty());
        // With YS-001 typed this shows that the answer is the newly made code and not the one the
        // operator entered.
        EXPECT_NE(failed.m_billcode, p.m_billcodde);
        EXPECT_EQ(scalar("select count(*) from ss_sale where billcode=?", {failed.m_billcode})
                      .toInt(),
                  0);

        const SaveResult saved = SaveRecord(p);
        // Compares message, key and code together: the failed attempts used up neither a key nor a
        // code.
        EXPECT_EQ(saved, (SaveResult{"", nextKey, failed.m_billcode}));
    }
}

// Only a failure whose whole text is the refusal marker counts as a refusal: it is not logged
// and, having no text of its own, answers "保存失败！". A text that differs from it in one
// character, or an empty one, is a failure like any other and is logged as it reads.
TEST_F(SaveFailureTest, OnlyTheExactMarkerIsARefusalAndGoesUnlogged) {
    const struct {
        const char* raised;
        bool logged;
    } cases[] = {{"自定义异常处理", false},
                 {"自定义异常处理 ", true},
                 {" 自定义异常处理", true},
                 {"自定义异常处理。", true},
                 {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        const QString raised = QString::fromUtf8(c.raised);
        // The text is placed between single quotes as it is, which works because none of the cases
        // contains a quote.
        exec("create trigger forced before insert on ss_saledetail begin select raise(abort,'" +
             raised + "'); end");
        const QString before = snapshot();
        const int lines = int(logLines("B_10013").size());
        // The answer is the same for logged and unlogged failures, and it keeps the typed code
        // YS-002 since that one was free.
        EXPECT_EQ(SaveRecord(newBill()), (SaveResult{"保存失败！", 0, "YS-002"}));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), QStringList());
        const QStringList log = logLines("B_10013");
        ASSERT_EQ(log.size(), lines + (c.logged ? 1 : 0));
        if (c.logged) {
            // For the empty text the line must end right after "[0_-1_0] ", with nothing put in
            // place of the missing message.
            EXPECT_TRUE(log.last().endsWith("[B_10013] [0_-1_0] " + raised))
                << log.last().toStdString();
        }
        exec("drop trigger forced");
    }
}

TEST_F(SaveFailureTest, UnreadableAttachmentOrDataFileFailsTheWholeSave) {
    // A source that has gone is a refusal naming it: nothing stays, the picture copied before
    // it included, and nothing is logged.
    SaveRequest p = newBill();
    // Replaces the second attachment, so the picture in front of it has a usable source and would
    // leave files behind if the refusal did not undo them.
    p.picfiledata[1] = failingAttachmentRow(0, "n_d.txt", folder() + "/src/gone.txt");
    const QString before = snapshot();
    EXPECT_EQ(SaveRecord(p),
              (SaveResult{MissingAttachmentText(folder() + "/src/gone.txt"), 0, "YS-002"}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(storedFiles(), QStringList());
    EXPECT_TRUE(logLines("B_10013").isEmpty());

    p = newBill();
    // The source is a folder: it exists, unlike the one above, but can't be read as a file. That
    // counts as a failure and is logged.
    p.picfiledata[1] = failingAttachmentRow(0, "n_d.txt", folder() + "/src");
    expectFailure(p, "附件文件无法读取");

    // Comes last because saves use this name to find their database, and nothing after it in this
    // test needs a working one.
    PoolDataDef = "no-such-definition";
    const SaveResult r = SaveRecord(newBill());
    EXPECT_EQ(r,
              (SaveResult{"保存失败！", 0, "YS-002"}));
    // One line comes from the folder used as a source and one from the unknown definition; the
    // missing file added none.
    EXPECT_EQ(logLines("B_10013").size(), 2);
}

TEST_F(SaveFailureTest, ARecordDeletedMeanwhileGetsNoLinesOrAttachments) {
    // Another window deleted bill 1 while this one still edited it: the operator's news, said
    // as such and not logged.
    exec("delete from ss_saledetail where saleid=1");
    exec("delete from ss_sale where saleid=1");
    using Edit = std::function<void(SaveRequest&)>;
    // Each case takes a different way past the master record: an update that matches no row, no
    // master update at all, and an update left with nothing but the key column. The deleted bill
    // has to be noticed in all three.
    const QList<QPair<const char*, Edit>> cases{
        {"master and lines changed", [](SaveRequest&) {}},
        {"lines changed only", [](SaveRequest& p) { p.updateflag = SaveUpdateFlag::Unchanged; }},
        {"master request without a column to set",
         [](SaveRequest& p) { p.m_content = {{"saleid", 1}}; }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        SaveRequest p = editedBill();
        edit(p);
        const QString before = snapshot();
        EXPECT_EQ(SaveRecord(p).msg,
                  QStringLiteral("保存失败！该单据已被其他操作员删除，请关闭后重新打开！"));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), QStringList());
        // The log must be empty in every round, so no count from before is needed here, unlike in
        // expectFailure.
        EXPECT_TRUE(logLines("B_10013").isEmpty());
    }
}

TEST_F(SaveFailureTest, HostileNamesAndPiecesAreRejected) {
    using Edit = std::function<void(SaveRequest&)>;
    // The index counts the columns of newBill: 1 turns companyid into another name, and giving it
    // "billtype" makes that column appear twice.
    const auto masterColumn = [](SaveRequest& p, int i, const QString& column) {
        p.m_content[i].column = column;
    };
    const QList<QPair<const char*, Edit>> cases{
        {"table name with SQL",
         [](SaveRequest& p) { p.m_tbname = "ss_sale(billcode)values('x');--"; }},
        {"SQLite's own table", [](SaveRequest& p) { p.m_tbname = "sqlite_master"; }},
        {"key column with SQL", [](SaveRequest& p) { p.m_pkname = "saleid=0 or 1"; }},
        {"column with SQL",
         [&](SaveRequest& p) { masterColumn(p, 1, "companyid) values(1,1);--"); }},
        {"column given twice", [&](SaveRequest& p) { masterColumn(p, 1, "billtype"); }},
        {"an array as a value", [](SaveRequest& p) { p.m_content[2].value = QVariantList{1}; }},
        {"detail table with SQL",
         [](SaveRequest& p) { p.detailBlocks[0].detailtbname = "ss_saledetail where 1=1;--"; }},
        {"block without its table", [](SaveRequest& p) { p.detailBlocks[0].detailtbname = ""; }},
        {"detail key column with SQL",
         [](SaveRequest& p) { p.detailBlocks[0].keyColumn = "saledetailid) values(1)--"; }},
        {"delete by a key column with SQL",
         [](SaveRequest& p) {
             // Replaces the whole block by one that just deletes key 1, so the key column is used
             // to select rows instead of to insert them. Taken as SQL, the condition would match
             // every line.
             p.detailBlocks[0] = {"ss_saledetail", "1=1 or saledetailid", {}, {}, {{1}}};
         }},
        {"assignment with SQL",
         [](SaveRequest& p) { p.detailBlocks[0].editdata = {{{{"qty=0,amt", 1}}, 1}}; }},
        {"attachment leaving the folder",
         [this](SaveRequest& p) {
             // From the attachment folder this path leads one level up, to escape.txt in the
             // fixture's folder, which is why that file is looked for after each case.
             p.picfiledata[1] = failingAttachmentRow(0, "../escape.txt", folder() + "/src/d.txt");
         }},
        {"attachment with a folder",
         [this](SaveRequest& p) {
             p.picfiledata[1] = failingAttachmentRow(0, "sub/x.txt", folder() + "/src/d.txt");
         }},
        {"attachment with an absolute path",
         [this](SaveRequest& p) {
             p.picfiledata[1] =
                 failingAttachmentRow(0, folder() + "/x.txt", folder() + "/src/d.txt");
         }},
        {"attachment named ..",
         [this](SaveRequest& p) {
             p.picfiledata[1] = failingAttachmentRow(0, "..", folder() + "/src/d.txt");
         }},
        {"attachment column with SQL",
         [this](SaveRequest& p) {
             p.picfiledata[1] = failingAttachmentRow(0, "n_d.txt", folder() + "/src/d.txt");
             // Entry 0 is the opid column. The file name and source stay valid, so the column name
             // is the one thing wrong with the row.
             p.picfiledata[1].values[0].column = "opid) values(1);--";
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        // Every case starts from a fresh valid request, so the single change made by edit is what
        // the save rejects.
        SaveRequest p = newBill();
        edit(p);
        const QString before = snapshot();
        const SaveResult r = SaveRecord(p);
        EXPECT_EQ(r.msg, "保存失败！");
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder() + "/escape.txt"));
    }
    // Each case adds exactly one line: these rejections are logged as failures, unlike the
    // refusals for a missing file or a deleted bill.
    EXPECT_EQ(logLines("B_10013").size(), cases.size());
}

TEST_F(SaveFailureTest, MasterRecordConditionNamesOnlyColumns) {
    SaveRequest p =
        BillRequest(SaveBillKind::Staff, "aa_staff", "staffid", 3, SaveUpdateFlag::Insert, 0, "A9");
    p.m_content = {{"name", "李四"}};
    // The column part of the condition holds an expression. Put into a query as it stands, "or
    // 1=1" would match every row; it has to be looked up as a column name and not found.
    p.m_checkfld = {{"tablecode or 1=1", "A9"}};
    expectFailure(p, "字段不存在");
}

TEST_F(SaveFailureTest, QuotesSemicolonsDashesAndChineseRoundTripUnchanged) {
    const QStringList texts{"it's",           "a;b",     "--x",         "'; drop table ss_sale; --",
                            "中文“引号”；——", "a\"b\\c", "x' or '1'='1"};
    // The operator's name is written to the log row with each save, so it carries a quote and
    // dashes as well.
    EditSession().OperatorName = "O'Brien; --";
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const QString& t = texts[i];
        // The text also serves as the bill code, so the entries of the list must differ: a code
        // already taken would be replaced by a new one and the check on m_billcode would fail.
        SaveRequest p = SaleRequest(SaveUpdateFlag::Insert, 0, t);
        p.m_content = Pairs({"billtype", "companyid", "m_remark", "company_name"}, {0, 1, t, t});
        DetailBlock lines = saleLines();
        lines.insertdata = {insertLine({1, t, 1})};
        p.detailBlocks.push_back(lines);
        p.picfilecnt = 1;
        // The file is named by the index, "r0.txt" and so on, because the texts are not meant as
        // file names. With an empty source only the record is stored, and its remark holds the
        // text.
        p.picfiledata = {failingAttachmentRow(0, "r" + QString::number(i) + ".txt", "", t)};
        const SaveResult r = SaveRecord(p);
        ASSERT_EQ(r.msg, "");
        EXPECT_EQ(r.m_billcode, t);
        const QVariantList key{r.m_pkid};
        EXPECT_EQ(scalar("select billcode from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select m_remark from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select company_name from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select name from ss_saledetail where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select remark from aa_picfile where refermasterid=?", key).toString(), t);
        // For the first text the log row must read "it's|O'Brien; --", bill code and operator both
        // unchanged.
        EXPECT_EQ(
            scalar("select billcode||'|'||op_name from xt_log where billid=?", key).toString(),
            t + "|O'Brien; --");
    }
    // Seven texts and the bill from SetUp make eight, so every save added one row and the text
    // with "drop table" was stored, not run.
    EXPECT_EQ(count("ss_sale"), texts.size() + 1);
}
