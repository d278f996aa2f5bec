#pragma once
// Bills of large figures and the check that a print shows each figure whole inside its box: on
// paper as poppler draws it, since pdftotext reads a figure cut at its box's edge whole.
#include "platform/db/Database.h"
#include "printing/ReportEngine.h"
#include "printing/ReportOutput.h"
#include "tests/support/PdfPages.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace arap::test {

/// The receivable bill of positive figures; the one after it holds their negatives.
inline constexpr qint64 kLargeFiguresSale = 20;
/// The receipt of positive figures; the one after it holds their negatives.
inline constexpr qint64 kLargeFiguresCharge = 30;

/// Stores, for partner 5, the receivable bills 20 and 21 and the receipts 30 and 31: three lines
/// each of 10^7, 10^9 and 10^11 (bills 20 and 30) or their negatives (21 and 31) as quantity,
/// price and amount, or as the settled bill's amount (its tenth settled) and the line's amount,
/// and the lines' sum as total.
inline void InsertBillsOfLargeFigures(db::Connection& c) {
    const double figures[2][3] = {{1e7, 1e9, 1e11}, {-1e7, -1e9, -1e11}};
    for (int b = 0; b < 2; ++b) {
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            const double a = figures[b][i];
            const int line = 100 + 10 * b + i;
            total += a;
            c.execute("insert into ss_saledetail(saledetailid,saleid,tablecode,name,qty,price,amt) "
                      "values(?,?,'P1','产品',?,?,?)",
                      {line, kLargeFiguresSale + b, a, a, a});
            // The bill each line of the receipt settles.
            c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt,j_y_amt) "
                      "values(?,?,0,5,?,?)",
                      {line, QStringLiteral("YS%1").arg(line), a, a / 10});
            c.execute("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
                      "values(?,?,?,?)",
                      {line, kLargeFiguresCharge + b, line, a});
        }
        c.execute("insert into ss_sale(saleid,billcode,billtype,companyid,t_amt) values(?,?,0,5,?)",
                  {kLargeFiguresSale + b, QStringLiteral("YS02%1").arg(b), total});
        c.execute("insert into ss_charge(chargeid,billcode,billtype,companyid,t_amt) "
                  "values(?,?,0,5,?)",
                  {kLargeFiguresCharge + b, QStringLiteral("SK03%1").arg(b), total});
    }
}

/// Where the inked pixels of `image` inside `box` lie; empty when there are none.
inline QRect InkWithin(const QImage& image, const QRect& box) {
    QRect ink;
    for (int y = std::max(0, box.top()); y <= std::min(box.bottom(), image.height() - 1); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(box.right(), image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 192)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

/// What pdftotext reads inside `box` (in points) of page `page` (from 1): the words whose centres
/// lie in it, line by line from the top and each line from the left, joined without spaces, each
/// expected inside the box (a word running under the next box crosses its edge). `spanned`,
/// when given, becomes the box of those words.
inline QString ReadInsideBox(const QVector<PdfWord>& words, int page, const QRectF& box,
                             QRectF* spanned = nullptr) {
    QVector<PdfWord> inside;
    for (const PdfWord& w : words)
        if (w.page == page && box.contains(w.box.center())) {
            inside.push_back(w);
            EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box))
                << w.text.toStdString() << " beyond its box";
        }
    // The words of one line share a baseline; a line lies below the one before by a line's height.
    std::stable_sort(inside.begin(), inside.end(), [](const PdfWord& a, const PdfWord& b) {
        if (std::abs(a.box.bottom() - b.box.bottom()) > a.box.height() / 2)
            return a.box.bottom() < b.box.bottom();
        return a.box.left() < b.box.left();
    });
    QString read;
    for (const PdfWord& w : inside) {
        read += w.text;
        if (spanned)
            *spanned |= w.box;
    }
    return read;
}

/// Writes the one page of `report` as the PDF `pdf` and expects every memo of it that holds a
/// figure inside its box: the words pdftotext finds there are the memo's text, each within the
/// box, and the ink inside the box's frame, as pdftoppm draws the page, spans those words, so
/// nothing of the figure is cut off. The factory templates' price or amount of a line, total,
/// capitals, digit places and page number are among them.
inline void ExpectFiguresWholeInTheirBoxes(const PreparedReport& report, const QString& pdf) {
    ASSERT_EQ(report.pages.size(), 1);
    ExportReportPdf(report, pdf);
    QString failure;
    const QVector<PdfWord> words = PdfWords(pdf, &failure);
    const int dpi = 150;
    const QImage page = PdfPageImage(pdf, 1, dpi, &failure);
    ASSERT_FALSE(words.isEmpty() || page.isNull()) << failure.toStdString();
    const double point = 72.0 / 96, pixel = dpi / 96.0;

    QStringList checked;
    for (const ReportObject& item : report.pages.at(0).items) {
        if (!item.figure || item.text.isEmpty())
            continue;
        SCOPED_TRACE((item.name + ": " + item.text).toStdString());
        checked << item.name;
        const QRectF box(item.geometry.topLeft() * point, item.geometry.size() * point);
        QRectF spanned;
        EXPECT_EQ(ReadInsideBox(words, 1, box, &spanned), QString(item.text).remove(u' '));
        const QRectF inside = item.geometry.adjusted(1.5, 1.5, -1.5, -1.5);
        const QRect ink =
            InkWithin(page, QRectF(inside.topLeft() * pixel, inside.size() * pixel).toRect());
        ASSERT_FALSE(ink.isEmpty());
        const double tolerance = 2 * pixel, fromPoints = pixel / point;
        EXPECT_NEAR(ink.left(), spanned.left() * fromPoints, tolerance);
        EXPECT_NEAR(ink.right() + 1, spanned.right() * fromPoints, tolerance);
    }
    for (const char* name :
         {"Cell4", "TotalAmount", "Capitals", "PlaceTop", "Place8", "PageNumber"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(name))) << name;
}

} // namespace arap::test
