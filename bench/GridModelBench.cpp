// Fills the grid's model from 100,000 rows of the memory table and prints each way of filling
// it as a ratio to filling the table itself from a statement. Then shows a list of 10,000
// partners, every third with a remark of several lines, with rows of one height and with rows
// that grow to their text (measured as they come into view, or all at once).
#include "bench/BenchDisplay.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace arap;

namespace {
const int kRows = 100000;

/// A database of 100,000 bills, made once.
db::Connection& source() {
    static QTemporaryDir dir;
    static std::unique_ptr<db::Connection> connection = [] {
        auto c = db::Connection::openFile(dir.path() + "/bench.db", db::Connection::Mode::Create);
        c->executeScript(
            "create table bills(saleid integer primary key, billcode text, company_name text,"
            " ywy_name text, t_amt real, j_w_amt real, t_qty real, billstate integer);"
            "with recursive n(i) as (select 1 union all select i+1 from n where i<100000)"
            " insert into bills select i, 'YS' || printf('%08d', i), '往来单位' || (i % 997),"
            " '业务员' || (i % 50), (i % 1000) * 1.25, (i % 300) * 0.5, i % 17, (i % 9 = 0) * 2"
            " from n;");
        return c;
    }();
    return *connection;
}

void fillTable(MemTable& table) {
    db::Statement st = source().prepare("select * from bills order by saleid");
    table.fillFrom(st);
}

QVector<GridColumnSpec> columns(bool footers) {
    const char* fields[] = {"billcode", "company_name", "ywy_name", "t_amt",
                            "j_w_amt",  "t_qty",        "billstate"};
    QVector<GridColumnSpec> out;
    for (const char* f : fields) {
        GridColumnSpec c;
        c.field = f;
        c.caption = f;
        if (QByteArray(f).endsWith("_amt") || QByteArray(f).endsWith("_qty")) {
            c.editor = GridEditorKind::Currency;
            c.displayFormat = "#,##0.00";
            if (footers)
                c.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        }
        out << c;
    }
    return out;
}

/// What a first paint reads: the footer and the cells of the rows on screen.
void readFirstScreen(const GridModel& model) {
    for (int c = 0; c < model.columnCount(); ++c)
        benchmark::DoNotOptimize(model.footerText(c));
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) {
        benchmark::DoNotOptimize(model.indicatorText(r));
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
}

void BM_FillTable(benchmark::State& state) {
    source();
    for (auto _ : state) {
        MemTable table;
        fillTable(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
}

enum class Mode { Plain, Footers, Sorted, Grouped };

void BM_FillGridModel(benchmark::State& state, Mode mode) {
    MemTable table;
    fillTable(table);
    GridModel model;
    model.setColumns(columns(mode != Mode::Plain));
    if (mode == Mode::Sorted)
        model.sort(1);
    if (mode == Mode::Grouped)
        model.setGroupFields({"ywy_name"});
    model.setTable(&table);
    for (auto _ : state) {
        // The window's reload: the grid on hold while the table is refilled, then released.
        model.beginUpdate();
        model.endUpdate();
        readFirstScreen(model);
        model.selectAll();
        benchmark::DoNotOptimize(model.selectedTableRows().size());
    }
    state.counters["rows"] = model.dataRowCount();
}

void BM_FillDataGrid(benchmark::State& state) {
    MemTable table;
    fillTable(table);
    DataGrid grid;
    grid.setColumns(columns(true));
    grid.setCheckBoxSelection(true);
    grid.setTable(&table);
    grid.resize(1200, 700);
    grid.show();
    for (auto _ : state) {
        grid.beginUpdate();
        grid.endUpdate();
        grid.focusFirstRow();
        QApplication::processEvents();
    }
}

const int kRemarkRows = 10000;

/// 10,000 partners; every third has a remark far wider than its column.
void fillPartners(MemTable& table) {
    table.setFields({{"companyid", MemTable::FieldType::Integer},
                     {"tablecode", MemTable::FieldType::Text},
                     {"name", MemTable::FieldType::Text},
                     {"t_balance", MemTable::FieldType::Float},
                     {"remark", MemTable::FieldType::Text}});
    const QString remark = QStringLiteral(
        "每月月底前对账一次，发票随货同行，运费由我方承担，逾期超过三十天的货款按日加收万分之五的"
        "滞纳金，送货前两天电话通知仓库");
    for (int i = 0; i < kRemarkRows; ++i)
        table.appendLoadedRow({i + 1, QStringLiteral("C%1").arg(i, 5, 10, QChar('0')),
                               QStringLiteral("往来单位%1").arg(i), i * 1.5,
                               i % 3 == 0 ? remark : QStringLiteral("月结")});
}

enum class Heights { OneLine, GrowInView, GrowAllAtOnce };

/// A shown grid of the partners, refilled (held and released), focused on its first row and
/// painted, as a window's reload does; with `scroll`, then paged down ten screens, each painted.
void BM_RemarkList(benchmark::State& state, Heights heights, bool scroll) {
    MemTable table;
    fillPartners(table);
    DataGrid grid;
    grid.setColumns({{.field = "tablecode", .caption = "编号", .width = 80},
                     {.field = "name", .caption = "单位名称", .width = 140},
                     {.field = "t_balance",
                      .caption = "余额",
                      .width = 90,
                      .editor = GridEditorKind::Currency,
                      .displayFormat = "#,##0.00"},
                     {.field = "remark", .caption = "备注", .width = 220}});
    grid.setCheckBoxSelection(true);
    grid.setCellAutoHeight(heights != Heights::OneLine);
    grid.setTable(&table);
    grid.resize(900, 700);
    grid.show();
    QApplication::processEvents();
    QTableView* view = grid.view();
    for (auto _ : state) {
        grid.beginUpdate();
        grid.endUpdate();
        // Every row measured before the list shows, as a header that sizes all its rows to
        // their contents would.
        if (heights == Heights::GrowAllAtOnce)
            for (int v = 0; v < grid.model()->rowCount(); ++v)
                grid.rowHeights()->fitRow(v);
        grid.focusFirstRow();
        view->viewport()->repaint();
        if (scroll)
            for (int page = 0; page < 10; ++page) {
                view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
                view->viewport()->repaint();
            }
    }
    state.counters["rows"] = grid.model()->rowCount();
    state.counters["row1_px"] = view->rowHeight(0);
}

BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, plain, Mode::Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, footers, Mode::Footers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, sorted_by_name, Mode::Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, grouped_50, Mode::Grouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDataGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemarkList, one_line_rows, Heights::OneLine, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemarkList, rows_grow_in_view, Heights::GrowInView, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemarkList, rows_grow_all_at_once, Heights::GrowAllAtOnce, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemarkList, one_line_rows_10_pages, Heights::OneLine, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemarkList, rows_grow_in_view_10_pages, Heights::GrowInView, true)
    ->Unit(benchmark::kMillisecond);

/// Keeps each benchmark's time per iteration to print the ratios afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv) {
    bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto base = reporter.times.find("BM_FillTable");
    if (base != reporter.times.end() && base->second > 0) {
        std::printf("\nRatio to filling the memory table with %d rows:\n", kRows);
        for (const auto& [name, time] : reporter.times)
            if (name != base->first)
                std::printf("  %-40s %.3f\n", name.c_str(), time / base->second);
    }
    benchmark::Shutdown();
    return 0;
}
