/*
 * Builds small report templates in memory, runs ApplyPrintHeader on them and looks at what became
 * of their memos. One test covers templates that already have title memos, whose text is changed
 * in place; the other covers which band receives a new memo when there are none. Both use added()
 * to tell whether a memo was inserted and where.
 */
#include "printing/PrintHeader.h"
#include "printing/ReportTemplate.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

ReportBand headerBand(ReportBandKind kind, double height, QVector<ReportObject> objects = {}) {
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// Takes the band by value, so a case can wrap a headerBand() call inside its initializer list.
ReportBand hidden(ReportBand b) {
    b.visible = false;
    return b;
}

ReportObject headerMemo(const QString& name, const QString& text, bool visible = true) {
    ReportObject o;
    o.name = name;
    o.text = text;
    o.visible = visible;
    return o;
}

/// The band kind holding the added header memo and its text; "none" when nothing was added.
QString added(const ReportTemplate& t) {
    for (const ReportBand& b : t.bands)
        for (const ReportObject& o : b.objects)
            if (o.name.startsWith("PrintHeader")) {
                // Checked here so that every case that gets a memo also verifies its look; EXPECT
                // rather than ASSERT, because ASSERT cannot be used in a function that returns a
                // value.
                EXPECT_TRUE(o.bold);
                EXPECT_EQ(o.fontSize, 16);
                EXPECT_EQ(o.geometry.height(), 28);
                return ReportBandKindName(b.kind) + ":" + o.text;
            }
    return "none";
}

TEST(PrintHeaderTest, HeaderMemosTakeTheCompanyNameInFront) {
    ReportTemplate t;
    t.bands = {
        headerBand(ReportBandKind::PageHeader, 40,
             {headerMemo("Title2", "应收单", false), headerMemo("Title3", ""), headerMemo("Memo9999", "x", false)})};
    ApplyPrintHeader({"华东公司", "对账单"}, t);
    EXPECT_EQ(t.findObject("Title2")->text, "华东公司应收单");
    EXPECT_TRUE(t.findObject("Title2")->visible);
    // Title2 kept its own text behind the company name, but the empty Title3 takes the second
    // header string instead: "华东公司" + "对账单".
    EXPECT_EQ(t.findObject("Title3")->text, "华东公司对账单");
    EXPECT_FALSE(t.findObject("Memo9999")->visible);
    EXPECT_EQ(added(t), "none");
    // A second call on the same loaded template puts the name in front once more.
    ApplyPrintHeader({"华东公司", "对账单"}, t);
    EXPECT_EQ(t.findObject("Title2")->text, "华东公司华东公司应收单");

    ReportTemplate empty;
    empty.bands = {headerBand(ReportBandKind::PageHeader, 40, {headerMemo("Title1", "", false)})};
    // With both header strings empty the title stays blank, yet it is still made visible.
    ApplyPrintHeader({}, empty);
    EXPECT_EQ(empty.findObject("Title1")->text, "");
    EXPECT_TRUE(empty.findObject("Title1")->visible);
}

TEST(PrintHeaderTest, AMemoIsAddedOnlyWithoutHeaderMemosOrASingleMasterBand) {
    const struct {
        const char* what;
        // A visible title band wins even when listed after the page header; one that is hidden or
        // of height 0 is passed over. A single visible master band of height 1 suppresses the
        // memo, while at 0.9 it no longer does and receives the memo itself. With no bands at all,
        // the memo ends up in a page header.
        QVector<ReportBand> bands;
        const char* result;
    } cases[] = {
        {"title band",
         {headerBand(ReportBandKind::PageHeader, 20), headerBand(ReportBandKind::ReportTitle, 30)},
         "ReportTitle:公司抬头"},
        {"flat title",
         {headerBand(ReportBandKind::ReportTitle, 0), headerBand(ReportBandKind::PageHeader, 20)},
         "PageHeader:公司抬头"},
        {"footer only", {headerBand(ReportBandKind::PageFooter, 20)}, "PageFooter:公司抬头"},
        {"no band", {}, "PageHeader:公司抬头"},
        {"one master", {headerBand(ReportBandKind::MasterData, 1)}, "none"},
        {"flat master", {headerBand(ReportBandKind::MasterData, 0.9)}, "MasterData:公司抬头"},
        {"two masters",
         {headerBand(ReportBandKind::MasterData, 20), headerBand(ReportBandKind::MasterData, 20)},
         "MasterData:公司抬头"},
        {"hidden title",
         {hidden(headerBand(ReportBandKind::ReportTitle, 30)), headerBand(ReportBandKind::PageHeader, 20)},
         "PageHeader:公司抬头"},
        {"hidden master",
         {hidden(headerBand(ReportBandKind::MasterData, 20)), headerBand(ReportBandKind::PageFooter, 20)},
         "PageFooter:公司抬头"},
        {"Title present", {headerBand(ReportBandKind::ReportTitle, 30, {headerMemo("Title", "")})}, "none"},
        {"Memo9999", {headerBand(ReportBandKind::ReportTitle, 30, {headerMemo("Memo9999", "")})}, "none"},
    };
    for (const auto& c : cases) {
        // A fresh template for each case, because ApplyPrintHeader modifies the one it is given.
        ReportTemplate t;
        t.bands = c.bands;
        ApplyPrintHeader({"公司", "抬头"}, t);
        EXPECT_EQ(added(t), QString::fromUtf8(c.result)) << c.what;
    }
}

} // namespace
} // namespace arap
