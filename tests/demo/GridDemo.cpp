// Shows the grid and the grid column editor on screen for looking at them (screenshots):
//   grid_demo ledger | grouped | enter | editor | empty  ("enter": after Enter on a row's last
//   cell)
// Builds a factory program folder in a temporary directory first.
#include "app/CellColors.h"
#include "app/ui/GridStyles.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/SessionState.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace arap;

namespace {
// Rows are filled by position, so each one must hold 17 values in the order the fields are
// declared here: the five descriptive ones, then the twelve amounts. A field added or moved in one
// place has to be added or moved in the other.
void fillLedger(MemTable& t, int partners) {
    t.setFields({{"companyid", MemTable::FieldType::Integer},
                 {"name", MemTable::FieldType::Text},
                 {"by_companytype", MemTable::FieldType::Text},
                 {"ywy_name", MemTable::FieldType::Text},
                 {"department_name", MemTable::FieldType::Text}});
    const char* amounts[] = {"by_qc_ys_t_amt",  "by_qc_yf_t_amt",  "by_bq_ys_o_amt",
                             "by_bq_ys_fy_amt", "by_bq_sk_t_amt",  "by_bq_kp_t_amt",
                             "by_bq_yf_o_amt",  "by_bq_yf_fy_amt", "by_bq_fk_t_amt",
                             "by_bq_sp_t_amt",  "by_qm_ys_t_amt",  "by_qm_yf_t_amt"};
    for (const char* a : amounts)
        t.addField(a, MemTable::FieldType::Float);
    const char* names[] = {"华东五金贸易有限公司", "明达电子科技", "鑫源建材商行",   "天成物流",
                           "绿源农产品合作社",     "博远办公用品", "海川机械设备厂", "金桥纺织",
                           "安泰医药连锁",         "星河广告传媒"};
    const char* staff[] = {"张伟", "李娜", "王强"};
    const char* types[] = {"客户", "供应商", "客户兼供应商"};
    // The fixed seed makes every run draw the same amounts, so pictures from two runs can be
    // compared.
    QRandomGenerator rng(7);
    for (int i = 0; i < partners; ++i) {
        // The ten names repeat with a number after them: i = 9 keeps its plain name, i = 10 takes
        // the first name with 2, i = 39 the last with 4. Type and staff both go by i % 3, so a
        // given type always comes with the same person.
        QVector<QVariant> row = {i + 1,
                                 QString::fromUtf8(names[i % 10]) +
                                     (i >= 10 ? QString::number(i / 10 + 1) : QString()),
                                 QString::fromUtf8(types[i % 3]), QString::fromUtf8(staff[i % 3]),
                                 QStringLiteral("销售部")};
        // The bound must equal the number of entries in amounts.
        for (int a = 0; a < 12; ++a) {
            // r runs from 0 to 19: 0 to 3 give zero, 4 and 5 a negative amount down to -499.99,
            // the rest a positive one up to 89999.99. Each column is drawn on its own, so the
            // balances do not add up across a row.
            const int r = int(rng.bounded(20));
            row << (r < 4 ? 0.0
                          : (r < 6 ? -double(rng.bounded(50000)) / 100
                                   : double(rng.bounded(9000000)) / 100));
        }
        t.appendLoadedRow(row);
    }
}

// The tests compare the cell's text, not its number, so only a zero written exactly as "0" turns
// grey. The first two tests leave that text out and their field names do not overlap, so a cell
// meets at most one of the three.
void colourLedger(DataGrid& grid) {
    grid.setCellStyleRule([](const GridCellContext& cell, GridCellStyle& style) {
        const QString& f = cell.field;
        if ((f == "by_bq_ys_o_amt" || f == "by_bq_sk_t_amt" || f == "by_bq_yf_o_amt" ||
             f == "by_bq_fk_t_amt" || f.contains("fy_amt")) &&
            cell.valueText != "0")
            SetCellFontColor(style, 2, cell.valueText);
        if (f.startsWith("by_qm") && cell.valueText != "0")
            SetCellFontColor(style, 7, cell.valueText);
        if (cell.valueText == "0")
            style.textColor = QColor(128, 128, 128);
    });
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A mode that matches none of the names tested below shows the plain ledger.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ledger");
    // Declared before the data module, so the folder is removed only after that module is
    // destroyed.
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    TClt_DM1 dm;
    // The layout is loaded further down for this operator number, so it has to be set first.
    EditSession().OperatorId = 1;
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    EditSession().point_amt = 2;
    EditSession().comma_amt = 1;

    // Both modes open the same editor and differ only in the grid name; the event loop runs inside
    // this block because the editor is local to it.
    if (mode == "editor" || mode == "empty") {
        TFrm_Clt_GridCfg editor;
        editor.setGridName(mode == "editor" ? QStringLiteral("应收应付汇总账统计")
                                            : QStringLiteral("没有这个表格"));
        editor.show();
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("应收应付汇总账"));
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new DataGrid(&window);
    layout->addWidget(grid);
    ApplyGridStyles(*grid);
    MemTable table;
    // Twelve rows over three staff names make three groups of four.
    fillLedger(table, mode == "grouped" ? 12 : 40);
    GridLayoutOptions options;
    options.footerSummaries = true;
    options.groupSummaries = mode == "grouped";
    options.bands = true;
    QVector<GridColumnSpec> columns =
        BuildGridColumns(LoadGridLayout(Session().OperatorId, "应收应付汇总账统计").rows, options);
    // Columns that already have a band keep it.
    for (GridColumnSpec& c : columns)
        if (c.band.isEmpty())
            c.band = QStringLiteral("往来单位");
    grid->setColumns(columns);
    grid->setCheckBoxSelection(true);
    grid->setShowFooter(true);
    colourLedger(*grid);
    grid->setTable(&table);
    if (mode == "grouped")
        grid->setGroupFields({QStringLiteral("ywy_name")});
    grid->focusFirstRow();
    if (mode == "enter") {
        // Enter on the last cell of the first row: the current cell, the row highlight and the
        // row number all go on to the second row.
        grid->setCheckBoxSelection(false);
        grid->setEnterMovesToNextCell(true);
        // The timer can fire only once the event loop below runs, when the window has been shown
        // and can take the focus.
        QTimer::singleShot(300, grid, [grid] {
            QTableView* view = grid->view();
            int last = view->model()->columnCount() - 1;
            // Steps back over hidden columns to the last visible one, stopping at column 0.
            while (last > 0 && view->isColumnHidden(last))
                --last;
            view->setCurrentIndex(view->model()->index(0, last));
            view->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers at once and does not take ownership, so the event may live on the
            // stack.
            QApplication::sendEvent(view, &enter);
        });
    } else {
        grid->setRowSelected(2, true);
        grid->setRowSelected(4, true);
    }
    window.resize(1500, 800);
    window.show();
    return app.exec();
}
