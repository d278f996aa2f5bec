// The GUI thread changes the operator and the settings while saves and numbering run on workers.
// Each worker is started with a snapshot taken on the GUI thread and never reads the live state,
// so ThreadSanitizer finds no race in our code here, and every bill carries what its snapshot
// said. What it does report under an uninstrumented Qt comes from QThreadPool's own bookkeeping
// (its list of idle threads, and the wait conditions of the threads that waitForDone deletes):
// Qt orders those with its QMutex inside libQt6Core, whose futex hand-over it cannot see.
#include "data/BillNumbering.h"
#include "data/LoginCheck.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "data/Worker.h"
#include "tests/data/SaveEngineFixture.h"

#include <mutex>

using namespace arap;
using namespace arap::test;

namespace {

/// A new receivable bill of partner 1 whose code the engine makes.
SaveRequest billToNumber(int serial) {
    SaveRequest p = SaleRequest(SaveUpdateFlag::Insert, 0, "");
    p.m_content = Pairs({"billdate", "billtype", "companyid", "t_amt", "j_w_amt", "m_remark"},
                        {"2026-12-16", 0, 1, 10, 10, QString::number(serial)});
    return p;
}

/// What the GUI thread stores at a login of `name` of `dept`.
OperatorProfile clerk(const QString& name, const QString& dept) {
    OperatorProfile p;
    p.name = name;
    p.role = QStringLiteral("其他权限");
    p.dept = dept;
    return p;
}

class SessionRaceTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        exec("insert into aa_department(departmentid,name,billmark,useflag) values"
             "(1,'销售部','XS',0),(2,'财务部','CW',0)");
        exec("update xt_billconfig set departmentlimit=1 where billconfigid=4");
        // Both settings the workers' results depend on, as a settings load reads them.
        exec("delete from xt_accountset where typeflag=0 and cfgkey='twoyear'");
        for (const bool twoYear : {false, true}) {
            exec("delete from xt_accountset where accountsetid=9001");
            exec("insert into xt_accountset(accountsetid,typeflag,cfgkey,cfgvalues) "
                 "values(9001,0,'twoyear',?)",
                 {twoYear ? "1" : "0"});
            settings[twoYear] = ReadSystemSettings();
        }
    }
    SystemSettingRows settings[2];
};

TEST_F(SessionRaceTest, OperatorAndSettingsChangeOnTheGuiThreadWhileWorkersSaveAndNumber) {
    constexpr int kBills = 24;
    constexpr int kChangesPerBill = 20;
    const OperatorProfile clerks[] = {clerk("甲", "销售部"), clerk("乙", "财务部")};
    struct Expected {
        QString op_name;
        QString codeStart;
    };
    QList<Expected> expected(kBills);
    // A std::mutex, not a QMutex: a contended QMutex hands over inside uninstrumented Qt code, so
    // ThreadSanitizer could report two workers appending to the lists below as unordered.
    std::mutex resultsMutex;
    QStringList failures;
    QStringList numbered; // codes MakeBillCode gave on workers

    for (int i = 0; i < kBills; ++i) {
        // GUI thread: a login and a settings load, as the login window and the reload store them.
        const OperatorProfile& who = clerks[i % 2];
        const bool twoYear = (i / 2) % 2 == 1;
        ApplyOperator(who);
        ApplySystemSettings(settings[twoYear]);
        expected[i] = {who.name,
                       (i % 2 == 0 ? QStringLiteral("XSYS-") : QStringLiteral("CWYS-")) +
                           (twoYear ? QStringLiteral("261216") : QStringLiteral("20261216"))};

        const SaveRecordOptions options = SaveRecordOptions::ForSession(SessionSnapshot());
        StartWorker([&, i, options] {
            const SaveResult r = arap::SaveRecord(billToNumber(i), options);
            if (!r.saved()) {
                std::lock_guard lock(resultsMutex);
                failures << QString::number(i) + ": " + r.msg;
            }
        });
        const SessionState snapshot = SessionSnapshot();
        StartWorker([&, snapshot] {
            db::Connection c(PoolDataDef);
            const QString code = MakeBillCode(c, 4, snapshot.twoyear, snapshot.OperatorDept);
            std::lock_guard lock(resultsMutex);
            numbered << code;
        });
        // Meanwhile the GUI thread goes on changing both, back and forth.
        for (int change = 0; change < kChangesPerBill; ++change) {
            ApplyOperator(clerks[change % 2]);
            ApplySystemSettings(settings[change % 2]);
        }
    }
    WaitForWorkers();

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    auto c = open();
    auto rows = c->prepare("select s.m_remark,s.billcode,l.op_name from ss_sale s "
                           "join xt_log l on l.billid=s.saleid and l.logflag=0 order by s.saleid");
    int seen = 0;
    while (rows.step()) {
        const int i = rows.value(0).toInt();
        SCOPED_TRACE(i);
        ++seen;
        EXPECT_EQ(rows.value(2).toString(), expected[i].op_name);
        EXPECT_TRUE(rows.value(1).toString().startsWith(expected[i].codeStart + '-'))
            << rows.value(1).toString().toStdString();
    }
    EXPECT_EQ(seen, kBills);
    EXPECT_EQ(numbered.size(), kBills);
    for (const QString& code : numbered)
        EXPECT_TRUE(code.startsWith("XSYS-") || code.startsWith("CWYS-")) << code.toStdString();
}

} // namespace
