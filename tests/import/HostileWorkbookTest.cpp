// Workbooks whose cells lie about where they are, what they hold or how long they are: each is
// refused with its reason or read at the cost of what it holds.
#include "WorkbookFixtures.h"
#include "import/AA_InputData1Model.h"
#include "import/CompoundFile.h"
#include "import/WorkbookReader.h"
#include "import/XlsWorkbookReader.h"
#include "platform/export/GridSheet.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/Mutations.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>
#include <tuple>

namespace arap {
namespace {

MemTable firstSheetOf(const QString& path) {
    const auto reader = OpenWorkbook(path);
    return reader->readSheet(reader->sheetNames().value(0));
}

/// The reason a workbook is refused with, or "read" when it is not.
QString refusalOf(const QString& path) {
    try {
        firstSheetOf(path);
        return QStringLiteral("read");
    } catch (const WorkbookError& error) {
        return error.reason();
    }
}

/// A sheet's first row: the caption "名称" in A1.
const QByteArray kCaptionRow =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";

/// The first row's text under the caption "名称" of the sheet "Sheet1", or the reason the
/// workbook is refused with.
QString namedTextOrRefusal(const QString& path, const WorkbookLimits& limits = {}) {
    try {
        return OpenWorkbook(path, limits)->readSheet("Sheet1").text(0, "名称");
    } catch (const WorkbookError& error) {
        return error.reason();
    }
}

class HostileWorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString xlsx(const QByteArray& sheetData) const {
        const QString file = path(QStringLiteral("sheet.xlsx"));
        test::WriteZip(file, test::XlsxMembers(sheetData));
        return file;
    }
    QTemporaryDir dir;
};

// A reference or row number past what a sheet may hold, or no reference at all, is refused:
// never wrapped round into another cell, never taken for the next one.
TEST_F(HostileWorkbookTest, ReferencesPastTheSheetAreRefusedNotWrapped) {
    const struct {
        const char* row;
        const char* cell;
        const char* reason;
    } cases[] = {
        {"2", "BQMKIGOH2", "工作表“Sheet1”第2行的列数超过16384列"},
        {"2", "XFE2", "工作表“Sheet1”第2行的列数超过16384列"},
        {"2", "AAAAAAAAAAAAAAAAA2", "工作表“Sheet1”第2行的列数超过16384列"},
        {"2", "A99999999999999999999", "工作表“Sheet1”的行数超过1048576行"},
        {"2", "A1048577", "工作表“Sheet1”的行数超过1048576行"},
        {"2", "inf", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第208列）的单元格引用无效：“inf”"},
        {"2", "nan", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第208列）的单元格引用无效：“nan”"},
        {"2", "B", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第206列）的单元格引用无效：“B”"},
        {"2", "B0", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第207列）的单元格引用无效：“B0”"},
        {"4294967298", "", "工作表“Sheet1”的行数超过1048576行"},
        {"nan", "", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第185列）的行号无效：“nan”"},
        {"-1", "", "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第184列）的行号无效：“-1”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.cell);
        const QByteArray reference =
            *c.cell ? QByteArray(" r=\"") + c.cell + "\"" : QByteArray();
        const QString file = xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c>"
                                  "</row><row r=\"" + QByteArray(c.row) + "\"><c" + reference +
                                  " t=\"inlineStr\"><is><t>远处</t></is></c></row>");
        EXPECT_EQ(refusalOf(file), QString::fromUtf8(c.reason));
    }
}

// A refusal of a workbook's XML names the part and the line and column of the fault, its kind
// in Chinese (Qt's words after only where they tell more); one of a sheet's row or cell names
// the sheet and the cell, or where in the sheet's part it stands.
TEST_F(HostileWorkbookTest, RefusalsNameThePartAndLineOrTheSheetAndCell) {
    const QByteArray header =
        "\n<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>\n";
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const struct {
        const char* name;
        QString member;
        QByteArray data; ///< the member's bytes, or for `sheetData` the sheet's <sheetData>
        const char* refusal;
        bool sheetData;
    } cases[] = {
        {"bytes not in UTF-8", sheet,
         header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>甲\xff\xfe</t></is></c></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第44列的XML有误：文字的编码有误", true},
        // Past the first block the member is unpacked in, with the block's end inside a
        // character at each of its three places.
        {"bytes not in UTF-8 far on", sheet,
         header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
             QByteArray("甲").repeated(30000) + "\xff</t></is></c></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第30043列的XML有误：文字的编码有误", true},
        {"bytes not in UTF-8 far on, a byte later", sheet,
         header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a" +
             QByteArray("甲").repeated(30000) + "\xff</t></is></c></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第30044列的XML有误：文字的编码有误", true},
        {"bytes not in UTF-8 far on, two bytes later", sheet,
         header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>aa" +
             QByteArray("甲").repeated(30000) + "\xff</t></is></c></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第30045列的XML有误：文字的编码有误", true},
        {"tags that do not match", sheet, header + "<row r=\"2\"><c r=\"A2\"><v>1</v></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第35列的XML有误：格式不对（Opening and ending tag "
         "mismatch.）",
         true},
        {"an element inside a value", sheet,
         header + "<row r=\"2\"><c r=\"A2\"><v>1<b/></v></c></row>",
         "工作簿成员xl/worksheets/sheet1.xml第3行第29列的XML有误：出现了不应有的元素", true},
        {"a sheet cut short", sheet,
         "<?xml version=\"1.0\"?>\n<worksheet><sheetData>" + header +
             "<row r=\"2\"><c r=\"A2\"><v>1",
         "工作簿成员xl/worksheets/sheet1.xml第4行第25列的XML有误：内容不完整", false},
        {"a document type declaration", "xl/sharedStrings.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE sst []><sst/>",
         "工作簿成员xl/sharedStrings.xml第2行第17列含有文档类型声明", false},
        {"shared strings not in UTF-8", "xl/sharedStrings.xml",
         "<?xml version=\"1.0\"?>\n<sst>\n<si><t>乙\xc3</t></si></sst>",
         "工作簿成员xl/sharedStrings.xml第3行第9列的XML有误：文字的编码有误", false},
        {"a relationship out of the archive", "xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?>\n<Relationships>\n<Relationship Id=\"rId1\" "
         "Target=\"../../outside/sheet1.xml\"/></Relationships>",
         "工作簿成员xl/_rels/workbook.xml.rels第3行第59列的成员路径超出文件：“../../outside/"
         "sheet1.xml”",
         false},
        {"a relationship to a drive", "xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?>\n<Relationships>\n<Relationship Id=\"rId1\" "
         "Target=\"C:\\x.xml\"/></Relationships>",
         "工作簿成员xl/_rels/workbook.xml.rels第3行第43列的成员路径无效：“C:\\x.xml”", false},
        {"a shared string past the table", sheet,
         header + "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>7</v></c></row>",
         "工作表“Sheet1”的单元格 B2（第2行第2列）引用了不存在的共享文字“7”（共享文字共0项）", true},
        {"a shared string no number", sheet,
         header + "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>x</v></c></row>",
         "工作表“Sheet1”的单元格 C2（第2行第3列）引用了不存在的共享文字“x”（共享文字共0项）", true},
        {"a row numbered -1", sheet, header + "<row r=\"-1\"><c><v>1</v></c></row>",
         "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第3行第12列）的行号无效：“-1”", true},
        {"a cell named inf", sheet, header + "<row r=\"2\"><c r=\"inf\"><v>1</v></c></row>",
         "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第3行第22列）的单元格引用无效：“inf”",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QByteArray> members = test::XlsxMembers(c.sheetData ? c.data : header);
        if (!c.sheetData)
            members[c.member] = c.data;
        test::WriteZip(path("sheet.xlsx"), members);
        EXPECT_EQ(refusalOf(path("sheet.xlsx")), QString::fromUtf8(c.refusal));
    }
    // A sheet past its cells names the sheet and the first cell past them.
    WorkbookLimits twoCells;
    twoCells.maxCells = 2;
    test::WriteZip(path("cells.xlsx"),
                   test::XlsxMembers(header + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\">"
                                              "<v>2</v></c></row>"));
    try {
        OpenWorkbook(path("cells.xlsx"), twoCells)->readSheet(QStringLiteral("Sheet1"));
        ADD_FAILURE() << "read";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.reason(),
                  QStringLiteral("工作表“Sheet1”中有内容的单元格超过2个（超出的第一个是单元格 B2）"));
    }
}

// Two members whose names differ only in letter case or a trailing "/" are one part to a
// package: the workbook is refused naming both, never read from whichever the archive lists
// first.
TEST_F(HostileWorkbookTest, MembersOfOneNameButForCaseOrASlashAreRefusedNamingBoth) {
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const struct {
        const char* added;
        const char* refusal;
    } cases[] = {
        {"xl/worksheets/Sheet1.xml",
         "工作簿中有两个成员的名字只差大小写或结尾的“/”：“xl/worksheets/Sheet1.xml”和“xl/"
         "worksheets/sheet1.xml”"},
        {"XL/STYLES.XML", "工作簿中有两个成员的名字只差大小写或结尾的“/”：“XL/STYLES.XML”和“xl/styles.xml”"},
        {"xl/workbook.xml/",
         "工作簿中有两个成员的名字只差大小写或结尾的“/”：“xl/workbook.xml”和“xl/workbook.xml/”"},
        {"xl/worksheets/other.xml", "read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        QMap<QString, QByteArray> members = test::XlsxMembers(cells);
        members[QString::fromUtf8(c.added)] = test::XlsxMembers("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")
                                                  .value(QStringLiteral("xl/worksheets/sheet1.xml"));
        test::WriteZip(path("sheet.xlsx"), members);
        EXPECT_EQ(refusalOf(path("sheet.xlsx")), QString::fromUtf8(c.refusal));
    }
}

// A number in a date cell that no date of ours can hold, or a number that is not finite, is
// refused naming its sheet and cell: never read as an empty cell, nor its row dropped.
TEST_F(HostileWorkbookTest, NumbersNoCellCanHoldAreRefusedByTheirCell) {
    const struct {
        const char* cell;
        const char* reason;
    } cases[] = {
        {"<c r=\"B2\" s=\"1\"><v>1e17</v></c>", "工作表“Sheet1”的单元格 B2（第2行第2列）是日期格式，其数值 1e+17 "
                                               "不是可以保存的日期（日期数值不能为负，日期最晚为9999-12-31）"},
        {"<c r=\"B2\" s=\"2\"><v>1e308</v></c>", "是日期格式，其数值 1e+308 不是可以保存的日期"},
        {"<c r=\"B2\" s=\"3\"><v>2958466</v></c>", "是日期格式，其数值 2958466 不是可以保存的日期"},
        {"<c r=\"B2\" s=\"1\"><v>-1</v></c>", "是日期格式，其数值 -1 不是可以保存的日期"},
        {"<c r=\"B2\" s=\"1\"><v>nan</v></c>", "的单元格 B2（第2行第2列）的数值 nan 不是有效的数字"},
        {"<c r=\"B2\" s=\"1\"><v>inf</v></c>", "的单元格 B2（第2行第2列）的数值 inf 不是有效的数字"},
        {"<c r=\"B2\"><v>1e999</v></c>", "的单元格 B2（第2行第2列）的数值 inf 不是有效的数字"},
        {"<c r=\"B2\"><v>-inf</v></c>", "的单元格 B2（第2行第2列）的数值 -inf 不是有效的数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const QString file = xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c>"
                                  "<c r=\"B1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>"
                                  "<row r=\"2\">" + QByteArray(c.cell) + "</row>");
        EXPECT_TRUE(refusalOf(file).contains(QString::fromUtf8(c.reason))) << refusalOf(file).toStdString();
    }
    // The last date of a four-digit year still reads.
    const QString last = xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>"
                              "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>2958465</v></c></row>");
    EXPECT_EQ(firstSheetOf(last).text(0, "日期"), "9999-12-31");
}

// Cells far out cost what near ones do: 6,000 rows of one cell in the last column (33 KB),
// one cell in the last column, one in the last cell of the sheet are read as the columns and
// rows they fill, in little memory.
TEST_F(HostileWorkbookTest, CellsFarOutCostWhatTheyHoldNotWhereTheyAre) {
    QByteArray rows;
    for (int r = 1; r <= 6000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    const struct {
        const char* name;
        QByteArray data;
        QString field;
        int rows;
    } cases[] = {
        {"6,000 rows in XFD", rows, "1", 5999},
        {"one cell at XFD2", "<row r=\"2\"><c r=\"XFD2\"><v>7</v></c></row>", "F16384", 1},
        {"one cell at XFD1048576", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>",
         "F16384", 1048575},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetPeakResident();
        const qint64 before = test::PeakResidentBytes();
        const MemTable table = firstSheetOf(xlsx(c.data));
        EXPECT_EQ(table.fieldNames(), QStringList{c.field});
        EXPECT_EQ(table.rowCount(), c.rows);
        EXPECT_EQ(table.text(c.rows - 1, c.field), c.rows == 5999 ? "6000" : "7");
        // Some 100 bytes a row (three times that under AddressSanitizer).
        EXPECT_LT(test::PeakResidentBytes() - before, 512LL * 1024 * 1024);
    }
}

// A table given its columns one at a time finds each by name, the first of a name given twice,
// at the cost of one column each (16,384 of them rebuilt the index each time for minutes).
TEST(MemTableColumnsTest, ColumnsAddedOneByOneAreFoundByName) {
    MemTable table;
    for (int c = 0; c < 20000; ++c)
        table.addField(QStringLiteral("F%1").arg(c), MemTable::FieldType::Text);
    table.addField(QStringLiteral("f7"), MemTable::FieldType::Text);
    EXPECT_EQ(table.fieldIndex(QStringLiteral("F19999")), 19999);
    EXPECT_EQ(table.fieldIndex(QStringLiteral("f7")), 7);
    EXPECT_EQ(table.fieldNames().size(), 20001);
}

/// The workbook stream of an .xls the program's own export writes: one sheet of a text column
/// and a date column, one row.
QByteArray exportedXlsStream(const QString& folder, double date = 45000) {
    GridSheet sheet;
    sheet.captions = {"名称", "日期"};
    sheet.numberFormats = {"", "yyyy-mm-dd"};
    sheet.rows.push_back({GridSheetCell{GridSheetCell::Kind::Text, "甲", 0},
                          GridSheetCell{GridSheetCell::Kind::Date, {}, date}});
    const QString file = folder + "/exported.xls";
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(MakeXlsFile(sheet));
    out.close();
    return ReadXlsWorkbookStream(file, 1 << 20);
}

quint16 streamU16(const QByteArray& s, qsizetype at) {
    return qFromLittleEndian<quint16>(s.constData() + at);
}

/// Where the first record of `type` starts, after `from`.
qsizetype biffRecordAt(const QByteArray& stream, quint16 type, qsizetype from = 0) {
    for (qsizetype at = from; at + 4 <= stream.size(); at += 4 + streamU16(stream, at + 2))
        if (streamU16(stream, at) == type)
            return at;
    return -1;
}

QByteArray biffRecord(quint16 type, const QByteArray& body) {
    return test::BiffRecord(type, body);
}

QByteArray biffU16(quint16 v) {
    return test::BiffU16(v);
}

/// `stream` with the record at `at` replaced by `records`, every sheet's offset past it moved
/// on by what that adds.
QByteArray withRecordReplaced(const QByteArray& stream, qsizetype at, const QByteArray& records) {
    const qsizetype moved = records.size() - (4 + streamU16(stream, at + 2));
    QByteArray out = stream.left(at) + records + stream.mid(at + 4 + streamU16(stream, at + 2));
    for (qsizetype r = 0; r + 4 <= out.size(); r += 4 + streamU16(out, r + 2)) {
        const quint32 offset = qFromLittleEndian<quint32>(out.constData() + r + 4);
        if (streamU16(out, r) == 0x0085 && offset > at)
            qToLittleEndian<quint32>(quint32(offset + moved), out.data() + r + 4);
    }
    return out;
}

/// `stream` with the last two bytes of its shared string table (the SST record at `sst`, its
/// last string wide) moved into a CONTINUE record after it, behind the option byte of a wide
/// string: `kept` of them (1 leaves half a character).
QByteArray sstContinued(const QByteArray& stream, qsizetype sst, int kept) {
    const QByteArray body = stream.mid(sst + 4, streamU16(stream, sst + 2));
    return withRecordReplaced(stream, sst,
                              biffRecord(0x00FC, body.chopped(2)) +
                                  biffRecord(0x003C, QByteArray(1, '\1') + body.right(2).left(kept)));
}

// Records whose counts lie about their length, cells outside their sheet's range: each is
// refused, in words, by the walk that would read it, never read past (libfreexl, which read
// the cells once, read a label of 65,535 characters 131,070 bytes past its buffer).
TEST_F(HostileWorkbookTest, XlsRecordsThatLieAreRefusedBeforeTheLibraryReadsThem) {
    const QByteArray original = exportedXlsStream(dir.path());
    const qsizetype sheetEof = original.lastIndexOf(QByteArray::fromHex("0a000000"));
    ASSERT_GT(sheetEof, 0);
    const auto beforeSheetEnd = [&](const QByteArray& rec) {
        QByteArray s = original;
        s.insert(sheetEof, rec);
        return s;
    };
    const qsizetype sheetBof = biffRecordAt(original, 0x0809, 4 + streamU16(original, 2));
    const qsizetype dimension = biffRecordAt(original, 0x0200, sheetBof);
    const qsizetype sst = biffRecordAt(original, 0x00FC);
    ASSERT_GT(dimension, 0);
    ASSERT_GT(sst, 0);
    const struct {
        const char* name;
        std::function<QByteArray()> make;
        const char* reason;
    } cases[] = {
        {"a label of 65,535 characters holding 3",
         [&] {
             return beforeSheetEnd(biffRecord(0x0204, biffU16(1) + biffU16(0) + biffU16(15) +
                                                          biffU16(0xFFFF) + QByteArray(1, '\0') +
                                                          "abc"));
         },
         "工作表“Sheet1”中单元格 A2 的文字长度超出其记录"},
        {"a wide label of 4 bytes for 3 characters",
         [&] {
             return beforeSheetEnd(biffRecord(0x0204, biffU16(1) + biffU16(0) + biffU16(15) +
                                                          biffU16(3) + QByteArray(1, '\1') +
                                                          "abcd"));
         },
         "工作表“Sheet1”中单元格 A2 的文字长度超出其记录"},
        {"a shared text past the table",
         [&] {
             return beforeSheetEnd(biffRecord(0x00FD, biffU16(1) + biffU16(0) + biffU16(15) +
                                                          QByteArray::fromHex("ffffff00")));
         },
         "工作表“Sheet1”中单元格 A2 引用了不存在的共享文字"},
        {"a shared text past the workbook's table, within a table inside the sheet",
         [&] {
             QByteArray strings = QByteArray::fromHex("6400000064000000");
             for (int i = 0; i < 100; ++i)
                 strings += biffU16(1) + QByteArray(1, '\0') + "x";
             return beforeSheetEnd(biffRecord(0x00FC, strings) +
                                   biffRecord(0x00FD, biffU16(1) + biffU16(0) + biffU16(15) +
                                                          QByteArray::fromHex("32000000")));
         },
         "工作表“Sheet1”中单元格 A2 引用了不存在的共享文字"},
        {"a shared string of 65,535 characters",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint16>(0xFFFF, s.data() + sst + 12);
             return s;
         },
         "共享文字表的文字长度有误"},
        {"more shared strings counted than held",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint32>(0x7FFFFFFF, s.data() + sst + 8);
             return s;
         },
         "共享文字表的文字长度有误"},
        {"a number cell outside the range",
         [&] {
             return beforeSheetEnd(biffRecord(0x0203, biffU16(60000) + biffU16(200) + biffU16(15) +
                                                          QByteArray(8, '\0')));
         },
         "工作表“Sheet1”中单元格 GS60001 不在工作表声明的范围之内"},
        {"several cells whose columns lie",
         [&] {
             return beforeSheetEnd(biffRecord(0x00BE, biffU16(1) + biffU16(0) + biffU16(15) +
                                                          biffU16(15) + biffU16(200)));
         },
         "工作表“Sheet1”中多个单元格的记录的列数有误"},
        {"a record longer than any the format writes",
         [&] { return beforeSheetEnd(biffRecord(0x0867, QByteArray(9000, '\0'))); },
         "工作表“Sheet1”中记录长度9000字节超过8224字节"},
        {"a record past the stream's end",
         [&] { return original + biffRecord(0x0203, QByteArray(14, '\0')).left(10); },
         "记录超出工作簿数据的末尾"},
        {"a sheet at no sheet's start",
         [&] {
             QByteArray s = original;
             const qsizetype bound = biffRecordAt(s, 0x0085);
             qToLittleEndian<quint32>(quint32(sheetBof + 2), s.data() + bound + 4);
             return s;
         },
         "工作表“Sheet1”的位置不是工作表的开头"},
        {"a sheet past the stream's end",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint32>(quint32(s.size() + 100),
                                      s.data() + biffRecordAt(s, 0x0085) + 4);
             return s;
         },
         "工作表“Sheet1”的位置不是工作表的开头"},
        {"a range of more rows than a sheet holds",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint32>(1048577, s.data() + dimension + 8);
             return s;
         },
         "工作表“Sheet1”的行数超过1048576行"},
        {"a range of more columns than a sheet holds",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint16>(16385, s.data() + dimension + 14);
             return s;
         },
         "工作表“Sheet1”的列数超过16384列"},
        // Bytes that look like a sheet's start inside another record are no sheet: a sheet
        // read from there read records no walk of the workbook had checked, and read as empty.
        {"a sheet at bytes inside another record",
         [&] {
             QByteArray s = original;
             s.insert(sheetEof + 4, biffRecord(0x0867, biffRecord(0x0809, original.mid(sheetBof + 4, 16))));
             qToLittleEndian<quint32>(quint32(sheetEof + 8), s.data() + biffRecordAt(s, 0x0085) + 4);
             return s;
         },
         "工作表“Sheet1”的位置不是工作表的开头"},
        {"a sheet inside another sheet's records",
         [&] {
             QByteArray s = original;
             const QByteArray bof = biffRecord(0x0809, original.mid(sheetBof + 4, 16));
             s.insert(sheetEof, bof + biffRecord(0x000A, {}));
             qToLittleEndian<quint32>(quint32(sheetEof), s.data() + biffRecordAt(s, 0x0085) + 4);
             return s;
         },
         "工作表“Sheet1”的位置不是工作表的开头"},
        // A string whose count runs past its record is refused by the one reading of it, named
        // by its sheet where it is in one.
        {"a sheet's name longer than its record",
         [&] {
             QByteArray s = original;
             s[biffRecordAt(s, 0x0085) + 4 + 6] = char(200);
             return s;
         },
         "工作簿已损坏：工作表名称的长度有误"},
        {"a number format longer than its record",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint16>(300, s.data() + biffRecordAt(s, 0x041E) + 4 + 2);
             return s;
         },
         "工作簿已损坏：数字格式的长度有误"},
        {"a formula's text longer than its records",
         [&] {
             return beforeSheetEnd(biffRecord(0x0207, biffU16(3) + QByteArray(1, '\1') + "abcd") +
                                   biffRecord(0x003C, QByteArray(1, '\1') + "e"));
         },
         "工作簿已损坏：工作表“Sheet1”中公式结果的文字长度有误"},
        {"a shared string whose continuation holds half a character",
         [&] { return sstContinued(original, sst, 1); }, "工作簿已损坏：共享文字表的文字长度有误"},
        {"a cell format of no number format",
         [&] {
             const qsizetype xf = biffRecordAt(original, 0x00E0);
             return withRecordReplaced(original, xf, biffRecord(0x00E0, QByteArray(1, '\0')));
         },
         "工作簿已损坏：单元格格式的记录过短"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("hostile.xls"));
        WriteXlsCompoundFile(file, c.make());
        const QString reason = refusalOf(file);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
    // The stream as written reads, and so does one with a chart's substream inside the sheet's
    // before its cells or after them (its own cells are no cells of the sheet: one after the
    // sheet's would replace the sheet's own), and a sparse one declaring
    // 65,536 rows and 100 columns for its cells and one formatted blank cell at CV65536: a
    // sheet costs the cells it holds, never the range it declares.
    QByteArray charted = original;
    charted.insert(dimension + 4 + streamU16(original, dimension + 2),
                   biffRecord(0x0809, QByteArray::fromHex("00062000") + QByteArray(12, '\0')) +
                       biffRecord(0x0203, biffU16(1) + biffU16(1) + biffU16(0) + QByteArray(8, '\0')) +
                       biffRecord(0x000A, {}));
    const QByteArray chartedAfter = beforeSheetEnd(
        biffRecord(0x0809, QByteArray::fromHex("00062000") + QByteArray(12, '\0')) +
        biffRecord(0x0203, biffU16(1) + biffU16(0) + biffU16(0) + QByteArray(8, '\0')) +
        biffRecord(0x000A, {}));
    QByteArray sparse = beforeSheetEnd(biffRecord(0x0201, biffU16(65535) + biffU16(99) + biffU16(15)));
    qToLittleEndian<quint32>(65536, sparse.data() + dimension + 8);
    qToLittleEndian<quint16>(100, sparse.data() + dimension + 14);
    // And one whose shared strings' last goes on in a CONTINUE record, after an option byte.
    const QByteArray continued = sstContinued(original, sst, 2);
    for (const QByteArray& stream : {original, charted, chartedAfter, sparse, continued}) {
        WriteXlsCompoundFile(path("whole.xls"), stream);
        const MemTable table = firstSheetOf(path("whole.xls"));
        EXPECT_EQ(table.rowCount(), 1);
        EXPECT_EQ(table.text(0, "名称"), "甲");
        EXPECT_EQ(table.text(0, "日期"), "2023-03-15");
    }
    // A shared string whose characters go on in a CONTINUE record in the other width: the
    // record's option byte says how the rest is stored, whatever the string's own said.
    const QByteArray sstBody = original.mid(sst + 4, streamU16(original, sst + 2));
    const QByteArray lastString = QByteArray::fromHex("0100013275"); // 1 wide character: 甲
    ASSERT_TRUE(sstBody.endsWith(lastString));
    const QByteArray before = sstBody.chopped(lastString.size());
    const struct {
        const char* name;
        QByteArray head; // the string's count, option byte and first characters
        QByteArray rest; // the CONTINUE record's option byte and characters
        const char* reads;
    } widths[] = {
        {"narrow, then wide", QByteArray::fromHex("0300") + '\0' + "ab",
         '\1' + QByteArray::fromHex("3275"), "ab甲"},
        {"wide, then narrow", QByteArray::fromHex("030001") + QByteArray::fromHex("3275"),
         '\0' + QByteArray("ab"), "甲ab"},
    };
    for (const auto& w : widths) {
        SCOPED_TRACE(w.name);
        WriteXlsCompoundFile(
            path("widths.xls"),
            withRecordReplaced(original, sst,
                               biffRecord(0x00FC, before + w.head) + biffRecord(0x003C, w.rest)));
        EXPECT_EQ(firstSheetOf(path("widths.xls")).text(0, "名称"), QString::fromUtf8(w.reads));
    }
}

// A date cell of an .xls whose number is no date of ours is refused by its cell, as in an .xlsx.
TEST_F(HostileWorkbookTest, XlsDatesNoDateCanHoldAreRefusedByTheirCell) {
    for (const double number : {1e17, 1e308, -1.0, 2958465.9999999}) {
        SCOPED_TRACE(number);
        WriteXlsCompoundFile(path("date.xls"), exportedXlsStream(dir.path(), number));
        EXPECT_TRUE(refusalOf(path("date.xls"))
                        .contains("工作表“Sheet1”的单元格 B2（第2行第2列）是日期格式"))
            << refusalOf(path("date.xls")).toStdString();
    }
    WriteXlsCompoundFile(path("date.xls"), exportedXlsStream(dir.path(), 45000));
    EXPECT_EQ(firstSheetOf(path("date.xls")).text(0, "日期"), "2023-03-15");
}

/// `bytes` written as the file `name` of `folder`; its path.
QString writtenFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString file = folder + '/' + name;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

// A compound file's directory is checked before libgsf, which walks it by recursion and trusts
// it, reads it: a directory of more entries or deeper than its bounds, a link out of it or to an
// entry linked already, a sector chain that loops or leaves the file, a header that lies are
// refused naming where, never handed on (60,000 entries each the left sibling of the one before
// took libgsf's recursion 60,000 deep, past any stack). Within the bounds, a directory that
// chains its entries is read.
TEST_F(HostileWorkbookTest, ACompoundFileDirectoryPastItsBoundsIsRefusedBeforeTheLibraryReadsIt) {
    const QByteArray workbook = exportedXlsStream(dir.path());
    const auto chained =
        [&](int count, const std::function<void(QVector<test::CompoundEntry>&)>& damage = {}) {
            QVector<test::CompoundEntry> entries = test::ChainedCompoundEntries(count, workbook);
            if (damage)
                damage(entries);
            return test::CompoundFileBytes(entries);
        };
    const auto patched = [&](QByteArray file, qsizetype at, quint32 value) {
        qToLittleEndian<quint32>(value, file.data() + at);
        return file;
    };
    // The directory of a few entries starts at the file's second sector (byte 8192).
    const struct {
        const char* name;
        QByteArray file;
        const char* reason;
    } cases[] = {
        {"60,000 entries chained", chained(60000),
         "工作簿已损坏：复合文档的目录超过16384项（文件第"},
        {"a chain one entry deeper than the bound", chained(kCompoundMaxDepth),
         "工作簿已损坏：复合文档的目录项1024在目录树中的层次超过1024层（文件第139264字节处）"},
        {"a link past the directory", chained(5, [](auto& e) { e[3].right = 99999; }),
         "复合文档的目录项3所指的目录项99999不在目录之内（文件第8648字节处）"},
        {"a link back up the tree", chained(5, [](auto& e) { e[5].left = 2; }),
         "复合文档的目录项5所指的目录项2已在目录的别处（文件第8900字节处）"},
        {"a storage's child linked from a sibling too", chained(5, [](auto& e) { e[2].right = 1; }),
         "复合文档的目录项2所指的目录项1已在目录的别处"},
        {"a directory sector chained to itself", patched(chained(5), 4096 + 4, 1),
         "复合文档的目录扇区链在扇区1处循环（文件第8192字节处）"},
        {"a directory starting past the file", patched(chained(5), 48, 100000),
         "复合文档中的扇区编号100000不在文件之内（文件第48字节处）"},
        {"an allocation table sector past the file", patched(chained(5), 76, 7777),
         "复合文档中的扇区编号7777不在文件之内（文件第76字节处）"},
        {"a header of another byte order", patched(chained(5), 28, 0xFEFF),
         "复合文档的字节顺序标记有误（文件第28字节处）"},
        {"sectors of 2^20 bytes", patched(chained(5), 30, 20),
         "复合文档的扇区大小有误（2的20次方字节）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString reason = refusalOf(writtenFile(dir.path(), "directory.xls", c.file));
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
    // A stream's child link is no link (libgsf follows a storage's only), and the deepest chain
    // the bound lets through reads, as does one of a few entries.
    for (const QByteArray& file : {chained(3), chained(5, [](auto& e) { e[2].child = 99999; }),
                                   chained(kCompoundMaxDepth - 1)}) {
        const MemTable table = firstSheetOf(writtenFile(dir.path(), "directory.xls", file));
        EXPECT_EQ(table.text(0, "名称"), "甲");
        EXPECT_EQ(table.text(0, "日期"), "2023-03-15");
    }
}

// The wizard's readings run on a thread of the stack the readers need, whatever the thread
// that asks for them has: the deepest directory the bound lets through, asked for on a thread of
// 64 KB, reads (libgsf's walk of it on that thread ran out of its stack).
TEST_F(HostileWorkbookTest, TheWizardsReadingsTakeTheStackTheReadersNeed) {
    const QString file = writtenFile(dir.path(), "deep.xls",
                                     test::CompoundFileBytes(test::ChainedCompoundEntries(
                                         kCompoundMaxDepth - 1, exportedXlsStream(dir.path()))));
    WorkbookSheets sheets;
    ImportSheet sheet;
    std::unique_ptr<QThread> small(QThread::create([&] {
        sheets = AA_InputData1Model::ReadWorkbookSheets(file);
        sheet = AA_InputData1Model::ReadImportSheet(file, QStringLiteral("Sheet1"));
    }));
    small->setStackSize(64 * 1024);
    small->start();
    ASSERT_TRUE(small->wait(QDeadlineTimer(60000)));
    EXPECT_EQ(sheets.failure, QString());
    EXPECT_EQ(sheets.names, QStringList{"Sheet1"});
    EXPECT_EQ(sheet.failure, QString());
    EXPECT_EQ(sheet.table.text(0, "名称"), "甲");
}

// A text formula reads as the text its STRING record holds, after a shared-formula record too;
// one whose STRING record is missing is refused naming its sheet and cell, never read as empty.
TEST_F(HostileWorkbookTest, XlsTextFormulaWithoutItsTextIsRefusedByItsCell) {
    const QByteArray original = exportedXlsStream(dir.path());
    const qsizetype sheetBof = biffRecordAt(original, 0x0809, 4 + streamU16(original, 2));
    const qsizetype dimension = biffRecordAt(original, 0x0200, sheetBof);
    const qsizetype sheetEof = original.lastIndexOf(QByteArray::fromHex("0a000000"));
    ASSERT_GT(dimension, 0);
    ASSERT_GT(sheetEof, dimension);
    // A formula at A3 whose result is a text in the STRING record after it.
    const QByteArray formula =
        biffRecord(0x0006, biffU16(2) + biffU16(0) + biffU16(15) + QByteArray::fromHex("0000000000") +
                               QByteArray::fromHex("00ffff") + QByteArray(8, '\0'));
    const QByteArray text = biffRecord(0x0207, biffU16(3) + QByteArray(1, '\0') + "P02");
    const QByteArray shared = biffRecord(0x04BC, QByteArray(10, '\0'));
    const QByteArray number =
        biffRecord(0x0203, biffU16(2) + biffU16(1) + biffU16(15) + QByteArray(8, '\0'));
    const QString missing =
        QStringLiteral("工作表“Sheet1”的单元格 A3（第3行第1列）的公式结果是文字，工作簿中却没有这段文字");
    const struct {
        const char* name;
        QByteArray records;
        QString expected; ///< A3's text, or the refusal
    } cases[] = {
        {"its text after it", formula + text, "P02"},
        {"its text after a shared formula", formula + shared + text, "P02"},
        {"the sheet's end after it", formula, missing},
        {"another cell after it", formula + number + text, missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stream = original;
        stream.insert(sheetEof, c.records);
        qToLittleEndian<quint32>(10, stream.data() + dimension + 8);
        const QString file = path(QStringLiteral("formula.xls"));
        WriteXlsCompoundFile(file, stream);
        const QString reason = refusalOf(file);
        if (c.expected == missing)
            EXPECT_EQ(reason, missing);
        else
            EXPECT_EQ(firstSheetOf(file).text(1, "名称"), c.expected) << reason.toStdString();
    }
}

/// `stream` with `more` BOUNDSHEET records after its first, named "S1" …, each naming the first
/// record's sheet; every sheet's offset moves on past the records put in.
QByteArray withSheetNamedAgain(const QByteArray& stream, int more) {
    const qsizetype bound = biffRecordAt(stream, 0x0085);
    const qsizetype boundEnd = bound + 4 + streamU16(stream, bound + 2);
    QByteArray added;
    for (int i = 1; i <= more; ++i) {
        const QByteArray name = "S" + QByteArray::number(i);
        added += biffRecord(0x0085, stream.mid(bound + 4, 6) + char(name.size()) + '\0' + name);
    }
    QByteArray out = stream.left(boundEnd) + added + stream.mid(boundEnd);
    for (qsizetype at = 0; at < boundEnd + added.size(); at += 4 + streamU16(out, at + 2)) {
        if (streamU16(out, at) != 0x0085)
            continue;
        const quint32 offset = qFromLittleEndian<quint32>(out.constData() + at + 4);
        qToLittleEndian<quint32>(offset + quint32(added.size()), out.data() + at + 4);
    }
    return out;
}

// A sheet named by many sheet records is read once: 12,000 records naming one sheet of 60,000
// numbers open at the cost of the sheet's bytes (read once a record, they took some six minutes).
TEST_F(HostileWorkbookTest, XlsSheetNamedByManyRecordsIsReadOnce) {
    GridSheet sheet;
    sheet.captions = {"数量"};
    sheet.numberFormats = {""};
    for (int r = 0; r < 60000; ++r)
        sheet.rows.push_back({GridSheetCell{GridSheetCell::Kind::Number, {}, double(r)}});
    const QString written = path(QStringLiteral("numbers.xls"));
    QFile out(written);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(MakeXlsFile(sheet));
    out.close();
    const QString file = path(QStringLiteral("named-again.xls"));
    WriteXlsCompoundFile(file, withSheetNamedAgain(ReadXlsWorkbookStream(written, 1 << 24), 12000));
    const auto reader = OpenWorkbook(file);
    ASSERT_EQ(reader->sheetNames().size(), 12001);
    EXPECT_EQ(reader->sheetNames().last(), "S12000");
    const MemTable table = reader->readSheet(QStringLiteral("S12000"));
    ASSERT_EQ(table.rowCount(), 60000);
    EXPECT_EQ(table.text(59999, "数量"), "59999");
}

// A workbook that is not a whole archive is refused in Chinese, without libzip's English.
TEST_F(HostileWorkbookTest, AnArchiveCutShortIsRefusedInChinese) {
    const QString file = xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() - 30));
    cut.close();
    const QString reason = refusalOf(file);
    EXPECT_TRUE(reason.startsWith("工作簿不是完整的压缩文件（")) << reason.toStdString();
    // No English but the library's name beside its code.
    QString words = reason;
    words.remove(QStringLiteral("libzip"));
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << reason.toStdString();
    EXPECT_FALSE(reason.contains("Not a zip")) << reason.toStdString();
}

/// Whether the memory the process holds is what the readers hold: AddressSanitizer's allocator
/// pads every block and keeps freed ones out of reuse, so under it the memory is its own.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kResidentMemoryIsTheReadersOwn = false;
#else
constexpr bool kResidentMemoryIsTheReadersOwn = true;
#endif

/// `count` copies of `unit`.
QByteArray repeated(const QByteArray& unit, qint64 count) {
    QByteArray out;
    out.reserve(qsizetype(unit.size() * count));
    for (qint64 i = 0; i < count; ++i)
        out += unit;
    return out;
}

/// An .xlsx or .xls workbook whose shared string table holds `empty` empty strings and then
/// "末项", which cell A2 takes (the .xls's own texts come first, as its export wrote them).
QString workbookOfEmptySharedStrings(const QString& folder, bool xls, qint64 empty) {
    const QString file = folder + (xls ? "/strings.xls" : "/strings.xlsx");
    if (!xls) {
        test::WriteZip(file,
                       test::XlsxMembers("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t>"
                                         "</is></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>" +
                                             QByteArray::number(empty) + "</v></c></row>",
                                         repeated("<si/>", empty) + "<si><t>末项</t></si>"));
        return file;
    }
    const QByteArray stream = exportedXlsStream(folder);
    const qsizetype sst = biffRecordAt(stream, 0x00FC);
    QByteArray head = stream.mid(sst + 4, streamU16(stream, sst + 2));
    const quint32 own = qFromLittleEndian<quint32>(head.constData() + 4);
    qToLittleEndian<quint32>(own + quint32(empty) + 1, head.data() + 4);
    // The table goes on in CONTINUE records, each ending between two strings.
    QByteArray records = biffRecord(0x00FC, head);
    const qint64 perRecord = 8223 / 3;
    for (qint64 at = 0; at < empty; at += perRecord)
        records +=
            biffRecord(0x003C, QByteArray(qsizetype(3 * std::min(perRecord, empty - at)), '\0'));
    records +=
        biffRecord(0x003C, biffU16(2) + QByteArray(1, '\1') +
                               QByteArray::fromRawData(reinterpret_cast<const char*>(u"末项"), 4));
    QByteArray out = withRecordReplaced(stream, sst, records);
    // A2 is the first text of the sheet's second row.
    for (qsizetype at = biffRecordAt(out, 0x00FD, sst + records.size()); at > 0;
         at = biffRecordAt(out, 0x00FD, at + 4 + streamU16(out, at + 2)))
        if (streamU16(out, at + 4) == 1 && streamU16(out, at + 6) == 0)
            qToLittleEndian<quint32>(own + quint32(empty), out.data() + at + 10);
    WriteXlsCompoundFile(file, out);
    return file;
}

// The strings of a shared string table, empty ones included, are counted as they are read, and
// a table past its bound is refused naming where the first string past it stands: an empty
// string is a few bytes of the file, yet a place in the table.
TEST_F(HostileWorkbookTest, SharedStringsPastTheirBoundAreRefusedWhereTheFirstOfThemStands) {
    WorkbookLimits limits;
    limits.maxSharedStrings = 1000;
    const struct {
        const char* name;
        bool xls;
        qint64 empty;
        const char* outcome; ///< A2's text, or the refusal
    } cases[] = {
        {"an .xlsx table at its bound", false, 999, "末项"},
        {"an .xlsx table one string past it", false, 1000,
         "工作簿的共享文字超过1000项（超出的第一项在工作簿成员xl/sharedStrings.xml第1行第5096列）"},
        {"an .xls table at its bound", true, 996, "末项"},
        {"an .xls table one string past it", true, 997,
         "工作簿的共享文字超过1000项（超出的第一项在工作簿数据第3663字节处的记录）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = workbookOfEmptySharedStrings(dir.path(), c.xls, c.empty);
        QString outcome;
        try {
            outcome = OpenWorkbook(file, limits)->readSheet("Sheet1").text(0, "名称");
        } catch (const WorkbookError& error) {
            outcome = error.reason();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    }
}

// A shared string costs its characters and its place, not a text of its own: a table of four
// million empty strings, of either format, is read within a few tens of MB, and a cell still
// takes the string after them.
TEST_F(HostileWorkbookTest, AnEmptySharedStringCostsItsPlaceNotATextOfItsOwn) {
    for (const bool xls : {false, true}) {
        SCOPED_TRACE(xls ? "xls" : "xlsx");
        const QString file = workbookOfEmptySharedStrings(dir.path(), xls, 4000000);
        WorkbookLimits limits;
        limits.maxCompressionRatio = 1e9; // the bound of packing is not what is weighed here
        test::ResetPeakResident();
        const qint64 before = test::PeakResidentBytes();
        EXPECT_EQ(OpenWorkbook(file, limits)->readSheet("Sheet1").text(0, "名称"), "末项");
        if (kResidentMemoryIsTheReadersOwn) {
            EXPECT_LT(test::PeakResidentBytes() - before, qint64(64) << 20);
        }
    }
}

// A sheet gives each of its rows once, so a sheet of more row elements than a sheet may hold is
// refused as the one past them comes, empty or numbered as another, rather than walked to its
// end; a sheet of as many as it may hold is read.
TEST_F(HostileWorkbookTest, RowsPastTheLastASheetMayHoldAreRefusedAsTheyComeEmptyOnesIncluded) {
    const QByteArray header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";
    const QByteArray past =
        "工作表“Sheet1”（工作簿成员xl/worksheets/sheet1.xml第1行第%1列）的行数超过1048576行";
    const struct {
        const char* name;
        QByteArray rows; ///< after the header's
        qint64 count;
        const char* outcome; ///< the rows read, or the refusal
    } cases[] = {
        {"empty rows to the last", "<row/>", 1048575, "0"},
        {"empty rows one past it", "<row/>", 1048576, "past"},
        {"the second row given again and again", "<row r=\"2\"/>", 1048576, "past"},
    };
    WorkbookLimits limits;
    limits.maxCompressionRatio = 1e9; // empty rows pack well past it, and its refusal is not this
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteZip(path("rows.xlsx"), test::XlsxMembers(header + repeated(c.rows, c.count)));
        QString outcome;
        try {
            outcome = QString::number(
                OpenWorkbook(path("rows.xlsx"), limits)->readSheet("Sheet1").rowCount());
        } catch (const WorkbookError& error) {
            outcome = error.reason();
        }
        if (QByteArray(c.outcome) == "past")
            EXPECT_TRUE(outcome.startsWith(QString::fromUtf8(past.left(past.indexOf("%1")))) &&
                        outcome.endsWith(QStringLiteral("列）的行数超过1048576行")))
                << outcome.toStdString();
        else
            EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    }
}

// A sheet gives each of its cells once, so a sheet of more cells than the bound, empty ones
// included (each costs its reading, whatever it holds), is refused at the first past it, naming
// where it stands: an .xlsx's cell elements, an .xls's cell records (each cell of a record of
// several); a sheet of as many is read.
TEST_F(HostileWorkbookTest, CellsPastTheMostASheetMayGiveAreRefusedWhereTheFirstOfThemStands) {
    WorkbookLimits limits;
    limits.maxCellElements = 1000;
    limits.maxXlsCells = 1000;
    const QByteArray header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row><row r=\"2\">";
    const QByteArray last = "<c r=\"A2\" t=\"inlineStr\"><is><t>末项</t></is></c></row>";
    const auto sheetOf = [&](const QByteArray& empty, int count) {
        test::WriteZip(path("cells.xlsx"),
                       test::XlsxMembers(header + repeated(empty, count) + last));
        return path("cells.xlsx");
    };
    // Where the reader stands once it has read `tag` of the sheet of `count` empty cells: the
    // column of the tag's last character (the part is one line).
    const auto columnAfter = [&](int count, const QByteArray& tag) {
        const QByteArray part = test::XlsxMembers(header + repeated("<c r=\"B2\"/>", count) + last)
                                    .value("xl/worksheets/sheet1.xml");
        return QString::fromUtf8(part.left(part.indexOf(tag) + tag.size())).size();
    };
    // The export's sheet gives four cells (two captions, a text and a date); the records
    // added come before its end, each for a cell of its second row.
    const QByteArray original = exportedXlsStream(dir.path());
    const qsizetype sheetEof = original.lastIndexOf(QByteArray::fromHex("0a000000"));
    ASSERT_GT(sheetEof, 0);
    const auto xlsOf = [&](const QByteArray& record, int count) {
        QByteArray stream = original;
        stream.insert(sheetEof, repeated(record, count));
        WriteXlsCompoundFile(path("cells.xls"), stream);
        return path("cells.xls");
    };
    const QByteArray blank = biffRecord(0x0201, biffU16(1) + biffU16(0) + biffU16(15));
    const QByteArray blanks =
        biffRecord(0x00BE, biffU16(1) + biffU16(0) + biffU16(15) + biffU16(15) + biffU16(1));
    const QByteArray number =
        biffRecord(0x0203, biffU16(1) + biffU16(1) + biffU16(15) + QByteArray(8, '\0'));
    const QString xlsxPast = QStringLiteral(
        "工作表“Sheet1”的单元格超过1000个，空的也算在内（超出的第一个在工作簿成员"
        "xl/worksheets/sheet1.xml第1行第%1列）");
    const QString xlsPast = QStringLiteral(
        "工作表“Sheet1”的单元格超过1000个，空的也算在内（超出的第一个在工作簿数据第%1字节处的记录）");
    const struct {
        const char* name;
        std::function<QString()> make;
        QString outcome; ///< A2's text (the .xls's first row's), or the refusal
    } cases[] = {
        {"empty cell elements to the bound", [&] { return sheetOf("<c r=\"B2\"/>", 998); }, "末项"},
        {"empty cell elements one past it", [&] { return sheetOf("<c r=\"B2\"/>", 999); },
         xlsxPast.arg(columnAfter(999, QByteArray("<c r=\"A2\" t=\"inlineStr\">")))},
        {"cells that name no place, to the bound", [&] { return sheetOf("<c/>", 998); }, "末项"},
        {"empty blank records to the bound", [&] { return xlsOf(blank, 996); }, "甲"},
        {"blank records one past it", [&] { return xlsOf(blank, 997); },
         xlsPast.arg(sheetEof + 996 * blank.size())},
        {"records of two blank cells to the bound", [&] { return xlsOf(blanks, 498); }, "甲"},
        {"records of two blank cells, the last past it", [&] { return xlsOf(blanks, 499); },
         xlsPast.arg(sheetEof + 498 * blanks.size())},
        {"number cells given again and again", [&] { return xlsOf(number, 997); },
         xlsPast.arg(sheetEof + 996 * number.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namedTextOrRefusal(c.make(), limits), c.outcome);
    }
}

// A tag is read with its attributes counted, each an "=" outside its quoted values, and one of
// more than the bound is refused where it starts, before the XML reader, which checks each
// attribute against all before it, reads it; an "=" in a value, a text or a comment is none,
// nor is a tag that spans the blocks the part is read in counted twice.
TEST_F(HostileWorkbookTest, ATagOfMoreAttributesThanItsBoundIsRefusedWhereItStarts) {
    const auto attributes = [](int count) {
        QByteArray tag;
        for (int i = 0; i < count; ++i)
            tag += " a" + QByteArray::number(i) + "=\"1\"";
        return tag;
    };
    const QByteArray header = kCaptionRow;
    const QByteArray cell = "<c r=\"A2\" t=\"inlineStr\"><is><t>末项</t></is></c>";
    const QByteArray equals(300, '=');
    const struct {
        const char* name;
        QByteArray rows; ///< after the header's
        QByteArray crowded; ///< the start of the tag refused, empty where the sheet is read
    } cases[] = {
        {"a row of as many as the bound",
         "<row r=\"2\"" + attributes(63) + ">" + cell + "</row>", ""},
        {"a row of one more", "<row r=\"2\"" + attributes(64) + ">" + cell + "</row>",
         "<row r=\"2\" a0"},
        {"an empty cell of one more",
         "<row r=\"2\">" + cell + "<c r=\"B2\"" + attributes(64) + "/></row>", "<c r=\"B2\""},
        {"a row of one more after many tags that span the part's blocks",
         "<row r=\"2\">" + cell + repeated("<c r=\"B2\"" + attributes(60) + "/>", 500) +
             "</row><row r=\"3\"" + attributes(64) + "/>",
         "<row r=\"3\""},
        {"quoted values, texts and comments full of \"=\"",
         "<!--" + equals + "--><row r=\"2\" spans='" + equals + "' s=\"" + equals + "\">" + cell +
             "<c r=\"B2\" t=\"inlineStr\"><is><t>" + equals + "</t></is></c></row>",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> members = test::XlsxMembers(header + c.rows);
        test::WriteZip(path("tags.xlsx"), members);
        const QString outcome = namedTextOrRefusal(path("tags.xlsx"));
        const QByteArray part = members.value("xl/worksheets/sheet1.xml");
        EXPECT_EQ(outcome, c.crowded.isEmpty()
                               ? QStringLiteral("末项")
                               : QStringLiteral("工作簿成员xl/worksheets/sheet1.xml第%1字节起的标记有"
                                                "超过64个属性")
                                     .arg(part.indexOf(c.crowded) + 1));
    }
}

// The elements of a part are counted as they start, whatever they are and wherever they stand,
// between rows as inside a cell, and one past the bound is refused where it stands: each costs
// the XML reader its reading, however little the sheet takes of it.
TEST_F(HostileWorkbookTest, ElementsOfAPartPastTheirBoundAreRefusedWhereTheFirstOfThemStands) {
    WorkbookLimits limits;
    limits.maxElements = 1000;
    // worksheet, sheetData and the header's row, c, is and t; the last row's four after those
    // given.
    const QByteArray header = kCaptionRow;
    const QByteArray last = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>末项</t></is></c></row>";
    const struct {
        const char* name;
        QByteArray rows; ///< after the header's
        bool refused;
    } cases[] = {
        {"elements between the rows to the bound", repeated("<mergeCell/>", 990) + last, false},
        {"elements between the rows one past it", repeated("<mergeCell/>", 991) + last, true},
        {"formulas in one cell one past it",
         "<row r=\"3\"><c r=\"B3\">" + repeated("<f/>", 989) + "</c></row>" + last, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteZip(path("elements.xlsx"), test::XlsxMembers(header + c.rows));
        const QString outcome = namedTextOrRefusal(path("elements.xlsx"), limits);
        if (c.refused)
            EXPECT_TRUE(outcome.contains(QRegularExpression(
                QStringLiteral("^工作簿成员xl/worksheets/sheet1.xml第1行第\\d+列的元素超过1000个$"))))
                << outcome.toStdString();
        else
            EXPECT_EQ(outcome, QStringLiteral("末项"));
    }
}

// Elements are opened inside one another no deeper than the bound, in a cell's text as anywhere
// else in a part, and one past it is refused where it stands: the XML reader keeps each open
// element, so a part of them nested costs some hundred bytes for each of its few bytes.
TEST_F(HostileWorkbookTest, ElementsNestedPastTheirBoundAreRefusedWhereTheFirstOfThemOpens) {
    const QByteArray header = kCaptionRow;
    // The cell's <t> opens the sixth element (worksheet, sheetData, row, c, is, t).
    const auto nestedText = [](int depth) {
        return "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>末" + repeated("<x>", depth - 6) +
               "项" + repeated("</x>", depth - 6) + "</t></is></c></row>";
    };
    const auto nestedRows = [&](int depth) {
        return repeated("<x>", depth - 2) + repeated("</x>", depth - 2) + nestedText(6);
    };
    const struct {
        const char* name;
        QByteArray rows; ///< after the header's
        const char* outcome; ///< A2's text, or where the refusal stands
    } cases[] = {
        {"a cell's text as deep as the bound", nestedText(256), "末项"},
        {"a cell's text one deeper", nestedText(257), "deeper"},
        {"elements between the rows as deep as the bound", nestedRows(256), "末项"},
        {"elements between the rows one deeper", nestedRows(257), "deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteZip(path("deep.xlsx"), test::XlsxMembers(header + c.rows));
        const QString outcome = namedTextOrRefusal(path("deep.xlsx"));
        if (QByteArray(c.outcome) == "deeper")
            EXPECT_TRUE(outcome.contains(QRegularExpression(
                QStringLiteral("^工作簿成员xl/worksheets/sheet1.xml第1行第\\d+列的元素嵌套超过256层$"))))
                << outcome.toStdString();
        else
            EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    }
}

// The namespaces the open elements of a part declare are counted as they open and close, and an
// element that takes them past the bound is refused where it stands: the XML reader looks every
// prefix up among all of them. Declarations of elements closed again count no more.
TEST_F(HostileWorkbookTest, NamespacesDeclaredPastTheirBoundAreRefusedWhereTheElementStands) {
    const QByteArray header = kCaptionRow;
    const QByteArray cell = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>末项</t></is></c></row>";
    int next = 0; // every prefix a name of its own
    const auto declaring = [&](int count) {
        QByteArray tag = "<p:x xmlns:p=\"urn:p\"";
        for (int i = 1; i < count; ++i)
            tag += " xmlns:q" + QByteArray::number(next++) + "=\"urn:q\"";
        return tag + ">";
    };
    const auto nested = [&](QList<int> counts) {
        QByteArray open, close;
        for (const int count : counts)
            open += declaring(count), close += "</p:x>";
        return open + cell + close;
    };
    const struct {
        const char* name;
        QByteArray rows; ///< after the header's
        bool refused;
    } cases[] = {
        // The sheet's root declares the main namespace: one in effect already.
        {"open ones declaring as many as the bound", nested({20, 20, 23}), false},
        {"open ones declaring one more", nested({20, 20, 24}), true},
        {"ones closed again declaring many", nested({60}) + nested({60}) + nested({60}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteZip(path("ns.xlsx"), test::XlsxMembers(header + c.rows));
        const QString outcome = namedTextOrRefusal(path("ns.xlsx"));
        if (c.refused)
            EXPECT_TRUE(outcome.contains(QRegularExpression(QStringLiteral(
                "^工作簿成员xl/worksheets/sheet1.xml第1行第\\d+列同时有效的命名空间声明超过64个$"))))
                << outcome.toStdString();
        else
            EXPECT_EQ(outcome, QStringLiteral("末项"));
    }
}

// A number format's code is worked out once, however many cell formats name it: a code of
// thousands of characters named by tens of thousands of cell formats, in an .xlsx or an .xls,
// is read in a fraction of a second (each cell format working it out again took seconds, the
// .xlsx's minutes), and a cell of such a format is still its date.
TEST_F(HostileWorkbookTest, AFormatCodeIsWorkedOutOnceHoweverManyCellFormatsNameIt) {
    const auto xlsx = [&] {
        const int formats = 30000;
        QMap<QString, QByteArray> members = test::XlsxMembers(
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c></row><row r=\"2\">"
            "<c r=\"A2\" s=\"" +
            QByteArray::number(formats) + "\"><v>45000</v></c></row>");
        members["xl/styles.xml"] =
            "<?xml version=\"1.0\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd&quot;" +
            QByteArray(30000, 'x') + "&quot;\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>" +
            repeated("<xf numFmtId=\"164\"/>", formats) + "</cellXfs></styleSheet>";
        test::WriteZip(path("formats.xlsx"), members);
        return path("formats.xlsx");
    };
    // The export's date format (its code in wide characters), its code made 8,000 characters
    // long, and its cell format given again 60,000 times after the last.
    const auto xls = [&] {
        QByteArray stream = exportedXlsStream(dir.path());
        qsizetype format = -1;
        for (qsizetype at = biffRecordAt(stream, 0x041E); at > 0;
             at = biffRecordAt(stream, 0x041E, at + 4 + streamU16(stream, at + 2)))
            if (stream.mid(at + 9, streamU16(stream, at + 2) - 5) ==
                QByteArray::fromRawData(reinterpret_cast<const char*>(u"yyyy-mm-dd"), 20))
                format = at;
        if (format < 0)
            return QString();
        const quint16 index = streamU16(stream, format + 4);
        const QByteArray code = "yyyy-mm-dd\"" + QByteArray(8000, 'x') + "\"";
        stream = withRecordReplaced(
            stream, format,
            biffRecord(0x041E, biffU16(index) + biffU16(quint16(code.size())) +
                                   QByteArray(1, '\0') + code));
        qsizetype named = -1;
        qsizetype lastXf = -1;
        for (qsizetype at = biffRecordAt(stream, 0x00E0); at > 0;
             at = biffRecordAt(stream, 0x00E0, at + 4 + streamU16(stream, at + 2))) {
            lastXf = at;
            if (streamU16(stream, at + 6) == index)
                named = at;
        }
        if (named < 0)
            return QString();
        const QByteArray xf = stream.mid(named, 4 + streamU16(stream, named + 2));
        const qsizetype after = lastXf + 4 + streamU16(stream, lastXf + 2);
        stream = withRecordReplaced(stream, lastXf,
                                    stream.mid(lastXf, after - lastXf) + repeated(xf, 60000));
        WriteXlsCompoundFile(path("formats.xls"), stream);
        return path("formats.xls");
    };
    const struct {
        const char* name;
        std::function<QString()> make;
    } cases[] = {
        {"an .xlsx: a code of 30,000 characters named by 30,000 cell formats", xlsx},
        {"an .xls: a code of 8,000 characters named by 60,000 cell formats", xls},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.make();
        ASSERT_FALSE(file.isEmpty());
        test::CpuBound bound(2);
        bound.begin(QString::fromUtf8(c.name));
        QString outcome;
        try {
            outcome = OpenWorkbook(file)->readSheet("Sheet1").text(0, "日期");
        } catch (const WorkbookError& error) {
            outcome = error.reason();
        }
        EXPECT_EQ(outcome, QStringLiteral("2023-03-15"));
        EXPECT_TRUE(bound.end());
    }
}

// A cell's value is kept no longer than one character past the longest text, however many
// pieces it comes in (between comments, each within the run's bound), and one longer is refused
// as an over-long text, a number's digits included, never read from its first characters.
TEST_F(HostileWorkbookTest, AValuePastTheLongestTextIsRefusedAsOneAndKeptNoLongerThanThat) {
    const QString overlong =
        QStringLiteral("工作表“Sheet1”的单元格 A2（第2行第1列）的文字超过32767个字符");
    const QByteArray piece(8 << 20, '7');
    const struct {
        const char* name;
        QByteArray value;
        bool weighed; ///< the reading's peak weighed
    } cases[] = {
        {"a number of 40,000 digits", QByteArray(39999, '0') + "1", false},
        {"a value of 15 pieces of 8 MB between comments", repeated(piece + "<!---->", 15), true},
    };
    WorkbookLimits limits;
    limits.maxCompressionRatio = 1e9; // the bound of packing is not what is weighed here
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteZip(path("value.xlsx"),
                       test::XlsxMembers("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t>"
                                         "</is></c></row><row r=\"2\"><c r=\"A2\"><v>" +
                                         c.value + "</v></c></row>"));
        test::ResetPeakResident();
        const qint64 before = test::PeakResidentBytes();
        EXPECT_EQ(namedTextOrRefusal(path("value.xlsx"), limits), overlong);
        if (c.weighed && kResidentMemoryIsTheReadersOwn) {
            EXPECT_LT(test::PeakResidentBytes() - before, qint64(64) << 20);
        }
    }
}

// A workbook's cell formats are counted as they are read, and one past the bound is refused
// where it stands, however little its cells take of them.
TEST_F(HostileWorkbookTest, CellFormatsPastTheirBoundAreRefusedWhereTheFirstOfThemStands) {
    WorkbookLimits limits;
    limits.maxCellFormats = 1000;
    for (const int formats : {1000, 1001}) {
        SCOPED_TRACE(formats);
        QMap<QString, QByteArray> members = test::XlsxMembers(
            "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row><row r=\"2\">"
            "<c r=\"A2\" s=\"999\"><v>45000</v></c></row>");
        members["xl/styles.xml"] =
            "<?xml version=\"1.0\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs>" +
            repeated("<xf numFmtId=\"14\"/>", formats) + "</cellXfs></styleSheet>";
        test::WriteZip(path("formats.xlsx"), members);
        const QString outcome = namedTextOrRefusal(path("formats.xlsx"), limits);
        if (formats == 1000)
            EXPECT_EQ(outcome, QStringLiteral("2023-03-15"));
        else
            EXPECT_TRUE(outcome.contains(QRegularExpression(
                QStringLiteral("^工作簿成员xl/styles.xml第1行第\\d+列的单元格格式超过1000个$"))))
                << outcome.toStdString();
    }
}

// A part is read as it is unpacked, a block at a time: a sheet of 120 MB costs what its cells
// hold, not a copy of its bytes and another of its characters, and the cell after all of them
// is read as the sheet gives it.
TEST_F(HostileWorkbookTest, APartIsReadAsItIsUnpackedNotCopiedWhole) {
    WorkbookLimits limits;
    limits.maxCompressionRatio = 1e9; // the bound of packing is not what is weighed here
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";
    const QByteArray filler(100, 'x');
    rows.reserve(130 << 20);
    for (int r = 4; r < 900000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\" spans=\"" + filler + "\"/>";
    rows += "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>末行</t></is></c></row>";
    test::WriteZip(path("long.xlsx"), test::XlsxMembers(rows));
    rows = {};
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    const auto reader = OpenWorkbook(path("long.xlsx"), limits);
    const MemTable table = reader->readSheet("Sheet1");
    if (kResidentMemoryIsTheReadersOwn) {
        EXPECT_LT(test::PeakResidentBytes() - before, qint64(64) << 20);
    }
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.text(0, "名称"), "末行");
}

// A member whose bytes unpack to other bytes than its entry's check sum says is refused as
// damaged, though each block read before its end was read as XML: the damage shows only once
// the whole member is unpacked.
TEST_F(HostileWorkbookTest, AMemberThatUnpacksToOtherBytesThanItsEntrySaysIsRefusedAsDamaged) {
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";
    for (int r = 2; r < 20000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    test::WriteZip(path("sum.xlsx"), test::XlsxMembers(rows));
    QFile file(path("sum.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The check sum in the member's local header and in the archive's directory alike, so that
    // the two agree and only the unpacked bytes tell.
    const QByteArray name = "xl/worksheets/sheet1.xml";
    int changed = 0;
    for (const auto& [signature, sumAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04"), 14, 30},
                                                   std::tuple{QByteArray("PK\x01\x02"), 16, 46}})
        for (qsizetype at = bytes.indexOf(signature); at >= 0;
             at = bytes.indexOf(signature, at + 4))
            if (bytes.mid(at + nameAt, name.size()) == name) {
                bytes[at + sumAt] = char(bytes[at + sumAt] ^ 0x5A);
                ++changed;
            }
    ASSERT_EQ(changed, 2);
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(refusalOf(path("sum.xlsx")), "工作簿成员已损坏：xl/worksheets/sheet1.xml");
}

// A run of a part between two marks "<" (a tag's name and one text, comment or value, which the
// XML reader keeps whole however long) is refused past its bound, naming the member and the
// byte it starts at, before the reader holds more of it; within the bound a text is read whole,
// over as many blocks of the member as it spans.
TEST_F(HostileWorkbookTest, ARunWithoutAMarkPastItsBoundIsRefusedWhereItStarts) {
    const QByteArray header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>";
    const struct {
        const char* name;
        qint64 bound;
        QByteArray sharedStrings;
        QByteArray sheetData; ///< after the header
        bool read;
    } cases[] = {
        // "t>" and the text
        {"a text at the bound", 1000, "<si><t>" + QByteArray(998, 'a') + "</t></si>", {}, true},
        {"a text past it", 1000, "<si><t>" + QByteArray(999, 'a') + "</t></si>", {}, false},
        {"a text over many blocks at the bound",
         30000,
         "<si><t>" + QByteArray(29998, 'a') + "</t></si>",
         {},
         true},
        {"a text over many blocks past it",
         30000,
         "<si><t>" + QByteArray(29999, 'a') + "</t></si>",
         {},
         false},
        {"a comment past it in the sheet", 1000, "<si><t>甲</t></si>",
         "<!--" + QByteArray(1001, 'a') + "-->", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> members =
            test::XlsxMembers(header + c.sheetData, c.sharedStrings);
        test::WriteZip(path("run.xlsx"), members);
        WorkbookLimits limits;
        limits.maxRunBytes = c.bound;
        limits.maxCompressionRatio = 1e9; // a run of one letter packs past it
        QString outcome;
        try {
            outcome = OpenWorkbook(path("run.xlsx"), limits)->readSheet("Sheet1").text(0, "名称");
        } catch (const WorkbookError& error) {
            outcome = error.reason();
        }
        if (c.read) {
            EXPECT_TRUE(outcome == QString(c.bound - 2, 'a')) << outcome.left(200).toStdString();
            continue;
        }
        const QString member = c.sheetData.isEmpty() ? QStringLiteral("xl/sharedStrings.xml")
                                                     : QStringLiteral("xl/worksheets/sheet1.xml");
        const QByteArray& bytes = members[member];
        const qsizetype start =
            (c.sheetData.isEmpty() ? bytes.indexOf("<t>") : bytes.indexOf("<!--")) + 1;
        EXPECT_EQ(outcome,
                  QStringLiteral("工作簿成员%1从第%2字节起有一段超过%3字节的内容不含任何标记")
                      .arg(member, QString::number(start + 1), QString::number(c.bound)));
    }
}

} // namespace
} // namespace arap
