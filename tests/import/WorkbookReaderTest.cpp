#include "import/WorkbookReader.h"
#include "WorkbookFixtures.h"
#include "import/XlsWorkbookReader.h"
#include "import/XlsxWorkbookReader.h"
#include "platform/export/GridSheet.h"
#include "tests/support/AsAnotherUser.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>

namespace arap {
namespace {

QString columnLetter(int column) {
    return QString(QChar('A' + column));
}

struct CellCase {
    const char* header;
    const char* cell; ///< the <c> element's attributes and content, "%1" standing for its reference
    const char* expected;
};

const CellCase kCellCases[] = {
    {"整数", "<c r=\"%1\"><v>42</v></c>", "42"},
    {"小数", "<c r=\"%1\"><v>0.30000000000000004</v></c>", "0.3"},
    {"负数", "<c r=\"%1\"><v>-2.5</v></c>", "-2.5"},
    {"十五位", "<c r=\"%1\"><v>123456789.123456789</v></c>", "123456789.123457"},
    {"大数", "<c r=\"%1\"><v>1.23456789012345678E+20</v></c>", "123456789012346000000"},
    {"小数值", "<c r=\"%1\"><v>1E-7</v></c>", "0.0000001"},
    {"日期", "<c r=\"%1\" s=\"1\"><v>45000</v></c>", "2023-03-15"},
    {"日期时间", "<c r=\"%1\" s=\"2\"><v>45000.5</v></c>", "2023-03-15 12:00:00"},
    {"时间", "<c r=\"%1\" s=\"3\"><v>0.75</v></c>", "18:00:00"},
    {"自定义日期", "<c r=\"%1\" s=\"4\"><v>45000</v></c>", "2023-03-15"},
    {"真", "<c r=\"%1\" t=\"b\"><v>1</v></c>", "TRUE"},
    {"假", "<c r=\"%1\" t=\"b\"><v>0</v></c>", "FALSE"},
    {"行内", "<c r=\"%1\" t=\"inlineStr\"><is><t>行内 A&amp;B</t></is></c>", "行内 A&B"},
    {"共享", "<c r=\"%1\" t=\"s\"><v>0</v></c>", "甲 乙"},
    {"公式", "<c r=\"%1\" t=\"str\"><f>A1</f><v>结果</v></c>", "结果"},
};

QByteArray inlineCell(const QString& reference, const QString& text) {
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
        .arg(reference, text)
        .toUtf8();
}

MemTable readFirstSheet(const QString& path, const WorkbookLimits& limits = {}) {
    const auto reader = OpenWorkbook(path, limits);
    return reader->readSheet(reader->sheetNames().value(0));
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(WorkbookReaderTest, XlsxCellsReadAsTheirTexts) {
    QByteArray header = "<row r=\"1\">";
    QByteArray values = "<row r=\"2\">";
    for (int i = 0; i < int(std::size(kCellCases)); ++i) {
        header += inlineCell(columnLetter(i) + "1", QString::fromUtf8(kCellCases[i].header));
        values += QString::fromUtf8(kCellCases[i].cell).arg(columnLetter(i) + "2").toUtf8();
    }
    const QByteArray shared =
        "<si><r><t>甲</t></r><r><t xml:space=\"preserve\"> 乙</t></r><rPh><t>jia</t></rPh></si>";
    test::WriteZip(path("cells.xlsx"),
                   test::XlsxMembers(header + "</row>" + values + "</row>", shared));

    const MemTable table = readFirstSheet(path("cells.xlsx"));
    ASSERT_EQ(table.rowCount(), 1);
    for (const CellCase& c : kCellCases)
        EXPECT_EQ(table.text(0, QString::fromUtf8(c.header)), QString::fromUtf8(c.expected))
            << c.header;
}

TEST_F(WorkbookReaderTest, DatesFollowTheWorkbooksDateSystem) {
    const QByteArray data = "<row r=\"1\">" + inlineCell("A1", "日期") +
                            inlineCell("B1", "日期时间") +
                            "</row><row r=\"2\"><c r=\"A2\" s=\"1\"><v>45000</v></c><c r=\"B2\" "
                            "s=\"2\"><v>0.25</v></c></row>";
    for (const bool dates1904 : {false, true}) {
        test::WriteZip(path("dates.xlsx"), test::XlsxMembers(data, {}, dates1904));
        const MemTable table = readFirstSheet(path("dates.xlsx"));
        EXPECT_EQ(table.text(0, "日期"), dates1904 ? "2027-03-16" : "2023-03-15");
        EXPECT_EQ(table.text(0, "日期时间"),
                  dates1904 ? "1904-01-01 06:00:00" : "1899-12-31 06:00:00");
    }
}

// A refusal names the sheet as the workbook wrote its name, whatever markers it holds.
TEST(WorkbookRefusalTexts, NameTheSheetAsItIsNamed) {
    const QString sheet = QStringLiteral("表%1%2%3%4");
    WorkbookLimits limits;
    limits.maxRows = 10;
    limits.maxColumns = 20;
    limits.maxCells = 30;
    const struct {
        QString reason;
        const char* expected;
    } cases[] = {
        {SheetCellName(sheet, 1, 2), "工作表“表%1%2%3%4”的单元格 C2（第2行第3列）"},
        {TooManyRowsReason(limits, sheet), "工作表“表%1%2%3%4”的行数超过10行"},
        {TooManyColumnsReason(limits, sheet, 4), "工作表“表%1%2%3%4”第5行的列数超过20列"},
        {TooManyColumnsReason(limits, sheet), "工作表“表%1%2%3%4”的列数超过20列"},
        {TooManyCellsReason(limits, sheet, 0, 0),
         "工作表“表%1%2%3%4”中有内容的单元格超过30个（超出的第一个是单元格 A1）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reason, QString::fromUtf8(c.expected));
}

// A serial is rounded to the second before it is ranged, in either date system: the last
// second of the last day reads, a moment that rounds past it is no date (never "10000-01-01"),
// one that rounds onto the next day shows that day, and one that rounds to the start reads.
TEST(WorkbookDateTextTest, SerialsAreRoundedToTheSecondBeforeTheyAreRanged) {
    using K = CellDateKind;
    const struct {
        double serial;
        bool dates1904;
        K kind;
        const char* text;
    } cases[] = {
        {2958465, false, K::Date, "9999-12-31"},
        {2958465.99999, false, K::DateTime, "9999-12-31 23:59:59"},
        {2958465.9999999, false, K::Date, ""},
        {2958465.9999999, false, K::DateTime, ""},
        {2958465.9999999, false, K::Time, ""},
        {2958466, false, K::Date, ""},
        {45000.9999999, false, K::DateTime, "2023-03-16 00:00:00"},
        {-0.000001, false, K::Date, "1899-12-31"},
        {-0.00001, false, K::DateTime, ""},
        {1e300, false, K::Date, ""},
        {std::nan(""), false, K::Date, ""},
        {2957003, true, K::Date, "9999-12-31"},
        {2957003.99999, true, K::DateTime, "9999-12-31 23:59:59"},
        {2957003.9999999, true, K::Date, ""},
        {2957003.9999999, true, K::DateTime, ""},
        {2957004, true, K::Date, ""},
        {-0.000001, true, K::DateTime, "1904-01-01 00:00:00"},
        {-0.00001, true, K::Date, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::setprecision(17) << c.serial << (c.dates1904 ? " 1904" : " 1900")
                     << " kind " << int(c.kind));
        EXPECT_EQ(WorkbookDateText(c.serial, c.dates1904, c.kind), QString::fromUtf8(c.text));
    }
}

TEST_F(WorkbookReaderTest, HeadersNameTheFieldsAndRowsKeepTheirPlaces) {
    // Cells without references follow the previous cell; a gap row stays as an empty row.
    const QByteArray data = "<row r=\"1\">" + inlineCell("A1", "名称") + inlineCell("C1", "名称") +
                            inlineCell("D1", "名称") + inlineCell("E1", "名称_1") +
                            "</row><row r=\"2\"><c><v>1</v></c><c><v>2</v></c></row>"
                            "<row r=\"4\"><c r=\"F4\"><v>6</v></c></row>";
    test::WriteZip(path("headers.xlsx"), test::XlsxMembers(data));
    const MemTable table = readFirstSheet(path("headers.xlsx"));
    EXPECT_EQ(table.fieldNames(),
              QStringList({"名称", "F2", "名称_1", "名称_2", "名称_1_1", "F6"}));
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.text(0, "F2"), "2");
    EXPECT_EQ(table.text(1, "名称"), "");
    EXPECT_EQ(table.text(2, "F6"), "6");
}

// One content written as .xls and as .xlsx reads as the same table, whatever the file is named.
TEST_F(WorkbookReaderTest, XlsAndXlsxOfOneContentReadEqual) {
    GridSheet sheet;
    sheet.captions = {"编号", "数量", "单价", "日期", "时刻", "时间"};
    sheet.numberFormats = {"", "", "0.00", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss"};
    auto number = [](double v) { return GridSheetCell{GridSheetCell::Kind::Number, {}, v}; };
    auto text = [](const char* t) {
        return GridSheetCell{GridSheetCell::Kind::Text, QString::fromUtf8(t), 0};
    };
    sheet.rows.push_back(
        {text("P-001"), number(3), number(12.5), number(45000), number(45000.75), number(0.5)});
    sheet.rows.push_back({text("产品 二"), number(-1e-3), number(1234567.891), number(1),
                          number(2.25), number(0.999988)});
    WriteXlsxFile(sheet, path("content.xlsx"));
    QFile xls(path("content.data"));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(MakeXlsFile(sheet));
    xls.close();

    const MemTable fromXlsx = readFirstSheet(path("content.xlsx"));
    const MemTable fromXls = readFirstSheet(path("content.data"));
    const QVector<QStringList> expected = {
        {"P-001", "3", "12.5", "2023-03-15", "2023-03-15 18:00:00", "12:00:00"},
        {"产品 二", "-0.001", "1234567.891", "1900-01-01", "1900-01-02 06:00:00", "23:59:59"}};
    for (const MemTable* table : {&fromXlsx, &fromXls}) {
        ASSERT_EQ(table->fieldNames(), sheet.captions);
        ASSERT_EQ(table->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(table->value(r, c).toString(), expected[r][c])
                    << r << "," << c << (table == &fromXls ? " xls" : " xlsx");
    }
}

/// `stream` cut after its first sheet, with the NUMBER record of each cell listed turned into
/// a BOOLERR record of its value: a boolean (`error` false) or an error code.
QByteArray withBoolErrCells(const QByteArray& stream,
                            const QVector<std::tuple<int, int, quint8, bool>>& cells) {
    const auto u16 = [&](qsizetype at) {
        return quint16(quint8(stream[at]) | quint8(stream[at + 1]) << 8);
    };
    QByteArray out;
    int eofs = 0;
    for (qsizetype at = 0; at + 4 <= stream.size() && eofs < 2;) {
        const quint16 type = u16(at), length = u16(at + 2);
        QByteArray record = stream.mid(at, 4 + length);
        eofs += type == 0x000A;
        for (const auto& [row, column, value, error] : cells)
            if (type == 0x0203 && u16(at + 4) == row && u16(at + 6) == column)
                record = QByteArray::fromHex("05020800") + stream.mid(at + 4, 6) + char(value) +
                         char(error ? 1 : 0);
        out += record;
        at += 4 + length;
    }
    return out;
}

// Boolean and error cells of an .xls read as the same cells of an .xlsx do, and a small
// writer's compound file (its workbook stream in the mini stream, beside its property streams)
// is read like any other.
TEST_F(WorkbookReaderTest, XlsBooleansErrorsAndSmallStreamsReadAsXlsx) {
    GridSheet sheet;
    sheet.captions = {"含税", "不含", "错误", "数量"};
    sheet.numberFormats = QStringList(4);
    auto number = [](double v) { return GridSheetCell{GridSheetCell::Kind::Number, {}, v}; };
    sheet.rows.push_back({number(7), number(7), number(7), number(3)});
    QFile written(path("written.xls"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(MakeXlsFile(sheet));
    written.close();
    const QByteArray small =
        withBoolErrCells(ReadXlsWorkbookStream(path("written.xls"), 1 << 20),
                         {{1, 0, 1, false}, {1, 1, 0, false}, {1, 2, 0x07, true}});
    ASSERT_LT(small.size(), 4096);
    // Beside the property streams of the writer, which libfreexl cannot step over.
    const QByteArray properties(700, '\x01');
    WriteXlsCompoundFile(path("small.xls"), small,
                         {{"\x01CompObj", properties},
                          {"\x05DocumentSummaryInformation", properties},
                          {"\x05SummaryInformation", properties}});
    WriteXlsCompoundFile(path("large.xls"), small + QByteArray(4096, '\0'));
    test::WriteZip(path("same.xlsx"),
                   test::XlsxMembers("<row r=\"1\">" + inlineCell("A1", "含税") +
                                     inlineCell("B1", "不含") + inlineCell("C1", "错误") +
                                     inlineCell("D1", "数量") +
                                     "</row><row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c>"
                                     "<c r=\"B2\" t=\"b\"><v>0</v></c>"
                                     "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c>"
                                     "<c r=\"D2\"><v>3</v></c></row>"));
    for (const char* name : {"same.xlsx", "large.xls", "small.xls"}) {
        SCOPED_TRACE(name);
        const MemTable table = readFirstSheet(path(QString::fromLatin1(name)));
        EXPECT_EQ(table.fieldNames(), sheet.captions);
        ASSERT_EQ(table.rowCount(), 1);
        QStringList values;
        for (int c = 0; c < table.fieldCount(); ++c)
            values << table.value(0, c).toString();
        EXPECT_EQ(values, QStringList({"TRUE", "FALSE", "#DIV/0!", "3"}));
    }
}

/// A workbook with formulas as LibreOffice writes it (Calc 7.4, "Excel 97-2003"), remade by
///   cd tests/import/workbooks && soffice --headless --convert-to xls:"MS Excel 97" formulas.fods
/// The source holds the formulas without results, so that Calc works each one out as it would
/// for a workbook being edited.
/// Sheet "产品" is a product list whose 售价 is a formula; sheet "结果" holds one formula of each
/// kind of result.
QString formulaWorkbook() {
    return QStringLiteral(ARAP_TEST_DATA_DIR "/workbooks/formulas.xls");
}

/// `stream` with a shared-formula record before each STRING record, where Excel writes it
/// between a formula and the text of its result; the sheets' offsets move with their records.
QByteArray withSharedFormulaRecords(const QByteArray& stream) {
    const QByteArray shared = QByteArray::fromHex("BC040A00") + QByteArray(10, '\0');
    const auto u16 = [&](qsizetype at) {
        return quint16(quint8(stream[at]) | quint8(stream[at + 1]) << 8);
    };
    QVector<qsizetype> strings; // where the STRING records stand
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + u16(at + 2))
        if (u16(at) == 0x0207)
            strings.append(at);
    const auto moved = [&](quint32 offset) {
        return offset +
               quint32(shared.size() * std::count_if(strings.cbegin(), strings.cend(),
                                                     [&](qsizetype s) { return s < offset; }));
    };
    QByteArray out;
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + u16(at + 2)) {
        QByteArray record = stream.mid(at, 4 + u16(at + 2));
        if (u16(at) == 0x0207)
            out += shared;
        if (u16(at) == 0x0085) { // BOUNDSHEET: the offset of its sheet's BOF first
            quint32 offset = 0;
            std::memcpy(&offset, record.constData() + 4, 4);
            offset = moved(qFromLittleEndian(offset));
            qToLittleEndian(offset, record.data() + 4);
        }
        out += record;
    }
    return out;
}

// A formula cell of an .xls reads as the result the workbook shows: a number (as its format
// shows it), a text (also one longer than a record, continued in the next), a boolean, an
// error or the empty text, whether the text's record follows the formula or a shared formula.
TEST_F(WorkbookReaderTest, XlsFormulasReadAsTheirResults) {
    const QString excelOrder = path("excel-order.xls");
    WriteXlsCompoundFile(
        excelOrder, withSharedFormulaRecords(ReadXlsWorkbookStream(formulaWorkbook(), 1 << 20)));
    const QStringList results = {
        "-1.875", "含税 价",    "TRUE",    "FALSE",
        "",       "2026-12-16", "#DIV/0!", QString(5000, QChar(0x957F)) + "尾",
        "0"};
    for (const QString& file : {formulaWorkbook(), excelOrder}) {
        SCOPED_TRACE(file.toStdString());
        const auto reader = OpenWorkbook(file);
        ASSERT_EQ(reader->sheetNames(), QStringList({"产品", "结果"}));
        const MemTable products = reader->readSheet("产品");
        EXPECT_EQ(products.fieldNames(), QStringList({"产品编号", "产品名称", "进价", "售价"}));
        ASSERT_EQ(products.rowCount(), 2);
        QStringList texts;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                texts << products.value(r, c).toString();
        EXPECT_EQ(texts,
                  QStringList({"P01", "可乐", "12.345", "14.814", "P02", "雪碧", "3", "15.345"}));
        const MemTable kinds = reader->readSheet("结果");
        ASSERT_EQ(kinds.rowCount(), 1);
        ASSERT_EQ(kinds.fieldCount(), results.size());
        for (int c = 0; c < kinds.fieldCount(); ++c)
            EXPECT_EQ(kinds.value(0, c).toString(), results[c])
                << kinds.fieldNames()[c].toStdString();
    }
}

/// The workbooks `tests/import/workbooks/*-sheetjs*.xls`: the program's own import templates
/// filled in by SheetJS 0.18.5 as a script fills them from a table: the template's header row
/// read, the rows made a sheet by `XLSX.utils.json_to_sheet` with every header column in every
/// row ("" where the table has nothing), written by `XLSX.writeFile` with
/// `{bookType: 'biff8'}`, and for "-sst" with `bookSST: true` as well.
QString sheetJsWorkbook(const char* name) {
    return QStringLiteral(ARAP_TEST_DATA_DIR "/workbooks/") + QString::fromUtf8(name);
}

// SheetJS writes a cell of empty text as a LABEL of no characters, or with `bookSST` as a
// shared string of none; libfreexl takes either for a crafted file and answers that it opened
// the file while giving no handle. Both read as the rows the template was filled with.
TEST_F(WorkbookReaderTest, EmptyTextCellsAsSheetJsWritesThemRead) {
    const QVector<QStringList> expected = {
        {"CP101", "橡木餐桌", "1.6米", "", "张", "820.5", "1280", "", "", "", "", "", "", "", ""},
        {"CP102", "实木椅", "", "", "把", "145", "238.8", "6901234567892", "", "", "", "", "", "",
         ""},
        {"CP103", "胡桃木书柜", "", "", "个", "1630", "2599", "", "", "", "", "", "", "", "样品"}};
    for (const char* file : {"products-sheetjs.xls", "products-sheetjs-sst.xls"}) {
        SCOPED_TRACE(file);
        const MemTable table = readFirstSheet(sheetJsWorkbook(file));
        EXPECT_EQ(table.fieldNames().value(0), "*产品编号");
        ASSERT_EQ(table.fieldCount(), 15);
        QVector<QStringList> rows(table.rowCount());
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.fieldCount(); ++c)
                rows[r] << table.value(r, c).toString();
        EXPECT_EQ(rows, expected);
    }
}

// A workbook that libfreexl opens without a handle from the file and from the copy alike (a
// number format of no characters, which it takes for a crafted file too) is refused as
// damaged, not as a workbook whose sheets cannot be counted.
TEST_F(WorkbookReaderTest, AWorkbookLibfreexlGivesNoHandleForIsRefusedAsDamaged) {
    GridSheet sheet;
    sheet.captions = {"单价"};
    sheet.numberFormats = {"0.00"};
    sheet.rows.push_back({GridSheetCell{GridSheetCell::Kind::Number, {}, 12.5}});
    QByteArray stream = MakeXlsFile(sheet);
    QFile written(path("written.xls"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(stream);
    written.close();
    stream = ReadXlsWorkbookStream(path("written.xls"), 1 << 20);
    qsizetype format = 0; // the first FORMAT record
    const auto u16 = [&](qsizetype at) { return quint8(stream[at]) | quint8(stream[at + 1]) << 8; };
    while (format + 8 <= stream.size() && u16(format) != 0x041E)
        format += 4 + u16(format + 2);
    ASSERT_LE(format + 8, stream.size());
    stream[format + 6] = stream[format + 7] = '\0'; // its length
    WriteXlsCompoundFile(path("empty-format.xls"), stream + QByteArray(4096, '\0'));
    try {
        readFirstSheet(path("empty-format.xls"));
        ADD_FAILURE() << "was read";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.reason(), "工作簿已损坏：数字格式的长度有误（工作簿数据第144字节处）");
    }
}

// A cell whose text is longer than a cell may hold is refused by its name, row and column,
// whichever way the workbook stores the text; one of the longest length is read.
TEST_F(WorkbookReaderTest, AnOverlongCellIsRefusedByItsRowAndColumn) {
    const QString longText = QStringLiteral("六个字的文字");
    GridSheet sheet;
    sheet.captions = {"编号", "名称", "备注"};
    sheet.numberFormats = {"", "", ""};
    const auto text = [](const QString& t) {
        return GridSheetCell{GridSheetCell::Kind::Text, t, 0};
    };
    sheet.rows.push_back({text("P-1"), text("甲"), text("短")});
    sheet.rows.push_back({text("P-2"), text("乙"), text(longText)});
    const QByteArray firstRows = "<row r=\"1\">" + inlineCell("A1", "编号") +
                                 inlineCell("B1", "名称") + inlineCell("C1", "备注") +
                                 "</row><row r=\"2\">" + inlineCell("A2", "P-1") + "</row>";
    const std::pair<const char*, std::function<void(const QString&)>> cases[] = {
        {"xlsx", [&](const QString& p) { WriteXlsxFile(sheet, p); }},
        {"xls",
         [&](const QString& p) {
             QFile xls(p);
             ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
             xls.write(MakeXlsFile(sheet));
         }},
        {"xlsx, shared text",
         [&](const QString& p) {
             test::WriteZip(p, test::XlsxMembers(firstRows + "<row r=\"3\"><c r=\"C3\" "
                                                             "t=\"s\"><v>0</v></c></row>",
                                                 "<si><t>" + longText.toUtf8() + "</t></si>"));
         }},
        {"xlsx, inline text",
         [&](const QString& p) {
             test::WriteZip(p, test::XlsxMembers(firstRows + "<row r=\"3\">" +
                                                 inlineCell("C3", longText) + "</row>"));
         }},
    };
    WorkbookLimits limits;
    limits.maxTextLength = int(longText.size()) - 1;
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromUtf8(name).replace(' ', '_') + ".data");
        make(file);
        try {
            readFirstSheet(file, limits);
            ADD_FAILURE() << "read";
        } catch (const WorkbookError& error) {
            EXPECT_EQ(error.reason(), QStringLiteral("工作表“Sheet1”的单元格 C3（第3行第3列）的文字超过5个字符"));
        }
        WorkbookLimits enough;
        enough.maxTextLength = int(longText.size());
        EXPECT_EQ(readFirstSheet(file, enough).text(1, "备注"), longText);
    }
    EXPECT_EQ(CellName(0, 0), "A1");
    EXPECT_EQ(CellName(99, 25), "Z100");
    EXPECT_EQ(CellName(6, 26), "AA7");
    EXPECT_EQ(CellName(0, 16383), "XFD1");
}

// A member of an .xlsx or the workbook stream of an .xls larger than the bound is refused by
// its stated size before a byte of it is unpacked: the bound is lowered here to 16 KB, below a
// sheet of some 40 KB whose other members are small, since a member past the real bound packs
// past the compression ratio's bound unless it is over 1.3 MB packed.
TEST_F(WorkbookReaderTest, AMemberOrStreamPastTheByteBoundIsRefusedBeforeItIsRead) {
    GridSheet sheet;
    sheet.captions = {"编号", "名称"};
    sheet.numberFormats = {"", ""};
    QByteArray rows = "<row r=\"1\">" + inlineCell("A1", "编号") + inlineCell("B1", "名称") + "</row>";
    for (int r = 2; r <= 600; ++r) {
        const QString code = QStringLiteral("P-%1").arg(r);
        sheet.rows.push_back({GridSheetCell{GridSheetCell::Kind::Text, code, 0},
                              GridSheetCell{GridSheetCell::Kind::Text, QStringLiteral("货品名称"), 0}});
        rows += QStringLiteral("<row r=\"%1\">").arg(r).toUtf8() +
                inlineCell(QStringLiteral("A%1").arg(r), code) +
                inlineCell(QStringLiteral("B%1").arg(r), QStringLiteral("货品名称")) + "</row>";
    }
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* refusal;
    } cases[] = {
        {"xlsx", [&](const QString& p) { test::WriteZip(p, test::XlsxMembers(rows)); },
         "工作簿成员过大：xl/worksheets/sheet1.xml"},
        {"xls",
         [&](const QString& p) {
             QFile xls(p);
             ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
             xls.write(MakeXlsFile(sheet));
         },
         "复合文档中的工作簿数据流“Workbook”超过16384字节"},
    };
    WorkbookLimits limits;
    limits.maxEntryBytes = 16384;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name) + ".data");
        c.make(file);
        try {
            readFirstSheet(file, limits);
            ADD_FAILURE() << "read";
        } catch (const WorkbookError& error) {
            EXPECT_EQ(error.reason(), QString::fromUtf8(c.refusal));
        }
        // The same file within the bound reads whole.
        limits.maxEntryBytes = 1 << 20;
        EXPECT_EQ(readFirstSheet(file, limits).rowCount(), 599);
        limits.maxEntryBytes = 16384;
    }
}

TEST_F(WorkbookReaderTest, DamagedOrHostileWorkbooksAreRefused) {
    for (const test::BadWorkbook& c : test::BadWorkbooks()) {
        const QString file = path(QString::fromUtf8(c.name) + ".xlsx");
        c.make(file);
        try {
            readFirstSheet(file);
            ADD_FAILURE() << c.name << " was read";
        } catch (const WorkbookError& error) {
            EXPECT_TRUE(WorkbookFailureText(error.reason())
                            .startsWith("您要导入的文件错误，请重新选择！详细信息："))
                << c.name;
            EXPECT_FALSE(error.reason().isEmpty()) << c.name;
        }
    }
}

// A workbook the operator may not read is refused with the system's reason in Chinese, whoever
// runs the program (a user other than root reads it here), and one that is not there as missing.
TEST_F(WorkbookReaderTest, AnUnreadableWorkbookIsRefusedWithTheSystemsReason) {
    // A folder that user may enter, so that only the workbook's own permissions refuse it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
    const QString locked = path("locked.xlsx");
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::WriteOwner));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{locked, "无法打开文件：没有读取它的权限"},
                 {path("gone.xlsx"), "无法打开文件：文件不存在"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString failure;
        const QString reason = test::AsAnotherUser(
            [&] {
                try {
                    OpenWorkbook(c.path);
                    return QStringLiteral("opened");
                } catch (const WorkbookError& error) {
                    return error.reason();
                }
            },
            &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
}

/// What libfreexl reads of the first sheet of an .xls: its BIFF version, the sheet's name and
/// the text of every cell it gives one (texts and dates).
struct FreexlReading {
    unsigned int biff = 0;
    QString sheet;
    QMap<QPair<int, int>, QString> texts;
};

FreexlReading freexlReadingOf(const QString& path) {
    FreexlReading reading;
    const void* handle = nullptr;
    EXPECT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    if (!handle)
        return reading;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &reading.biff);
    const char* name = nullptr;
    EXPECT_EQ(freexl_get_worksheet_name(handle, 0, &name), FREEXL_OK);
    reading.sheet = QString::fromUtf8(name);
    EXPECT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle, &rows, &columns);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            EXPECT_EQ(freexl_get_cell_value(handle, r, c, &cell), FREEXL_OK);
            if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT ||
                cell.type == FREEXL_CELL_DATE)
                reading.texts.insert({int(r), int(c)}, QString::fromUtf8(cell.value.text_value));
        }
    freexl_close(handle);
    return reading;
}

/// Expects libfreexl to read `file` as BIFF version `biff`, its first sheet named `sheet`, and
/// at least `least` cells of it as `table` holds them (the first row its field names).
void expectReadAsLibfreexl(const QString& file, int biff, const QString& sheet, const MemTable& table,
                           int least) {
    const FreexlReading freexl = freexlReadingOf(file);
    EXPECT_EQ(freexl.biff, unsigned(biff));
    EXPECT_EQ(freexl.sheet, sheet);
    EXPECT_GE(freexl.texts.size(), least);
    for (auto cell = freexl.texts.cbegin(); cell != freexl.texts.cend(); ++cell) {
        const QString ours = cell.key().first == 0
                                 ? table.fieldNames().value(cell.key().second)
                                 : table.value(cell.key().first - 1, cell.key().second).toString();
        EXPECT_EQ(ours, cell.value()) << CellName(cell.key().first, cell.key().second).toStdString();
    }
}

// The .xls of LibreOffice and the program's own export read as libfreexl reads them, in every
// cell it gives a text or a date of (libfreexl takes the empty texts SheetJS writes for a
// crafted file, and reads no formula's result).
TEST_F(WorkbookReaderTest, XlsOfRealWritersReadAsLibfreexlReadsThem) {
    GridSheet exported;
    exported.captions = {"产品编号", "名称", "日期"};
    exported.numberFormats = {"", "", "yyyy-mm-dd"};
    for (int r = 0; r < 3; ++r)
        exported.rows.push_back({GridSheetCell{GridSheetCell::Kind::Text, QStringLiteral("P0%1").arg(r), 0},
                                 GridSheetCell{GridSheetCell::Kind::Text, QStringLiteral("货品%1").arg(r), 0},
                                 GridSheetCell{GridSheetCell::Kind::Date, {}, 45000.0 + r}});
    QFile written(path("exported.xls"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(MakeXlsFile(exported));
    written.close();
    for (const QString& file : {formulaWorkbook(), path("exported.xls")}) {
        SCOPED_TRACE(file.toStdString());
        const auto reader = OpenWorkbook(file, {});
        const MemTable table = reader->readSheet(reader->sheetNames().first());
        expectReadAsLibfreexl(file, FREEXL_BIFF_VER_8, reader->sheetNames().first(), table, 6);
    }
}

// An Excel 5/95 (BIFF5) workbook reads as its writer meant it, as libfreexl reads it: labels,
// the sheet's name and a formula's cached text in the code page of its CODEPAGE record (货品 in
// CP936, never its bytes as Latin-1 "»õÆ·"), a number of the format "yyyy-mm-dd" as a date, in
// either date system.
TEST_F(WorkbookReaderTest, Biff5WorkbooksReadAsTheirWriterMeantAndAsLibfreexlReads) {
    QStringEncoder gbk("GBK");
    const auto cp936 = [&](const QString& text) { return QByteArray(gbk.encode(text)); };
    ASSERT_EQ(cp936(QStringLiteral("货品")), QByteArray::fromHex("bbf5c6b7"));
    const QVector<test::Biff5Cell> cells{
        {0, 0, cp936(QStringLiteral("名称"))},
        {0, 1, cp936(QStringLiteral("日期"))},
        {0, 2, cp936(QStringLiteral("结果"))},
        {1, 0, cp936(QStringLiteral("货品"))},
        {1, 1, {}, 45000, true},
        {1, 2, cp936(QStringLiteral("货品")), 0, false, true},
    };
    for (const bool dates1904 : {false, true}) {
        SCOPED_TRACE(dates1904 ? "1904" : "1900");
        const QString file = path(QStringLiteral("biff5.xls"));
        // In regular sectors, which libfreexl reads.
        WriteXlsCompoundFile(file, test::Biff5Workbook(cp936(QStringLiteral("货品表")), cells, 936,
                                                       dates1904) +
                                       QByteArray(4096, '\0'));
        const auto reader = OpenWorkbook(file, {});
        ASSERT_EQ(reader->sheetNames(), QStringList{QStringLiteral("货品表")});
        const MemTable table = reader->readSheet(reader->sheetNames().first());
        EXPECT_EQ(table.fieldNames(), QStringList({"名称", "日期", "结果"}));
        ASSERT_EQ(table.rowCount(), 1);
        EXPECT_EQ(table.text(0, "名称"), "货品");
        EXPECT_EQ(table.text(0, "日期"), dates1904 ? "2027-03-16" : "2023-03-15");
        EXPECT_EQ(table.text(0, "结果"), "货品");
        expectReadAsLibfreexl(file, FREEXL_BIFF_VER_5, reader->sheetNames().first(), table, 5);
    }
}

} // namespace
} // namespace arap

namespace arap {
namespace {

TEST(DateKindOfFormatTest, FormatsTellDatesTimesAndNumbers) {
    const std::pair<const char*, CellDateKind> cases[] = {
        {"yyyy/m/d", CellDateKind::Date}, {"m月d日", CellDateKind::Date},
        {"h:mm", CellDateKind::Time},     {"mm:ss", CellDateKind::Time},
        {"[h]:mm", CellDateKind::Time},   {"yyyy-mm-dd hh:mm:ss", CellDateKind::DateTime},
        {"0.00", CellDateKind::None},     {"[Red]0.00", CellDateKind::None},
        {"\"d\"0", CellDateKind::None},   {"0;[Red]-0;\"dd\"", CellDateKind::None},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(DateKindOfFormat(164, QString::fromUtf8(code)), kind) << code;
    EXPECT_EQ(DateKindOfFormat(14, {}), CellDateKind::Date);
    EXPECT_EQ(DateKindOfFormat(22, {}), CellDateKind::DateTime);
    EXPECT_EQ(DateKindOfFormat(21, {}), CellDateKind::Time);
    EXPECT_EQ(DateKindOfFormat(2, {}), CellDateKind::None);
}

} // namespace
} // namespace arap
