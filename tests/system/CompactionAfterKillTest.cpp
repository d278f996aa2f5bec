// A program killed while it saves bills leaves its committed saves in the data file's log. The
// compaction that follows (also the first thing to open the file again) must carry every one
// of them into the compacted file.
#include "system/Maintenance.h"

#include "bills/BillFrameModel.h"
#include "data/Clt_DM2.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/sys/Clock.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/SecondProgram.h"

#include <QFileInfo>

#include <iostream>
#include <string>

namespace arap {
namespace {

constexpr int kSaverPartner = 7;

/// The saver: saves receivable bills one after another through the bill save (the engine
/// gives each its key and number) and writes "saved <key> <number>" after each commit. After
/// the number of bills asked for (0: no end) it writes "done" and waits to be killed.
int saveBillsUntilKilled(const QStringList& arguments) {
    Clock::setFixed(test::DefaultTestMoment());
    InitProgramGlobals(arguments.value(0));
    const int count = arguments.value(1).toInt();
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorId = 1;
    TClt_DM1 dataModule;
    const SaveRecordOptions options = SaveRecordOptions::ForSession(Session());
    const BillKindProfile& profile = BillKindProfileOf(0);
    const MemTable emptyLines = ReadBillLines(profile, 0);
    for (int n = 1; count == 0 || n <= count; ++n) {
        SaleSaveInput in;
        in.profile = &profile;
        in.lines = emptyLines;
        const int r = in.lines.appendRow();
        in.lines.setValue(r, "goodsid", 100);
        in.lines.setValue(r, "name", QStringLiteral("螺丝"));
        in.lines.setValue(r, "qty", double(n % 9 + 1));
        in.lines.setValue(r, "price", 12.5);
        in.lines.setValue(r, "disc", 1.0);
        in.lines.setValue(r, "abqty", 0.0);
        CalcSaleLine(in.lines, r, {2, 4, 2, QString()});
        in.header.billdate = in.header.actdate = test::DefaultTestMoment().date();
        in.header.tax = TaxChoice::Taxed;
        in.header.company_name = QStringLiteral("甲");
        in.header.companyid = kSaverPartner;
        in.header.amount = SumLineAmounts(in.lines, 2);
        in.totals = ValidateSaleBill(in.header, in.lines, false).totals;
        in.operatorName = QStringLiteral("管理员");
        const SaveResult saved = SaveSaleBill(in, options);
        if (!saved.saved()) {
            std::cerr << "saver: " << saved.msg.toStdString() << std::endl;
            return 1;
        }
        std::cout << "saved " << saved.m_pkid << ' ' << saved.m_billcode.toStdString() << std::endl;
    }
    std::cout << "done" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

const bool saverRegistered = test::RegisterSecondProgram("save-bills", &saveBillsUntilKilled);

class CompactionAfterKillTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection data(PoolDataDef);
        data.execute("insert into aa_company (companyid,name,khflag,csflag) values (?,'甲',1,1)",
                     {kSaverPartner});
        // The product of the saver's lines.
        data.execute("insert into aa_goods (goodsid,name) values (100,'品')");
    }
    /// Adds the bills of the saver's lines ("saved <key> <number>") to `acknowledged`.
    static void collect(const QStringList& lines, QList<QPair<int, QString>>& acknowledged) {
        for (const QString& line : lines) {
            const QStringList parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == QLatin1String("saved"))
                acknowledged.append({parts[1].toInt(), parts[2]});
        }
    }
};

TEST_F(CompactionAfterKillTest, EverySaveAcknowledgedBeforeTheKillIsInTheCompactedFile) {
    const QString log = db::ConnectionDefs::filePath(PoolDataDef) + "-wal";
    const struct {
        const char* what;
        int bills;  // the saver's count, 0 for no end
        int killAt; // acknowledgements read before the kill
    } cases[] = {
        {"killed while idle after its saves", 30, 30},
        {"killed in the middle of its saves", 0, 150},
    };
    QList<QPair<int, QString>> acknowledged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This program has the file open nowhere: the compaction is the first to open it
        // after the saver, as in the next program started after a crash.
        dm_->ReleaseConnections();
        QList<QPair<int, QString>> ofThisRun;
        {
            test::SecondProgram saver("save-bills", {folder(), QString::number(c.bills)});
            QStringList lines;
            while (lines.size() < c.killAt) {
                const QString line = saver.answer();
                ASSERT_TRUE(line.startsWith(QLatin1String("saved"))) << line.toStdString();
                lines << line;
            }
            if (c.bills > 0) {
                ASSERT_EQ(saver.answer(), QStringLiteral("done"));
            }
            lines += saver.kill();
            collect(lines, ofThisRun);
        }
        ASSERT_GE(ofThisRun.size(), c.killAt);
        if (db::JournalModeFor(db::ConnectionDefs::filePath(PoolDataDef)) == "wal") {
            // The saves are committed into the log, which the killed program never wrote back.
            ASSERT_GT(QFileInfo(log).size(), 0);
        } else {
            // On a share they are in the file; a save the kill cut short left its journal,
            // which the next opening rolls back.
            ASSERT_FALSE(QFileInfo::exists(log));
        }
        acknowledged += ofThisRun;

        EXPECT_EQ(CompactDataFile(), CompactOkText);

        db::Connection c2(PoolDataDef);
        int found = 0;
        for (const auto& [key, number] : std::as_const(acknowledged))
            found += c2.scalar("select count(*) from ss_sale where saleid=? and billcode=?",
                               {key, number})
                         .toInt();
        RecordProperty(std::string("acknowledged_") + std::to_string(&c - cases),
                       int(acknowledged.size()));
        RecordProperty(std::string("found_") + std::to_string(&c - cases), found);
        EXPECT_EQ(found, acknowledged.size());
        EXPECT_EQ(c2.scalar("pragma integrity_check").toString(), "ok");
    }
}

// Another connection of the data file inside a read transaction holds SQLite's lock on it: the
// compaction is refused as beside another program, and the saves in the log stay. (A data file
// on a share keeps no such log.)
TEST_F(CompactionAfterKillTest, AReaderOfTheLogKeepsTheCompactionBack) {
    dm_->ReleaseConnections();
    const QString dataFile = db::ConnectionDefs::filePath(PoolDataDef);
    auto other = db::Connection::openFile(dataFile);
    other->execute("insert into xt_baklog(baklogid,bakfile) values(901,'in the log')");
    other->executeScript("begin");
    ASSERT_EQ(other->scalar("select count(*) from xt_baklog where baklogid=901").toInt(), 1);

    EXPECT_EQ(CompactDataFile(), DataFilesInUseText());
    EXPECT_GT(QFileInfo(dataFile + "-wal").size(), 0);
    other->executeScript("commit");
    other.reset();
    EXPECT_EQ(db::Connection(PoolDataDef)
                  .scalar("select bakfile from xt_baklog where baklogid=901")
                  .toString(),
              "in the log");
}

} // namespace
} // namespace arap
