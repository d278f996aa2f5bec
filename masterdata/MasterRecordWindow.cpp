#include "masterdata/MasterRecordWindow.h"

#include "app/NameCode.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NullableDateEdit.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "app/ui/TextLengthLimit.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WebAddressMarks.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/NumberFormats.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "masterdata/AA_OneQuery.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/GoodsRecordKind.h"
#include "masterdata/LabelCaptions.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "platform/ribbon/ImageLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace arap {

namespace {

/// A number box of a record: shown by `displayFormat`, typed with `typedDecimals` decimals
/// (-1: as the format shows), holding the stored value until a new one is typed.
NumberEdit* numberEdit(QWidget* parent, const QString& displayFormat, int typedDecimals = -1) {
    auto* edit = new NumberEdit(parent);
    edit->setNumberFormat(displayFormat, typedDecimals);
    return edit;
}

QString upperLatin(QString text) {
    for (QChar& c : text)
        if (c >= 'a' && c <= 'z')
            c = c.toUpper();
    return text;
}

} // namespace

MasterRecordWindow::MasterRecordWindow(const RecordKind& kind, const RecordOpen& open,
                                       QWidget* owner)
    : WorkerDialog(owner), kind_(kind), open_(open),
      model_(kind, open.mode == RecordOpen::Mode::Edit ? open.key : 0, open.presets) {
    SetUpDialog(*this,
                {.caption = kind.caption, .border = DialogBorder::Fixed, .fixedSize = kind.size});
    buildControls();
    // The three stacked buttons of a small dictionary entry need more than the kind's size.
    GrowToLayout(*this);
    // Centred over the window it serves (a list's, or the one a pick list drops down from),
    // whatever the platform would guess.
    CentreOverWindow(*this, owner);
    saveAndNewButton->setVisible(!(open.hideSaveAndNew && open.mode == RecordOpen::Mode::Edit));
    applySaveRights();
}

MasterRecordWindow::~MasterRecordWindow() {
    LetGoOfParts(*this);
}

// ---- controls -------------------------------------------------------------------------------

void MasterRecordWindow::buildControls() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    headerGrid = new QWidget(this);
    auto* headerLayout = new QGridLayout(headerGrid);
    for (int c = 0; c < 8; ++c)
        headerLayout->setColumnStretch(c, c % 2 == 0 ? 10 : 15);
    left->addWidget(headerGrid);

    pages = new QTabWidget(this);
    pageGrid = new QWidget(pages);
    auto* pageLayout = new QGridLayout(pageGrid);
    const int stretches[] = {10, 23, 10, 23, 10, 24};
    for (int c = 0; c < 6; ++c)
        pageLayout->setColumnStretch(c, stretches[c]);
    // A label above its box stands close to it.
    if (kind_.labelsAbove)
        pageLayout->setVerticalSpacing(2);
    pages->addTab(pageGrid, kind_.pageCaption);
    // A small record without a page caption shows its fields without a tab.
    if (kind_.pageCaption.isEmpty())
        pages->tabBar()->hide();
    left->addWidget(pages, 1);

    for (const RecordField& field : kind_.fields) {
        QWidget* panel = field.cell.panel == 1 ? headerGrid : pageGrid;
        auto* grid = static_cast<QGridLayout*>(panel->layout());
        QWidget* control = buildField(field, panel);
        control->setObjectName(field.objectName);
        if (!field.hint.isEmpty())
            control->setToolTip(field.hint);
        controls.insert(field.objectName, control);
        if (panel == headerGrid)
            lastHeaderBox = control;
        const int rows = field.kind == RecordValueKind::Memo ? 2 : 1;
        // Labels above their boxes take a grid row of their own over each row of boxes.
        const int controlRow = kind_.labelsAbove ? 2 * field.cell.row + 1 : field.cell.row;
        grid->addWidget(control, controlRow, field.cell.column, rows, field.cell.span);
        if (!field.label.isEmpty()) {
            auto* label = new QLabel(field.label, panel);
            label->setObjectName(QStringLiteral("Label_") + field.objectName);
            // A number out of the box's range is refused under the field's caption.
            label->setBuddy(control);
            if (kind_.labelsAbove) {
                label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
                grid->addWidget(label, controlRow - 1, field.cell.column, 1, field.cell.span);
            } else {
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->addWidget(label, controlRow, field.cell.column - 1);
            }
            labels.insert(field.objectName, label);
        }
        if (!kind_.labelsAbove)
            grid->setRowMinimumHeight(controlRow, 30);
    }
    updateLog = new QLabel(QString(), pageGrid);
    updateLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Maroon, so the stamp reads apart from the captions and values around it.
    QPalette stampColours = updateLog->palette();
    stampColours.setColor(QPalette::WindowText, QColor(128, 0, 0));
    updateLog->setPalette(stampColours);
    // Filled once the record is read, after the window took its size: a Chinese line may stand
    // taller than the font's own, so the row keeps room for one from the start.
    updateLog->setText(QStringLiteral("最后更新于"));
    updateLog->setMinimumHeight(updateLog->sizeHint().height());
    updateLog->clear();
    if (kind_.updateLogColor.isValid()) {
        QPalette palette = updateLog->palette();
        palette.setColor(QPalette::WindowText, kind_.updateLogColor);
        updateLog->setPalette(palette);
    }
    const RecordCell& logCell = kind_.updateLogCell;
    static_cast<QGridLayout*>(logCell.panel == 1 ? headerGrid->layout() : pageGrid->layout())
        ->addWidget(updateLog, logCell.row, logCell.column, 1, logCell.span);
    static_cast<QGridLayout*>(pageGrid->layout())->setRowStretch(14, 1);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel1"));
    side->setFixedWidth(112);
    side->setToolTip(kind_.sideHint);
    auto* sideLayout = new QVBoxLayout(side);
    const auto busyRing = [side] {
        auto* ring = new WaitActivityIndicator(side, WaitBoxColor);
        ring->setFixedSize(ring->sizeHint());
        return ring;
    };
    captionsBusy = busyRing();
    treeBusy = busyRing();
    sideLayout->addWidget(captionsBusy, 0, Qt::AlignHCenter);
    sideLayout->addWidget(treeBusy, 0, Qt::AlignHCenter);
    sideLayout->addStretch(1);
    const auto button = [side, sideLayout](const QString& text) {
        auto* b = new QPushButton(text, side);
        b->setFixedHeight(48);
        b->setAutoDefault(false);
        sideLayout->addWidget(b);
        return b;
    };
    saveAndNewButton = button(QStringLiteral("保存新增(&S)"));
    saveAndExitButton = button(QStringLiteral("保存退出(&A)"));
    cancelButton = button(QStringLiteral("取消退出(&C)"));
    outer->addWidget(side);
    connect(saveAndNewButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(saveAndExitButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    NameParts({{headerGrid, "GridPanel1"},
               {pages, "PageControl1"},
               {pageGrid, "TabSheet1"},
               {updateLog, "LB_UpdateLog"},
               {captionsBusy, "AID_Label"},
               {treeBusy, "AID_Tree"},
               {saveAndNewButton, "BitBtn1"},
               {saveAndExitButton, "BitBtn2"},
               {cancelButton, "BitBtn3"}});

    for (const RecordField& field : kind_.fields) {
        if (field.enterTarget == SaveButtonsEnterTarget)
            ChainEnterKeyToFirstUsable(controls.value(field.objectName),
                                       {saveAndNewButton, saveAndExitButton, cancelButton});
        else if (!field.enterTarget.isEmpty() && controls.contains(field.enterTarget))
            ChainEnterKey({controls.value(field.objectName), controls.value(field.enterTarget)});
    }
    wireNameCode();
    // A ring stands still until its load turns it; one whose load this kind never runs goes.
    captionsBusy->setVisible(!kind_.captionGrid.isEmpty());
    treeBusy->setVisible(categoryTree != nullptr);
}

QWidget* MasterRecordWindow::buildField(const RecordField& field, QWidget* panel) {
    switch (field.kind) {
    case RecordValueKind::Memo: {
        // Plain text, so that what is typed is what is stored and a stored text never reads
        // as markup; the addresses in it show as links all the same.
        auto* memo = new QPlainTextEdit(panel);
        if (field.showsLinks)
            MarkWebAddresses(*memo);
        if (field.verticalScrollBar)
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (field.maxLength > 0)
            KeepTypedTextWithin(*memo, *memo->document(), field.maxLength);
        return memo;
    }
    case RecordValueKind::Days: {
        NumberEdit* edit = numberEdit(panel, QStringLiteral("0"));
        edit->setRange(-99999, 99999);
        return edit;
    }
    case RecordValueKind::Ratio:
        return numberEdit(panel, GetNumberFormat(3, Session()));
    case RecordValueKind::Price: {
        const PriceEditFormat price = SetPriceEditFormat(Session());
        return numberEdit(panel, price.displayFormat, price.decimals);
    }
    case RecordValueKind::Flag: {
        auto* box = new QCheckBox(field.checkText, panel);
        // Laid out from the right, the box puts its caption before the tick.
        if (field.captionLeft)
            box->setLayoutDirection(Qt::RightToLeft);
        return box;
    }
    case RecordValueKind::Date:
        return new NullableDateEdit(panel);
    case RecordValueKind::Choice: {
        auto* box = new QComboBox(panel);
        // Any text is taken: a stored value outside the list shows as it is.
        box->setEditable(true);
        box->addItems(field.choices);
        box->setCurrentIndex(-1);
        return box;
    }
    case RecordValueKind::Category:
    case RecordValueKind::Pick: {
        auto* box = new PopupEdit(panel);
        box->setReadOnly(true);
        // The box takes no typing, so a plain Down arrow is free to open its list.
        box->setOpensOnDown(true);
        if (field.kind == RecordValueKind::Category)
            buildCategoryPopup(box);
        else
            buildPickPopup(box, field);
        return box;
    }
    case RecordValueKind::Text:
        break;
    }
    auto* edit = new QLineEdit(panel);
    ShowsItsStartWhenLeft(*edit);
    if (field.maxLength > 0)
        edit->setMaxLength(field.maxLength);
    edit->setPlaceholderText(field.placeholder);
    return edit;
}

void MasterRecordWindow::buildCategoryPopup(PopupEdit* box) {
    categoryBox = box;
    categoryPanel = new QWidget(this);
    categoryPanel->resize(300, 260);
    auto* layout = new QVBoxLayout(categoryPanel);
    categoryTree = new QTreeWidget(categoryPanel);
    ShowTreeNodePictures(*categoryTree);
    categoryTree->setHeaderHidden(true);
    categoryTree->setIndentation(19);
    categoryTree->setToolTip(QStringLiteral("双击或回车选择类别......"));
    layout->addWidget(categoryTree);
    auto* bar = new QHBoxLayout;
    auto* clear = new QToolButton(categoryPanel);
    clear->setText(QStringLiteral("清空数据"));
    clear->setToolTip(QStringLiteral("清空已选数据"));
    auto* close = new QToolButton(categoryPanel);
    close->setText(QStringLiteral("退出"));
    bar->addWidget(clear);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);
    categoryPanel->hide();
    box->setPopupControl(categoryPanel);
    NameParts({{categoryPanel, "PL_TreeView"},
               {categoryTree, "TreeView1"},
               {clear, "SpBtClear"},
               {close, "SpBtClose"}});
    // A double-click anywhere in the tree, or Enter, takes the marked category; a style that
    // activates an item on a single click does not choose.
    categoryTree->installEventFilter(this);
    categoryTree->viewport()->installEventFilter(this);
    connect(clear, &QToolButton::clicked, this, [this] {
        categoryBox->setTag(0);
        categoryBox->clear();
        categoryBox->closePopup();
    });
    connect(close, &QToolButton::clicked, this, [this] { categoryBox->closePopup(); });
}

bool MasterRecordWindow::eventFilter(QObject* watched, QEvent* event) {
    // A press beside the nodes leaves the mark where it is: the double-click it begins takes
    // the node marked, and Qt's tree would have taken the mark off it.
    if (categoryTree && watched == categoryTree->viewport() &&
        event->type() == QEvent::MouseButtonPress &&
        !categoryTree->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        return true;
    if (categoryTree && watched == categoryTree->viewport() &&
        event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        chooseCategory();
        return true;
    }
    if (categoryTree && watched == categoryTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCategory();
            return true;
        }
    }
    return WorkerDialog::eventFilter(watched, event);
}

void MasterRecordWindow::chooseCategory() {
    // The tree takes the keys with a current node it has not marked (the first, as it opens):
    // only a marked node is a choice, so the box keeps what it held until one is marked.
    const QTreeWidgetItem* item = categoryTree->currentItem();
    if (item && item->isSelected()) {
        const int key = item->data(0, Qt::UserRole).toInt();
        categoryBox->setTag(key >= 1 ? key : 0);
        categoryBox->setText(key >= 1 ? item->text(0) : QString());
    }
    categoryBox->closePopup();
    const RecordField* field = kind_.fieldNamed(categoryBox->objectName());
    if (QWidget* next = field ? controls.value(field->enterTarget) : nullptr)
        next->setFocus();
}

void MasterRecordWindow::buildPickPopup(PopupEdit* box, const RecordField& field) {
    QWidget*& panel = field.pick.twoColumns ? twoQueryPanel : oneQueryPanel;
    if (!panel) {
        panel = new QWidget(this);
        // As designed; the list's set-up widens it to what it shows.
        panel->resize(300, 260);
        panel->hide();
        if (field.pick.twoColumns) {
            twoQuery = new TFrm_AA_TwoQuery(panel);
            twoQuery->PlaceOnPanel(panel);
            NameParts({{panel, "PL_TwoQuery"}, {twoQuery, "Frm_AA_TwoQuery1"}});
        } else {
            oneQuery = new TFrm_AA_OneQuery(panel);
            oneQuery->PlaceOnPanel(panel);
            NameParts({{panel, "PL_OneQuery"}, {oneQuery, "Frm_AA_OneQuery1"}});
        }
    }
    box->setPopupControl(panel);
    const RecordPickSource source = field.pick;
    connect(box, &PopupEdit::initPopup, this, [this, box, source, panel] {
        const PickSetup setup{.gridMode = 0,
                              .popupPanel = panel,
                              .targetEdit = box,
                              .tableName = source.table,
                              .keyFieldName = source.keyField,
                              .fieldList = source.fieldList,
                              .baseFilter = source.filter,
                              .gridFieldName = source.keyField};
        if (source.twoColumns)
            twoQuery->SetupTwoPickList(setup);
        else
            oneQuery->SetupOnePickList(setup);
    });
}

void MasterRecordWindow::wireNameCode() {
    const auto lineEditOf = [this](const QString& column) -> QLineEdit* {
        const RecordField* field = kind_.fieldOfColumn(column);
        return field ? qobject_cast<QLineEdit*>(controls.value(field->objectName)) : nullptr;
    };
    QLineEdit* name = lineEditOf(kind_.nameColumn);
    QLineEdit* code = lineEditOf(kind_.nameCodeColumn);
    if (!name || !code)
        return;
    // A code that is there, typed or made, is never replaced.
    connect(name, &QLineEdit::editingFinished, this, [this, name, code] {
        if (kind_.upperCaseName && kind_.upperCaseName(Session()))
            name->setText(upperLatin(name->text()));
        if (code->text().isEmpty())
            code->setText(MakeNameCode(name->text()));
    });
    connect(code, &QLineEdit::editingFinished, this, [name, code] {
        if (code->text().isEmpty() && !name->text().isEmpty())
            code->setText(MakeNameCode(name->text()));
    });
}

// ---- values ---------------------------------------------------------------------------------

void MasterRecordWindow::setValue(const RecordField& field, const RecordValues& values) {
    QWidget* w = controls.value(field.objectName);
    const QVariant v = values.value(field.column);
    switch (field.kind) {
    case RecordValueKind::Memo:
        static_cast<QPlainTextEdit*>(w)->setPlainText(v.toString());
        break;
    case RecordValueKind::Days:
    case RecordValueKind::Ratio:
    case RecordValueKind::Price:
        static_cast<QDoubleSpinBox*>(w)->setValue(v.toDouble());
        break;
    case RecordValueKind::Flag:
        static_cast<QCheckBox*>(w)->setChecked(v.toBool());
        break;
    case RecordValueKind::Category:
        static_cast<PopupEdit*>(w)->setTag(v.toInt());
        static_cast<PopupEdit*>(w)->setText(values.value(field.nameColumn).toString());
        break;
    case RecordValueKind::Date: {
        // An empty or unreadable text, or a date before any the box can hold, shows no date.
        auto* box = static_cast<NullableDateEdit*>(w);
        const QDate date = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            box->setDate(date);
        else
            box->clearDate();
        break;
    }
    case RecordValueKind::Choice:
        static_cast<QComboBox*>(w)->setEditText(v.toString());
        break;
    default:
        static_cast<QLineEdit*>(w)->setText(v.toString());
        break;
    }
}

RecordValues MasterRecordWindow::ShownValues() const {
    RecordValues values;
    for (const RecordField& field : kind_.fields) {
        QWidget* w = controls.value(field.objectName);
        switch (field.kind) {
        case RecordValueKind::Memo:
            values.insert(field.column, static_cast<QPlainTextEdit*>(w)->toPlainText());
            break;
        case RecordValueKind::Days:
        case RecordValueKind::Ratio:
        case RecordValueKind::Price:
            values.insert(field.column, static_cast<QDoubleSpinBox*>(w)->value());
            break;
        case RecordValueKind::Flag:
            values.insert(field.column, static_cast<QCheckBox*>(w)->isChecked());
            break;
        case RecordValueKind::Category:
            values.insert(field.column, static_cast<PopupEdit*>(w)->tag());
            values.insert(field.nameColumn, static_cast<PopupEdit*>(w)->text());
            break;
        case RecordValueKind::Date:
            if (const std::optional<QDate> date = static_cast<NullableDateEdit*>(w)->heldDate())
                values.insert(field.column, date->toString(QStringLiteral("yyyy-MM-dd")));
            else
                values.insert(field.column, QString());
            break;
        case RecordValueKind::Choice:
            values.insert(field.column, static_cast<QComboBox*>(w)->currentText());
            break;
        default:
            values.insert(field.column, static_cast<QLineEdit*>(w)->text());
            break;
        }
    }
    return values;
}

void MasterRecordWindow::FillRecordControls(int flag) {
    const RecordValues values = flag ? model_.LoadedValues() : model_.NewRecordValues(Session());
    for (const RecordField& field : kind_.fields)
        setValue(field, values);
    if (flag == 0) {
        newRecordShown_ = true;
        updateLog->hide();
        return;
    }
    updateLog->setText(values.value(QStringLiteral("updateop")).toString() +
                       QStringLiteral("最后更新于") +
                       values.value(QStringLiteral("updatetime")).toString());
    // A table that keeps no change stamps has nothing to say here.
    updateLog->setVisible(!newRecordShown_ && kind_.stamped);
}

void MasterRecordWindow::setFieldValue(const QString& column, const QVariant& value) {
    if (const RecordField* field = kind_.fieldOfColumn(column))
        setValue(*field, {{column, value}});
}

QWidget* MasterRecordWindow::control(const QString& objectName) const {
    return controls.value(objectName);
}

void MasterRecordWindow::FocusNameEdit(int flag) {
    if (flag != 0)
        return;
    const RecordField* name = kind_.fieldOfColumn(kind_.nameColumn);
    FocusForTyping(name ? controls.value(name->objectName) : nullptr);
}

QString MasterRecordWindow::captionOf(const QString& objectName) const {
    const QLabel* label = labels.value(objectName);
    return label ? label->text() : QString();
}

// ---- loads ----------------------------------------------------------------------------------

void MasterRecordWindow::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        settleTabChain();
        startLoads();
    }
}

void MasterRecordWindow::settleTabChain() {
    // A strip with nothing to turn (hidden, or one page) is no stop: a hidden one would keep
    // the keys where nothing shows them, and Tab could not leave it. The page control itself
    // would hand the keys on to its strip from its own place in the chain, ahead of the
    // header's boxes: it takes none, and the strip stands for itself.
    const bool turns = pages->count() > 1 && !pages->tabBar()->isHidden();
    pages->setFocusProxy(nullptr);
    pages->setFocusPolicy(Qt::NoFocus);
    pages->tabBar()->setFocusPolicy(turns ? Qt::TabFocus : Qt::NoFocus);
    // The strip stands under the header's boxes.
    if (turns && lastHeaderBox)
        setTabOrder(lastHeaderBox, pages->tabBar());
    // What a kind's window added to its pages comes before the buttons.
    QWidget* last = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (pages->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            last = w;
    if (last) {
        setTabOrder(last, saveAndNewButton);
        setTabOrder(saveAndNewButton, saveAndExitButton);
        setTabOrder(saveAndExitButton, cancelButton);
    }
}

void MasterRecordWindow::startLoads() {
    if (categoryTree) {
        const RecordField* category = kind_.fieldNamed(categoryBox->objectName());
        RunOnWorker(
            this, [this](bool on) { treeBusy->setTurning(on); }, QStringLiteral("A_10000"),
            [table = kind_.categoryTable, key = category->column] {
                return LoadCategoryTree(table, key);
            },
            [this](const CategoryTree& tree) { FillCategoryTree(categoryTree, tree); });
    }
    if (model_.OpenMode == 1) {
        RunBehindWaitBox(
            this, WaitLoadText, QStringLiteral("A_10000"),
            [kind = &kind_, key = model_.RecordKey] {
                return MasterRecordModel::LoadRecord(*kind, key);
            },
            [this](const RecordLoad& load) {
                if (!load.ok) {
                    // Nothing to compare a save with: neither save may run.
                    loadFailed_ = true;
                    applySaveRights();
                    return;
                }
                model_.FDM_Edit1 = load.row;
                FillRecordControls(1);
                FocusNameEdit(0);
            });
    } else {
        FillRecordControls(0);
        FocusNameEdit(0);
    }
    if (!kind_.captionGrid.isEmpty())
        RunOnWorker(
            this, [this](bool on) { captionsBusy->setTurning(on); }, QStringLiteral("A_10000"),
            [operatorId = Session().OperatorId, grid = kind_.captionGrid] {
                return LoadFormFieldConfig(operatorId, grid).rows;
            },
            [this](const MemTable& rows) {
                // A failed read leaves the designed captions.
                if (!rows.isActive())
                    return;
                ApplyLabelCaptions(headerGrid, rows);
                ApplyLabelCaptions(pageGrid, rows);
            });
}

void MasterRecordWindow::holdBehindWaitBox(bool on) {
    saveAndNewButton->setEnabled(!on);
    saveAndExitButton->setEnabled(!on);
    if (!on)
        applySaveRights();
}

void MasterRecordWindow::applySaveRights() {
    saveAndNewButton->setEnabled(!loadFailed_ && HasRight(kind_.addRight));
    saveAndExitButton->setEnabled(!loadFailed_ && HasRight(kind_.editRight));
}

// ---- commands -------------------------------------------------------------------------------

void MasterRecordWindow::BitBtn1Click() {
    ValidateRecord(model_.SaveModeOf(false));
}

void MasterRecordWindow::BitBtn2Click() {
    ValidateRecord(model_.SaveModeOf(true));
}

void MasterRecordWindow::BitBtn3Click() {
    reject();
}

void MasterRecordWindow::ValidateRecord(int saveMode) {
    if (busy() || loadFailed_)
        return;
    if (!HasStoredRight(this, model_.RightOf(saveMode),
                        RightRefusalText(kind_.rightsModule,
                                         saveMode == 0 ? RightOperation::Add : RightOperation::Edit,
                                         RightsMenuPath::MasterData)))
        return;
    if (const QString refusal = extraSaveRefusal(); !refusal.isEmpty()) {
        ShowMessage(this, refusal);
        return;
    }
    const RecordValues values = ShownValues();
    const RecordInputCheck check = model_.ValidateRecord(
        values, saveMode, [this](const QString& name) { return captionOf(name); });
    if (!check.passed()) {
        ShowRefusalAt(this, check.message, controls.value(check.focus),
                      check.keysStay ? RefusedBoxKeys::Stay : RefusedBoxKeys::Take);
        return;
    }
    model_.SaveMode = saveMode;
    SaveRecordOptions options = SaveRecordOptions::ForSession(SessionSnapshot());
    options.duplicateText = kind_.duplicateInsertText;
    options.duplicateUpdateText = kind_.duplicateUpdateText;
    options.finalCheck = kind_.saveCheck;
    options.failureLogCode = saveMode == 2 ? kind_.updateFailureCode : kind_.insertFailureCode;
    SaveRequest request =
        model_.BuildSaveRequest(values, saveMode, Session().OperatorName, Clock::now());
    extendSaveRequest(request, saveMode);
    // An edit that changes nothing (of a kind without change stamps) has nothing to write; the
    // caller's row still takes the record as this window read it, which may be newer.
    if (saveMode == 2 && request.m_content.isEmpty()) {
        PostToCallerGrid(model_.FDM_Edit1, saveMode);
        accept();
        return;
    }
    RunBehindWaitBox(
        this, WaitSaveText, options.failureLogCode,
        [kind = &kind_, request, options] {
            return MasterRecordModel::SaveOnWorker(*kind, request, options);
        },
        [this, saveMode](const RecordSaveOutcome& outcome) { afterSave(outcome, saveMode); });
}

void MasterRecordWindow::afterSave(const RecordSaveOutcome& outcome, int saveMode) {
    if (!outcome.result.saved()) {
        ShowMessage(this, outcome.result.msg);
        FocusNameEdit(0);
        return;
    }
    savedAny_ = true;
    model_.TakeSaved(outcome, saveMode);
    PostToCallerGrid(outcome.saved, saveMode);
    recordSaved(saveMode);
    if (saveMode != 0) {
        accept();
        return;
    }
    FillRecordControls(0);
    FocusNameEdit(0);
}

void MasterRecordWindow::PostToCallerGrid(const MemTable& saved, int saveMode) {
    if (open_.callerRows)
        WriteBackToCaller(saved, *open_.callerRows, open_.callerGrid,
                          saveMode == 2 ? open_.callerRow : -1);
    if (open_.takeSaved)
        open_.takeSaved(saved);
}

} // namespace arap
