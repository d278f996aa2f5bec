/*
 * Offers one value out of a short list and leaves the choice in public fields for the opener. The
 * first show turns ChooserMode into either fixed entries, filled at once, or a dictionary table,
 * read on a worker and filled in when the rows arrive. ChooserMode therefore has to be set before
 * that first show; a later change has no effect.
 */
#include "masterdata/AA_PatchEdit1.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WidgetNames.h"
#include "data/SelectBuilder.h"
#include "masterdata/ChooserLoad.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace arap {

// The third member is an index into the entries, not a value: in the flag modes index 1 selects 停用
// or 是. Mode 2 starts at -1 because its entries are loaded later. An unlisted mode gives an empty
// label, no entries and no selection.
PatchMode PatchModeOf(int mode) {
    const QVector<PatchChoice> inUse{{QStringLiteral("启用"), 0}, {QStringLiteral("停用"), 1}};
    const QVector<PatchChoice> yesNo{{QStringLiteral("否"), 0}, {QStringLiteral("是"), 1}};
    switch (mode) {
    case -13:
        return {QStringLiteral("更新往来单位厂商标志为："), yesNo, 1, {}, {}, {}};
    case -12:
        return {QStringLiteral("更新往来单位客户标志为："), yesNo, 1, {}, {}, {}};
    case -11:
        return {QStringLiteral("更新往来单位停用标志为："), inUse, 1, {}, {}, {}};
    case -10:
        return {QStringLiteral("更新产品停用标志为："), inUse, 1, {}, {}, {}};
    case 2:
        return {QStringLiteral("更新产品单位为："),
                {},
                -1,
                QStringLiteral("aa_unit"),
                QStringLiteral("unitid"),
                QStringLiteral("unit_name")};
    default:
        return {};
    }
}

// Row order is kept behind the empty entry, so two rows give three choices and row 0 lands at
// index 1. A table that is not active gives the empty entry alone.
QVector<PatchChoice> PatchChoicesFrom(const MemTable& rows, const QString& keyColumn) {
    QVector<PatchChoice> choices{{QString(), 0}};
    if (!rows.isActive())
        return choices;
    for (int i = 0; i < rows.rowCount(); ++i)
        choices.push_back({rows.text(i, QStringLiteral("name")), int(rows.integer(i, keyColumn))});
    return choices;
}

TFrm_AA_PatchEdit1::TFrm_AA_PatchEdit1(QWidget* owner) : QDialog(owner) {
    SetUpDialog(*this, {.caption = QStringLiteral("批量更新"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {352, 165},
                        .fontPixels = 0});

    auto* layout = new QHBoxLayout(this);
    auto* panel1 = new QGroupBox(this);
    auto* left = new QVBoxLayout(panel1);
    choiceCaption = new QLabel(QStringLiteral("名称："), panel1);
    choiceBox = new QComboBox(panel1);
    choiceBox->setEditable(false);
    choiceBox->setFixedWidth(210);
    DropDownRows(*choiceBox, 20);
    left->addStretch();
    left->addWidget(choiceCaption);
    left->addWidget(choiceBox);
    left->addStretch();
    layout->addWidget(panel1, 1);

    auto* right = new QVBoxLayout;
    confirmButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    exitButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    for (QPushButton* b : {confirmButton, exitButton}) {
        b->setFixedSize(90, 36);
        // QDialog lets Enter press an auto-default button; switching that off leaves the key to
        // the chain set up below.
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    right->addStretch();
    layout->addLayout(right);

    // Enter only moves on to 确定; it never confirms by itself.
    ChainEnterKey({choiceBox, confirmButton});
    connect(confirmButton, &QPushButton::clicked, this, &TFrm_AA_PatchEdit1::BitBtn2Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    NameParts({{choiceCaption, "Label4"},
               {choiceBox, "BoxGoodsFlag"},
               {confirmButton, "BitBtn2"},
               {exitButton, "BitBtn3"}});
}

// Each value travels as item data, from which BitBtn2Click reads it back by index.
void TFrm_AA_PatchEdit1::fill(const QVector<PatchChoice>& choices, int selected) {
    choiceBox->clear();
    for (const PatchChoice& c : choices)
        choiceBox->addItem(c.text, c.value);
    // Qt selects the first entry by itself when an empty box is filled, so -1 has to be set
    // explicitly to have nothing selected.
    choiceBox->setCurrentIndex(selected);
}

void TFrm_AA_PatchEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window hidden and shown again gets another show event; the flag keeps the user's selection
    // from being reset by it.
    if (prepared_)
        return;
    prepared_ = true;
    const PatchMode mode = PatchModeOf(ChooserMode);
    if (!mode.label.isEmpty())
        choiceCaption->setText(mode.label);
    // Negative modes end here without a database read. An unlisted one such as -5 leaves the box
    // empty, and BitBtn2Click then refuses to confirm.
    if (ChooserMode < 0) {
        fill(mode.choices, mode.selected);
        return;
    }
    ChoiceTable = mode.choiceTable;
    ChoiceKeyColumn = mode.choiceKeyColumn;
    // Nothing in this window uses this column; it is passed through for the opener, as "unit_name"
    // in mode 2. The flag modes return above and leave it untouched.
    TargetNameColumn = mode.targetNameColumn;
    ChoiceFilter = QStringLiteral("useflag=0");
    LoadChoices();
}

void TFrm_AA_PatchEdit1::LoadChoices() {
    // The read step captures these copies by value, so the worker touches no member of a window
    // that belongs to the GUI thread. For mode 2 the field list becomes "name,unitid".
    const QString table = ChoiceTable;
    const QString fields = QStringLiteral("name,") + ChoiceKeyColumn;
    const QString condition = ChoiceFilter;
    // The window shows at once; its list follows from a worker, behind the wait box.
    LoadChooserRows(
        this,
        [table, fields, condition](MemTable& rows) {
            // No opener uses a mode without a table; such a mode offers only the empty entry.
            if (!table.isEmpty())
                SelectIntoMemTable(table, rows, condition, QStringLiteral(" name collate ZH asc"),
                                   fields);
        },
        [this](MemTable& rows) {
            FDM_Master1.takeFrom(std::move(rows));
            FillChoices();
        });
}

void TFrm_AA_PatchEdit1::FillChoices() {
    // After a failed read nothing is selected, so that 确定 cannot clear every selected row's
    // unit by a list that never loaded.
    fill(PatchChoicesFrom(FDM_Master1, ChoiceKeyColumn), FDM_Master1.isActive() ? 0 : -1);
    // The box holds its own copies of the texts and keys by now, so the rows are no longer needed.
    FDM_Master1.close();
}

void TFrm_AA_PatchEdit1::BitBtn2Click() {
    const int index = choiceBox->currentIndex();
    if (index < 0)
        return;
    // The results have to be in place before accept() closes the window, because the opener reads
    // them afterwards. Choosing 停用 gives ChosenValue 1 and ChosenText "停用"; leaving by 退出 sets
    // none of them.
    ChosenValue = choiceBox->itemData(index).toInt();
    ChosenText = choiceBox->currentText();
    Confirmed = 1;
    accept();
}

TFrm_AA_PatchEdit1::~TFrm_AA_PatchEdit1() {
    LetGoOfParts(*this);
}

} // namespace arap
