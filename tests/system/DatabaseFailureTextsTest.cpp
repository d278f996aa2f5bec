// A failure the database layer finds itself reaches the operator in the program's words, naming
// what it is about, wherever a step of the program shows what ended it; the error log keeps the
// layer's own text.
#include "backup/BackupRun.h"
#include "bills/BillQueryWindow.h"
#include "bills/SS_SaleQuery1.h"
#include "data/Globals.h"
#include "data/Worker.h"
#include "import/ImportRun.h"
#include "platform/sys/Clock.h"
#include "printing/BillPrinting.h"
#include "printing/PrintPictures.h"
#include "printing/PrintingWindows.h"
#include "tests/bills/LedgerWalk.h"
#include "tests/bills/SaleQueryBills.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace arap {
namespace {

// Points the program's data connections at a definition name that does not exist, runs five
// different steps against it and compares the text each one shows with the exact text expected.
// Each case prepares its inputs while the definition is still good and then holds a DefinitionGone
// for the failing step, so the failure comes from that step and not from its preparation. The
// table pairs each step with its expected text, and one loop runs them in order, reading the error
// log before and after.
const QString GoneDefinition = QStringLiteral("no-such-definition");

/// While it lives, the program's connections name a definition that does not exist.
class DefinitionGone {
public:
    // The old name is saved in the initializer, before the body overwrites the global.
    DefinitionGone() : kept_(PoolDataDef) { PoolDataDef = GoneDefinition; }
    // Runs on every way out of the scope, so the next case and the teardown find the real
    // definition again.
    ~DefinitionGone() { PoolDataDef = kept_; }
    // A copy would put the name back when it dies, while the first object still counts on its
    // being gone.
    DefinitionGone(const DefinitionGone&) = delete;
    DefinitionGone& operator=(const DefinitionGone&) = delete;

private:
    QString kept_;
};

class DatabaseFailureTextsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        test::SeedQueryBills("(saleid,billcode,billtype,billstate,companyid,billdate,actdate,t_amt,"
                             "j_y_amt,j_w_amt,printqty) values (1,'YS-1',0,0,7,'%1','%1',100,0,"
                             "100,0)",
                             "(10,1,'螺丝',2,25,50)");
    }
    // Workers a case started must end before the base fixture takes down what they may still be
    // using.
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(DatabaseFailureTextsTest, AnUnknownDefinitionIsSaidInTheProgramsWordsWithItsName) {
    const QString told = QStringLiteral("连接定义不存在：") + GoneDefinition;
    const struct {
        const char* site;
        std::function<QString()> run;
        // Compared for equality with all texts joined by line breaks, so a second message box or
        // failure breaks the case too.
        QString shown;
        /// The site writes the error log's line itself, with the layer's own text.
        bool logs;
    } cases[] = {
        {"a backup run",
         [&] {
             BackupRequest request;
             request.archivePath = path("备份.zip");
             request.stamp = Clock::now();
             request.operatorName = QStringLiteral("管理员");
             request.settings.transfer.programFolder = folder();
             request.settings.transfer.versionText = QStringLiteral("27.1");
             const DefinitionGone gone;
             const BackupOutcome outcome = RunBackup(request);
             // EXPECT rather than ASSERT: GoogleTest's fatal assertions return without a value,
             // which a lambda returning QString cannot do.
             EXPECT_FALSE(outcome.logged);
             return outcome.message;
         },
         told, true},
        {"an import run",
         [&] {
             const ImportRun run =
                 test::OneBillImport(true, QStringLiteral("甲商行"), 5, test::WalkSession());
             test::WalkImportSteps steps;
             const DefinitionGone gone;
             ImportExcelRows(run, steps);
             return steps.failures.join('\n');
         },
         QStringLiteral("导入中断：") + told, false},
        {"a command of a bill query on the focused bill",
         [&] {
             TFrm_SS_SaleQuery1 query(nullptr, 0);
             QSignalSpy lines(&query, &BillQueryWindow::detailLoaded);
             query.show();
             // The window's own first load has to finish with the good definition, or it would
             // fail in place of the command.
             EXPECT_TRUE(test::ProcessUntil([&] { return lines.count() > 0; }));
             test::MessageBoxAnswerer boxes;
             QSignalSpy done(&query, &BillQueryWindow::commandDone);
             // Declared last, so it is destroyed first: the definition is back before the query
             // window goes.
             const DefinitionGone gone;
             query.N8Click();
             // Waits with the definition still gone, since the command may end only once events
             // are processed.
             EXPECT_TRUE(test::ProcessUntil([&] { return done.count() > 0; }));
             return boxes.texts.join('\n');
         },
         QStringLiteral("操作失败：") + told + QStringLiteral("！"), true},
        {"a bill's print",
         [&] {
             test::MessageBoxAnswerer boxes;
             BillPrintJob job;
             job.billKey = 1;
             job.printcfgid = 1;
             const DefinitionGone gone;
             EXPECT_FALSE(PrintBill(nullptr, job));
             return boxes.texts.join('\n');
         },
         QStringLiteral("打印失败！\n") + told, true},
        {"an export of print pictures",
         [&] {
             QWidget owner;
             PictureExportRequest request;
             request.bills = {{1, 1}};
             // Stays empty until the callback runs; if it never does, the case returns an empty
             // string, which cannot match the expected text.
             std::optional<PictureExportResult> result;
             const DefinitionGone gone;
             ExportPrintPictures(&owner, request,
                                 [&](const PictureExportResult& r) { result = r; });
             EXPECT_TRUE(test::ProcessUntil([&] { return result.has_value(); }));
             return result ? result->failure : QString();
         },
         QStringLiteral("导出失败！\n") + told, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const qsizetype logged = test::ErrorLogLines().size();
        EXPECT_EQ(c.run(), c.shown);
        // Keeps only the lines this case added: with 3 lines before and 4 after, mid(3) leaves the
        // fourth.
        const QString log = test::ErrorLogLines().mid(logged).join('\n');
        // Where `logs` is false nothing is asserted about the log, neither a line nor its absence.
        if (c.logs) {
            EXPECT_TRUE(log.contains(QStringLiteral("no connection definition ") + GoneDefinition))
                << log.toStdString();
        }
    }
}

} // namespace
} // namespace arap
