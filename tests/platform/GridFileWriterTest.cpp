/*
 * Writes a fake grid view to xls, xlsx, XML, HTML and txt files in a temporary folder, reads them
 * back and compares the cells as text. The readers turn a file into a Table whose row 0 holds the
 * captions, so row r of the grid stands at r + 1 there. Workbooks and XML are held against typed
 * values, HTML and txt against the display texts. Both expectations describe the same sample
 * bills, and expectTable does the comparing for whole tables. Further tests cover ticked rows,
 * outlines, size limits and failed writes.
 */
#include "platform/export/GridFileWriter.h"
#include "platform/export/GridSheet.h"
#include "tests/support/FakeGridExportView.h"
#include "tests/support/XlsReadBack.h"
#include "tests/support/XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zip.h>

using namespace arap;
using arap::test::dateText;
using arap::test::FakeGridExportView;
using arap::test::num;
using arap::test::readXls;
using arap::test::readXlsx;
using arap::test::Table;
using Kind = GridExportView::ValueKind;

namespace {

/// What every typed format must hold for FakeGridExportView::bills().
Table expectedTyped() {
    // Row 0 is the captions, rows 1 to 3 the bills and row 4 the footer. The footer's amount keeps
    // its label and so stays a text, while its quantity is a bare number: 3 + 0 + 12345678 =
    // 12345681.
    return {
        {"单据编号", "往来单位", "金额", "数量", "单据日期", "制单时间", "备注"},
        {"YS2026120001", "广州市天河区鑫鹏达贸易有限公司", "1234.5", "3", "2026-12-16",
         "2026-12-16 10:30:15", "含税,\"急\""},
        {"YS2026120002", "深圳<华强>&电子", "-0.07", "0", "2024-01-05", "2024-01-05 00:00:00", ""},
        {"YS2026120003", "第二行\n换行", "", "12345678", "", "", QString("长文本").repeated(40)},
        {"", "", "合计：1,234.57", "12345681", "", "", ""},
    };
}

/// The display texts, as txt and html hold them.
Table expectedTexts() {
    // Starts from the typed table and changes the cells whose display differs from the stored
    // value, so a change to the sample bills has to be made in expectedTyped() first and then
    // checked against these three indexes.
    Table t = expectedTyped();
    t[1][2] = "1,234.50";
    t[3][3] = "12,345,678";
    t[4][3] = "12,345,681";
    return t;
}

// A file that cannot be opened gives empty bytes, not a failure here; the caller's comparison then
// fails on the missing content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Reads an XML spreadsheet like readXlsx; `formats` gets each column's number format seen in
/// row `formatRow` (from 0), and a "bold " before it for a bold cell.
Table readSpreadsheetXml(const QString& path, QStringList* formats = nullptr, int formatRow = 1) {
    QXmlStreamReader x(readAll(path));
    // The list is emptied first, so one list can serve several calls without the formats of an
    // earlier row staying in it.
    if (formats)
        formats->clear();
    // Bold and number format are gathered by style ID while the styles go by and looked up when a
    // cell starts. This works in one pass because the styles stand before the rows in the file.
    QSet<QString> boldStyles;
    QMap<QString, QString> styleFormat;
    QString styleId;
    Table t;
    QString cellStyle;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"Style") {
            // The Font and NumberFormat elements inside a style do not carry its ID, so it is
            // remembered here for the branches below.
            styleId = x.attributes().value("ss:ID").toString();
        } else if (x.name() == u"Font" && x.attributes().value("ss:Bold") == u"1") {
            boldStyles.insert(styleId);
        } else if (x.name() == u"NumberFormat") {
            styleFormat[styleId] = x.attributes().value("ss:Format").toString();
        } else if (x.name() == u"Row") {
            t.push_back(QStringList());
        } else if (x.name() == u"Cell") {
            cellStyle = x.attributes().value("ss:StyleID").toString();
            // The blank is added at the cell, not at its data, so a cell without a Data element
            // still holds its place and the columns after it do not shift.
            t.back() << QString();
            // The current row is already in the table, so its index is size - 1: for formatRow 4,
            // the bills' total row, this holds while the table has five rows.
            if (formats && static_cast<int>(t.size()) == formatRow + 1)
                *formats << (boldStyles.contains(cellStyle) ? "bold " : "") +
                                styleFormat.value(cellStyle);
        } else if (x.name() == u"Data") {
            // The type has to be read before readElementText(), which moves the reader on to the
            // end of the element and away from its attributes.
            const QString type = x.attributes().value("ss:Type").toString();
            const QString v = x.readElementText();
            QString& cell = t.back().last();
            if (type == "Number") {
                cell = num(v.toDouble());
            } else if (type == "DateTime") {
                const QString format = styleFormat.value(cellStyle);
                // The value carries a time of day even for a plain date, so the cell's number
                // format goes to dateText along with it. A date under a style without a date
                // format would show as a bare number in a spreadsheet.
                EXPECT_TRUE(format.startsWith("yyyy-mm-dd")) << cellStyle.toStdString();
                cell = dateText(QDateTime::fromString(v, "yyyy-MM-ddTHH:mm:ss.zzz"), format);
            } else {
                cell = v;
            }
        }
    }
    // atEnd() also turns true on malformed XML, which would end the loop quietly with the rows
    // read so far; this check tells the two apart.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return t;
}

// Lets Qt's rich text engine parse the page and reads the first table it finds. A page without a
// table gives an empty Table, which fails expectTable's size check.
Table readHtml(const QString& path) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(readAll(path)));
    QTextCursor cursor(&doc);
    QTextTable* table = nullptr;
    // The document offers no direct list of its tables, so the text blocks are walked until one
    // lies inside a table.
    for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    if (!table)
        return {};
    Table t;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c) {
            QTextCursor from = table->cellAt(r, c).firstCursorPosition();
            from.setPosition(table->cellAt(r, c).lastCursorPosition().position(),
                             QTextCursor::KeepAnchor);
            // A line break inside a cell comes back as U+2028, not as a newline, and is turned
            // back so that "第二行\n换行" compares equal.
            row << from.selectedText().replace(QChar::LineSeparator, '\n');
        }
        t.push_back(row);
    }
    return t;
}

// Parses comma-separated text one character at a time, with `quoted` as its state. The file must
// begin with the UTF-8 byte order mark, whose three bytes are skipped, and a row ends at CR LF
// outside quotes.
Table readTxt(const QString& path) {
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    Table t;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // The quoted state is tested first, so commas and line ends inside quotes stay in the
        // field. The remark 含税,"急" is stored with its quotes doubled and the whole in quotes, and
        // comes back as one field.
        if (quoted) {
            // A doubled quote must be looked for before a single one, or its first half would be
            // taken for the end of the field.
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            row << field;
            field.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row << field;
            field.clear();
            t.push_back(row);
            row.clear();
            ++i;
        } else {
            field += ch;
        }
    }
    // A row is moved to the table at its CR LF, so anything still held here belongs to a line that
    // was not ended.
    EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "last line without CR LF";
    return t;
}

void expectTable(const Table& actual, const Table& expected, const char* format) {
    // ASSERT leaves this function when the row counts differ, so actual[r] below stays in range.
    // The calling test goes on with its next step.
    ASSERT_EQ(actual.size(), expected.size()) << format;
    for (size_t r = 0; r < expected.size(); ++r) {
        QStringList row = actual[r];
        // Short rows are padded but long ones are not cut, so a surplus cell still fails the
        // comparison.
        while (row.size() < expected[r].size())
            row << QString(); // trailing blank cells are not stored
        EXPECT_EQ(row, expected[r]) << format << " row " << r;
    }
}

// Gives each test its own temporary folder, removed with the fixture, so counts of the files in it
// are not disturbed by other tests.
class GridFileWriterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + '/' + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(GridFileWriterTest, EachFormatReadsBackAsTheGridShowsIt) {
    const FakeGridExportView view = FakeGridExportView::bills();
    WriteGridFile(view, path("a.xls"), GridFileFormat::Xls);
    expectTable(readXls(path("a.xls")), expectedTyped(), "xls");

    QStringList formats;
    WriteGridFile(view, path("a.xlsx"), GridFileFormat::Xlsx);
    expectTable(readXlsx(path("a.xlsx"), &formats), expectedTyped(), "xlsx");
    const QStringList shown = {"", "", "#,##0.00", "#,##0", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss",
                               ""};
    EXPECT_EQ(formats, shown);
    formats.clear();
    // Table row 4 is the footer. The list ends at the fourth column because the blank cells after
    // it are not stored, and the labelled amount is a text without a format.
    readXlsx(path("a.xlsx"), &formats, 4);
    EXPECT_EQ(formats, QStringList({"", "", "", "#,##0"})) << "total row";
    // The xls holds the same formats, and not the decimals alone.
    const QByteArray xls = readAll(path("a.xls"));
    // Builds the bytes of a format text as the xls stores it: a 16-bit character count, low byte
    // first, a 1 for two-byte characters, then the UTF-16 text. The leading count matters: without
    // it the search for "0.00" would also match the end of "#,##0.00", whose count is 8 and not 4.
    auto formatRecordText = [](const QString& format) {
        return QByteArray(1, char(format.size())) + QByteArray(1, '\0') + QByteArray(1, '\1') +
               QByteArray(reinterpret_cast<const char*>(format.utf16()), format.size() * 2);
    };
    EXPECT_TRUE(xls.contains(formatRecordText("#,##0.00")));
    EXPECT_TRUE(xls.contains(formatRecordText("#,##0")));
    EXPECT_FALSE(xls.contains(formatRecordText("0.00")));

    WriteGridFile(view, path("a.xml"), GridFileFormat::Xml);
    expectTable(readSpreadsheetXml(path("a.xml"), &formats), expectedTyped(), "xml");
    EXPECT_EQ(formats, shown);
    readSpreadsheetXml(path("a.xml"), &formats, 4);
    // Unlike the xlsx, the XML keeps the blank cells of the total row, so all seven columns are
    // listed; the two cells with a total are bold.
    EXPECT_EQ(formats, QStringList({"", "", "bold ", "bold #,##0", "", "", ""})) << "total row";

    WriteGridFile(view, path("a.html"), GridFileFormat::Html);
    expectTable(readHtml(path("a.html")), expectedTexts(), "html");

    WriteGridFile(view, path("a.txt"), GridFileFormat::Txt);
    expectTable(readTxt(path("a.txt")), expectedTexts(), "txt");

    // Nothing but the five files: no scratch files left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(GridFileWriterTest, CheckBoxRowsExportOnlyTheCheckedOnesAndAGridWithoutFooterHasNone) {
    FakeGridExportView view = FakeGridExportView::bills();
    for (auto& c : view.columns)
        c.footer.clear();
    view.tickedRows = TickedRowsExport::TickedOrEveryRow;
    // Counts data rows from 0, so the ticked row 2 is all[3], the third bill.
    view.checked = {2};
    for (auto format : {GridFileFormat::Txt, GridFileFormat::Xls}) {
        const QString file = path("c." + GridFileExtension(format));
        WriteGridFile(view, file, format);
        const bool txt = format == GridFileFormat::Txt;
        const Table all = txt ? expectedTexts() : expectedTyped();
        expectTable(txt ? readTxt(file) : readXls(file), {all[0], all[3]}, "checked rows");
    }
}

// A grid with check boxes and nothing ticked exports every row.
TEST_F(GridFileWriterTest, CheckBoxRowsWithNoneCheckedExportEveryRow) {
    FakeGridExportView view = FakeGridExportView::bills();
    for (auto& c : view.columns)
        c.footer.clear();
    view.tickedRows = TickedRowsExport::TickedOrEveryRow;
    Table expected = expectedTexts();
    expected.pop_back(); // the footer row
    WriteGridFile(view, path("n.txt"), GridFileFormat::Txt);
    expectTable(readTxt(path("n.txt")), expected, "no row checked");
}

// Each rule of a grid's ticks, with some rows ticked and with none: the rows the file holds,
// and whether the export has nothing to write (a grid of ticked rows alone, none ticked).
TEST_F(GridFileWriterTest, EachRuleOfTheTicksWritesItsRows) {
    // `rows` lists the data rows expected in the file, counted from 0 without the captions.
    struct Case {
        const char* name;
        TickedRowsExport rule;
        QSet<int> ticked;
        std::vector<int> rows;
        bool nothingToWrite;
    };
    using R = TickedRowsExport;
    const Case cases[] = {
        {"ticks that choose nothing", R::EveryRow, {1}, {0, 1, 2}, false},
        {"the ticked, two ticked", R::TickedOrEveryRow, {0, 2}, {0, 2}, false},
        {"the ticked, none ticked", R::TickedOrEveryRow, {}, {0, 1, 2}, false},
        {"the ticked alone, the middle ticked", R::TickedOnly, {1}, {1}, false},
        {"the ticked alone, none ticked", R::TickedOnly, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGridExportView view = FakeGridExportView::bills();
        for (auto& column : view.columns)
            column.footer.clear();
        view.tickedRows = c.rule;
        view.checked = c.ticked;
        // This query only reports the empty choice; it does not stop the writer. With no row
        // ticked under TickedOnly, the file written next still holds the caption row.
        EXPECT_EQ(ExportFindsNoTickedRow(view), c.nothingToWrite);
        WriteGridFile(view, path("t.txt"), GridFileFormat::Txt);
        const Table all = expectedTexts();
        Table expected{all[0]};
        for (int r : c.rows)
            expected.push_back(all[r + 1]);
        expectTable(readTxt(path("t.txt")), expected, c.name);
    }
}

TEST_F(GridFileWriterTest, LargeXlsSpansContinueRecordsAndFatChains) {
    FakeGridExportView view;
    for (int c = 0; c < 8; ++c)
        view.columns.push_back(FakeGridExportView::column(QString("列%1").arg(c),
                                                          c == 0 ? Kind::Text : Kind::Number, 2));
    const QString longText = QString("应收应付").repeated(1500); // 12000 bytes: three records
    const int rows = 60000;                                      // over 7 MB: needs DIFAT
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row << (r == 7 ? longText : QString("单位%1").arg(r % 3000));
        for (int c = 1; c < 8; ++c)
            row << r * 8 + c + 0.25;
        view.rows.push_back(row);
    }
    WriteGridFile(view, path("big.xls"), GridFileFormat::Xls);
    // An xls is a compound file whose header has room for 109 allocation sectors, each mapping 128
    // sectors of 512 bytes. That makes 7,143,424 bytes, and a larger file must chain further
    // sectors to list the rest.
    EXPECT_GT(QFileInfo(path("big.xls")).size(), 109LL * 128 * 512);
    const Table t = readXls(path("big.xls"));
    ASSERT_EQ(t.size(), size_t(rows + 1));
    EXPECT_EQ(t[8][0], longText);
    EXPECT_EQ(t[1][0], QString("单位0"));
    // The last data row is 59999, which gives name 2999 and, in column 7, 59999 * 8 + 7 + 0.25 =
    // 479999.25. The quarter is exact in binary, so the number compares as text without rounding.
    EXPECT_EQ(t[rows][0], QString("单位%1").arg((rows - 1) % 3000));
    EXPECT_EQ(t[rows][7], num((rows - 1) * 8 + 7 + 0.25));
}

TEST_F(GridFileWriterTest, XlsRefusesMoreRowsThanExcel2003Holds) {
    FakeGridExportView view;
    view.columns = {FakeGridExportView::column("n", Kind::Number, 0)};
    // The sheet's limit is 65,536 rows including the captions, so 65,536 data rows are one too
    // many.
    for (int r = 0; r < 65536; ++r)
        view.rows.push_back({r});
    EXPECT_THROW(WriteGridFile(view, path("over.xls"), GridFileFormat::Xls), std::runtime_error);
    // Hidden files are listed too, so a scratch file with a dot name would also be caught.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(GridFileWriterTest, FailureKeepsTheOldFileAndLeavesNoPartialOne) {
    const FakeGridExportView view = FakeGridExportView::bills();
    QFile old(path("keep.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QDir().mkdir(path("keep.txt")); // a folder where the file should go
    EXPECT_THROW(WriteGridFile(view, path("keep.txt"), GridFileFormat::Txt), std::runtime_error);
    EXPECT_THROW(WriteGridFile(view, path("missing/x.xlsx"), GridFileFormat::Xlsx),
                 std::runtime_error);
    EXPECT_EQ(readAll(path("keep.xlsx")), QByteArray("old"));
    // Folders are not in this listing, so the one entry is keep.xlsx; neither failed export has
    // left a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    WriteGridFile(view, path("keep.xlsx"), GridFileFormat::Xlsx); // replaced when it succeeds
    EXPECT_EQ(readXlsx(path("keep.xlsx")).size(), expectedTyped().size());
}

// Texts a workbook cannot hold whole are cut to its 32,767 characters, in both workbook
// formats; the XML export drops the characters XML does not allow, so a strict reader takes it.
TEST_F(GridFileWriterTest, OverlongTextsAreCutAndXmlStaysWellFormed) {
    FakeGridExportView view;
    view.columns = {FakeGridExportView::column("备注", Kind::Text, 0),
                    FakeGridExportView::column("n", Kind::Number, 0)};
    // 40,001 characters. The cut at 32,767, an odd number, falls inside a pair, so the stored text
    // ends in 应 and the closing 尾 is lost.
    const QString overlong = QString("应收").repeated(20000) + "尾";
    // The literal is split after \x01 because the b that follows is a hex digit and would be read
    // as part of the escape. Of the control characters, the tab and the newline are allowed in XML
    // and must survive; \x01, \v and U+FFFF must go.
    view.rows = {{overlong, 1},
                 {QString("a\x01"
                          "b\vc\td\ne") +
                      QChar(0xFFFF),
                  2}};
    WriteGridFile(view, path("long.xlsx"), GridFileFormat::Xlsx);
    const Table book = readXlsx(path("long.xlsx"));
    ASSERT_EQ(book.size(), 3u);
    EXPECT_EQ(book[1][0], overlong.left(32767));
    EXPECT_EQ(book[1][1], "1");
    // The xls reader of the tests stops early in strings this long; the shared string table
    // itself says it: a string of 32,767 UTF-16 characters that begins with the text.
    WriteGridFile(view, path("long.xls"), GridFileFormat::Xls);
    const QByteArray bytes = readAll(path("long.xls"));
    // FF 7F is 32,767 with the low byte first and 01 marks two-byte characters; the 8 bytes after
    // them are the first four characters of the text.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\x7F\x01", 3) +
                               QByteArray(reinterpret_cast<const char*>(overlong.utf16()), 8)));
    WriteGridFile(view, path("control.xml"), GridFileFormat::Xml);
    const Table t = readSpreadsheetXml(path("control.xml"));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2][0], "ab"
                       "c\td\ne");
    EXPECT_EQ(t[1][0], overlong); // the XML export has no cell limit
}

// Subtotals and totals that show a plain number are numbers in the workbooks, with the column's
// format like the rows above them; a total with a label and a text column's total stay texts.
TEST_F(GridFileWriterTest, WorkbooksWriteSubtotalsAndTotalsAsNumbersWithTheColumnsFormat) {
    FakeGridExportView view;
    // The footers are given as texts and written from them, not summed: the amounts add up to
    // 1,200.50, yet the total reads back as 3600.5.
    view.columns = {FakeGridExportView::column("往来单位"),
                    FakeGridExportView::column("金额", Kind::Number, 2, "3,600.50"),
                    FakeGridExportView::column("数量", Kind::Number, 0, "合计：7"),
                    FakeGridExportView::column("备注", Kind::Text, -1, "共 3 笔")};
    view.rows = {{"甲", 1200.25, 2, "x"}, {"甲", 1200.25, 3, ""}, {"乙", -1200, 2, ""}};
    using Row = GridExportView::OutlineRow;
    // The outline sets the order of the lines written. An index of 0 or more stands for that row
    // of view.rows, and -1 marks a heading or subtotal that brings its own texts.
    view.outline = {Row{-1, {"往来单位：甲", "", "", ""}},
                    Row{0, {}},
                    Row{1, {}},
                    Row{-1, {"", "2,400.50", "5", ""}},
                    Row{-1, {"往来单位：乙", "", "", ""}},
                    Row{2, {}},
                    Row{-1, {"", "-1,200.00", "2", ""}}};
    // The subtotal "2,400.50" loses its separator and becomes the number 2400.5, while "合计：7"
    // keeps its label and stays a text although its column is numeric.
    const Table expected = {
        {"往来单位", "金额", "数量", "备注"},
        {"往来单位：甲", "", "", ""},
        {"甲", "1200.25", "2", "x"},
        {"甲", "1200.25", "3", ""},
        {"", "2400.5", "5", ""},
        {"往来单位：乙", "", "", ""},
        {"乙", "-1200", "2", ""},
        {"", "-1200", "2", ""},
        {"", "3600.5", "合计：7", "共 3 笔"},
    };
    WriteGridFile(view, path("g.xls"), GridFileFormat::Xls);
    expectTable(readXls(path("g.xls")), expected, "xls");
    WriteGridFile(view, path("g.xlsx"), GridFileFormat::Xlsx);
    expectTable(readXlsx(path("g.xlsx")), expected, "xlsx");
    // Row 4 is the first subtotal and row 8 the footer. The subtotal's blank remark is not stored,
    // so it lists three formats; the footer lists four, with none for its labelled quantity.
    for (const auto& [row, formats] : std::vector<std::pair<int, QStringList>>{
             {4, {"", "0.00", "0"}}, {8, {"", "0.00", "", ""}}}) {
        QStringList seen;
        readXlsx(path("g.xlsx"), &seen, row);
        EXPECT_EQ(seen, formats) << "row " << row;
    }
}
