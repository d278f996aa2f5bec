#include "printing/ReportOutput.h"
#include "platform/sys/ProgramFont.h"
#include "printing/ReportData.h"
#include "printing/ReportEngine.h"
#include "printing/ReportFonts.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/ReportTemplate.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/Mutations.h"
#include "tests/support/PdfFontNames.h"
#include "tests/support/PdfToText.h"
#include "tests/support/PrintDialogsInSight.h"
#include "tests/support/UiDriver.h"
#include "tests/support/XlsReadBack.h"
#include "tests/support/XlsxReadBack.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>

// Counts the characters HarfBuzz shapes for Qt's layouts in this program, and the longest run
// of marks it is handed at once: the test program's own hb_shape_full comes before the
// library's, which it calls.
namespace {
std::atomic<qint64> reportShapedCharacters{0};
std::atomic<qint64> reportLongestShapedMarks{0};
}
extern "C" {
struct hb_font_t;
struct hb_buffer_t;
struct hb_feature_t;
int hb_shape_full(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
                  unsigned int featureCount, const char* const* shapers) {
    using Shape = int (*)(hb_font_t*, hb_buffer_t*, const hb_feature_t*, unsigned int,
                          const char* const*);
    // Before shaping, a glyph's first field is its character.
    struct Info {
        quint32 codepoint, mask, cluster, var1, var2;
    };
    using Infos = Info* (*)(hb_buffer_t*, unsigned int*);
    static const auto shape = reinterpret_cast<Shape>(dlsym(RTLD_NEXT, "hb_shape_full"));
    static const auto infos =
        reinterpret_cast<Infos>(dlsym(RTLD_DEFAULT, "hb_buffer_get_glyph_infos"));
    unsigned int length = 0;
    const Info* info = infos(buffer, &length);
    qint64 marks = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const auto category = QChar::category(char32_t(info[i].codepoint));
        marks = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
                        category == QChar::Mark_Enclosing
                    ? marks + 1
                    : 0;
        if (marks > reportLongestShapedMarks)
            reportLongestShapedMarks = marks;
    }
    reportShapedCharacters += length;
    return shape(font, buffer, features, featureCount, shapers);
}
}

namespace arap {
namespace {

/// Two pages of a 40-line bill on a custom half-letter paper, with a frame, a line and a tick;
/// each line prints its number and, further right, its code.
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
    ReportObject code = line;
    code.name = "Code";
    code.text = "No.[编号]";
    code.geometry = QRectF(150, 0, 150, 18);
    ReportObject tick;
    tick.kind = ReportObjectKind::CheckBox;
    tick.text = "1";
    tick.geometry = QRectF(320, 0, 14, 14);
    t.bands = {{.kind = ReportBandKind::PageHeader, .height = 30, .objects = {title}},
               {.kind = ReportBandKind::DetailData, .height = 18, .objects = {line, code, tick}}};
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
    EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), "QJX");
    EXPECT_TRUE(pdf.getAllText(0).text().contains("YS001"))
        << pdf.getAllText(0).text().toStdString();
    EXPECT_TRUE(pdf.getAllText(1).text().contains("40"));
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 241 / 25.4 * 72, 1);
    EXPECT_THROW(ExportReportPdf(prepared, dir.filePath("无此目录/a.pdf")), std::runtime_error);
}

// Whatever face a memo names, the PDF's text is the text printed, never a radical that a CJK
// face draws with the same glyph as the ideograph, nor a gap where the face drew the Latin form
// of a digit or an ellipsis (as under a C or English locale, which ctest runs under).
TEST(ReportOutputTest, PdfTextReadsAsPrintedInEveryFace) {
    ReportTemplate t;
    t.page = {.widthMm = 210, .heightMm = 297};
    QVector<ReportObject> memos;
    const QString faces[] = {ProgramFontFamily(), "Noto Serif CJK SC", "SimSun", "AR PL UKai CN"};
    for (int i = 0; i < 4; ++i) {
        ReportObject memo;
        memo.name = QStringLiteral("Memo%1").arg(i);
        memo.text = "应收金额 业务部门 账户[单据编号] YS001 1,234.50 Total…";
        memo.fontFamily = faces[i];
        memo.bold = i == 1;
        memo.geometry = QRectF(0, 30 * i, 760, 28);
        memos << memo;
    }
    t.bands = {{.kind = ReportBandKind::MasterData, .height = 130, .objects = memos}};
    ReportDataSets data;
    data.set(0).fields = {"单据编号"};
    data.set(0).rows = {{"单001"}};
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    QTemporaryDir dir;
    ExportReportPdf(prepared, dir.filePath("faces.pdf"));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.filePath("faces.pdf")), QPdfDocument::Error::None);
    const QString text = pdf.getAllText(0).text();
    EXPECT_EQ(text.count(QStringLiteral("应收金额 业务部门 账户单001 YS001 1,234.50 Total…")), 4)
        << text.toStdString();
}

/// Prints `memos` one below the other (40 pixels apart) in one band of `t` into the PDF `path`.
void printMemos(ReportTemplate t, const QVector<ReportObject>& memos, const QString& path) {
    t.bands = {
        {.kind = ReportBandKind::MasterData, .height = 40.0 * memos.size(), .objects = memos}};
    ReportDataSets data;
    data.set(0).rows = {{}};
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    ExportReportPdf(prepared, path);
}

// A template prints with the same faces whatever the desktop's language (this test runs under
// zh_CN.UTF-8 and C.UTF-8), each family by its fixed face, and the PDF gives back every
// character printed, straight and full-width quotes and dashes included, the en dash and the
// katakana middle dot that Noto draws with the glyphs of "‒" and "·", and the four characters
// that UKai would join into one emblem.
TEST(ReportOutputTest, FamiliesPrintTheirFixedFacesAndTheirTextInEveryLocale) {
    const QString text = QStringLiteral(
        "上海“华东”贸易——有限公司 \"ABC\" 'Q' …《》‘’「」（） YS001 1,234.50 – ・ 招財進寶");
    const struct {
        QString family, face;
    } cases[] = {
        {"SimSun", "Noto Serif CJK SC"},
        {"宋体", "Noto Serif CJK SC"},
        {"simsun", "Noto Serif CJK SC"},
        {"仿宋", "Noto Serif CJK SC"},
        {"Times New Roman", "Liberation Serif"}, // the Chinese by Noto Serif CJK SC
        {"黑体", "Noto Sans CJK SC"},
        {"微软雅黑", "Noto Sans CJK SC"},
        {"Arial", "Liberation Sans"},
        {"楷体", "AR PL UKai CN"},
        {"KaiTi", "AR PL UKai CN"},
        {"Courier New", "Liberation Mono"},
        {"DejaVu Sans", "DejaVu Sans"},    // installed: drawn by itself
        {"华文行楷", "Noto Serif CJK SC"}, // neither: as the templates' own SimSun
    };
    ReportTemplate t;
    t.page = {.widthMm = 297, .heightMm = 420};
    QVector<ReportObject> memos;
    for (const auto& c : cases) {
        EXPECT_EQ(ReportFace(c.family), c.face) << c.family.toStdString();
        ReportObject memo;
        memo.name = QStringLiteral("Memo%1").arg(memos.size());
        memo.text = text;
        memo.fontFamily = c.family;
        memo.bold = memos.size() == 1;
        memo.geometry = QRectF(0, 40 * memos.size(), 1100, 36);
        memos << memo;
    }
    EXPECT_EQ(ReportFontFamilies(), (QStringList{"宋体", "黑体", "楷体", "仿宋", "微软雅黑",
                                                 "Arial", "Times New Roman", "Courier New"}));
    QTemporaryDir dir;
    const QString path = dir.filePath("faces.pdf");
    printMemos(t, memos, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QString read = pdf.getAllText(0).text();
    EXPECT_EQ(read.count(text), memos.size()) << read.toStdString();
    // Every face is a print copy; the copies named "… 2" and on draw "–" and "・".
    QStringList faces = test::PdfFontNames(path);
    for (const QString& face : faces)
        EXPECT_TRUE(face.contains("PDF")) << face.toStdString();
    faces.removeIf([](const QString& face) { return face.contains(QRegularExpression("PDF\\d")); });
    EXPECT_EQ(faces, (QStringList{"ARPLUKaiCNPDF-Book", "DejaVuSansPDF-Book",
                                  "LiberationMonoPDF-Regular", "LiberationSansPDF-Regular",
                                  "LiberationSerifPDF-Regular", "NotoSansCJKSCPDF-Regular",
                                  "NotoSansMonoCJKSCPDF-Regular", "NotoSerifCJKSCPDF-Bold",
                                  "NotoSerifCJKSCPDF-Regular"}));
}

// Text laid out for Times New Roman, Arial or Courier New takes their widths on paper: the
// metric-compatible Liberation faces draw it (Noto's CJK faces are 13 % wider than Times and 17 %
// narrower than Courier), its Chinese still by the table's CJK face.
TEST(ReportOutputTest, LatinFamiliesPrintAsWideAsTheirMetricCompatibleFaces) {
    const QString latin = QStringLiteral("Invoice total 1,234.50 paid");
    const struct {
        QString family, metricFace, chineseFace;
    } cases[] = {
        {"Times New Roman", "Liberation Serif", "Noto Serif CJK SC"},
        {"Arial", "Liberation Sans", "Noto Sans CJK SC"},
        {"Courier New", "Liberation Mono", "Noto Sans Mono CJK SC"},
    };
    ReportTemplate t;
    t.page = {.widthMm = 210, .heightMm = 297};
    QVector<ReportObject> memos;
    for (const auto& c : cases) {
        for (const QString& family : {c.family, c.metricFace}) {
            ReportObject memo;
            memo.name = QStringLiteral("Memo%1").arg(memos.size());
            memo.text = latin;
            memo.fontFamily = family;
            memo.fontSize = 12;
            memo.geometry = QRectF(0, 40 * memos.size(), 700, 36);
            memos << memo;
        }
        // The family's Chinese comes from the table's CJK face.
        const QFont font = ReportFont(c.family, 16, false, false);
        const QRawFont chinese = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        EXPECT_TRUE(chinese.familyName().startsWith(c.chineseFace)) << c.family.toStdString();
        EXPECT_TRUE(QRawFont::fromFont(font).familyName().startsWith(c.metricFace));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("latin.pdf");
    printMemos(t, memos, path);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    // Each line's width on paper, the lines in the order they print.
    const QString all = pdf.getAllText(0).text();
    QList<double> widths;
    for (qsizetype at = all.indexOf(latin); at >= 0; at = all.indexOf(latin, at + latin.size()))
        widths << pdf.getSelectionAtIndex(0, int(at), int(latin.size())).boundingRectangle().width();
    ASSERT_EQ(widths.size(), memos.size()) << all.toStdString();
    for (int i = 0; i < memos.size(); i += 2)
        EXPECT_NEAR(widths[i], widths[i + 1], 0.5) << memos[i].fontFamily.toStdString();
}

/// The picture at `path` holds the two pages of twoPages() one below the other at 96 dpi.
void expectTwoStackedPages(const PreparedReport& prepared, const QString& path) {
    const QSize page = ReportPaperSize(prepared.page).toSize();
    const std::string format = QFileInfo(path).suffix().toStdString();
    QImageReader reader(path);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << format << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(page.width(), page.height() * 2)) << format;
    // The title frame's top edge is drawn in black at the top margin.
    const QColor edge = image.pixelColor(int(10 * 96 / 25.4) + 100, int(10 * 96 / 25.4));
    EXPECT_LT(edge.lightness(), 128) << format;
}

TEST(ReportOutputTest, PicturesStackThePagesAt96Dpi) {
    const PreparedReport prepared = twoPages();
    QTemporaryDir dir;
    for (const char* format : {"JPG", "PNG", "BMP", "TIF"}) {
        const QString path = dir.filePath(QStringLiteral("bill.%1").arg(format).toLower());
        ExportReportImage(prepared, path, format);
        expectTwoStackedPages(prepared, path);
    }
    EXPECT_THROW(ExportReportImage(prepared, dir.filePath("无此目录/a.png"), "PNG"),
                 std::runtime_error);
}

/// What the workbooks hold of twoPages(): on each page the title's row, then a row per line
/// with its number in the title's column and its code in the next.
test::Table expectedCells(const PreparedReport& prepared) {
    test::Table cells;
    int line = 0;
    for (const PreparedPage& page : prepared.pages) {
        cells.push_back({"应收单 YS001", ""});
        for (const ReportObject& o : page.items)
            if (o.name == u"Line") {
                cells.push_back({QString::number(line + 1), QStringLiteral("No.%1").arg(line)});
                ++line;
            }
    }
    return cells;
}

/// Rows as wide as `columns` (xlsx rows end at their last filled cell).
test::Table widened(test::Table table, int columns) {
    for (QStringList& row : table)
        while (row.size() < columns)
            row << QString();
    return table;
}

// A memo that holds a figure prints it whole in a smaller face where its own is too wide, but a
// note with its words wrapped, an amount among them, keeps its face and its wrapping where it
// fits so; a figure is never wrapped inside itself.
TEST(ReportOutputTest, AWrappedNoteHoldingAnAmountKeepsItsFaceAndAFigureIsNeverBroken) {
    const struct {
        const char* text;
        QRectF box;
        int lines;
    } cases[] = {
        {"本单共3件，合计1,234.00元，请于月底前付款，谢谢合作。", QRectF(10, 10, 160, 90), 3},
        {"1,000,000,000.00", QRectF(10, 10, 60, 90), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReportObject memo;
        memo.text = QString::fromUtf8(c.text);
        memo.geometry = c.box;
        memo.wordWrap = true;
        memo.figure = true;
        PreparedReport report;
        report.pages = {PreparedPage{{memo}}};
        test::PaintedTexts drawn;
        {
            QPainter painter(&drawn);
            PaintReportPage(painter, report, report.pages.front());
        }
        const auto lines = drawn.linesIn(c.box);
        QString text;
        for (const auto& line : lines) {
            EXPECT_LE(line.box.width(), c.box.width()) << line.text.toStdString();
            text += line.text;
        }
        EXPECT_EQ(text, memo.text) << "every character drawn inside the box, in order";
        EXPECT_GE(lines.size(), c.lines);
        if (c.lines > 1) {
            // Its own face: 9 points are 12 pixels.
            const QFontMetricsF own(ReportFont(memo.fontFamily, 12, false, false));
            for (const auto& line : lines)
                EXPECT_GE(line.box.height(), own.height() - 1) << line.text.toStdString();
        } else {
            EXPECT_EQ(lines.size(), 1);
        }
    }
}

/// `count` letters, a to z over and over: one word as long as a test needs.
QString letters(int count) {
    QString word;
    word.reserve(count);
    for (int i = 0; i < count; ++i)
        word += QChar(u'a' + i % 26);
    return word;
}

/// A template of one growing detail row 22 pixels high holding `cell`, wrapped.
ReportTemplate growingRowOf(ReportObject cell) {
    cell.wordWrap = true;
    ReportBand row;
    row.kind = ReportBandKind::DetailData;
    row.height = 22;
    row.stretch = true;
    row.objects = {cell};
    ReportTemplate t;
    t.bands = {row};
    return t;
}

// A word wider than its cell breaks where each line is full, the words after it where they end,
// and its cost follows its characters: a growing row whose cell holds a word of a million
// letters (Qt's breaking looked along the rest of the word for every line: minutes) keeps the
// lines the tallest band may hold, 100,000 pixels, and the text it prints is theirs.
TEST(ReportOutputTest, AWordWiderThanItsCellBreaksAndItsTextKeepsToTheLinesABandHolds) {
    ReportObject cell;
    cell.name = "Name";
    cell.text = "[名称]";
    cell.geometry = QRectF(0, 0, 122, 22);
    cell.frame = "ltrb";
    const ReportTemplate t = growingRowOf(cell);
    const QString shortWord = "前言 " + letters(700) + " tail end 后记";
    const QString longWord = letters(1000000);
    ReportDataSets data;
    data.set(0).fields = {"单据编号"};
    data.set(0).rows = {{"YS001"}};
    data.set(1).fields = {"名称"};
    data.set(1).rows = {{shortWord}, {longWord}, {shortWord}};
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    QVector<ReportObject> cells;
    for (const PreparedPage& page : prepared.pages)
        for (const ReportObject& item : page.items)
            cells.append(item);
    ASSERT_GT(cells.size(), 3);
    EXPECT_EQ(cells.first().text, shortWord);
    EXPECT_EQ(cells.last().text, shortWord);
    // The long word keeps the lines of 100,000 pixels, some 6,000 lines of 17 letters, printed
    // on the pages it continues on.
    QString printed;
    double height = 0;
    for (int i = 1; i + 1 < cells.size(); ++i) {
        printed += cells.at(i).text;
        height += cells.at(i).geometry.height();
    }
    EXPECT_TRUE(longWord.startsWith(printed));
    EXPECT_GT(printed.size(), 60000);
    EXPECT_LT(printed.size(), 200000);
    EXPECT_GT(height, 99000);
    EXPECT_LT(height, 100000 + (cells.size() - 2) * 22);
    // Drawn as it was measured: each line inside the cell, full but for the word's last, and
    // the words after it whole on their lines.
    PreparedReport one;
    ReportObject drawnCell = cells.at(0);
    drawnCell.geometry.moveTopLeft(QPointF(10, 10));
    one.pages = {PreparedPage{{drawnCell}}};
    test::PaintedTexts drawn;
    {
        QPainter painter(&drawn);
        PaintReportPage(painter, one, one.pages.front());
    }
    const auto lines = drawn.linesIn(drawnCell.geometry);
    ASSERT_GT(lines.size(), 30);
    QStringList texts, words;
    for (const auto& line : lines) {
        EXPECT_LE(line.box.right(), drawnCell.geometry.right() - 1) << line.text.toStdString();
        texts << line.text.trimmed();
        words << texts.last().split(u' ', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(texts.join(QString()).remove(u' '), QString(shortWord).remove(u' '));
    EXPECT_EQ(texts.first(), "前言");
    EXPECT_TRUE(words.contains("tail") && words.contains("end")) << texts.join(u'|').toStdString();
    // Lines within the word are full: no letter more would fit.
    for (int i = 1; i < lines.size() - 2; ++i)
        EXPECT_GT(lines.at(i).box.width(), drawnCell.geometry.width() - 4 - 12) << i;
}

// A run of one script with no place to break for many letters costs its letters, not their
// square, whatever the script: the break finder is handed it in pieces of a bounded length (Thai's
// finder takes time in the square of what it is handed), its clusters are shaped once (not again
// for each piece of a word measured), and a long run of marks in pieces (HarfBuzz places each
// mark against those before it in its run). Each run lies in lines that end between its
// characters, never inside one.
TEST(ReportOutputTest, ALongRunIsHandedToTheBreakFinderInPiecesAndShapedOnce) {
    const auto cycle = [](const QString& of, int count) {
        QString run;
        while (run.size() < count)
            run += of;
        return run.left(count);
    };
    const struct {
        const char* what;
        QString text;
        int lines; // how many lines it takes, 0: many
    } cases[] = {
        {"Thai", cycle(QString::fromUtf8("กขคงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรลวศษสหฬอฮ"), 30000), 0},
        {"Thai words", cycle(QString::fromUtf8("สวัสดีครับผมชื่อสมชายภาษาไทย"), 30000), 0},
        {"a letter under accents", "a" + QString(30000, QChar(0x0301)), 1},
        {"Latin letters", letters(30000), 0},
        {"Chinese", cycle(QString::fromUtf8("应收应付管理软件"), 30000), 0},
        {"emoji", cycle(QString::fromUtf8("😀😃"), 30000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qsizetype longest = 0, handed = 0;
        SetBreakPieceProbeForTests([&](qsizetype piece) {
            longest = std::max(longest, piece);
            handed += piece;
        });
        ReportObject memo;
        memo.text = c.text;
        memo.wordWrap = true;
        memo.geometry = QRectF(0, 0, 122, 22);
        reportShapedCharacters = 0;
        reportLongestShapedMarks = 0;
        const WrappedMemoLines lines = WrappedMemoLayout(memo);
        const qint64 shaped = reportShapedCharacters;
        SetBreakPieceProbeForTests({});
        EXPECT_LE(longest, 2048);
        EXPECT_GE(handed, c.text.size());
        EXPECT_LE(handed, 2 * c.text.size());
        // HarfBuzz counts characters, an emoji one of two UTF-16 units.
        const qsizetype characters = c.text.toUcs4().size();
        EXPECT_GE(shaped, characters);
        EXPECT_LE(shaped, characters * 3 / 2);
        EXPECT_LE(reportLongestShapedMarks, 1100);
        ASSERT_FALSE(lines.ends.isEmpty());
        EXPECT_EQ(lines.ends.last(), c.text.size());
        if (c.lines > 0)
            EXPECT_EQ(lines.ends.size(), c.lines);
        else
            EXPECT_GT(lines.ends.size(), c.text.size() / 40);
        qsizetype previous = 0;
        for (const qsizetype end : lines.ends) {
            EXPECT_GT(end, previous);
            EXPECT_FALSE(end < c.text.size() && c.text.at(end).isLowSurrogate()) << end;
            previous = end;
        }
    }
}

// A wrapped memo lays out only the lines that show: those above its box's foot and above the
// paper's. A page of narrow boxes two lines high, or reaching far below the paper, each holding
// a word of 20,000 letters, laid out the lines down to the tallest band, 100,000 pixels, some
// 6,000 a box, unseen: many seconds for the page (a template of 40 such boxes of 300,000 letters
// took 11 s in the optimised program). Each box still shows the first lines of its word, cut at
// its foot. A figure too wide for its box is measured once, not again in each smaller face.
TEST(ReportOutputTest, AWrappedMemoLaysOutOnlyTheLinesItShows) {
    const QString word = letters(20000);
    const struct {
        const char* what;
        double height;
        bool figure;
        const char* shown; // how the first box's first line begins
        int boxes;
    } cases[] = {{"boxes two lines high", 32, false, "ab", 160},
                 {"boxes reaching below the paper", 100000, false, "ab", 160},
                 // A figure too wide for its box in every face shows "#"s.
                 {"boxes of a figure", 32, true, "##", 400}};
    test::CpuBound cpu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedReport report;
        PreparedPage page;
        for (int i = 0; i < c.boxes; ++i) {
            ReportObject box;
            box.name = QStringLiteral("Memo%1").arg(i);
            box.text = word;
            box.wordWrap = true;
            box.figure = c.figure;
            box.geometry = QRectF(10 + 40 * (i % 10), 10 + 25 * (i / 10), 30, c.height);
            page.items.append(box);
        }
        report.pages = {page};
        test::PaintedTexts drawn;
        cpu.weigh(QString::fromUtf8(c.what), [&] {
            QPainter painter(&drawn);
            PaintReportPage(painter, report, report.pages.front());
        });
        const auto lines = drawn.linesIn(QRectF(0, 0, 45, 40));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.front().text.startsWith(QLatin1String(c.shown)))
            << lines.front().text.toStdString();
    }
}

// A growing row's memo is laid out once for each text it shows, however many lines of the bill
// print it: a template's own long text, the same in every row, was laid out again for each line
// (a word of 300,000 letters, a fifth of a second a line of the bill in the optimised program).
TEST(ReportOutputTest, AGrowingRowsTextIsLaidOutOnceForAllTheLinesThatPrintIt) {
    const QString word = letters(2000);
    ReportObject cell;
    cell.name = "Note";
    cell.text = word;
    cell.geometry = QRectF(0, 0, 20, 22);
    const ReportTemplate t = growingRowOf(cell);
    ReportDataSets data;
    data.set(0).fields = {"单据编号"};
    data.set(0).rows = {{"YS001"}};
    data.set(1).fields = {"名称"};
    for (int i = 0; i < 1000; ++i)
        data.set(1).rows.append({QStringLiteral("货品%1").arg(i)});
    PreparedReport prepared;
    test::CpuBound cpu;
    cpu.weigh(QStringLiteral("1,000 lines of one long text"), [&] { PrepareReport(t, data, prepared); });
    // Every line prints the text whole, in the lines it was laid out in.
    QString printed;
    for (const PreparedPage& page : prepared.pages)
        for (const ReportObject& item : page.items)
            printed += item.text;
    EXPECT_EQ(printed, word.repeated(1000));
}

// A line of a bill whose 名称 wraps to some 150 lines, taller than a page, prints from where it
// starts and goes on at the top of the next pages below their headers, cut where a line of its
// text ends: every line of it printed once, in order, nothing of it past a page's footer, the
// cells beside it framed down each part with their texts in the first, and the next line right
// below its last part. The factory's sample of sales, as every program folder has it.
TEST(ReportOutputTest, ALineTallerThanAPageGoesOnOverThePagesEachLineOfItPrintedOnce) {
    const ReportTemplate t = LoadReportTemplate(
        QStringLiteral(ARAP_TEST_DATA_DIR "/../../factory/files/Print_bak/Sample_Sale_S.fr3"));
    QStringList tokens;
    for (int i = 1; i <= 450; ++i)
        tokens << QStringLiteral("号%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString longName = tokens.join(QString());
    ReportDataSets data;
    static const QRegularExpression reference(
        QStringLiteral("frxDBDataset([12])\\.\"([^\"]+)\""));
    for (const ReportBand& band : t.bands)
        for (const ReportObject& object : band.objects)
            for (auto it = reference.globalMatch(object.text); it.hasNext();) {
                const auto m = it.next();
                QStringList& fields = data.set(m.captured(1).toInt() - 1).fields;
                if (!fields.contains(m.captured(2)))
                    fields << m.captured(2);
            }
    data.set(0).rows = {QVector<QVariant>(data.set(0).fields.size(), 0)};
    for (const QString& name : {QStringLiteral("短名"), longName, QStringLiteral("末行")}) {
        QVector<QVariant> line(data.set(1).fields.size(), 0);
        line[data.set(1).fieldIndex("编号")] = name == longName ? "P02" : "P01";
        line[data.set(1).fieldIndex("名称")] = name;
        line[data.set(1).fieldIndex("规格型号")] = "规格";
        line[data.set(1).fieldIndex("单位")] = "个";
        line[data.set(1).fieldIndex("数量")] = name == longName ? 7 : 1;
        line[data.set(1).fieldIndex("说明")] = QString();
        data.set(1).rows.append(line);
    }
    PreparedReport prepared;
    PrepareReport(t, data, prepared);
    ASSERT_GE(prepared.pages.size(), 3);
    const double footerTop = ReportPaperSize(t.page).height() - 10 * 96 / 25.4 - 28;
    QString printedName;
    QStringList codes, quantities;
    QVector<int> pagesOfName;
    for (int p = 0; p < prepared.pages.size(); ++p) {
        SCOPED_TRACE(p);
        QRectF name, code, last;
        for (const ReportObject& item : prepared.pages.at(p).items) {
            if (!item.name.startsWith(u"Operator") && !item.name.startsWith(u"Handler") &&
                !item.name.startsWith(u"PageNumber") && item.kind == ReportObjectKind::Memo) {
                EXPECT_LE(item.geometry.bottom(), footerTop + 0.01) << item.name.toStdString();
            }
            if (item.name == u"Cell1" && item.text != u"短名" && item.text != u"末行") {
                printedName += item.text;
                pagesOfName << p;
                name = item.geometry;
            }
            if (item.name == u"Cell0" && !item.text.isEmpty())
                codes << item.text;
            if (item.name == u"Cell0" && item.text.isEmpty())
                code = item.geometry;
            if (item.name == u"Cell4" && !item.text.isEmpty())
                quantities << item.text;
            if (item.name == u"Cell1" && item.text == u"末行")
                last = item.geometry;
        }
        if (p > 0 && pagesOfName.contains(p)) {
            // Below the page header, the code's cell framed beside it, empty.
            EXPECT_NEAR(name.top(), 10 * 96 / 25.4 + 24, 0.01);
            EXPECT_EQ(code.top(), name.top());
            EXPECT_EQ(code.bottom(), name.bottom());
        }
        if (!last.isNull()) {
            EXPECT_EQ(p, pagesOfName.last());
            EXPECT_EQ(last.top(), name.bottom());
        }
    }
    EXPECT_EQ(printedName, longName);
    EXPECT_EQ(pagesOfName, (QVector<int>{0, 1, 2}));
    EXPECT_EQ(codes, (QStringList{"P01", "P02", "P01"}));
    EXPECT_EQ(quantities, (QStringList{"1", "7", "1"}));

    // On paper: each page reads back its part of the name, once.
    QTemporaryDir dir;
    const QString path = dir.filePath("long-line.pdf");
    ExportReportPdf(prepared, path);
    QString failure;
    const QStringList pages = test::PdfPagesInDrawingOrder(path, &failure);
    ASSERT_EQ(failure, QString());
    ASSERT_EQ(pages.size(), prepared.pages.size());
    for (int p : pagesOfName) {
        SCOPED_TRACE(p);
        QString part;
        for (const ReportObject& item : prepared.pages.at(p).items)
            if (item.name == u"Cell1" && item.text != u"短名" && item.text != u"末行")
                part = item.text;
        const QString read = QString(pages.at(p)).remove(u'\n');
        EXPECT_EQ(read.count(part), 1) << read.toStdString();
        EXPECT_GT(part.size(), 100);
    }
}

TEST(ReportOutputTest, EveryFileTypeReadsBack) {
    const PreparedReport prepared = twoPages();
    const test::Table cells = expectedCells(prepared);
    ASSERT_EQ(cells.size(), 42u); // both pages, each under its title
    QStringList names;
    QTemporaryDir dir;
    for (int type = 0; type < ReportFileTypeCount; ++type) {
        const QString name = ReportFileTypeName(type);
        names << name;
        const QString path = dir.filePath(QStringLiteral("单据") + ReportFileTypeExtension(type));
        ExportReportFile(prepared, path, type);
        if (name == u"PDF") {
            QPdfDocument pdf;
            ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
            EXPECT_EQ(pdf.pageCount(), 2);
            EXPECT_TRUE(pdf.getAllText(1).text().contains("No.39"));
        } else if (name == u"XLS") {
            EXPECT_EQ(test::readXls(path), cells);
        } else if (name == u"XLSX") {
            EXPECT_EQ(widened(test::readXlsx(path), 2), cells);
        } else {
            expectTwoStackedPages(prepared, path);
        }
        // A failure is reported, never a file that was not written.
        const QString missing = dir.filePath("无此目录/a") + ReportFileTypeExtension(type);
        EXPECT_THROW(ExportReportFile(prepared, missing, type), std::runtime_error)
            << name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"JPG", "PDF", "PNG", "BMP", "GIF", "TIF", "XLS", "XLSX"}));
    for (int unknown : {-1, ReportFileTypeCount})
        EXPECT_THROW(ExportReportFile(prepared, dir.filePath("a"), unknown), std::runtime_error);
}

TEST(ReportOutputTest, GifRefusesPagesTallerThanItsSixteenBitSide) {
    PreparedReport tall;
    tall.page.widthMm = 10;
    tall.page.heightMm = 300; // 1134 pixels a page: 58 pages pass 65535
    tall.pages.resize(58);
    QTemporaryDir dir;
    const QString path = dir.filePath("tall.gif");
    try {
        ExportReportImage(tall, path, "GIF");
        ADD_FAILURE() << "a picture too tall for GIF was written";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("65535")) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    tall.pages.resize(57);
    ExportReportImage(tall, path, "GIF");
    EXPECT_EQ(QImageReader(path).size(), QSize(38, 1134 * 57));
}

// Stacked pages are drawn whole in memory: a picture past 2^28 pixels, or one whose height
// would not fit an int, is refused with its bound before anything is drawn or written.
TEST(ReportOutputTest, StackedPicturesPastTheirBoundAreRefusedWithIt) {
    struct Case {
        double widthMm, heightMm;
        int pages;
        const char* format;
    };
    const Case cases[] = {
        {5000, 5000, 120000, "PNG"}, // 18898 pixels × 120000 pages pass an int
        {5000, 5000, 120000, "GIF"},
        {210, 297, 302, "BMP"}, // A4: 1123 pixels a page, 302 pages pass 1 GB
        {210, 297, 302, "JPG"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        PreparedReport report;
        report.page.widthMm = c.widthMm;
        report.page.heightMm = c.heightMm;
        report.pages.resize(c.pages);
        const QSize page = ReportPaperSize(report.page).toSize();
        const QString bound = QString::number((qint64(1) << 28) / page.width());
        const QString height = QString::number(qint64(page.height()) * c.pages);
        const QString path = dir.filePath(QStringLiteral("a.") + c.format);
        try {
            ExportReportImage(report, path, c.format);
            ADD_FAILURE() << c.format << " " << c.pages << " pages were written";
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(QStringLiteral("图片最多%1像素高，这些页面共%2像素")
                                          .arg(bound, height)))
                << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << c.format;
        EXPECT_THROW(RenderReportImage(report), std::runtime_error) << c.format;
    }
}

// The preview draws its pages for the screen's pixels: on a screen of device pixel ratio 2 (this
// test runs again as "@2x" on one) a page's picture has twice the pixels each way at every zoom,
// the page drawn over all of them, and shows at the page's size.
TEST(ReportPreviewWindowTest, PagesAreDrawnAtTheScreensDevicePixelRatio) {
    const PreparedReport prepared = twoPages();
    ReportPreviewWindow preview(nullptr, prepared);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    ASSERT_EQ(preview.devicePixelRatioF(), ratio) << "the screen the run asked for";
    const QSizeF paper = ReportPaperSize(prepared.page);
    // The title's frame: 500 pixels from the left margin of 10 mm.
    const double titleRight = 10 / 25.4 * 96 + 500;
    for (const double zoom : {1.0, 1.25}) {
        SCOPED_TRACE(zoom);
        preview.setZoom(zoom);
        auto* page = test::Part<QLabel>(preview, "Page1");
        const QPixmap pixmap = page->pixmap();
        EXPECT_NEAR(pixmap.width(), paper.width() * zoom * ratio, 1);
        EXPECT_NEAR(pixmap.height(), paper.height() * zoom * ratio, 1);
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
        EXPECT_NEAR(pixmap.deviceIndependentSize().width(), paper.width() * zoom, 1);
        const QImage image = pixmap.toImage();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() - 1; x > right; --x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = x;
        EXPECT_NEAR(right, titleRight * zoom * ratio, 3 * ratio) << "the frame's right edge";
    }
}

// The bill preview's 打印 opens Qt's print dialog, as large as the program's face and texts make
// it, over the preview on a small screen (the test platform's small panel, 800 x 500 at scale 2,
// and a desktop's 835 x 500 and 1024 x 600 that frame it): inside the screen with its buttons in
// sight as it opens, every control of it in sight and reached by Tab, also with its options shown
// and in the printer's properties it opens.
TEST(ReportPreviewWindowTest, ItsPrintDialogLiesInsideTheScreenWithEveryButtonInSight) {
    const test::ProgramLook look;
    QScreen* small = test::SmallScreen();
    ASSERT_NE(small, nullptr);
    QWidget owner;
    owner.setGeometry(QRect(small->availableGeometry().topLeft(), QSize(300, 200)));
    owner.show();
    ReportPreviewWindow preview(&owner, twoPages());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(preview.screen(), small);
    const int opened = test::CheckWhatOpens(
        {QStringLiteral("打印"), test::Part<QToolButton>(preview, "PrintButton")},
        [](QWidget& window, const QString&) {
            auto* print = qobject_cast<QPrintDialog*>(&window);
            ASSERT_NE(print, nullptr) << test::WindowNameOf(&window);
            EXPECT_EQ(test::PrintDialogOutOfReach(*print).join(QStringLiteral("\n")).toStdString(),
                      "");
        });
    EXPECT_EQ(opened, 1);
}

TEST(ReportPreviewWindowTest, ExportWritesTheTypeOfTheNameElseOfTheChosenFilter) {
    ReportPreviewWindow preview(nullptr, twoPages());
    QTemporaryDir dir;
    const struct {
        const char* typed;
        const char* filter;
        const char* written;
        QByteArray start;
    } cases[] = {
        {"报表", "XLSX文件 (*.xlsx)", "报表.xlsx", "PK"},
        {"报表.GIF", "PDF文件 (*.pdf)", "报表.GIF", "GIF8"},
        {"报表.txt", "PDF文件 (*.pdf)", "报表.txt.pdf", "%PDF"},
        {"报表", "XLS文件 (*.xls)", "报表.xls", QByteArray::fromHex("D0CF11E0")},
    };
    for (const auto& c : cases) {
        const QString folder = dir.filePath(c.written);
        ASSERT_TRUE(QDir().mkpath(folder));
        test::UiScript script([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            EXPECT_EQ(dialog->nameFilters().size(), ReportFileTypeCount);
            dialog->selectNameFilter(c.filter);
            // Typed as a whole path, with nothing picked in the list (its completion may pick a
            // folder of the one the dialog opened in, and a picked folder is only opened).
            test::Part<QLineEdit>(dialog, "fileNameEdit")->setText(folder + '/' + c.typed);
            test::Part<QListView>(dialog, "listView")->selectionModel()->clear();
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
            return true;
        });
        test::Part<QToolButton>(preview, "ExportButton")->click();
        EXPECT_TRUE(script.finished()) << c.typed;
        QFile written(folder + '/' + c.written);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().startsWith(c.start)) << c.written;
    }
}

} // namespace
} // namespace arap
