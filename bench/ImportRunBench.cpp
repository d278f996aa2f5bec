// Importing products and bill lines from xlsx workbooks, each rate printed as a ratio to reading
// the workbook alone, and the xlsx reader's rate against a plain unzip and XML walk of the same
// members.
//
// Usage: ImportRunBench [rows=100000]  (product rows, and bill lines in bills of ten lines)
#include "app/Globals.h"
#include "bench/BenchFolder.h"
#include "bench/BenchTiming.h"
#include "data/Clt_DM2.h"
#include "import/ImportKindProfile.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"
#include "platform/export/GridSheet.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <zip.h>

using namespace arap;

namespace {

struct QuietSteps : ImportRunSteps {
    int failures = 0;
    QString firstFailure;
    void UpdateImportProgress(int, int) override {}
    void AddImportResult(bool failed, int, const QString& reason) override {
        if (failed && failures++ == 0)
            firstFailure = reason;
    }
    void ShowInfoBox(const QString&) override {}
};

GridSheetCell textCell(const QString& text) {
    return {GridSheetCell::Kind::Text, text, 0};
}

GridSheetCell numberCell(double value) {
    return {GridSheetCell::Kind::Number, QString::number(value), value};
}

void writeProducts(const QString& path, int rows) {
    GridSheet sheet;
    sheet.captions = {"产品编号", "产品名称", "规格型号", "进价", "售价"};
    sheet.numberFormats = QStringList(5);
    for (int r = 1; r <= rows; ++r)
        sheet.rows.push_back({textCell(QString("P%1").arg(r, 6, 10, QChar('0'))),
                              textCell(QString("产品%1").arg(r)), textCell("M4"),
                              numberCell(r % 90 + 0.5), numberCell(r % 90 + 1.5)});
    WriteXlsxFile(sheet, path);
}

/// Bills of ten lines each, naming the products the product sheet made.
void writeBillLines(const QString& path, int rows) {
    GridSheet sheet;
    sheet.captions = {"明细行数", "开单日期", "往来单位", "产品编号", "数量", "单价"};
    sheet.numberFormats = QStringList(6);
    for (int r = 0; r < rows; ++r)
        sheet.rows.push_back({numberCell(10), textCell("2026-12-01"),
                              textCell(QString("客户%1").arg(r / 10 % 200)),
                              textCell(QString("P%1").arg(r % 1000 + 1, 6, 10, QChar('0'))),
                              numberCell(r % 7 + 1), numberCell(r % 50 + 0.25)});
    WriteXlsxFile(sheet, path);
}

MemTable readFirstSheet(const QString& path) {
    const auto reader = OpenWorkbook(path);
    return reader->readSheet(reader->sheetNames().value(0));
}

/// The least an xlsx reader must do: unpack every member and walk its XML.
qint64 unzipAndWalk(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    qint64 tokens = 0;
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* member = zip_fopen_index(archive, i, 0);
        zip_fread(member, bytes.data(), st.size);
        zip_fclose(member);
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
    }
    if (archive)
        zip_close(archive);
    return tokens;
}

double seconds(const std::function<void()>& work) {
    return bench::timeMs(1, work) / 1e3;
}

/// Reads the workbook alone, then reads and imports it; prints both rates and their ratio.
void importOnce(const char* what, int kind, const QString& path) {
    const int rows = readFirstSheet(path).rowCount();
    const double read = seconds([&] { readFirstSheet(path); });
    QuietSteps steps;
    ImportOutcome outcome;
    const double imported = seconds([&] {
        ImportRun run;
        run.kind = kind;
        run.sheet = readFirstSheet(path);
        for (const ImportField& field : ImportKindProfileOf(kind).fields)
            run.mapping.append(
                {field.caption, ProposeColumn(field.caption, run.sheet.fieldNames())});
        run.session.OperatorName = "bench";
        run.session.point_qty = 2;
        run.session.point_price = 4;
        run.session.point_amt = 2;
        run.today = Clock::today();
        outcome = ImportExcelRows(run, steps);
    });
    std::printf("%-22s %7d rows: read %9.0f rows/s, import %9.0f rows/s, ratio %.1f "
                "(%d saved, %d refused%s%s)\n",
                what, rows, rows / read, rows / imported, imported / read, outcome.imported,
                steps.failures, steps.failures ? ", first: " : "", qPrintable(steps.firstFailure));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString products = dir.path() + "/products.xlsx";
    const QString lines = dir.path() + "/lines.xlsx";
    if (bench::MakeFilledFolder(dir, [&](const QString&) {
            writeProducts(products, rows);
            writeBillLines(lines, rows);
            return QString("two workbooks of %1 rows").arg(rows);
        }).isEmpty())
        return 1;
    TClt_DM1 dm;

    const double reader = seconds([&] { readFirstSheet(products); });
    const double plain = seconds([&] { unzipAndWalk(products); });
    std::printf("%-22s %7d rows: reader %.3f s, unzip and XML walk %.3f s, ratio %.2f\n",
                "xlsx reader", rows, reader, plain, reader / plain);
    importOnce("products (kind 0)", 0, products);
    importOnce("bill lines (kind 2)", 2, lines);
    return 0;
}
