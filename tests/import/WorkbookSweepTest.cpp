// The workbook readers' corpus and their mutation sweep: the damaged and hostile files kept in
// tests/import/workbooks/hostile each read or refused as they must, and thousands of seeded
// mutants of real workbooks (the .xls fixtures, the program's own .xls and .xlsx exports), each
// read or refused in words, none crashing, taking more than the sweep's CPU time an input
// (`test::CpuBound`) or more than 1 GB, or read as whole when it was cut short.
#include "WorkbookFixtures.h"
#include "import/WorkbookReader.h"
#include "import/XlsWorkbookReader.h"
#include "platform/export/GridSheet.h"
#include "tests/support/Mutations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace arap {
namespace {

const QString kWorkbooks = QStringLiteral(ARAP_TEST_DATA_DIR "/workbooks");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

/// What reading every sheet of a workbook gave: the sheets' tables as text, or the refusal.
struct Reading {
    bool read = false;
    QString text; ///< the cells, or the reason of the refusal
};

Reading readWhole(const QString& path) {
    Reading reading;
    try {
        const auto reader = OpenWorkbook(path);
        for (const QString& name : reader->sheetNames()) {
            const MemTable table = reader->readSheet(name);
            reading.text += name + QLatin1Char('|') + table.fieldNames().join(QLatin1Char(','));
            for (int r = 0; r < std::min(table.rowCount(), 50); ++r)
                for (int c = 0; c < table.fieldCount(); ++c)
                    reading.text += QLatin1Char('|') + table.value(r, c).toString();
        }
        reading.read = true;
    } catch (const WorkbookError& error) {
        reading.text = error.reason();
    }
    return reading;
}

// The corpus: the smallest file of each kind of damage the readers once failed on, kept in the
// test tree (the .xlsx written by Python's zipfile; label-65535-characters.xls a copy of
// products-sheetjs.xls with one LABEL's count raised to 65,535; the other .xls the program's own
// export of one row, its range declared 65,536 rows by 100 columns around a blank cell at
// CV65536, or with a text formula at A3 and no STRING record after it, or whose sheet record
// points at bytes like a sheet's start inside another record after the sheet), each read as it
// holds or refused with its reason.
TEST(WorkbookCorpusTest, EachHostileFileIsReadOrRefusedAsItMust) {
    const struct {
        const char* file;
        const char* expected; ///< a part of the refusal, or "read:" and a part of the reading
    } cases[] = {
        {"far-column-6000-rows.xlsx", "read:Sheet1|1|2|3|4"},
        {"one-cell-at-XFD2.xlsx", "read:Sheet1|F16384|7"},
        {"cell-BQMKIGOH2.xlsx", "工作表“Sheet1”第2行的列数超过16384列"},
        {"cell-reference-inf.xlsx", "单元格引用无效：“inf”"},
        {"row-past-an-int.xlsx", "工作表“Sheet1”的行数超过1048576行"},
        {"date-1e17.xlsx", "工作表“Sheet1”的单元格 B2（第2行第2列）是日期格式，其数值 1e+17"},
        {"date-nan.xlsx", "工作表“Sheet1”的单元格 B2（第2行第2列）的数值 nan 不是有效的数字"},
        {"archive-cut-short.xlsx", "工作簿不是完整的压缩文件（"},
        {"label-65535-characters.xls", "工作表“Sheet1”中单元格 A1 的文字长度超出其记录"},
        {"sparse-range-CV65536.xls", "read:Sheet1|名称,日期|甲|2023-03-15"},
        {"formula-text-missing.xls",
         "工作表“Sheet1”的单元格 A3（第3行第1列）的公式结果是文字，工作簿中却没有这段文字"},
        {"sheet-inside-another-record.xls", "工作簿已损坏：工作表“Sheet1”的位置不是工作表的开头"},
    };
    const QStringList kept = QDir(kWorkbooks + "/hostile").entryList(QDir::Files);
    EXPECT_EQ(kept.size(), int(std::size(cases))) << "every kept file has its case";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Reading reading = readWhole(kWorkbooks + "/hostile/" + c.file);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.startsWith("read:")) {
            EXPECT_TRUE(reading.read) << reading.text.toStdString();
            EXPECT_TRUE(reading.text.startsWith(expected.mid(5))) << reading.text.left(80).toStdString();
        } else {
            EXPECT_FALSE(reading.read);
            EXPECT_TRUE(reading.text.contains(expected)) << reading.text.toStdString();
        }
    }
}

/// A sheet as the program's exports write it: texts, numbers and a date column.
GridSheet exportedSheet() {
    GridSheet sheet;
    sheet.captions = {"产品编号", "产品名称", "单价", "日期"};
    sheet.numberFormats = {"", "", "0.00", "yyyy-mm-dd"};
    for (int r = 0; r < 6; ++r)
        sheet.rows.push_back({GridSheetCell{GridSheetCell::Kind::Text, QString::number(1000 + r), 0},
                              GridSheetCell{GridSheetCell::Kind::Text, QStringLiteral("产品%1").arg(r), 0},
                              GridSheetCell{GridSheetCell::Kind::Number, {}, 12.5 * r},
                              GridSheetCell{GridSheetCell::Kind::Date, {}, 45000.0 + r}});
    return sheet;
}

/// The members of the archive at `path` (name -> bytes).
QMap<QString, QByteArray> zipMembers(const QString& path) {
    QMap<QString, QByteArray> members;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        members.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_discard(archive);
    return members;
}

constexpr qint64 kMostMemory = 1024LL * 1024 * 1024;

/// Sweeps `count` mutants of `original` made by `seed`: each written by `write` to `path` and
/// read whole. Fails on more memory than kMostMemory or more CPU time than `test::CpuBound`
/// allows, and on a mutant cut short (the Mutator's
/// "cut at") that `cutMustFail` says was damaged and that was read as whole.
/// A deeper sweep on demand: ARAP_SWEEP_SEED adds to every seed, ARAP_SWEEP_TIMES multiplies
/// every count (both unset in CI).
void sweep(const QString& what, const QByteArray& original, std::uint32_t seed, int count,
           const QString& path, const std::function<void(const QByteArray&)>& write,
           const std::function<bool(qsizetype cut)>& cutMustFail) {
    seed += std::uint32_t(qEnvironmentVariableIntValue("ARAP_SWEEP_SEED"));
    count *= std::max(1, qEnvironmentVariableIntValue("ARAP_SWEEP_TIMES"));
    const test::Mutator mutate(original, seed);
    test::CpuBound cpu;
    int refused = 0;
    for (int n = 0; n < count; ++n) {
        const test::Mutant mutant = mutate(n);
        write(mutant.bytes);
        const QString where = QStringLiteral("%1, seed %2, mutant %3 (%4)")
                                  .arg(what)
                                  .arg(seed)
                                  .arg(n)
                                  .arg(mutant.how);
        test::ResetPeakResident();
        Reading reading;
        ASSERT_TRUE(cpu.weigh(where, [&] { reading = readWhole(path); }));
        ASSERT_LT(test::PeakResidentBytes(), kMostMemory) << where.toStdString();
        if (!reading.read) {
            ++refused;
            EXPECT_TRUE(test::LeadsInChinese(reading.text))
                << where.toStdString() << ": " << reading.text.toStdString();
            // Damaged XML is placed: the member, its line and column.
            static const QRegularExpression placed(
                QStringLiteral("^工作簿成员\\S+第[1-9]\\d*行第\\d+列的XML有误：\\p{Han}"));
            if (reading.text.contains(QStringLiteral("XML"))) {
                EXPECT_TRUE(placed.match(reading.text).hasMatch())
                    << where.toStdString() << ": " << reading.text.toStdString();
            }
        } else if (mutant.how.startsWith(QLatin1String("cut at ")) && cutMustFail) {
            EXPECT_FALSE(cutMustFail(mutant.how.mid(7).toLongLong()))
                << where.toStdString() << " was read as whole";
        }
    }
    // A sweep that refuses everything or nothing sweeps nothing.
    EXPECT_GT(refused, 0) << what.toStdString();
    EXPECT_LT(refused, count) << what.toStdString();
}

class WorkbookSweepTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

/// The .xls originals: the fixtures of real writers (LibreOffice, SheetJS), the program's own
/// export, and an Excel 5/95 workbook of CP936 texts, a date and a text formula.
QVector<QPair<QString, QByteArray>> xlsOriginals(const QString& folder) {
    QVector<QPair<QString, QByteArray>> originals;
    for (const char* name : {"formulas.xls", "partners-sheetjs.xls", "products-sheetjs.xls",
                             "products-sheetjs-sst.xls"})
        originals.append({QString::fromLatin1(name), fileBytes(kWorkbooks + "/" + name)});
    originals.append({QStringLiteral("exported.xls"), MakeXlsFile(exportedSheet())});
    QStringEncoder gbk("GBK");
    const auto cp936 = [&](const char* text) { return QByteArray(gbk.encode(QString::fromUtf8(text))); };
    const QString biff5 = folder + "/biff5.xls";
    WriteXlsCompoundFile(biff5, test::Biff5Workbook(cp936("货品表"),
                                                    {{0, 0, cp936("名称")},
                                                     {0, 1, cp936("日期")},
                                                     {0, 2, cp936("结果")},
                                                     {1, 0, cp936("货品")},
                                                     {1, 1, {}, 45000, true},
                                                     {1, 2, cp936("可乐"), 0, false, true}},
                                                    936));
    originals.append({QStringLiteral("biff5.xls"), fileBytes(biff5)});
    return originals;
}

// Mutants of the .xls files themselves: the compound file and the records in it.
TEST_F(WorkbookSweepTest, XlsFileMutantsAreReadOrRefused) {
    const QString file = path("mutant.xls");
    for (const auto& [name, bytes] : xlsOriginals(dir.path()))
        sweep(name + " file", bytes, 132, 300, file, [&](const QByteArray& b) { writeBytes(file, b); },
              {});
}

// Mutants of the workbook streams alone, each in a compound file that libgsf writes whole, so
// that every mutant reaches the records; one cut short inside its last sheet is refused.
TEST_F(WorkbookSweepTest, XlsStreamMutantsAreReadOrRefused) {
    const QString file = path("mutant.xls");
    for (const auto& [name, bytes] : xlsOriginals(dir.path())) {
        writeBytes(file, bytes);
        const QByteArray stream = ReadXlsWorkbookStream(file, 1 << 24);
        // Where the last record that is not padding ends.
        qsizetype end = 0;
        for (qsizetype at = 0; at + 4 <= stream.size();) {
            const qsizetype next = at + 4 + (quint8(stream[at + 2]) | quint8(stream[at + 3]) << 8);
            if (stream[at] || stream[at + 1])
                end = next;
            at = next;
        }
        sweep(name + " stream", stream, 1320, 400, file,
              [&](const QByteArray& b) { WriteXlsCompoundFile(file, b); },
              [end](qsizetype cut) { return cut < end; });
    }
}

/// The .xlsx originals: the program's own export (libxlsxwriter) and the readers' fixture.
QVector<QPair<QString, QString>> xlsxOriginals(const QString& folder) {
    const QString exported = folder + "/exported.xlsx";
    WriteXlsxFile(exportedSheet(), exported);
    const QString fixture = folder + "/fixture.xlsx";
    test::WriteZip(fixture, test::XlsxMembers(
                                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                                "t=\"inlineStr\"><is><t>日期</t></is></c></row><row r=\"2\"><c "
                                "r=\"A2\"><v>42.5</v></c><c r=\"B2\" s=\"1\"><v>45000</v></c></row>",
                                "<si><t>名称</t></si>"));
    return {{QStringLiteral("exported.xlsx"), exported}, {QStringLiteral("fixture.xlsx"), fixture}};
}

// Mutants of the archive's bytes: one cut short lacks its directory and is refused.
TEST_F(WorkbookSweepTest, XlsxArchiveMutantsAreReadOrRefused) {
    const QString file = path("mutant.xlsx");
    for (const auto& [name, original] : xlsxOriginals(dir.path())) {
        const QByteArray bytes = fileBytes(original);
        sweep(name + " archive", bytes, 1321, 1000, file,
              [&](const QByteArray& b) { writeBytes(file, b); },
              [size = bytes.size()](qsizetype cut) { return cut < size; });
    }
}

// Mutants of the sheet's XML, zipped again whole, so that every mutant reaches the XML reader:
// references, numbers and nesting that lie; a sheet cut short is refused.
TEST_F(WorkbookSweepTest, XlsxSheetMutantsAreReadOrRefused) {
    const QString file = path("mutant.xlsx");
    for (const auto& [name, original] : xlsxOriginals(dir.path())) {
        QMap<QString, QByteArray> members = zipMembers(original);
        const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        ASSERT_TRUE(members.contains(sheet)) << name.toStdString();
        const QByteArray xml = members.value(sheet);
        // Past the end of its root element's closing tag nothing but white space may follow.
        const qsizetype whole = xml.lastIndexOf("</worksheet>");
        sweep(name + " sheet", xml, 1322, 1000, file,
              [&](const QByteArray& b) {
                  members[sheet] = b;
                  test::WriteZip(file, members);
              },
              [whole](qsizetype cut) { return cut < whole + 12; });
    }
}

} // namespace
} // namespace arap
