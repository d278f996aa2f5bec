// The drill-down list and the monthly chart saved as pictures for a look, run on demand:
//   reports_tests --gtest_also_run_disabled_tests --gtest_filter='DetailListDemo.*'
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10.h"
#include "reports/RE_SaleDetail9.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace arap {
namespace {

QString DetailShotFolder() {
    return test::ShotFolder(QStringLiteral("detail-list"));
}

class DetailListDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::PartnerFixture::Random(11, Clock::today(), 8, 400).Store();
        QDir().mkpath(DetailShotFolder());
    }
    void TearDown() override {
        // Background loads are awaited before the base class takes its set-up down, so that no
        // worker is still running while that happens.
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(DetailListDemo, DISABLED_Modes) {
    // Modes 0 and 8 are grouped by by_ywy_name, while mode 2 is opened with an empty group column.
    // The pictures end up as mode_0.png, mode_2.png and mode_8.png.
    for (int mode : {0, 2, 8}) {
        DetailListRequest r{.mode = mode,
                            .conditions = {.dateColumn = "actdate",
                                           .firstDay = Clock::today().addDays(-400),
                                           .lastDay = Clock::today()},
                            .partnerId = 2,
                            .groupField = mode == 2 ? QString() : QStringLiteral("by_ywy_name")};
        TFrm_RE_SaleDetail10 w(nullptr, DetailListMembersOf(r));
        w.show();
        // The rows arrive from a background load, so a picture taken before running() turns false
        // could show an unfinished list.
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        w.resize(1200, 600);
        // Resizing can leave layout and paint events in the queue; handling them first lets the
        // picture show the new size.
        QCoreApplication::processEvents();
        w.grab().save(DetailShotFolder() + QStringLiteral("/mode_%1.png").arg(mode));
    }
}

TEST_F(DetailListDemo, DISABLED_Chart) {
    TFrm_RE_SaleDetail9 w;
    w.resize(1300, 650);
    w.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    QCoreApplication::processEvents();
    w.grab().save(DetailShotFolder() + "/chart_bars.png");
    auto* pages = test::Part<QTabWidget>(w, "PageControl2");
    // Index 1 is the second page of the tab widget. It gets its own round of events so that the
    // page is laid out before the second picture is taken.
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    w.grab().save(DetailShotFolder() + "/chart_lines.png");
}

} // namespace
} // namespace arap
