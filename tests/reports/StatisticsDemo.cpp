// The statistics by settlement account, business item and staff saved as pictures for a look,
// run on demand:
//   reports_tests --gtest_also_run_disabled_tests --gtest_filter='StatisticsDemo.*'
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail3.h"
#include "reports/RE_SaleDetail4.h"
#include "reports/RE_SaleDetail5.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/reports/StatisticsFixture.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace arap {
namespace {

class StatisticsDemo : public test::ReportDemoTest<test::StatisticsFixture, 11, 2000> {
protected:
    QString folder() const override { return test::ShotFolder(QStringLiteral("statistics")); }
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
