#include "system/Maintenance.h"
#include "system/Clt_InitDataModel.h"

#include "app/NameCode.h"
#include "data/AttachmentStore.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/support/FileMode.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>

#include <utime.h>

namespace arap {
namespace {

LoggedOperator Administrator() {
    LoggedOperator op;
    op.OperatorName = QStringLiteral("admin");
    op.OperatorRole = QStringLiteral("管理员权限");
    return op;
}

class MaintenanceTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The data module's idle connection would hold every compaction back.
        dm_->ReleaseConnections();
        // A seeded file: dictionaries, a partner with totals, bills, log rows, staff.
        db::Connection c(PoolDataDef);
        c.execute("delete from aa_unit");
        c.execute("insert into aa_unit(unitid,name,namecode) values(3,'个','x'),(7,'箱子','')");
        c.execute("insert into aa_department(departmentid,name) values(4,'销售部')");
        c.execute("update aa_staff set department_name='销售部'");
        c.execute("insert into aa_company(companyid,name,t_s_amt,t_f_amt,t_balance) "
                  "values(12,'甲公司',100,40,60)");
        c.execute("insert into aa_chargeaccount(chargeaccountid,name,qc_amt) values(5,'现金',88)");
        c.execute("insert into ss_sale(saleid,billcode) values(21,'YS001'),(22,'YS002')");
        c.execute("insert into xt_log(logid,op_name,opdate,billid,logflag) "
                  "values(1,'admin','2026-01-01 10:00:00',21,0)");
        c.execute("insert into aa_picfile(picfileid) values(2)");
        c.execute("insert into pr_printcfg(printcfgid) values(9)");
    }
    static qint64 count(const QString& table) {
        db::Connection c(PoolDataDef);
        return c.scalar("select count(*) from " + table).toLongLong();
    }
    static QVariant value(const QString& sql) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql);
    }
    static void exec(const QString& sql) {
        db::Connection c(PoolDataDef);
        c.execute(sql);
    }
    /// Every row of every table, as text, to compare a file before and after a failed run.
    static QString dump(const QStringList& leftOut = {}) {
        db::Connection c(PoolDataDef);
        return test::EveryRowText(c, leftOut);
    }
};

TEST_F(MaintenanceTest, RefreshKeysSetsEveryCounterToTheHighestKey) {
    exec("update xt_tablekey set maxkey=999");
    exec("delete from ss_saledetail");
    EXPECT_EQ(RunMaintenance(RefreshKeys, Administrator()), "刷新成功！");
    struct Case {
        const char* table;
        qint64 maxKey;
    };
    for (const Case& c : {Case{"aa_unit", 7}, Case{"ss_sale", 22}, Case{"xt_log", 1},
                          Case{"ss_saledetail", 0}, Case{"aa_company", 12}})
        EXPECT_EQ(
            value(
                QStringLiteral("select maxkey from xt_tablekey where tablename='%1'").arg(c.table))
                .toLongLong(),
            c.maxKey)
            << c.table;
    for (const char* skipped :
         {"xt_tablekey", "xt_gridcfg", "aa_stafflvcfg", "xt_billcount", "sqlite_sequence"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from xt_tablekey where tablename='%1'")
                            .arg(skipped))
                      .toInt(),
                  0)
            << skipped;
    // An emptied table's next key is 1.
    db::Connection c(PoolDataDef);
    EXPECT_EQ(GetNextKey(c, "ss_saledetail"), 1);
}

TEST_F(MaintenanceTest, AMissingKeyColumnFailsTheWholeRefreshAndChangesNothing) {
    exec("create table zz_odd(name text)");
    exec("insert into zz_odd values('x')");
    const QString before = dump();
    EXPECT_EQ(RunMaintenance(RefreshKeys, Administrator()), "刷新失败！");
    EXPECT_EQ(dump(), before);
}

TEST_F(MaintenanceTest, RefreshNameCodesRewritesMasterDataCodes) {
    exec("insert into aa_unit(unitid,name,namecode) values(8,'O''Neil 张','?')");
    exec("create table aa_nocode(nocodeid integer primary key, name text)");
    exec("insert into aa_nocode values(1,'张三')");
    EXPECT_EQ(RunMaintenance(RefreshNameCodes, Administrator()), "刷新成功！");
    for (int id : {3, 7, 8}) {
        const QString name =
            value(QStringLiteral("select name from aa_unit where unitid=%1").arg(id)).toString();
        EXPECT_EQ(value(QStringLiteral("select namecode from aa_unit where unitid=%1").arg(id))
                      .toString(),
                  MakeNameCode(name));
    }
    EXPECT_EQ(value("select count(*) from aa_nocode").toInt(), 1);
}

// A master table with names and codes but without its key column cannot name its rows: with
// rows the whole refresh fails and changes nothing, without rows it has nothing to refresh.
TEST_F(MaintenanceTest, RefreshNameCodesFailsOnRowsWithoutTheirKeyColumn) {
    exec("create table aa_keyless(code text, name text, namecode text)");
    exec("insert into aa_keyless values('a','张三','z'),('b','李四','l')");
    const QString before = dump();
    EXPECT_EQ(RunMaintenance(RefreshNameCodes, Administrator()), "刷新失败！");
    EXPECT_EQ(dump(), before);
    exec("delete from aa_keyless");
    EXPECT_EQ(RunMaintenance(RefreshNameCodes, Administrator()), "刷新成功！");
}

TEST_F(MaintenanceTest, RepairKeepsRowsAndSchemasAndLeavesNoCopies) {
    exec("create table \"粘贴错误1\"(a text)");
    exec("insert into \"粘贴错误1\" values('keep')");
    // sqlite_sequence exists only with an AUTOINCREMENT table; the repair must leave it alone.
    exec("create table auto_t(id integer primary key autoincrement, v text)");
    exec("insert into auto_t(v) values('a'),('b')");
    // The partner's bills, open as its totals say.
    exec("update ss_sale set companyid=12,billstate=0,billtype=0,j_w_amt=100 where saleid=21");
    exec("update ss_sale set companyid=12,billstate=0,billtype=1,j_w_amt=40 where saleid=22");
    // The repair writes every row back, which the write counts of numbering and of the
    // partners' sums count as writes, and sums the partners afresh, which empties the changes of
    // their sums.
    const QStringList counts = {"xt_codewrites", "xt_codeserial", "xt_partnersums",
                                "xt_partnersumchanges"};
    const QString before = dump(counts);
    const QString schema = value("select group_concat(sql,';') from (select sql from "
                                 "sqlite_schema order by name)")
                               .toString();
    // Totals left stale by whatever wrote them are summed afresh from the bills.
    exec("update aa_company set t_s_amt=7,t_f_amt=0.1,t_balance=6.9 where companyid=12");
    EXPECT_EQ(RunMaintenance(RepairTables, Administrator()), "修复成功！");
    EXPECT_EQ(dump(counts), before);
    // The bills written back reached the bill-number index through its triggers.
    {
        db::Connection c(PoolDataDef);
        EXPECT_EQ(test::CodeIndexMisses(c, "ss_sale", "saleid"), 0);
    }
    EXPECT_EQ(value("select group_concat(sql,';') from (select sql from sqlite_schema order by "
                    "name)")
                  .toString(),
              schema);
    EXPECT_EQ(
        value("select count(*) from sqlite_schema where name like 'tmp\\_%' escape '\\'").toInt(),
        0);
}

// The attachment folder is the attachments' store, not the repair's: after 初始化业务数据 has
// emptied the records, files no record names stay through the next repair, however old, hidden,
// in a folder or linked, and so do the ones records still name.
TEST_F(MaintenanceTest, ARepairAfterInitialisingTheBusinessDataLeavesEveryAttachmentFile) {
    exec("insert into aa_picfile(picfileid,filename) values(3,'a.jpg'),(4,'单据 1.pdf')");
    const QString folder = AttachmentFolder();
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    const char* const files[] = {"a.jpg",      "u_a.jpg",        "l_a.jpg", "s_a.jpg",
                                 "m_a.jpg",    "单据 1.pdf",     "A.JPG",   "orphan.txt",
                                 ".orphan",    "sub/inside.txt"};
    const qint64 longAgo = Clock::now().toSecsSinceEpoch() - 600 * 60;
    for (const char* name : files) {
        const QString file = folder + '/' + QString::fromUtf8(name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const utimbuf times{longAgo, longAgo};
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    }
    const QString outside = path("outside.txt");
    QFile(outside).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, folder + "/link.txt"));

    const InitDataResult initialised = RunInitData(false, true, Administrator());
    ASSERT_TRUE(initialised.succeeded) << initialised.text.toStdString();
    ASSERT_EQ(value("select count(*) from aa_picfile").toInt(), 0);
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(RunMaintenance(RepairTables, Administrator()), "修复成功！");
    for (const char* name : files)
        EXPECT_TRUE(QFileInfo::exists(folder + '/' + QString::fromUtf8(name))) << name;
    EXPECT_TRUE(QFileInfo(folder + "/link.txt").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(MaintenanceTest, ARepairThatMeetsAnOldCopyFailsAndChangesNothing) {
    exec("create table tmp_aa_unit(x)");
    const QString before = dump();
    EXPECT_EQ(RunMaintenance(RepairTables, Administrator()), "修复失败！");
    EXPECT_EQ(dump(), before);
}

// The initialisations are the administrators'; the refreshes and the repair are any operator's.
TEST_F(MaintenanceTest, OthersAreRefusedTheInitialisationsAndRunTheRefreshesAndTheRepair) {
    LoggedOperator clerk;
    clerk.OperatorName = QStringLiteral("张三");
    clerk.OperatorRole = QStringLiteral("普通员");
    const QString before = dump();
    for (int mode : {InitBaseData, InitBusinessData})
        EXPECT_TRUE(RunMaintenance(mode, clerk).startsWith("操作被阻止！")) << mode;
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(RunMaintenance(RefreshKeys, clerk), "刷新成功！");
    EXPECT_EQ(RunMaintenance(RefreshNameCodes, clerk), "刷新成功！");
    EXPECT_EQ(RunMaintenance(RepairTables, clerk), "修复成功！");
}

TEST_F(MaintenanceTest, InitBaseDataEmptiesMasterDataOnly) {
    exec("create table AA_Goods2(x)");
    exec("insert into AA_Goods2 values(1)");
    EXPECT_EQ(RunMaintenance(InitBaseData, Administrator()), "");
    for (const char* emptied :
         {"aa_unit", "aa_department", "aa_company", "aa_chargeaccount", "aa_stafflvcfg"})
        EXPECT_EQ(count(emptied), 0) << emptied;
    for (const char* kept : {"aa_picfile", "ss_sale", "xt_log", "pr_printcfg", "AA_Goods2"})
        EXPECT_GT(count(kept), 0) << kept;
    EXPECT_GT(count("aa_staff"), 0);
    EXPECT_EQ(value("select count(*) from aa_staff where department_name<>''").toInt(), 0);
}

TEST_F(MaintenanceTest, InitBusinessDataEmptiesBillsAndResetsTotals) {
    exec("create table tmp_x(a)");
    exec("insert into tmp_x values(1)");
    exec("create table sm_sms(smsid integer primary key)");
    exec("insert into sm_sms values(1)");
    exec("create table sm_other(otherid integer primary key)");
    exec("insert into sm_other values(1)");
    const qint64 baklogs = count("xt_baklog");
    EXPECT_EQ(RunMaintenance(InitBusinessData, Administrator()), "");
    for (const char* emptied : {"ss_sale", "aa_picfile", "xt_log", "tmp_x", "sm_sms"})
        EXPECT_EQ(count(emptied), 0) << emptied;
    for (const char* kept : {"aa_unit", "aa_company", "pr_printcfg", "sm_other", "xt_tablekey"})
        EXPECT_GT(count(kept), 0) << kept;
    EXPECT_EQ(count("xt_baklog"), baklogs);
    EXPECT_EQ(
        value("select t_s_amt+t_f_amt+t_balance from aa_company where companyid=12").toDouble(),
        0.0);
    EXPECT_EQ(value("select qc_amt from aa_chargeaccount where chargeaccountid=5").toDouble(), 0.0);
}

TEST_F(MaintenanceTest, InitBusinessDataWithoutOptionalTablesAndColumns) {
    // aa_company without t_s_amt, aa_goods absent: only what exists is reset.
    exec("alter table aa_company drop column t_s_amt");
    exec("drop table aa_goods");
    EXPECT_EQ(RunMaintenance(InitBusinessData, Administrator()), "");
    EXPECT_EQ(value("select t_balance from aa_company where companyid=12").toDouble(), 0.0);
}

TEST_F(MaintenanceTest, AFailedInitialisationRollsBackWithItsText) {
    // A trigger that refuses the emptying of the bills stands for any failing statement.
    exec("create trigger refuse before delete on ss_sale begin select raise(abort,'拒绝'); end");
    const QString before = dump();
    const QString text = RunMaintenance(InitBusinessData, Administrator());
    EXPECT_TRUE(text.startsWith("初始化业务失败！详情：")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n！"));
    EXPECT_EQ(dump(), before);
    const InitDataResult both = RunInitData(true, true, Administrator());
    EXPECT_FALSE(both.succeeded);
    EXPECT_TRUE(both.text.startsWith("初始化业务失败！")) << both.text.toStdString();
    EXPECT_EQ(count("aa_unit"), 0); // the base step committed on its own
}

TEST_F(MaintenanceTest, InitDataRebuildsKeysAndCompacts) {
    const InitDataResult result = RunInitData(true, true, Administrator());
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.text, "初始化成功！");
    db::Connection c(PoolDataDef);
    EXPECT_EQ(GetNextKey(c, "ss_sale"), 1);
}

// After the business data is initialised every partner's totals are 0, not their open bills
// taken off once more; after the base data is initialised the partners made next take keys no
// bill cites, and the key refresh's other counters follow their tables alone.
TEST_F(MaintenanceTest, InitialisationsLeaveNoPartnerTotalsBehind) {
    const auto totals = [](int partner) {
        return value(QStringLiteral("select printf('%.2f %.2f %.2f',t_s_amt,t_f_amt,t_balance) "
                                    "from aa_company where companyid=%1")
                         .arg(partner))
            .toString();
    };
    exec("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) values"
         "(30,'YS030',0,0,12,100),(31,'YF031',1,0,12,40),(32,'YS032',0,0,1,5)");
    exec("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid) "
         "values(3,'SK003',0,0,14)");
    EXPECT_TRUE(RunInitData(false, true, Administrator()).succeeded);
    EXPECT_EQ(totals(12), "0.00 0.00 0.00");

    exec("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,j_w_amt) values"
         "(40,'YS040',0,0,12,100),(41,'YS041',0,0,1,5)");
    exec("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid) "
         "values(4,'SK004',0,0,14)");
    EXPECT_TRUE(RunInitData(true, false, Administrator()).succeeded);
    db::Connection c(PoolDataDef);
    // Above every partner key the bills cite (the receipt's 14 the highest).
    EXPECT_EQ(GetNextKey(c, "aa_company"), 15);
    EXPECT_EQ(GetNextKey(c, "aa_unit"), 1);
}

// After the base data is initialised with the bills kept, the first new product and partner
// take keys no bill line or bill cites, so none of them takes over old lines or amounts; and
// the key refresh keeps every counter above what any row cites, whatever table cites it.
TEST_F(MaintenanceTest, KeysThatKeptRowsCiteAreNeverHandedOutAgain) {
    exec("insert into aa_goods(goodsid,name) values(3,'旧品')");
    exec("insert into ss_saledetail(saledetailid,saleid,goodsid,qty,amt) values(1,21,8,2,100)");
    exec("update ss_sale set companyid=12");
    EXPECT_TRUE(RunInitData(true, false, Administrator()).succeeded);
    EXPECT_EQ(count("aa_goods"), 0);
    db::Connection c(PoolDataDef);
    EXPECT_EQ(GetNextKey(c, "aa_goods"), 9);
    EXPECT_EQ(GetNextKey(c, "aa_company"), 13);

    // Each citing column alone holds the highest key its table's counter must pass.
    qint64 cited = 1000;
    for (const KeyCitation& citation : KeyCitations()) {
        for (const KeyCitation::Column& column : citation.citedBy) {
            SCOPED_TRACE(std::string(column.table) + "." + column.column);
            const QString from = QString::fromLatin1(column.table);
            ++cited;
            c.execute(QStringLiteral("insert into %1(%2,%3) values(?,?)")
                          .arg(from, from.mid(3) + "id", QString::fromLatin1(column.column)),
                      {cited, cited});
            EXPECT_EQ(RunMaintenance(RefreshKeys, Administrator()), RefreshOkText);
            EXPECT_EQ(GetNextKey(c, QString::fromLatin1(citation.table)), cited + 1);
            c.execute(QStringLiteral("delete from %1 where %2=?").arg(from, from.mid(3) + "id"),
                      {cited});
        }
    }
}

// Every column of the data file named after another table's key column is a citation the key
// refresh knows: a table added later cannot cite keys that are handed out again.
TEST_F(MaintenanceTest, EveryColumnNamedAfterAKeyIsAKnownCitation) {
    db::Connection c(PoolDataDef);
    QStringList tables;
    {
        db::Statement list =
            c.prepare(QStringLiteral("select name from sqlite_schema where type='table' and name "
                                     "like '__\\_%' escape '\\'"));
        while (list.step())
            tables << list.value(0).toString();
    }
    QStringList known;
    for (const KeyCitation& citation : KeyCitations())
        for (const KeyCitation::Column& column : citation.citedBy)
            known << QStringLiteral("%1 <- %2.%3")
                         .arg(QString::fromLatin1(citation.table),
                              QString::fromLatin1(column.table),
                              QString::fromLatin1(column.column));
    QStringList found;
    for (const QString& keyed : tables)
        for (const QString& citing : tables)
            if (citing != keyed && c.hasColumn(citing, keyed.mid(3) + "id"))
                found << QStringLiteral("%1 <- %2.%3").arg(keyed, citing, keyed.mid(3) + "id");
    for (const QString& citation : found)
        EXPECT_TRUE(known.contains(citation)) << citation.toStdString();
    EXPECT_GE(found.size(), 8);
}

class CompactTest : public MaintenanceTest {};

TEST_F(CompactTest, CompactionShrinksAFileAfterDeletes) {
    {
        db::Connection c(PoolDataDef);
        db::Transaction t(c);
        for (int i = 1; i <= 4000; ++i)
            c.execute("insert into xt_log(logid,opcontent) values(?,?)",
                      {i + 100, QString(200, 'x')});
        t.commit();
    }
    EXPECT_EQ(CompactDataFile(), "压缩成功！");
    const QString file = db::ConnectionDefs::filePath(PoolDataDef);
    const qint64 full = QFileInfo(file).size();
    exec("delete from xt_log");
    EXPECT_EQ(CompactDataFile(), "压缩成功！");
    EXPECT_LT(QFileInfo(file).size(), full / 2);
    EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
    EXPECT_EQ(value("pragma journal_mode").toString(), "wal");
    EXPECT_FALSE(QFileInfo::exists(path("temp.db")));
    EXPECT_EQ(count("aa_unit"), 2);
}

TEST_F(CompactTest, TheCompactedFileAndItsLogAreOwnerOnly) {
    const test::CommonUmask umask022;
    EXPECT_EQ(CompactDataFile(), "压缩成功！");
    const QString file = db::ConnectionDefs::filePath(PoolDataDef);
    EXPECT_EQ(test::FileMode(file), 0600);
    db::Connection c(PoolDataDef);
    c.execute("insert into xt_log(logid,opcontent) values(9001,'x')");
    for (const char* log : {"-wal", "-shm"}) {
        if (QFileInfo::exists(file + log)) {
            EXPECT_EQ(test::FileMode(file + log), 0600) << log;
        }
    }
}

TEST_F(CompactTest, AFailureAtEachStepLeavesTheOldFileUsable) {
    for (const char* failing : {"hold", "vacuum", "integrity", "write"}) {
        exec("insert into aa_unit(unitid,name) values(50,'新')");
        const QString before = dump();
        EXPECT_EQ(CompactDataFile([failing](const char* step) {
                      if (qstrcmp(step, failing) == 0)
                          throw std::runtime_error("injected");
                  }),
                  "压缩失败！")
            << failing;
        EXPECT_EQ(dump(), before) << failing;
        EXPECT_FALSE(QFileInfo::exists(path("temp.db"))) << failing;
        exec("delete from aa_unit where unitid=50"); // the file takes writes again
    }
    EXPECT_NE(test::ReadTestErrorLog().indexOf("injected"), -1);
}

TEST_F(CompactTest, WhatAStoppedCompactionLeftGoesWithTheNextOne) {
    for (const char* name : {"temp.db", "temp.db-wal", "temp.db-shm", "temp.db-journal"}) {
        QFile leftover(path(name));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half written");
    }
    EXPECT_EQ(CompactDataFile(), "压缩成功！");
    for (const char* name : {"temp.db", "temp.db-wal", "temp.db-shm", "temp.db-journal"})
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name;
    EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
    EXPECT_EQ(count("aa_unit"), 2);
}

TEST_F(CompactTest, AWorkerStartedDuringTheCompactionWaitsThenWorks) {
    std::atomic<bool> wrote{false};
    std::thread writer;
    EXPECT_EQ(CompactDataFile([&](const char* step) {
                  if (qstrcmp(step, "vacuum") != 0)
                      return;
                  // Started while the file is held: its write waits for the swap.
                  writer = std::thread([&] {
                      exec("insert into aa_unit(unitid,name) values(60,'后')");
                      wrote = true;
                  });
              }),
              "压缩成功！");
    writer.join();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(value("select name from aa_unit where unitid=60").toString(), "后");
}

} // namespace
} // namespace arap
