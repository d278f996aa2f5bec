#include "app/SessionState.h"
#include "data/SaveRecordByJson.h"
#include "tests/data/SaveEngineFixture.h"

#include <QFileInfo>
#include <QImage>
#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

QJsonArray failingAttachmentRow(int flag, const QString& name, const QString& source,
                         const QString& remark = "备注") {
    return QJsonArray{0,
                      flag,
                      "",
                      name,
                      "opid,referbilltype,filename,remark,filepath,showflag",
                      QJsonArray{1, 2, name, remark, source, flag},
                      source};
}

QJsonArray insertLine(const QJsonArray& values) {
    return QJsonArray{"goodsid,name,qty", values, QJsonObject{{"saledetailid", 0}}, "",
                      "saledetailid"};
}

} // namespace

/// Bill 1 (code YS-001, lines 1 and 2) is stored; the packages below change it or add bill 2.
class SaveFailureTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        QJsonObject p = PackageHead(1, 0, 1, "ss_sale", "saleid", 0, "YS-001", 4, 1);
        p["m_fldname"] = "billtype,companyid";
        p["m_content"] = QJsonArray{0, 1};
        AddBlock(p, 0, "ss_saledetail", 2, 0, 0);
        p["insertdata0"] = insertLine({1, "甲", 1});
        p["insertdata1"] = insertLine({2, "乙", 2});
        ASSERT_TRUE(SaveRecordByJson(p).saved());
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QDir().mkpath(folder() + "/src");
        picture.save(folder() + "/src/p.jpg");
        sourceFile("d.txt", "text");
    }

    /// A new bill 2 with one line and two attachments (a picture and a document).
    QJsonObject newBill() const {
        QJsonObject p = PackageHead(1, 0, 1, "ss_sale", "saleid", 0, "YS-002", 4, 1);
        p["m_fldname"] = "billtype,companyid,m_remark";
        p["m_content"] = QJsonArray{0, 1, "新"};
        AddBlock(p, 0, "ss_saledetail", 1, 0, 0);
        p["insertdata0"] = insertLine({3, "丙", 3});
        p["picfilecnt"] = 2;
        p["picfiledata0"] = failingAttachmentRow(1, "n_p.jpg", folder() + "/src/p.jpg");
        p["picfiledata1"] = failingAttachmentRow(0, "n_d.txt", folder() + "/src/d.txt");
        return p;
    }

    /// Bill 1 edited: master, line 1 deleted, a line inserted, line 2 edited, one attachment.
    QJsonObject editedBill() const {
        QJsonObject p = PackageHead(1, 0, 2, "ss_sale", "saleid", 1, "YS-001", 4, 1);
        p["m_content"] = QJsonObject{{"m_remark", "改"}};
        AddBlock(p, 0, "ss_saledetail", 1, 1, 1);
        p["deldata0"] = QJsonArray{QJsonObject{{"saledetailid", 1}}};
        p["insertdata0"] = insertLine({4, "丁", 4});
        p["editdata0"] =
            QJsonArray{QJsonObject{{"qty", 9}}, QJsonObject{{"saledetailid", 2}},
                       QJsonObject{{"saledetailid", 0}}, QJsonObject{{"saledetailid", 2}}};
        p["picfilecnt"] = 1;
        p["picfiledata0"] = failingAttachmentRow(1, "e_p.jpg", folder() + "/src/p.jpg");
        return p;
    }

    /// Runs a package that must fail: "保存失败！", no change to any row or key counter, no
    /// file left in the attachment folder, exactly one new "B_10013" line holding `reason`.
    void expectFailure(const QJsonObject& package, const QString& reason) {
        const QString before = snapshot();
        const int lines = int(logLines("B_10013").size());
        const SaveResult r = SaveRecordByJson(package);
        EXPECT_EQ(r.msg, "保存失败！");
        EXPECT_EQ(r.m_pkid, 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), QStringList());
        const QStringList log = logLines("B_10013");
        ASSERT_EQ(log.size(), lines + 1);
        EXPECT_TRUE(log.last().contains(reason)) << log.last().toStdString();
        EXPECT_TRUE(log.last().contains("[0_-1_0]")) << log.last().toStdString();
    }
};

TEST_F(SaveFailureTest, ForcedDatabaseFailureAtEachStepLeavesNothingBehind) {
    struct Case {
        const char* step;
        const char* trigger; // "when" part of a trigger that makes that step fail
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
        exec(QString("create trigger forced %1 begin select raise(abort,'强制失败'); end")
                 .arg(c.trigger));
        expectFailure(c.edited ? editedBill() : newBill(), "强制失败");
        exec("drop trigger forced");
    }
    // The same packages save once nothing stands in their way, files and all.
    EXPECT_TRUE(SaveRecordByJson(newBill()).saved());
    EXPECT_EQ(storedFiles(), (QStringList{"l_n_p.jpg", "m_n_p.jpg", "n_d.txt", "n_p.jpg",
                                          "s_n_p.jpg", "u_n_p.jpg"}));
}

TEST_F(SaveFailureTest, UnreadableAttachmentOrDataFileFailsTheWholeSave) {
    QJsonObject p = newBill();
    p["picfiledata1"] = failingAttachmentRow(0, "n_d.txt", folder() + "/src/gone.txt");
    expectFailure(p, "gone.txt");

    p = newBill();
    p["picfiledata1"] = failingAttachmentRow(0, "n_d.txt", folder() + "/src");
    expectFailure(p, "附件文件无法读取");

    PoolDataDef = "no-such-definition";
    const SaveResult r = SaveRecordByJson(newBill());
    EXPECT_EQ(r.toJson(),
              (QJsonObject{{"msg", "保存失败！"}, {"m_pkid", 0}, {"m_billcode", "YS-002"}}));
    EXPECT_EQ(logLines("B_10013").size(), 3);
}

TEST_F(SaveFailureTest, ARecordDeletedMeanwhileGetsNoLinesOrAttachments) {
    // Another window deleted bill 1 while this one still edited it.
    exec("delete from ss_saledetail where saleid=1");
    exec("delete from ss_sale where saleid=1");
    using Edit = std::function<void(QJsonObject&)>;
    const QList<QPair<const char*, Edit>> cases{
        {"master and lines changed", [](QJsonObject&) {}},
        {"lines changed only", [](QJsonObject& p) { p["updateflag"] = "0"; }},
        {"master package without a column to set",
         [](QJsonObject& p) {
             p["m_content"] = QJsonObject{{"saleid", 1}};
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        QJsonObject p = editedBill();
        edit(p);
        expectFailure(p, "要修改的记录不存在");
    }
}

TEST_F(SaveFailureTest, HostileNamesAndPiecesAreRejected) {
    using Edit = std::function<void(QJsonObject&)>;
    const QList<QPair<const char*, Edit>> cases{
        {"table name with SQL",
         [](QJsonObject& p) { p["m_tbname"] = "ss_sale(billcode)values('x');--"; }},
        {"SQLite's own table", [](QJsonObject& p) { p["m_tbname"] = "sqlite_master"; }},
        {"key column with SQL", [](QJsonObject& p) { p["m_pkname"] = "saleid=0 or 1"; }},
        {"column list with SQL",
         [](QJsonObject& p) { p["m_fldname"] = "billtype,companyid) values(1,1);--,m_remark"; }},
        {"column given twice",
         [](QJsonObject& p) { p["m_fldname"] = "billtype,billtype,m_remark"; }},
        {"values and names differ",
         [](QJsonObject& p) {
             p["m_content"] = QJsonArray{0, 1};
         }},
        {"SQL text as the value list", [](QJsonObject& p) { p["m_content"] = "0,1,'x'"; }},
        {"an array as a value",
         [](QJsonObject& p) {
             p["m_content"] = QJsonArray{0, 1, QJsonArray{1}};
         }},
        {"detail table with SQL",
         [](QJsonObject& p) { p["detailtbname0"] = "ss_saledetail where 1=1;--"; }},
        {"detail key column with SQL",
         [](QJsonObject& p) {
             p["insertdata0"] =
                 QJsonArray{"goodsid", QJsonArray{1}, "", "", "saledetailid) values(1)--"};
         }},
        {"insert row too short",
         [](QJsonObject& p) {
             p["insertdata0"] = QJsonArray{"goodsid", QJsonArray{1}, "", ""};
         }},
        {"block count not a number", [](QJsonObject& p) { p["insertcnt0"] = "x"; }},
        {"block without its table", [](QJsonObject& p) { p.remove("detailtbname0"); }},
        {"delete condition with SQL",
         [](QJsonObject& p) {
             p["delcnt0"] = 1;
             p["deldata0"] = QJsonArray{QJsonObject{{"1=1 or saledetailid", 1}}};
         }},
        {"delete without condition",
         [](QJsonObject& p) {
             p["delcnt0"] = 1;
             p["deldata0"] = QJsonArray{QJsonObject{}};
         }},
        {"condition as SQL text",
         [](QJsonObject& p) {
             p["delcnt0"] = 1;
             p["deldata0"] = QJsonArray{"saledetailid=1 or 1=1"};
         }},
        {"assignment with SQL",
         [](QJsonObject& p) {
             p["editcnt0"] = 1;
             p["editdata0"] = QJsonArray{QJsonObject{{"qty=0,amt", 1}}, "", "",
                                         QJsonObject{{"saledetailid", 1}}};
         }},
        {"attachment leaving the folder",
         [this](QJsonObject& p) {
             p["picfiledata1"] = failingAttachmentRow(0, "../escape.txt", folder() + "/src/d.txt");
         }},
        {"attachment with a folder",
         [this](QJsonObject& p) {
             p["picfiledata1"] = failingAttachmentRow(0, "sub/x.txt", folder() + "/src/d.txt");
         }},
        {"attachment with an absolute path",
         [this](QJsonObject& p) {
             p["picfiledata1"] = failingAttachmentRow(0, folder() + "/x.txt", folder() + "/src/d.txt");
         }},
        {"attachment named ..",
         [this](QJsonObject& p) {
             p["picfiledata1"] = failingAttachmentRow(0, "..", folder() + "/src/d.txt");
         }},
        {"attachment column with SQL",
         [this](QJsonObject& p) {
             QJsonArray row = failingAttachmentRow(0, "n_d.txt", folder() + "/src/d.txt");
             row[4] = "opid) values(1);--,referbilltype,filename,remark,filepath,showflag";
             p["picfiledata1"] = row;
         }},
        {"attachment row too short",
         [](QJsonObject& p) {
             p["picfiledata1"] = QJsonArray{0, 0, "", "n_d.txt"};
         }},
        {"picture flag not a number",
         [this](QJsonObject& p) {
             QJsonArray row = failingAttachmentRow(0, "n_d.txt", folder() + "/src/d.txt");
             row[1] = "yes";
             p["picfiledata1"] = row;
         }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        QJsonObject p = newBill();
        edit(p);
        const QString before = snapshot();
        const SaveResult r = SaveRecordByJson(p);
        EXPECT_EQ(r.msg, "保存失败！");
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(folder() + "/escape.txt"));
    }
    EXPECT_EQ(logLines("B_10013").size(), cases.size());
}

TEST_F(SaveFailureTest, MasterRecordConditionMustBeColumnValuePairs) {
    QJsonObject p = PackageHead(0, 201, 1, "aa_staff", "staffid", 0, "A9", 3, 0);
    p["m_fldname"] = "name";
    p["m_content"] = QJsonArray{"李四"};
    p["m_checkfld"] = "tablecode='A9' or 1=1";
    expectFailure(p, "m_checkfld");
    p["m_checkfld"] = QJsonObject{{"tablecode or 1=1", "A9"}};
    expectFailure(p, "字段不存在");
}

TEST_F(SaveFailureTest, QuotesSemicolonsDashesAndChineseRoundTripUnchanged) {
    const QStringList texts{"it's",           "a;b",     "--x",         "'; drop table ss_sale; --",
                            "中文“引号”；——", "a\"b\\c", "x' or '1'='1"};
    EditSession().OperatorName = "O'Brien; --";
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const QString& t = texts[i];
        QJsonObject p = PackageHead(1, 0, 1, "ss_sale", "saleid", 0, t, 4, 1);
        p["m_fldname"] = "billtype,companyid,m_remark,company_name";
        p["m_content"] = QJsonArray{0, 1, t, t};
        AddBlock(p, 0, "ss_saledetail", 1, 0, 0);
        p["insertdata0"] = insertLine({1, t, 1});
        p["picfilecnt"] = 1;
        p["picfiledata0"] = failingAttachmentRow(0, "r" + QString::number(i) + ".txt", "", t);
        const SaveResult r = SaveRecordByJson(p);
        ASSERT_EQ(r.msg, "");
        EXPECT_EQ(r.m_billcode, t);
        const QVariantList key{r.m_pkid};
        EXPECT_EQ(scalar("select billcode from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select m_remark from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select company_name from ss_sale where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select name from ss_saledetail where saleid=?", key).toString(), t);
        EXPECT_EQ(scalar("select remark from aa_picfile where refermasterid=?", key).toString(), t);
        EXPECT_EQ(
            scalar("select billcode||'|'||op_name from xt_log where billid=?", key).toString(),
            t + "|O'Brien; --");
    }
    EXPECT_EQ(count("ss_sale"), texts.size() + 1);
}
