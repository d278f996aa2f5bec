// Fills the grid's model from 100,000 rows of the memory table and prints each way of filling
// it as a ratio to filling the table itself from a statement.
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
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

BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, plain, Mode::Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, footers, Mode::Footers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, sorted_by_name, Mode::Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillGridModel, grouped_50, Mode::Grouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDataGrid)->Unit(benchmark::kMillisecond);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
