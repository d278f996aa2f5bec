// The partner reports saved as pictures for a look, run on demand:
//   reports_tests --gtest_also_run_disabled_tests --gtest_filter='ReportsDemo.*'
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridPrinter.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail1.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace arap {
namespace {

QString ReportShotFolder() {
    return test::ShotFolder(QStringLiteral("report-frame"));
}

// Common ground of the picture tests: an operator in the session, stored partner business, and
// helpers that wait for a report window to finish loading. The tests assert that loading ends and
// that the rows they look for exist; what the pictures show is left to the eye.
class ReportsDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().CompanyName = QStringLiteral("某公司");
        test::PartnerFixture::Random(11, Clock::today(), 40, 900).Store();
        // QPixmap::save() does not create missing folders, so the target is made before a test
        // body runs.
        QDir().mkpath(ReportShotFolder());
    }
    void TearDown() override {
        // Background work has to end before the base class takes its environment down, or a worker
        // could still be using it.
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    // The windows are local variables of the tests, so deletion on close is switched off: Qt would
    // otherwise delete an object that lives on the stack. A failed ASSERT in here leaves this
    // helper, not the test that called it.
    static void Show(ReportFrame& w) {
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1400, 700);
        w.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    }
    // The radio button is set first, so that the click on the check box finds the grouping chosen.
    // click() toggles, so the box has to be unchecked before the call. The last processEvents()
    // handles layout and paint events still queued when the load ends.
    static void Group(ReportFrame& w, const char* item) {
        test::Part<QRadioButton>(w, item)->setChecked(true);
        test::Part<QCheckBox>(w, "CheckBox23")->click();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        QCoreApplication::processEvents();
    }
};

TEST_F(ReportsDemo, DISABLED_GroupedLedger) {
    TFrm_RE_SaleDetail1 w(0);
    Show(w);
    Group(w, "RadioGroup2_1");
    w.grab().save(ReportShotFolder() + "/ledger_grouped.png");
}

TEST_F(ReportsDemo, DISABLED_Ageing) {
    TFrm_RE_SaleDetail2 w(1);
    Show(w);
    w.grab().save(ReportShotFolder() + "/ageing.png");
}

TEST_F(ReportsDemo, DISABLED_SummaryScrolledSideways) {
    TFrm_RE_SaleDetail8 w;
    Show(w);
    QCoreApplication::processEvents();
    w.grab().save(ReportShotFolder() + "/summary.png");
    QScrollBar* bar = w.grid()->view()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    w.grab().save(ReportShotFolder() + "/summary_scrolled.png");
}

// A partner whose name is longer than its column: its row grows, beside the fixed columns too.
TEST_F(ReportsDemo, DISABLED_SummaryWithALongName) {
    // The temporary connection ends with this statement, before the window opens, so the report
    // reads the lengthened names.
    db::Connection(PoolDataDef)
        .execute("update aa_company set name=name||? where name in ('单位32','单位35')",
                 {QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部及其下属门店")});
    TFrm_RE_SaleDetail8 w;
    Show(w);
    QCoreApplication::processEvents();
    w.grid()->view()->viewport()->repaint();
    w.grab().save(ReportShotFolder() + "/summary_long_name.png");
    QScrollBar* bar = w.grid()->view()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    w.grab().save(ReportShotFolder() + "/summary_long_name_scrolled.png");
}

// The same after the business filter is changed, and printed under a long title.
TEST_F(ReportsDemo, DISABLED_SummaryWithALongNameFilteredAndPrinted) {
    db::Connection(PoolDataDef)
        .execute("update aa_company set name=name||? where name in ('单位32','单位35')",
                 {QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部及其下属门店")});
    EditSession().CompanyName = QStringLiteral("华东“测试”贸易有限公司上海分公司");
    TFrm_RE_SaleDetail8 w;
    Show(w);
    test::Part<QCheckBox>(w, "CB_Filter")->click();
    // setCurrentRow() takes a table row, while 3 is a position among the data rows counted from 0,
    // hence the mapping. It follows the click on the filter, so the position is looked up in the
    // grid as it stands then.
    w.grid()->setCurrentRow(w.grid()->model()->tableRowAtDataPosition(3));
    QCoreApplication::processEvents();
    w.grid()->view()->viewport()->repaint();
    w.grab().save(ReportShotFolder() + "/summary_long_name_filtered.png");
    GridPrinter printer(*w.grid(), w.model().PrintTitle(Session().CompanyName));
    printer.printToPdf(ReportShotFolder() + "/summary_long_name.pdf");
}

// A partner of a long name and amounts of 15 digits as the current row, with the columns as the
// operator narrowed and widened them, on screen and printed: summary_current_*.png and .pdf.
TEST_F(ReportsDemo, DISABLED_SummaryWithACurrentWrappingRowAndANarrowAmountColumn) {
    db::Connection c(PoolDataDef);
    c.execute("update aa_company set name=name||? where name='单位32'",
              {QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部及其下属门店")});
    // Found with like, because the name was lengthened a statement earlier and no longer equals
    // 单位32.
    c.execute("update ss_sale set o_t_amt=?,t_amt=?,j_w_amt=?,p_w_amt=? where companyid="
              "(select companyid from aa_company where name like '单位32%')",
              {123456789012.35, 123456789012.35, 123456789012.35, 123456789012.35});
    TFrm_RE_SaleDetail8 w;
    Show(w);
    DataGrid& grid = *w.grid();
    const int name = grid.model()->columnOfField("name");
    int row = -1;
    // Goes through the rows in data order and stops at the first displayed name that begins with
    // 单位32. row stays -1 when none does, which the assertion below catches before the value is
    // used.
    for (int p = 0; p < grid.model()->dataRowCount() && row < 0; ++p)
        if (grid.model()
                ->displayText(grid.model()->tableRowAtDataPosition(p), name)
                .startsWith(QStringLiteral("单位32")))
            row = grid.model()->tableRowAtDataPosition(p);
    ASSERT_GE(row, 0);
    grid.setCurrentRow(row);
    QHeaderView* header = grid.view()->horizontalHeader();
    // The first amount column narrow, the one after it wide enough for the amounts.
    int narrow = -1;
    for (int col = 0; col < grid.model()->columnCount() && narrow < 0; ++col)
        if (grid.model()->isNumericColumn(col) && !grid.view()->isColumnHidden(col))
            narrow = col;
    ASSERT_GE(narrow, 0);
    header->resizeSection(narrow, 70);
    header->resizeSection(narrow + 1, 150);
    QCoreApplication::processEvents();
    grid.view()->viewport()->repaint();
    w.grab().save(ReportShotFolder() + "/summary_current_narrow.png");
    GridPrinter printer(grid, w.model().PrintTitle(Session().CompanyName));
    printer.printToPdf(ReportShotFolder() + "/summary_current_narrow.pdf");
}

TEST_F(ReportsDemo, DISABLED_PrintPreview) {
    TFrm_RE_SaleDetail8 w;
    Show(w);
    Group(w, "RadioGroup2_0");
    GridPrinter printer(*w.grid(), w.model().PrintTitle(Session().CompanyName));
    // Declared before the dialog, because QPrintPreviewDialog keeps a pointer to the printer it is
    // given and locals are destroyed in reverse order.
    QPrinter target(QPrinter::HighResolution);
    target.setPageSize(QPageSize(QPageSize::A4));
    target.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&target);
    // The dialog emits paintRequested when it needs its pages. The lambda passes the dialog's
    // printer to the same GridPrinter that later writes the PDF, so both come from one grid and
    // one title.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* p) { printer.paint(*p); });
    preview.resize(1000, 900);
    preview.show();
    // There is no running() to wait on here, so a fixed twenty passes over the event queue let the
    // dialog request and draw its pages before the grab.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    preview.grab().save(ReportShotFolder() + "/print_preview.png");
    printer.printToPdf(ReportShotFolder() + "/print.pdf");
}

} // namespace
} // namespace arap
