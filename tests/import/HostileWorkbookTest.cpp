// Workbooks whose cells lie about where they are, what they hold or how long they are: each is
// refused with its reason or read at the cost of what it holds.
#include "WorkbookFixtures.h"
#include "import/WorkbookReader.h"
#include "import/XlsWorkbookReader.h"
#include "platform/export/GridSheet.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/Mutations.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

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
        {"2", "BQMKIGOH2", "工作表的列数超过16384列"},
        {"2", "XFE2", "工作表的列数超过16384列"},
        {"2", "AAAAAAAAAAAAAAAAA2", "工作表的列数超过16384列"},
        {"2", "A99999999999999999999", "工作表的行数超过1048576行"},
        {"2", "A1048577", "工作表的行数超过1048576行"},
        {"2", "inf", "单元格引用无效：“inf”"},
        {"2", "nan", "单元格引用无效：“nan”"},
        {"2", "B", "单元格引用无效：“B”"},
        {"2", "B0", "单元格引用无效：“B0”"},
        {"4294967298", "", "工作表的行数超过1048576行"},
        {"nan", "", "行号无效：“nan”"},
        {"-1", "", "行号无效：“-1”"},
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
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(type, r.data());
    qToLittleEndian<quint16>(quint16(body.size()), r.data() + 2);
    return r + body;
}

QByteArray biffU16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

// Records whose counts lie about their length, cells outside their sheet's range, a range past
// the limits: each is refused, in words, before libfreexl reads any of it (it read a label of
// 65,535 characters 131,070 bytes past its buffer).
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
         [&] { return beforeSheetEnd(biffRecord(0x0204, biffU16(1) + biffU16(0) + biffU16(15) + biffU16(0xFFFF) +
                                                        QByteArray(1, '\0') + "abc")); },
         "单元格 A2 的文字长度超出其记录"},
        {"a wide label of 4 bytes for 3 characters",
         [&] { return beforeSheetEnd(biffRecord(0x0204, biffU16(1) + biffU16(0) + biffU16(15) + biffU16(3) +
                                                        QByteArray(1, '\1') + "abcd")); },
         "单元格 A2 的文字长度超出其记录"},
        {"a shared text past the table",
         [&] { return beforeSheetEnd(biffRecord(0x00FD, biffU16(1) + biffU16(0) + biffU16(15) +
                                                        QByteArray::fromHex("ffffff00"))); },
         "单元格 A2 引用了不存在的共享文字"},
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
         [&] { return beforeSheetEnd(biffRecord(0x0203, biffU16(60000) + biffU16(200) + biffU16(15) +
                                                        QByteArray(8, '\0'))); },
         "单元格 GS60001 不在工作表声明的范围之内"},
        {"several cells whose columns lie",
         [&] { return beforeSheetEnd(biffRecord(0x00BE, biffU16(1) + biffU16(0) + biffU16(15) + biffU16(15) +
                                                        biffU16(200))); },
         "多个单元格的记录的列数有误"},
        {"a range of 65,536 rows and 256 columns",
         [&] {
             QByteArray s = original;
             qToLittleEndian<quint32>(65536, s.data() + dimension + 8);
             qToLittleEndian<quint16>(256, s.data() + dimension + 14);
             return s;
         },
         "工作表的范围（65536行×256列）超过4000000个单元格"},
        {"a record longer than any the format writes",
         [&] { return beforeSheetEnd(biffRecord(0x0867, QByteArray(9000, '\0'))); },
         "记录长度9000字节超过8224字节"},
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
         "工作表的位置不是工作表的开头"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("hostile.xls"));
        WriteXlsCompoundFile(file, c.make());
        const QString reason = refusalOf(file);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
    // The stream as written reads, and so does one with a chart's substream inside the sheet's
    // before its cells (its own cells are no cells of the sheet).
    QByteArray charted = original;
    charted.insert(dimension + 4 + streamU16(original, dimension + 2),
                   biffRecord(0x0809, QByteArray::fromHex("00062000") + QByteArray(12, '\0')) +
                       biffRecord(0x0203, biffU16(1) + biffU16(1) + biffU16(0) + QByteArray(8, '\0')) +
                       biffRecord(0x000A, {}));
    for (const QByteArray& stream : {original, charted}) {
        WriteXlsCompoundFile(path("whole.xls"), stream);
        const MemTable table = firstSheetOf(path("whole.xls"));
        EXPECT_EQ(table.text(0, "名称"), "甲");
        EXPECT_EQ(table.text(0, "日期"), "2023-03-15");
    }
}

// A date cell of an .xls whose number is no date of ours is refused by its cell, as in an .xlsx.
TEST_F(HostileWorkbookTest, XlsDatesNoDateCanHoldAreRefusedByTheirCell) {
    for (const double number : {1e17, 1e308, -1.0}) {
        SCOPED_TRACE(number);
        WriteXlsCompoundFile(path("date.xls"), exportedXlsStream(dir.path(), number));
        EXPECT_TRUE(refusalOf(path("date.xls"))
                        .contains("工作表“Sheet1”的单元格 B2（第2行第2列）是日期格式"))
            << refusalOf(path("date.xls")).toStdString();
    }
    WriteXlsCompoundFile(path("date.xls"), exportedXlsStream(dir.path(), 45000));
    EXPECT_EQ(firstSheetOf(path("date.xls")).text(0, "日期"), "2023-03-15");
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

} // namespace
} // namespace arap
