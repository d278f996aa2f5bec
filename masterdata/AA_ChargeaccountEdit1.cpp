/*
 * Edits one account's opening balance, with the database work done on a worker behind a wait box.
 * The first show loads the account's row and fills the fields; a save hands the worker a snapshot
 * of the input and a copy of the row. The result then either shows a refusal and leaves the dialog
 * open, or becomes the new FDM_Edit1, is written back to the caller's row and closes the dialog.
 * The caller's table is borrowed, so it and the row index must stay valid while the dialog runs.
 */
#include "masterdata/AA_ChargeaccountEdit1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_ChargeaccountEdit1Model.h"
#include "masterdata/MasterRecordModel.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace arap {

// The parameter has the member's name: in the initializer the outer ChargeAccountId is the member,
// the inner one the parameter. `callerRows` may be null, in which case nothing is written back.
TFrm_AA_ChargeaccountEdit1::TFrm_AA_ChargeaccountEdit1(qint64 ChargeAccountId, MemTable* callerRows,
                                                       int callerRow, QWidget* owner)
    : WorkerDialog(owner), ChargeAccountId(ChargeAccountId), SourceRows(callerRows),
      SourceRow(callerRow) {
    SetUpDialog(*this, {.caption = QStringLiteral("修改账户初始余额"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(347, 163)});
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(panel);
    auto* accountLabel = new QLabel(QStringLiteral("结算账户："), panel);
    accountLabel->setStyleSheet(QStringLiteral("color: grey;"));
    auto* balanceLabel = new QLabel(QStringLiteral("初始余额："), panel);
    accountName = new QLineEdit(panel);
    accountName->setReadOnly(true);
    accountName->setMaxLength(50);
    accountName->setStyleSheet(QStringLiteral("color: grey;"));
    const AmountEditFormat balanceFormat = OpeningBalanceFormat(Session());
    auto* balance = new NumberEdit(panel);
    balance->setNumberFormat(balanceFormat.displayFormat, balanceFormat.decimals);
    openingBalance = balance;
    balanceLabel->setBuddy(balance);
    QFont bold = openingBalance->font();
    bold.setBold(true);
    openingBalance->setFont(bold);
    grid->addWidget(accountLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(accountName, 0, 1);
    grid->addWidget(balanceLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(openingBalance, 1, 1);
    outer->addWidget(panel, 1);
    auto* buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    closeButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    for (QPushButton* b : {saveButton, closeButton}) {
        // An auto-default button would be pressed by Enter in a field; here Enter is to follow the
        // chain set up below, from the account through the balance to the save button.
        b->setAutoDefault(false);
        b->setFixedSize(90, 30);
    }
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    outer->addLayout(buttons);
    NameParts({{panel, "Panel1"},
               {accountLabel, "Label4"},
               {balanceLabel, "Label1"},
               {accountName, "Edit1"},
               {openingBalance, "Edit2"},
               {saveButton, "BitBtn2"},
               {closeButton, "BitBtn3"}});
    ChainEnterKey({accountName, openingBalance, saveButton});
    connect(saveButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_AA_ChargeaccountEdit1::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A second show must not load again, as that would overwrite a balance already typed.
    if (started_)
        return;
    started_ = true;
    // The first lambda runs on the worker and so carries only a copy of the key; widgets and
    // FDM_Edit1 are touched in the second one alone. Focus comes last there, so that the caret is
    // placed after the loaded number.
    RunBehindWaitBox(
        this, WaitLoadText, QStringLiteral("A_10000"),
        [key = ChargeAccountId] { return LoadAccountRow(key); },
        [this](const MemTable& row) {
            FDM_Edit1 = row;
            FillAccountControls();
            FocusBalanceEdit();
        });
}

void TFrm_AA_ChargeaccountEdit1::holdBehindWaitBox(bool on) {
    // Only saving is held while work runs; the close button stays enabled.
    saveButton->setEnabled(!on);
}

void TFrm_AA_ChargeaccountEdit1::FillAccountControls() {
    // An account that was not found or could not be read shows a blank name and a balance of 0.
    const bool hasRow = FDM_Edit1.rowCount() > 0;
    accountName->setText(hasRow ? FDM_Edit1.text(0, QStringLiteral("name")) : QString());
    openingBalance->setValue(hasRow ? FDM_Edit1.value(0, QStringLiteral("qc_amt")).toDouble()
                                    : 0.0);
}

void TFrm_AA_ChargeaccountEdit1::FocusBalanceEdit() {
    // The operator goes on after the balance shown, as after a refused save: nothing selected.
    FocusForTyping(openingBalance, TypedNumber::Follows);
}

void TFrm_AA_ChargeaccountEdit1::BitBtn2Click() {
    // BitBtn2Click is public and can be called without the button, so disabling the button alone
    // would not stop a second save.
    if (busy())
        return;
    // Takes over the text being typed before value() is read below; when that is refused, nothing
    // is saved.
    if (!openingBalance->takeTyped())
        return;
    if (EditMode != 0 && !HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    // Everything the worker needs is copied here on the GUI thread, so later changes to the edit
    // or the session do not reach a running save.
    const OpeningBalanceSave save{.EditMode = EditMode,
                                  .ChargeAccountId = ChargeAccountId,
                                  .newBalance = openingBalance->value(),
                                  .op = SessionSnapshot()};
    // The lambda is `mutable` because SaveOpeningBalance may replace its copy of the row; the pair
    // brings that copy back. FDM_Edit1 thus keeps the old row, and with it the old balance to
    // compare with, until a save has succeeded.
    RunBehindWaitBox(
        this, WaitSaveText, QStringLiteral("A_10002"),
        [save, row = FDM_Edit1]() mutable {
            QString result;
            try {
                result = SaveOpeningBalance(save, row);
            } catch (const std::exception& e) {
                // A save that raised stored nothing that can be vouched for.
                WriteErrorLog(QStringLiteral("A_10002"), ErrorLogMessage(e));
                // Turning the exception into a text lets the result lambda treat it like any
                // refusal: message shown, dialog left open.
                result = QStringLiteral("保存失败！");
            }
            return std::make_pair(result, row);
        },
        [this](const std::pair<QString, MemTable>& outcome) {
            // The empty text (written) and "no" (unchanged) both count as done. With 100 stored
            // and 100 entered, the dialog closes without a message and writes back the row it had
            // read.
            if (!outcome.first.isEmpty() && outcome.first != QLatin1String("no")) {
                ShowMessage(this, outcome.first);
                FocusBalanceEdit();
                return;
            }
            FDM_Edit1 = outcome.second;
            // Reads FDM_Edit1, so it follows the assignment; it precedes accept() so that the
            // caller's table is up to date when the modal run returns.
            RefreshListRow();
            accept();
        });
}

void TFrm_AA_ChargeaccountEdit1::RefreshListRow() {
    if (SourceRows)
        MasterRecordModel::WriteBack(FDM_Edit1, *SourceRows, SourceRow);
}

} // namespace arap
