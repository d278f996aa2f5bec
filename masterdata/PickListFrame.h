#pragma once
#include "data/LatestLoadQueue.h"
#include "masterdata/AddNewRecord.h"
#include "masterdata/PickListQuery.h"
#include "platform/memtable/MemTable.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace arap {

class DataGrid;
class PopupEdit;

/// How a host configures a pick list each time one of its pop-ups opens.
struct PickSetup {
    /// 0: the pick goes into `targetEdit`; non-zero: into the host's detail lines (LineHooks).
    int gridMode = 0;
    /// The host's panel that carries the frame as a box's drop-down; the set-up sets its width.
    QWidget* popupPanel = nullptr;
    /// The box that receives the pick (edit mode).
    PopupEdit* targetEdit = nullptr;

    QString tableName;
    QString keyFieldName;
    QString fieldList = QStringLiteral("*");
    /// A fixed condition written by the program (e.g. "khflag=1"); may be empty.
    QString baseFilter;
    /// The detail field the pop-up serves (grid mode).
    QString gridFieldName;
};

/// What a bill frame does with picks that go beyond its boxes. Set by the bill frames; a pick
/// list without them leaves the lines alone.
struct PickLineHooks {
    /// Grid mode: takes row `row` of the list into the current detail line and posts it (-1:
    /// the list was empty).
    std::function<void(const MemTable& list, int row)> copyToLine;
    /// Grid mode "清空数据": empties the served field of the current detail line.
    std::function<void()> clearLineField;
    /// Grid mode, after a pick, "清空数据" and "退出": the detail grid takes the focus and moves
    /// to the cell after the served one (or the next row).
    std::function<void()> leaveLineField;
    /// Receipts, payments and invoices: rebuilds the offset lines of the picked partner.
    std::function<void(int partnerId)> rebuildOffsetLines;
};

/// What the two pick lists share: the search box, the list over one page of rows, the paging
/// bar and the bottom buttons, the typed search, the keys, paging, clearing and closing.
///
/// Loads run on a worker behind the list's wait box (the host's, while the list is not on
/// screen), from the event after the one that asked for them (a host's pop-up set-up returns
/// first); requests made before a load starts are served by that one load, with the latest
/// search and page, and a load asked for while one runs starts after it, the older rows never
/// shown. The search box stays live behind the box: what is typed there is typed and asks for
/// the next search; Enter and the arrows typed there wait for the rows of the latest search and
/// act on them, Esc closes the list at once (what was waiting for its rows then runs nothing),
/// while a click on the list (whose rows are being replaced) runs nothing.
class PickListFrame : public QWidget {
    Q_OBJECT
public:
    ~PickListFrame() override;

    /// Puts the frame on a host's panel (its PL_TwoQuery or PL_OneQuery), filling it. The
    /// panel's height is the one it has now, for grid fonts of the default size; the set-ups give
    /// it its width and, at a larger font, the height that shows as many rows.
    void PlaceOnPanel(QWidget* panel);
    /// The grid of the rows, for a host that numbers them.
    DataGrid* grid() const { return rowGrid; }

    // Controls.

    /// The rows of the current page (or of every row after "全部").
    MemTable FDM_Pop;
    PickListQuery Query;
    PickPaging Paging;
    PickLineHooks LineHooks;

    int GridMode = 0;
    QString GridFieldName;
    QString PickedText;
    int PickedKey = 0;
    QString SetupTableName;
    QString SetupKeyFieldName;
    QPointer<PopupEdit> TargetEdit;
    QPointer<QWidget> PopupPanel;
    bool InSetup = false;

    /// Asks for a load of the page that Paging names.
    void StartPickLoad();
    /// A load has been asked for and its rows are not shown yet.
    bool isLoadPending() const { return loadQueued_ || loads_.running(); }
    /// Starts an asked-for load now rather than after this event; its rows come as every
    /// load's do.
    void RunPendingLoad();

    /// Holds the list's grid while a load runs, or lets it go with the first row current once
    /// no load is pending.
    void SetPickBusy(bool busy);
    void ShowPageState();

    // Commands.
    void SpBtSearchClick();
    void Edit1DblClick();
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    void SpBtClearClick();
    void SpBtCloseClick();
    /// Searches for `text` and, once its rows are in, when exactly one listed row holds it in
    /// `column` (case ignored), makes that row current and picks it; otherwise runs `noMatch`,
    /// the list narrowed by the search, for the host to show.
    void PickExactMatch(const QString& text, const QString& column, std::function<void()> noMatch);
    /// Copies the current row of the list into the host.
    virtual void CopyPickedRow() = 0;
    /// Opens the record window of the listed table for a new record, when the right allows.
    virtual void SpBtAddClick() = 0;

protected:
    /// The typed search text; objectName "Edit1"
    QLineEdit* searchText = nullptr;
    /// Hidden: the search runs as the text changes; objectName "SpBtSearch"
    QToolButton* searchButton = nullptr;
    /// Clears the search text; objectName "SpBtClear"
    QToolButton* clearButton = nullptr;
    /// The rows of the page; objectName "cxGrid1"
    DataGrid* rowGrid = nullptr;
    /// The row count and page; objectName "LB_Total"
    QLabel* totalLine = nullptr;
    /// First page; objectName "SpBtFirst"
    QToolButton* firstPageButton = nullptr;
    /// Page before; objectName "SpBtPrior"
    QToolButton* priorPageButton = nullptr;
    /// Page after; objectName "SpBtNext"
    QToolButton* nextPageButton = nullptr;
    /// Last page; objectName "SpBtLast"
    QToolButton* lastPageButton = nullptr;
    /// "全部": every row on one page; objectName "SpBtAll"
    QToolButton* allRowsButton = nullptr;
    /// Adds a record; objectName "SpBtAdd"
    QToolButton* addButton = nullptr;
    /// Closes the pick list; objectName "SpBtClose"
    QToolButton* closeButton = nullptr;

    explicit PickListFrame(QWidget* owner);

    /// The first steps of a set-up: empties search box and list, takes the configuration.
    void beginSetup(const PickSetup& setup);
    /// The last steps: the panel's size (`panelWidth` at least the box's in edit mode, both
    /// grown with a grid font larger than the default), the first page, and the names the
    /// add-new command reads.
    void finishSetup(int panelWidth);
    /// The current row of the list, -1 when it is empty.
    int pickedRow() const;
    /// Closes the drop-down in edit mode, or leaves the served detail cell in grid mode.
    void leaveTarget();
    /// Checks the right of an add-new plan (showing its refusal) and opens its window for the
    /// search text; a record saved there joins the list as its current row. Nothing is picked:
    /// once the window has closed, the drop-down shows again with the list as it was left.
    void runAddNew(const AddNewPlan& plan, AddNewRequest request);
    /// Appends a saved record to the list, column by column by name, as its current row
    /// (nothing when the list is not open or nothing was saved).
    void appendSavedRecord(const MemTable& saved);
    /// Shows the drop-down of the list again where it was, without a new set-up or load.
    void reopenList();
    /// The window the list serves: the target box's window, or the window of the panel the
    /// list drops down from.
    QWidget* hostWindow();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Enter in the search box or the list, or a double-click on the list.
    void pick();
    /// The paging buttons and the page label as Paging gives them.
    void showPaging();

    /// Starts the load asked for, one at a time (loads_), reading the search and page as they
    /// stand when it starts.
    void startLoad();
    /// Runs `action` once the rows of every load asked for so far are shown, at once when none
    /// is pending and nothing waits; actions waiting run in the order given. `picks`: the
    /// action picks a row, after which a further pick asked for meanwhile runs nothing;
    /// `typed`: a key typed into the list asked for it, and it goes if the list is closed first.
    void afterLoads(std::function<void()> action, bool picks = false, bool typed = false);
    /// Runs the actions waiting for the rows, once no load is pending.
    void runAfterLoads();
    /// Up or Down in the search box: the next or previous row of the list becomes current.
    void moveRow(int step);
    /// The widget whose wait box holds input while a load runs: the list on screen, else the
    /// host it serves.
    QWidget* loadHolder();

    bool loadQueued_ = false;
    LatestLoadQueue loads_;
    struct WaitingKey {
        std::function<void()> action;
        bool picks = false;
        bool typed = false;
    };
    /// What keys typed while loads ran asked for, in order, for the rows of the latest load.
    std::vector<WaitingKey> afterLoads_;
    /// Where the search box's caret stood as the running load began, when the wait box took
    /// the keys from it (restoreCaret_).
    int caretBeforeLoad_ = 0;
    bool restoreCaret_ = false;
    /// The height the host gave its panel, for grid fonts of the default size.
    int designedHeight_ = 0;
};

} // namespace arap
