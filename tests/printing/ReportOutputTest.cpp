#include "printing/ReportOutput.h"
#include "printing/ReportData.h"
#include "printing/ReportEngine.h"

#include <QImageReader>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// Two pages of a 40-line bill on a custom half-letter paper, with a frame, a line and a tick.
PreparedReport twoPages() {
    ReportTemplate t;
    t.page = {
        .widthMm = 241, .heightMm = 140, .leftMm = 10, .topMm = 10, .rightMm = 10, .bottomMm = 10};
    ReportObject title;
    title.name = "Title";
    title.text = "应收单 [单据编号]";
    title.geometry = QRectF(0, 0, 500, 30);
    title.fontSize = 16;
    title.frame = "ltrb";
    ReportObject line = title;
    line.name = "Line";
    line.text = "[Line#]";
    line.frame.clear();
    line.fontSize = 9;
    line.geometry = QRectF(0, 0, 300, 18);
    ReportObject tick;
    tick.kind = ReportObjectKind::CheckBox;
    tick.text = "1";
    tick.geometry = QRectF(320, 0, 14, 14);
    t.bands = {{.kind = ReportBandKind::PageHeader, .height = 30, .objects = {title}},
               {.kind = ReportBandKind::DetailData, .height = 18, .objects = {line, tick}}};
    ReportDataSets data;
    data.set(0).fields = {"单据编号"};
    data.set(0).rows = {{"YS001"}};
    data.set(1).fields = {"编号"};
    for (int i = 0; i < 40; ++i)
        data.set(1).rows.append(QVector<QVariant>{i});
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    return prepared;
}

TEST(ReportOutputTest, PdfHasEveryPageTheTextAndTheTitle) {
    const PreparedReport prepared = twoPages();
    ASSERT_EQ(prepared.pages.size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("单据.pdf");
    ExportReportPdf(prepared, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 2);
    EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), "导出PDF");
    EXPECT_TRUE(pdf.getAllText(0).text().contains("YS001"))
        << pdf.getAllText(0).text().toStdString();
    EXPECT_TRUE(pdf.getAllText(1).text().contains("40"));
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 241 / 25.4 * 72, 1);
    EXPECT_THROW(ExportReportPdf(prepared, dir.filePath("无此目录/a.pdf")), std::runtime_error);
}

TEST(ReportOutputTest, PicturesStackThePagesAt96Dpi) {
    const PreparedReport prepared = twoPages();
    QTemporaryDir dir;
    const QSize page = ReportPaperSize(prepared.page).toSize();
    for (const char* format : {"JPG", "PNG", "BMP", "TIF"}) {
        const QString path = dir.filePath(QStringLiteral("bill.%1").arg(format).toLower());
        ExportReportImage(prepared, path, format);
        QImageReader reader(path);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << format << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(page.width(), page.height() * 2)) << format;
        // The title frame's top edge is drawn in black at the top margin.
        const QColor edge = image.pixelColor(int(10 * 96 / 25.4) + 100, int(10 * 96 / 25.4));
        EXPECT_LT(edge.lightness(), 128) << format;
    }
    EXPECT_THROW(ExportReportImage(prepared, dir.filePath("无此目录/a.png"), "PNG"),
                 std::runtime_error);
}

} // namespace
} // namespace arap
