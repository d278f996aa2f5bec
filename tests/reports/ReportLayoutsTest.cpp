/*
 * Checks the factory grid layouts against the reports that use them. One test runs the statement
 * of five report kinds and looks in its result for the fields their layouts name; the other turns
 * the summary ledger's layout into grid columns and compares the order of their bands.
 */
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerReportKinds.h"
#include "reports/ReportFrameModel.h"
#include "tests/support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

class ReportLayoutsTest : public test::ProgramFolderTest {};

TEST_F(ReportLayoutsTest, FactoryLayoutsShowFieldsTheirStatementsReturn) {
    for (const ReportKind& kind :
         {LedgerKind(0), LedgerKind(1), AgeingKind(0), AgeingKind(1), SummaryLedgerKind()}) {
        SCOPED_TRACE(kind.gridName.toStdString());
        const GridLayoutRows layout = LoadGridLayout(1, kind.gridName);
        EXPECT_EQ(layout.kind, FactoryLayoutKind);
        ASSERT_GT(layout.rows.rowCount(), 4);
        MemTable rows;
        // Asserted, because the field checks below mean nothing without a result.
        ASSERT_FALSE(
            RunReportQuery(kind, FirstShowConditions(Clock::today()), Clock::today(), rows).failed);
        for (int r = 0; r < layout.rows.rowCount(); ++r)
            EXPECT_TRUE(rows.hasField(layout.rows.text(r, "s_truecolname")))
                << layout.rows.text(r, "s_truecolname").toStdString();
    }
}

TEST_F(ReportLayoutsTest, SummaryLedgerLayoutFillsThePeriodBandsWithReceivableFirst) {
    const ReportFrameModel model(SummaryLedgerKind());
    const QVector<GridColumnSpec> columns = model.PlaceInBands(BuildGridColumns(
        LoadGridLayout(1, model.kind().gridName).rows, {.footerSummaries = true, .bands = true}));
    QStringList bands;
    for (const GridColumnSpec& c : columns) {
        const QString band = c.band + '/' + c.subBand;
        // Only a change of band adds an entry, so a band whose columns were split by another band
        // would be listed twice and fail the comparison.
        if (bands.isEmpty() || bands.last() != band)
            bands << band;
    }
    EXPECT_EQ(bands, (QStringList{"往来单位/", "期初/应收", "期初/应付", "本期/应收", "本期/应付",
                                  "期末/应收", "期末/应付"}));
    EXPECT_EQ(columns.first().footer.format, QStringLiteral("合计"));
}

} // namespace
} // namespace arap
