// The statistics by settlement account, business item and staff saved as pictures for a look,
// run on demand:
//   reports_tests --gtest_also_run_disabled_tests --gtest_filter='StatisticsDemo.*'
#include "app/SessionState.h"
#include "app/Worker.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail3.h"
#include "reports/RE_SaleDetail4.h"
#include "reports/RE_SaleDetail5.h"
#include "tests/reports/StatisticsFixture.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace arap {
namespace {

const QString ShotFolder = QStringLiteral("/work/shots-statistics");

class StatisticsDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StatisticsFixture::Random(11, Clock::today(), 2000).Store();
        QDir().mkpath(ShotFolder);
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    /// Shows a window at the size of a main window's client area and saves its picture.
    static void Shoot(ReportFrame& w, const QString& name,
                      const std::function<void()>& before = {}) {
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1400, 600);
        w.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        if (before) {
            before();
            ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        }
        QCoreApplication::processEvents();
        w.grab().save(ShotFolder + '/' + name);
    }
};

TEST_F(StatisticsDemo, DISABLED_Accounts) {
    TFrm_RE_SaleDetail3 w;
    Shoot(w, "accounts.png");
}

TEST_F(StatisticsDemo, DISABLED_Items) {
    TFrm_RE_SaleDetail4 w;
    Shoot(w, "items.png");
}

TEST_F(StatisticsDemo, DISABLED_StaffAsSupervisor) {
    TFrm_RE_SaleDetail5 w;
    Shoot(w, "staff.png", [&] { test::Part<QRadioButton>(w, "RadioGroup2_1")->click(); });
}

} // namespace
} // namespace arap
