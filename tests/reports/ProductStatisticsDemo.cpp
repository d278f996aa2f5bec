// The product detail, product summary and write-off statistics saved as pictures for a look,
// run on demand:
//   reports_tests --gtest_also_run_disabled_tests --gtest_filter='ProductStatisticsDemo.*'
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail11.h"
#include "reports/RE_SaleDetail6.h"
#include "reports/RE_SaleDetail7.h"
#include "tests/reports/ProductFixture.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace arap {
namespace {

class ProductStatisticsDemo : public test::ReportDemoTest<test::ProductFixture, 11, 300> {
protected:
    QString folder() const override { return test::ShotFolder(QStringLiteral("product-statistics")); }
};

TEST_F(ProductStatisticsDemo, DISABLED_ProductDetailGroupedAndMerged) {
    TFrm_RE_SaleDetail11 w;
    // CheckBox23 is the grouping box. It starts unticked in this window, so the click is what
    // brings the group rows into the picture.
    Shoot(w, "product_detail.png", [&] { test::Part<QCheckBox>(w, "CheckBox23")->click(); });
}

TEST_F(ProductStatisticsDemo, DISABLED_ProductSummary) {
    TFrm_RE_SaleDetail6 w;
    Shoot(w, "product_summary.png");
}

TEST_F(ProductStatisticsDemo, DISABLED_WriteOffs) {
    TFrm_RE_SaleDetail7 w;
    Shoot(w, "writeoffs.png");
}

TEST_F(ProductStatisticsDemo, DISABLED_FailureList) {
    const QString shots = folder();
    QWidget owner;
    // The timer is armed before the list is opened, because its callback has to run in the event
    // loop of a dialog that holds up the call below. It captures the folder by value and finds the
    // dialog among the visible top-level widgets.
    QTimer::singleShot(300, [shots] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) {
                d->grab().save(shots + QStringLiteral("/failure_list.png"));
                // Closing the dialog comes after the grab and lets the call that opened it return.
                d->reject();
            }
    });
    // One record stands on each line, closed by \r\n, in the form the write-off window builds for
    // its own failures.
    ShowFailedRecords(&owner, QStringLiteral("序号3：单据状态已改变或已删除！\r\n"
                                             "序号5：删除失败！\r\n"));
}

} // namespace
} // namespace arap
