#include "masterdata/PickListFrame.h"

#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/Rights.h"
#include "app/SessionState.h"
#include "app/ui/GridStyles.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace arap {

namespace {

QToolButton* MakeButton(QWidget* parent, const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

QToolButton* MakePageButton(QWidget* parent, const QString& text) {
    QToolButton* b = MakeButton(parent, text, QStyle::SP_CustomBase);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #1677ff; } QToolButton:disabled { "
                                    "color: #a0a0a0; }"));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return b;
}

} // namespace

PickListFrame::PickListFrame(QWidget* owner) : QWidget(owner) {
    resize(300, 260);
    // Panel4 holds everything; its line marks the pop-up's edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel4Frame = new QFrame(this);
    panel4Frame->setFrameShape(QFrame::Box);
    panel4Frame->setFrameShadow(QFrame::Plain);
    panel4Frame->setStyleSheet(QStringLiteral("QFrame#Panel4 { border: 1px solid #9aa4b2; }"));
    panel4Frame->setObjectName(QStringLiteral("Panel4"));
    outer->addWidget(panel4Frame);
    auto* panel4 = new QVBoxLayout(panel4Frame);
    panel4->setContentsMargins(1, 1, 1, 1);
    panel4->setSpacing(0);

    // Search box, the hidden search button and "清空数据".
    auto* panel1 = new QWidget(panel4Frame);
    panel1->setFixedHeight(46);
    auto* top = new QHBoxLayout(panel1);
    top->setContentsMargins(6, 6, 0, 6);
    Edit1 = new QLineEdit(panel1);
    Edit1->setPlaceholderText(QStringLiteral("请输入查询内容"));
    Edit1->setToolTip(QStringLiteral("按回车(Enter)选择数据......"));
    QFont big = Edit1->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Edit1->setFont(big);
    SpBtSearch = MakeButton(panel1, QStringLiteral("查询"), QStyle::SP_CustomBase);
    SpBtSearch->hide();
    auto* panel3 = new QWidget(panel1);
    panel3->setFixedWidth(100);
    auto* clearBox = new QHBoxLayout(panel3);
    clearBox->setContentsMargins(4, 0, 4, 0);
    SpBtClear = MakeButton(panel3, QStringLiteral("清空数据"), QStyle::SP_DialogResetButton);
    SpBtClear->setToolTip(QStringLiteral("清空已选数据"));
    clearBox->addWidget(SpBtClear);
    top->addWidget(Edit1, 1);
    top->addWidget(SpBtSearch);
    top->addWidget(panel3);
    panel4->addWidget(panel1);

    // The list: no headers, columns sharing the width, whole rows.
    cxGrid1 = new DataGrid(panel4Frame);
    cxGrid1->setTable(&FDM_Pop);
    ApplyGridStyles(*cxGrid1);
    cxGrid1->setToolTip(QStringLiteral("双击选择数据......"));
    cxGrid1->view()->horizontalHeader()->hide();
    cxGrid1->setColumnAutoWidth(true);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setIndicatorVisible(false);
    cxGrid1->view()->setWordWrap(true);
    panel4->addWidget(cxGrid1, 1);

    // Paging bar: the page label a quarter, each button 15 %.
    auto* gridPanel1 = new QWidget(panel4Frame);
    gridPanel1->setFixedHeight(25);
    auto* paging = new QHBoxLayout(gridPanel1);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->setSpacing(0);
    LB_Total = new QLabel(QStringLiteral("第0/0[0]页"), gridPanel1);
    LB_Total->setAlignment(Qt::AlignCenter);
    LB_Total->setWordWrap(true);
    QFont small = LB_Total->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    LB_Total->setFont(small);
    LB_Total->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paging->addWidget(LB_Total, 25);
    SpBtFirst = MakePageButton(gridPanel1, QStringLiteral("首页"));
    SpBtPrior = MakePageButton(gridPanel1, QStringLiteral("上一页"));
    SpBtNext = MakePageButton(gridPanel1, QStringLiteral("下一页"));
    SpBtLast = MakePageButton(gridPanel1, QStringLiteral("尾页"));
    SpBtAll = MakePageButton(gridPanel1, QStringLiteral("全部"));
    for (QToolButton* b : {SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll}) {
        b->setEnabled(false);
        paging->addWidget(b, 15);
    }
    panel4->addWidget(gridPanel1);

    auto* bevel1 = new QFrame(panel4Frame);
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    panel4->addWidget(bevel1);

    auto* panel2 = new QWidget(panel4Frame);
    panel2->setFixedHeight(30);
    auto* bottom = new QHBoxLayout(panel2);
    bottom->setContentsMargins(4, 0, 4, 0);
    SpBtAdd = MakeButton(panel2, QStringLiteral("新增"), QStyle::SP_FileDialogNewFolder);
    SpBtAdd->setFixedWidth(65);
    SpBtClose = MakeButton(panel2, QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    SpBtClose->setFixedWidth(60);
    bottom->addWidget(SpBtAdd);
    bottom->addStretch();
    bottom->addWidget(SpBtClose);
    panel4->addWidget(panel2);

    setFocusProxy(Edit1);
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &PickListFrame::SpBtSearchClick);
    connect(SpBtSearch, &QToolButton::clicked, this, &PickListFrame::SpBtSearchClick);
    connect(SpBtClear, &QToolButton::clicked, this, &PickListFrame::SpBtClearClick);
    connect(SpBtClose, &QToolButton::clicked, this, &PickListFrame::SpBtCloseClick);
    connect(SpBtAdd, &QToolButton::clicked, this, [this] { SpBtAddClick(); });
    connect(SpBtFirst, &QToolButton::clicked, this, &PickListFrame::SpBtFirstClick);
    connect(SpBtPrior, &QToolButton::clicked, this, &PickListFrame::SpBtPriorClick);
    connect(SpBtNext, &QToolButton::clicked, this, &PickListFrame::SpBtNextClick);
    connect(SpBtLast, &QToolButton::clicked, this, &PickListFrame::SpBtLastClick);
    connect(SpBtAll, &QToolButton::clicked, this, &PickListFrame::SpBtAllClick);
    connect(cxGrid1, &DataGrid::rowActivated, this, &PickListFrame::pick);
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, &PickListFrame::pick);
}

PickListFrame::~PickListFrame() = default;

void PickListFrame::PlaceOnPanel(QWidget* panel) {
    setParent(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    panel->setFocusProxy(this);
    show();
}

// ---- set-up --------------------------------------------------------------------------------

void PickListFrame::beginSetup(const PickSetup& setup) {
    InSetup = true;
    Edit1->clear();
    FDM_Pop.close();
    cxGrid1->refresh();
    GridMode = setup.gridMode;
    PopupPanel = setup.popupPanel;
    TargetEdit = setup.targetEdit;
    Query.setup(setup.tableName, setup.keyFieldName, setup.fieldList, setup.baseFilter);
    if (GridMode != 0)
        GridFieldName = setup.gridFieldName;
    else
        PickedKey = TargetEdit ? TargetEdit->tag() : 0;
}

void PickListFrame::finishSetup(int panelWidth) {
    if (PopupPanel) {
        int width = panelWidth;
        if (GridMode == 0 && TargetEdit && TargetEdit->width() >= width)
            width = TargetEdit->width();
        PopupPanel->resize(width, PopupPanel->height());
    }
    Paging.first();
    StartPickLoad();
    InSetup = false;
    SetupTableName = Query.TableName;
    SetupKeyFieldName = Query.KeyFieldName;
}

// ---- loading -------------------------------------------------------------------------------

void PickListFrame::StartPickLoad() {
    if (loadQueued_)
        return;
    loadQueued_ = true;
    QTimer::singleShot(0, this, &PickListFrame::RunPendingLoad);
}

void PickListFrame::RunPendingLoad() {
    if (!loadQueued_)
        return;
    loadQueued_ = false;
    SetPickBusy(true);
    try {
        LoadPickPage();
        ShowPageState();
    } catch (const std::exception& e) {
        // The statements log their own failures; anything else still must not leave the list
        // on hold.
        WriteErrorLog(QStringLiteral("A_10000"), QString::fromUtf8(e.what()));
    }
    SetPickBusy(false);
}

void PickListFrame::SetPickBusy(bool busy) {
    if (busy) {
        cxGrid1->beginUpdate();
        return;
    }
    cxGrid1->endUpdate();
    if (FDM_Pop.rowCount() > 0)
        cxGrid1->setCurrentRow(0);
}

void PickListFrame::LoadPickPage() {
    Paging.PageSize = Session().PageSize;
    Query.load(FDM_Pop, Paging);
}

void PickListFrame::ShowPageState() {
    cxGrid1->sortByColumn(-1);
    Paging.applyPageState();
    SpBtFirst->setEnabled(Paging.firstEnabled);
    SpBtPrior->setEnabled(Paging.priorEnabled);
    SpBtNext->setEnabled(Paging.nextEnabled);
    SpBtLast->setEnabled(Paging.lastEnabled);
    SpBtAll->setEnabled(Paging.allEnabled);
    LB_Total->setEnabled(Paging.labelEnabled());
    LB_Total->setText(Paging.label());
}

// ---- commands ------------------------------------------------------------------------------

void PickListFrame::SpBtSearchClick() {
    if (InSetup)
        return;
    Query.Search = PickSearchCondition(Query.TableName, Edit1->text());
    Paging.first();
    StartPickLoad();
}

void PickListFrame::Edit1DblClick() {
    Edit1->clear();
}

void PickListFrame::SpBtFirstClick() {
    Paging.first();
    StartPickLoad();
}

void PickListFrame::SpBtPriorClick() {
    Paging.prior();
    StartPickLoad();
}

void PickListFrame::SpBtNextClick() {
    Paging.next();
    StartPickLoad();
}

void PickListFrame::SpBtLastClick() {
    Paging.last();
    StartPickLoad();
}

void PickListFrame::SpBtAllClick() {
    Paging.all();
    StartPickLoad();
}

void PickListFrame::SpBtClearClick() {
    if (GridMode != 0) {
        if (LineHooks.clearLineField)
            LineHooks.clearLineField();
    } else if (TargetEdit) {
        TargetEdit->setText(QString());
        TargetEdit->setTag(0);
    }
    SpBtCloseClick();
}

void PickListFrame::SpBtCloseClick() {
    leaveTarget();
}

void PickListFrame::leaveTarget() {
    if (GridMode != 0) {
        if (LineHooks.leaveLineField)
            LineHooks.leaveLineField();
    } else if (TargetEdit) {
        TargetEdit->closePopup();
    }
}

void PickListFrame::pick() {
    // Enter typed right after the search text picks from the list that text finds.
    RunPendingLoad();
    CopyPickedRow();
}

int PickListFrame::pickedRow() const {
    if (FDM_Pop.rowCount() == 0)
        return -1;
    const int row = cxGrid1->currentRow();
    return row >= 0 ? row : 0;
}

// ---- add-new -------------------------------------------------------------------------------

void PickListFrame::runAddNew(const AddNewPlan& plan, AddNewRequest request) {
    if (plan.window == AddNewPlan::Window::None)
        return;
    if (!HasRight(plan.rightCode)) {
        QMessageBox::information(this, QStringLiteral("提示"), plan.refusalText);
        return;
    }
    request.window = plan.window;
    request.owner = this;
    request.presetName = Edit1->text();
    request.appendToList = [self = QPointer<PickListFrame>(this)](const MemTable& saved) {
        if (self)
            self->appendSavedRecord(saved);
    };
    OpenAddNewWindow(request);
}

void PickListFrame::appendSavedRecord(const MemTable& saved) {
    if (!FDM_Pop.isActive() || saved.rowCount() == 0)
        return;
    QVector<QVariant> values(FDM_Pop.fieldCount());
    for (int i = 0; i < FDM_Pop.fieldCount(); ++i) {
        const QString& name = FDM_Pop.fields().at(i).name;
        if (saved.hasField(name))
            values[i] = saved.value(0, name);
    }
    const int row = FDM_Pop.appendRow(values);
    cxGrid1->refresh();
    cxGrid1->setCurrentRow(row);
}

// ---- keys ----------------------------------------------------------------------------------

bool PickListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                // The list's row moves; the caret stays where it is.
                const int current = cxGrid1->currentRow();
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                const int target = current < 0 ? 0 : current + step;
                if (target >= 0 && target < FDM_Pop.rowCount())
                    cxGrid1->setCurrentRow(target);
                return true;
            }
            case Qt::Key_Return:
            case Qt::Key_Enter:
                pick();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Edit1DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace arap
