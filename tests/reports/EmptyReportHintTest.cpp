// The hint of a report with nothing to show stands whole where the operator sees it: beside the
// band of columns the report keeps in view, never under it.
#include "data/Globals.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "reports/RE_SaleDetail5.h"
#include "reports/RE_SaleDetail6.h"
#include "reports/ReportsWindows.h"
#include "shell/ShellWindows.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QTableView>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace arap {
namespace {

class EmptyReportHintTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInForMainWindow();
        RegisterShellWindows();
        RegisterReportsWindows();
    }
    void TearDown() override {
        windows_.clear();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    std::vector<std::unique_ptr<QWidget>> windows_;
};

TEST_F(EmptyReportHintTest, TheHintStandsWholeBesideTheFixedBand) {
    const struct {
        const char* report;
        std::function<ReportFrame&(std::vector<std::unique_ptr<QWidget>>&)> open;
    } cases[] = {
        {"产品汇总统计",
         [](auto& w) -> ReportFrame& { return test::ShowReport<TFrm_RE_SaleDetail6>(w); }},
        {"员工统计",
         [](auto& w) -> ReportFrame& { return test::ShowReport<TFrm_RE_SaleDetail5>(w); }},
    };
    for (const auto& c : cases) {
        ReportFrame& w = c.open(windows_);
        // The size a tab gets in the main window at its smallest, and a roomier one.
        for (const QSize size : {QSize(835, 500), QSize(1100, 600)}) {
            SCOPED_TRACE(std::string(c.report) + " at " + std::to_string(size.width()));
            w.resize(size);
            QCoreApplication::processEvents();
            DataGrid& grid = *w.grid();
            ASSERT_EQ(grid.model()->rowCount(), 0);
            const auto* fixed = grid.view()->findChild<QTableView*>(QStringLiteral("FixedColumns"));
            ASSERT_NE(fixed, nullptr);
            ASSERT_TRUE(fixed->isVisible());
            QWidget* viewport = grid.view()->viewport();
            const int covered = fixed->geometry().right() + 1 - viewport->x();
            ASSERT_GT(covered, 0);
            const test::ShownText shown = test::TextShownWithin(*viewport, covered);
            EXPECT_EQ(shown.text, NoDataText);
            EXPECT_TRUE(shown.within);
        }
    }
}

} // namespace
} // namespace arap
