#include "printing/PrintHeader.h"
#include "printing/ReportTemplate.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

ReportBand band(ReportBandKind kind, double height, QVector<ReportObject> objects = {}) {
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

ReportBand hidden(ReportBand b) {
    b.visible = false;
    return b;
}

ReportObject memo(const QString& name, const QString& text, bool visible = true) {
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
        band(ReportBandKind::PageHeader, 40,
             {memo("Title2", "应收单", false), memo("Title3", ""), memo("Memo9999", "x", false)})};
    ApplyPrintHeader({"华东公司", "对账单"}, t);
    EXPECT_EQ(t.findObject("Title2")->text, "华东公司应收单");
    EXPECT_TRUE(t.findObject("Title2")->visible);
    EXPECT_EQ(t.findObject("Title3")->text, "华东公司对账单");
    EXPECT_FALSE(t.findObject("Memo9999")->visible);
    EXPECT_EQ(added(t), "none");
    // A second call on the same loaded template puts the name in front once more.
    ApplyPrintHeader({"华东公司", "对账单"}, t);
    EXPECT_EQ(t.findObject("Title2")->text, "华东公司华东公司应收单");

    ReportTemplate empty;
    empty.bands = {band(ReportBandKind::PageHeader, 40, {memo("Title1", "", false)})};
    ApplyPrintHeader({}, empty);
    EXPECT_EQ(empty.findObject("Title1")->text, "");
    EXPECT_TRUE(empty.findObject("Title1")->visible);
}

TEST(PrintHeaderTest, AMemoIsAddedOnlyWithoutHeaderMemosOrASingleMasterBand) {
    const struct {
        const char* what;
        QVector<ReportBand> bands;
        const char* result;
    } cases[] = {
        {"title band",
         {band(ReportBandKind::PageHeader, 20), band(ReportBandKind::ReportTitle, 30)},
         "ReportTitle:公司抬头"},
        {"flat title",
         {band(ReportBandKind::ReportTitle, 0), band(ReportBandKind::PageHeader, 20)},
         "PageHeader:公司抬头"},
        {"footer only", {band(ReportBandKind::PageFooter, 20)}, "PageFooter:公司抬头"},
        {"no band", {}, "PageHeader:公司抬头"},
        {"one master", {band(ReportBandKind::MasterData, 1)}, "none"},
        {"flat master", {band(ReportBandKind::MasterData, 0.9)}, "MasterData:公司抬头"},
        {"two masters",
         {band(ReportBandKind::MasterData, 20), band(ReportBandKind::MasterData, 20)},
         "MasterData:公司抬头"},
        {"hidden title",
         {hidden(band(ReportBandKind::ReportTitle, 30)), band(ReportBandKind::PageHeader, 20)},
         "PageHeader:公司抬头"},
        {"hidden master",
         {hidden(band(ReportBandKind::MasterData, 20)), band(ReportBandKind::PageFooter, 20)},
         "PageFooter:公司抬头"},
        {"Title present", {band(ReportBandKind::ReportTitle, 30, {memo("Title", "")})}, "none"},
        {"Memo9999", {band(ReportBandKind::ReportTitle, 30, {memo("Memo9999", "")})}, "none"},
    };
    for (const auto& c : cases) {
        ReportTemplate t;
        t.bands = c.bands;
        ApplyPrintHeader({"公司", "抬头"}, t);
        EXPECT_EQ(added(t), QString::fromUtf8(c.result)) << c.what;
    }
}

} // namespace
} // namespace arap
