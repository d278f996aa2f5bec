/*
 * Runs the adjustment of one quantity of a product line, from reading the line to refreshing the
 * opener's grid. The texts, the extra values shown and the posting function come from a
 * QuantityAdjustKind. The first show starts the read; ShowLineValues keeps the line in line_ and
 * sets loaded_, on which the confirm button depends. BitBtn1Click then checks the entry against
 * line_, asks and posts, and after a success the stored line is copied back before the dialog is
 * accepted.
 */
#include "bills/QuantityAdjustDialog.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/StoredRight.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/NumberTexts.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "platform/grid/DataGrid.h"
#include "platform/memtable/MemTable.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace arap {

namespace {

const QString LoadFailureCode = QStringLiteral("A_10000");
const QString PostFailureCode = QStringLiteral("5_10000");

} // namespace

QDoubleSpinBox* MakeNumberBox(const char* objectName, const QString& format, bool readOnly) {
    auto* box = new NumberEdit;
    box->setObjectName(QLatin1String(objectName));
    box->setNumberFormat(format);
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setValue(0);
    return box;
}

// The kind is kept by reference and detailView as a plain pointer, and both are used again long
// after the constructor has returned. Both have to outlive the dialog, so a temporary must not be
// passed as the kind.
QuantityAdjustDialog::QuantityAdjustDialog(QWidget* owner, const QuantityAdjustKind& kind,
                                           const LineAdjustRequest& request, DataGrid* detailView)
    : WorkerDialog(owner), SaleId(request.bill.billId), SaleDetailId(request.detailId),
      BillType(request.bill.side), kind_(kind), detailView_(detailView) {
    const QString format = GetNumberFormat(0);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setColumnStretch(0, 1);
    const auto addPair = [grid](const char* labelName, const QString& caption,
                                QDoubleSpinBox* box) {
        auto* label = new QLabel(caption);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        // Read once for both cells: adding the label makes the layout grow, and a second
        // rowCount() would put the box one row lower.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        box->setMinimumHeight(30);
        box->setMaximumWidth(80);
        return label;
    };
    quantity = MakeNumberBox("Edit1", format, true);
    quantityLabel = addPair("Label27", QStringLiteral("销售数量："), quantity);
    for (const ShownQuantity& shown : kind_.shown) {
        // shown_ grows in step with kind_.shown, and ShowLineValues fills box i from entry i of
        // that list.
        shown_.push_back(MakeNumberBox(shown.editName, format, true));
        addPair(shown.labelName, shown.caption, shown_.back());
    }
    entry = MakeNumberBox("Edit3", format, false);
    QFont bold = entry->font();
    bold.setBold(true);
    entry->setFont(bold);
    addPair("Label2", kind_.entryCaption, entry);

    confirmButton = new QPushButton(QStringLiteral("确定(&O)"));
    confirmButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    exitButton->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* button : {confirmButton, exitButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number
        // box could then press one of them instead of just moving along the chain.
        button->setAutoDefault(false);
        button->setFixedSize(90, 36);
    }
    // Nothing to post until the line has been read.
    confirmButton->setEnabled(false);
    auto* side = new QVBoxLayout;
    if (kind_.direction) {
        auto* group = new QGroupBox(QStringLiteral("调整方式"));
        group->setObjectName(QStringLiteral("RadioGroup1"));
        auto* groupLayout = new QVBoxLayout(group);
        direction = new QButtonGroup(this);
        int index = 0;
        for (const QString& item : {QStringLiteral("增加损耗数量"), QStringLiteral("减少损耗数量")}) {
            auto* radio = new QRadioButton(item);
            radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(index));
            // The index becomes the button's id, and BitBtn1Click reads id 1 as the decrease; the
            // order of the two texts is therefore fixed.
            direction->addButton(radio, index++);
            groupLayout->addWidget(radio);
        }
        direction->button(0)->setChecked(true);
        side->addWidget(group);
    }
    side->addStretch();
    side->addWidget(confirmButton);
    side->addWidget(exitButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(side);

    QList<QWidget*> chain{quantity};
    for (QDoubleSpinBox* box : shown_)
        chain << box;
    chain << entry;
    ChainEnterKey(chain);
    ChainEnterKeyToFirstUsable(entry, {confirmButton, exitButton});
    connect(confirmButton, &QPushButton::clicked, this, &QuantityAdjustDialog::BitBtn1Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    SetUpDialog(*this, {.caption = kind_.caption,
                        .border = DialogBorder::Fixed,
                        .fixedSize = kind_.clientSize});
}

void QuantityAdjustDialog::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (std::exchange(started_, true))
        return;
    quantityLabel->setText(BillType != 0 ? QStringLiteral("采购数量") : QStringLiteral("销售数量"));
    LoadLineWorker();
}

void QuantityAdjustDialog::holdBehindWaitBox(bool on) {
    // The end of a wait must not enable the button by itself: after a failed first read, or when
    // the line was gone, loaded_ is false and the button stays disabled.
    confirmButton->setEnabled(!on && loaded_);
}

void QuantityAdjustDialog::LoadLineWorker() {
    RunBehindWaitBox(
        this, WaitLoadText, LoadFailureCode,
        [saleId = SaleId, detailId = SaleDetailId] { return ReadAdjustedLine(saleId, detailId); },
        [this](const AdjustedLine& read) { ShowLineValues(read); });
}

void QuantityAdjustDialog::ShowLineValues(const AdjustedLine& read) {
    loaded_ = read.found;
    confirmButton->setEnabled(loaded_);
    if (!read.found) {
        ShowMessage(this, LineGoneText());
        // The signal goes out here too, so whoever waits for the end of the read is told in both
        // cases; the boxes keep their zeros.
        Q_EMIT lineLoaded();
        return;
    }
    line_ = read.line;
    BillCode = read.billCode;
    quantity->setValue(line_.value(QStringLiteral("qty")).toDouble());
    for (int i = 0; i < shown_.size(); ++i)
        shown_[i]->setValue(kind_.shown[i].value(line_));
    entry->setValue(0);
    FocusForTyping(entry, TypedNumber::Follows);
    Q_EMIT lineLoaded();
}

void QuantityAdjustDialog::BitBtn1Click() {
    // The method is public and can be called without the button, so the button's disabled state
    // alone would not keep out a second posting.
    if (!loaded_ || busy())
        return;
    LineAdjustEntry adjust{kind_.kind, SaleId, SaleDetailId, entry->value(),
                           direction && direction->checkedId() == 1};
    const auto stored = [this](const char* column) {
        return line_.value(QLatin1String(column)).toDouble();
    };
    if (const QString refusal = CheckLineAdjustEntry(
            adjust, {stored("qty"), stored("abqty"), stored("lossqty")});
        !refusal.isEmpty()) {
        // Every refusal of the entry is about the quantity typed.
        ShowRefusalAt(this, refusal, entry);
        return;
    }
    if (!AskQuestion(this, kind_.question + GeneralNumberText(adjust.ThisQty()) +
                               QStringLiteral("   ？\r\n\r\n")))
        return;
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    RunBehindWaitBox(
        this, WaitSaveText, PostFailureCode,
        [adjust, snapshot = SessionSnapshot(), post = kind_.post] { return post(adjust, snapshot); },
        [this](const LinePostingResult& result) {
            // A message means the posting was not accepted: the window stays open with the entry
            // as typed, and ResultFlag stays 0.
            if (!result.message.isEmpty()) {
                ShowMessage(this, result.message);
                return;
            }
            // Flag and row are set before accept(), which ends the modal run and lets the opener
            // go on.
            ResultFlag = 1;
            CopyLineToOpener(result.line);
            accept();
        });
}

void QuantityAdjustDialog::CopyLineToOpener(const QVariantMap& line) {
    if (!detailView_ || !detailView_->table())
        return;
    MemTable& rows = *detailView_->table();
    const int row = detailView_->currentRow();
    // The grid may stand on another row by now, or on none; comparing the id keeps the values out
    // of a different line.
    if (row < 0 || row >= rows.rowCount() ||
        rows.integer(row, QStringLiteral("saledetailid")) != SaleDetailId)
        return;
    // Columns the opener shows that a line does not have (its own computed ones) stay as shown.
    for (const MemTable::Field& field : rows.fields()) {
        // The line is searched by lower-case names, so a field named Qty finds the key qty. A key
        // that is present with a null value still overwrites the cell; only an absent key leaves
        // it.
        const auto stored = line.constFind(field.name.toLower());
        if (stored != line.constEnd())
            rows.setValue(row, field.name, stored.value());
    }
    detailView_->refreshRow(row);
}

} // namespace arap
