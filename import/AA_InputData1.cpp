#include "import/AA_InputData1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/FileDialog.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/RightsCatalogue.h"
#include "data/SessionState.h"
#include "import/ImportKindProfile.h"
#include "import/ImportRun.h"
#include "platform/ribbon/Ribbon.h"
#include "platform/sys/Clock.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace arap {
namespace {

QLabel* boldLabel(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

/// The steps of a run taken to the wizard on the GUI thread, in the order of the run and a
/// paint's worth at a time: a row's result line and its step of the bar wait on the worker
/// until the last hand-over is kHandOverMs old, so that neither thread waits for the other on
/// every row. What the worker must see taken before it goes on (the bar's start and end, the
/// information box) takes everything before it along. The wizard cannot close while its run
/// lasts, so the steps always find it.
class WizardSteps : public ImportRunSteps {
public:
    explicit WizardSteps(QPointer<TFrm_AA_InputData1> wizard) : wizard_(std::move(wizard)) {
        sinceHandOver_.start();
    }
    void UpdateImportProgress(int step, int rows) override {
        waiting_.push_back({.progressStep = step, .rows = rows});
        if (step == 1)
            handOverWhenDue();
        else
            handOver();
    }
    void AddImportResult(bool failed, int number, const QString& reason) override {
        waiting_.push_back({.failed = failed, .number = number, .reason = reason});
        handOverWhenDue();
    }
    void ShowInfoBox(const QString& text) override {
        handOver();
        RunOnMainThread(wizard_, [&] { ShowMessage(wizard_, text); });
    }

private:
    /// A step waiting for the hand-over: a step of the bar, or a result line.
    struct Waiting {
        int progressStep = -1; ///< -1 for a result line
        int rows = 0;
        bool failed = false;
        int number = 0;
        QString reason;
    };
    /// About a paint of the bar: often enough for it to move evenly.
    static constexpr int kHandOverMs = 40;

    void handOverWhenDue() {
        if (sinceHandOver_.elapsed() >= kHandOverMs)
            handOver();
    }
    void handOver() {
        if (waiting_.empty())
            return;
        std::vector<Waiting> steps = std::exchange(waiting_, {});
        RunOnMainThread(wizard_, [&] {
            for (const Waiting& w : steps) {
                if (w.progressStep >= 0)
                    wizard_->UpdateImportProgress(w.progressStep, w.rows);
                else
                    wizard_->AddImportResult(w.failed, w.number, w.reason);
            }
        });
        sinceHandOver_.restart();
    }

    QPointer<TFrm_AA_InputData1> wizard_;
    std::vector<Waiting> waiting_;
    QElapsedTimer sinceHandOver_;
};

/// A result list: one column of lines under its title, 270 pixels wide, each line a row that is
/// selected whole.
QTreeWidget* resultList(const QString& title) {
    auto* list = new QTreeWidget;
    list->setColumnCount(1);
    list->setHeaderLabels({title});
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 270);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Lines of one height are laid out by their count, not measured one by one.
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

/// Appends `lines` to `list` in one addition: the list lays out every line it holds again after
/// each, which line by line grew with the square of the lines.
void appendLines(QTreeWidget* list, const QStringList& lines) {
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    for (const QString& line : lines)
        items.append(new QTreeWidgetItem(QStringList{line}));
    list->addTopLevelItems(items);
}

QWidget* twoListsPage(const QString& left, const QString& right, QWidget* leftList,
                      QWidget* rightList) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(left), 0, 0);
    grid->addWidget(new QLabel(right), 0, 1);
    grid->addWidget(leftList, 1, 0);
    grid->addWidget(rightList, 1, 1);
    grid->setRowStretch(1, 1);
    return page;
}

} // namespace

TFrm_AA_InputData1::TFrm_AA_InputData1(QWidget* owner, int windowKind)
    : WorkerDialog(owner), model_(windowKind) {
    SetUpDialog(*this, {.caption = model_.caption(), .minimumSize = {835, 500}});

    auto* top = boldLabel(QStringLiteral("    说明：通过Excel文件数据快速导入到系统中！"));
    top->setMinimumHeight(70);
    top->setAutoFillBackground(true);
    top->setStyleSheet(QStringLiteral("background: white;"));

    // The choice page.
    auto* choice = new QWidget;
    auto* choiceGrid = new QGridLayout(choice);
    importKinds = new QComboBox;
    for (const ImportKindItem& item : model_.kinds())
        importKinds->addItem(item.text, item.kind);
    auto* templateLink = new QToolButton;
    templateLink->setText(QStringLiteral("查看导入模板"));
    templateLink->setToolTip(QStringLiteral("查看导入模板"));
    templateLink->setAutoRaise(true);
    templateLink->setCursor(Qt::PointingHandCursor);
    templateLink->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    workbookPath = new QLineEdit;
    workbookPath->setReadOnly(true);
    auto* chooseButton = new QPushButton(QStringLiteral("选择文件"));
    sheets = new QComboBox;
    choiceGrid->addWidget(new QLabel(QStringLiteral("1、请选择导入类别：")), 0, 0, 1, 2);
    choiceGrid->addWidget(importKinds, 1, 0);
    choiceGrid->addWidget(new QLabel(QStringLiteral("2、请选择文件：")), 2, 0);
    choiceGrid->addWidget(templateLink, 2, 1);
    choiceGrid->addWidget(workbookPath, 3, 0);
    choiceGrid->addWidget(chooseButton, 3, 1);
    choiceGrid->addWidget(new QLabel(QStringLiteral("3、请选择工作表：")), 4, 0, 1, 2);
    choiceGrid->addWidget(sheets, 5, 0);
    choiceGrid->setColumnStretch(0, 9);
    choiceGrid->setColumnStretch(1, 1);
    choiceGrid->setRowStretch(6, 1);

    // The mapping page.
    auto* mappingPage = new QWidget;
    auto* mappingGrid = new QGridLayout(mappingPage);
    mapping = new QTableWidget(0, 2);
    mapping->setHorizontalHeaderLabels({QStringLiteral("系统字段"), QStringLiteral("文件字段")});
    mapping->horizontalHeader()->resizeSection(0, 300);
    mapping->horizontalHeader()->setStretchLastSection(true);
    mapping->verticalHeader()->hide();
    mapping->verticalHeader()->setDefaultSectionSize(20);
    // The rows and their column boxes write in Tahoma, the rest of the wizard in its own face.
    QFont tahoma = mapping->font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    mapping->setFont(tahoma);
    mapping->installEventFilter(this);
    mappingGrid->addWidget(new QLabel(QStringLiteral("请选择系统和文件字段进行匹配：")), 0, 0);
    auto* requiredNote = new QLabel(QStringLiteral("(带*号的为必选字段)"));
    requiredNote->setStyleSheet(QStringLiteral("color: red;"));
    mappingGrid->addWidget(requiredNote, 0, 1);
    mappingGrid->addWidget(mapping, 1, 0, 1, 2);

    // The result page.
    successLines = resultList(QStringLiteral("成功信息"));
    failureLines = resultList(QStringLiteral("错误信息"));
    auto* resultMenu = new QMenu(this);
    QAction* saveSuccesses = resultMenu->addAction(QStringLiteral("导出成功信息(Txt)"));
    resultMenu->addSeparator();
    QAction* saveFailures = resultMenu->addAction(QStringLiteral("导出错误信息(Txt)"));
    for (QTreeWidget* list : {successLines, failureLines}) {
        list->setToolTip(QStringLiteral("单击右键操作更多......"));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QTreeWidget::customContextMenuRequested, this,
                [list, resultMenu](const QPoint& at) {
                    resultMenu->popup(list->viewport()->mapToGlobal(at));
                });
    }
    connect(saveSuccesses, &QAction::triggered, this,
            [this] { saveResultList(successLines, QStringLiteral("InSuccessInfo.txt")); });
    connect(saveFailures, &QAction::triggered, this,
            [this] { saveResultList(failureLines, QStringLiteral("InErrorInfo.txt")); });
    auto* result =
        twoListsPage(QStringLiteral("以下成功导入的单据："),
                     QStringLiteral("以下由于错误未成功导入的单据："), successLines, failureLines);

    pages = new QTabWidget;
    for (QWidget* page : {choice, mappingPage, result})
        pages->addTab(page, QStringLiteral("请操作......"));

    progress = new QProgressBar;
    progress->setFixedSize(148, 23);
    progress->hide();
    backButton = new QPushButton(QStringLiteral("上一步(&P)"));
    nextButton = new QPushButton(QStringLiteral("下一步(&N)"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    auto* band = new QWidget;
    band->setFixedHeight(60);
    auto* bottom = new QHBoxLayout(band);
    QLabel* siteLink = OfficialSiteLink(this);
    siteLink->setWordWrap(true);
    // The link takes the room up to the bar and the buttons: squeezed to its least width, the
    // address would break after "https://".
    bottom->addWidget(siteLink, 1);
    bottom->addWidget(progress);
    for (QPushButton* button : {backButton, nextButton, exitButton}) {
        button->setFixedSize(90, 36);
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    outer->addWidget(pages, 1);
    outer->addWidget(band);

    NameParts({{importKinds, "Box_InputFlag"},
               {templateLink, "Label5"},
               {workbookPath, "Edit1"},
               {chooseButton, "SpeedButton1"},
               {sheets, "Box_Sheet"},
               {mapping, "ValueListEditor1"},
               {successLines, "ListView3"},
               {failureLines, "ListView2"},
               {pages, "PageControl1"},
               {band, "Panel2"},
               {progress, "ProgressBar1"},
               {backButton, "BitBtn1"},
               {nextButton, "BitBtn2"},
               {exitButton, "BitBtn4"}});

    connect(importKinds, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.Box_InputFlagPropertiesChange(index); });
    connect(sheets, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { model_.setSheet(name); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(templateLink, &QToolButton::clicked, this, [this] { Label5Click(); });
    connect(backButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
    showPage();
}

void TFrm_AA_InputData1::SpeedButton1Click() {
    // A name typed that names no file is the wizard's to refuse, with its own words and the
    // focus on the path.
    const QString path =
        RunFileDialog(this, {.mode = FileDialogMode::OpenFile,
                             .at = dialogFileName_,
                             .filters = {QStringLiteral("Excel文件(*.xls,*.xlsx) (*.xls *.xlsx)")},
                             .filterNamesOnly = true,
                             .mustExist = false})
            .paths.value(0);
    if (path.isEmpty())
        return;
    dialogFileName_ = path;
    chooseWorkbook(path);
}

void TFrm_AA_InputData1::chooseWorkbook(const QString& path) {
    const ImportStep chosen = model_.choosePath(path);
    if (!chosen.passed()) {
        showChoice(chosen);
        return;
    }
    // A workbook may be large: it is read behind the wait box, the window answering.
    RunBehindWaitBox(
        this, WaitLoadText, QStringLiteral("A_10000"),
        [path] { return AA_InputData1Model::ReadWorkbookSheets(path); },
        [this](const WorkbookSheets& read) { showChoice(model_.takeWorkbookSheets(read)); });
}

void TFrm_AA_InputData1::showChoice(const ImportStep& step) {
    workbookPath->setText(model_.workbookPath());
    const QSignalBlocker quiet(sheets);
    sheets->clear();
    sheets->addItems(model_.sheetNames());
    sheets->setCurrentText(model_.sheet());
    focusOn(step.focus);
    if (!step.passed())
        ShowMessage(this, step.message);
}

void TFrm_AA_InputData1::focusOn(ImportFocus focus) {
    if (focus == ImportFocus::Path)
        workbookPath->setFocus();
    else if (focus == ImportFocus::Sheet)
        sheets->setFocus();
}

void TFrm_AA_InputData1::Label5Click() {
    const QString path = model_.templatePath(ProgramFolder);
    if (path.isEmpty())
        ShowMessage(this, QStringLiteral("导入模板不存在！"));
    else
        OpenWithDesktop(this, path, QStringLiteral("导入模板"));
}

void TFrm_AA_InputData1::BitBtn2Click() {
    if (model_.page() != ImportPage::Choice)
        return showNext(model_.page(), model_.BitBtn2Click());
    if (const ImportStep checked = model_.checkChoice(); !checked.passed())
        return showNext(ImportPage::Choice, checked);
    RunBehindWaitBox(
        this, WaitLoadText, QStringLiteral("A_10000"),
        [path = model_.workbookPath(), sheet = model_.sheet()] {
            return AA_InputData1Model::ReadImportSheet(path, sheet);
        },
        [this](ImportSheet read) {
            showNext(ImportPage::Choice, model_.takeImportSheet(std::move(read)));
        });
}

void TFrm_AA_InputData1::showNext(ImportPage before, const ImportStep& step) {
    if (!step.passed()) {
        focusOn(step.focus);
        ShowMessage(this, step.message);
        return;
    }
    if (before == ImportPage::Choice)
        fillMapping();
    // The import runs now: the right may have been taken away since the wizard opened. Refused,
    // the wizard stays on the mapping as it was.
    if (model_.page() == ImportPage::Result &&
        !HasStoredRight(this,
                        RightCode(RightModuleNumber(model_.rightsModule()),
                                  FirstRightOperation + int(RightOperation::Add)),
                        RightRefusalText(model_.rightsModule(), RightOperation::Add))) {
        model_.BitBtn1Click();
        return;
    }
    showPage();
    if (model_.page() == ImportPage::Result) {
        failureLines->clear();
        successLines->clear();
        StartWorker();
    }
}

void TFrm_AA_InputData1::StartWorker() {
    ImportRun run = MakeImportRun(model_, SessionSnapshot(), Clock::today());
    RunBehindWaitBox(
        this, WaitSaveText, QStringLiteral("C_10000"),
        [run = std::move(run), wizard = QPointer<TFrm_AA_InputData1>(this)] {
            WizardSteps steps(wizard);
            return ImportExcelRows(run, steps).imported;
        },
        [](int) {});
}

void TFrm_AA_InputData1::holdBehindWaitBox(bool on) {
    // The lists take their lines without painting them and paint them all once the run ends.
    // Kept aside until then, they go into the lists at once.
    holding_ = on;
    // The owner's commands stay off while the rows are saved, also when the run fails.
    if (model_.page() == ImportPage::Result && parentWidget())
        if (auto* ribbon = parentWidget()->window()->findChild<Ribbon*>())
            ribbon->setCommandsEnabled(!on);
    if (!on) {
        appendLines(successLines, std::exchange(heldSuccesses_, {}));
        appendLines(failureLines, std::exchange(heldFailures_, {}));
    }
    successLines->setUpdatesEnabled(!on);
    failureLines->setUpdatesEnabled(!on);
}

void TFrm_AA_InputData1::UpdateImportProgress(int step, int rows) {
    if (step == 0) {
        progress->setRange(0, rows);
        progress->setValue(0);
        progress->show();
    } else if (step == 1) {
        progress->setValue(qMin(progress->value() + 1, progress->maximum()));
    } else if (step == 2) {
        progress->setValue(0);
        progress->hide();
    }
}

void TFrm_AA_InputData1::AddImportResult(bool failed, int number, const QString& reason) {
    const QString line = ImportKindProfileOf(model_.InputFlag()).resultLine(failed, number, reason);
    if (holding_)
        (failed ? heldFailures_ : heldSuccesses_).append(line);
    else
        appendLines(failed ? failureLines : successLines, {line});
}

void TFrm_AA_InputData1::BitBtn1Click() {
    model_.BitBtn1Click();
    showPage();
}

void TFrm_AA_InputData1::fillMapping() {
    const QStringList pickList = model_.pickList();
    mapping->setRowCount(0);
    mapping->setRowCount(int(model_.mapping().size()));
    for (int row = 0; row < model_.mapping().size(); ++row) {
        auto* caption = new QTableWidgetItem(model_.mapping()[row].caption);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        mapping->setItem(row, 0, caption);
        auto* column = new QComboBox;
        column->setFont(mapping->font());
        column->addItems(pickList);
        DropDownRows(*column, 20);
        column->setCurrentText(model_.mapping()[row].column);
        column->installEventFilter(this);
        connect(column, &QComboBox::currentTextChanged, this,
                [this, row](const QString& text) { model_.setMappingColumn(row, text); });
        mapping->setCellWidget(row, 1, column);
    }
}

void TFrm_AA_InputData1::saveResultList(const QTreeWidget* list, const QString& fileName) {
    QStringList lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        lines << list->topLevelItem(row)->text(0);
    const ResultFile saved = SaveResultLines(lines, ProgramFolder, fileName);
    if (!saved.failure.isEmpty()) {
        WriteErrorLog(QStringLiteral("C_10000"), saved.failure, -1);
        ShowMessage(this, saved.failure);
    } else if (!saved.path.isEmpty()) {
        OpenWithDesktop(this, saved.path, fileName);
    }
}

void TFrm_AA_InputData1::showPage() {
    const int shown = int(model_.page());
    for (int page = 0; page < pages->count(); ++page)
        pages->setTabVisible(page, page == shown);
    pages->setCurrentIndex(shown);
    backButton->setEnabled(model_.backEnabled());
    nextButton->setEnabled(model_.nextEnabled());
}

void TFrm_AA_InputData1::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A window brought back from the task bar is shown again: it keeps the size it was given.
    if (std::exchange(shown_, true))
        return;
    FitToWorkArea(*this);
}

bool TFrm_AA_InputData1::eventFilter(QObject* watched, QEvent* event) {
    // Delete or Backspace clears the sheet column of the row that holds the cursor: the table's
    // current row, or the row of the column box that has the keys. The box takes the key for its
    // type-ahead search otherwise, so it is used up here.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            auto* box = qobject_cast<QComboBox*>(watched);
            if (box && box->parentWidget() == mapping->viewport()) {
                box->setCurrentIndex(0);
                return true;
            }
            if (watched == mapping && mapping->currentRow() >= 0)
                if (auto* column =
                        qobject_cast<QComboBox*>(mapping->cellWidget(mapping->currentRow(), 1)))
                    column->setCurrentIndex(0);
        }
    }
    return WorkerDialog::eventFilter(watched, event);
}

} // namespace arap
