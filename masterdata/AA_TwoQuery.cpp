/*
 * Lists products, partners or staff in columns chosen by table and carries a pick into the host's
 * controls. A host that uses SetCallerControls calls it first, because SetupTwoPickList reads
 * BillSide to choose the columns. CopyPickedRow later passes the row to the line hook or fills the
 * box, with copyPartner spreading a partner's further data. The host's controls are held by
 * QPointer, so one destroyed in the meantime reads as null and is skipped.
 */
#include "masterdata/AA_TwoQuery.h"

#include "app/CellColors.h"
#include "data/CodeColumns.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>

namespace arap {

namespace {

// Every column is read-only, check boxes included, since the list only serves choosing. The price
// format is fetched when the column is built and stays until the columns are built again.
GridColumnSpec ColumnOf(const PickColumn& c) {
    GridColumnSpec spec{.field = c.field,
                        .caption = c.caption,
                        .width = c.width,
                        .readOnly = true,
                        .noBreak = IsCodeField(c.field)};
    switch (c.kind) {
    case PickColumn::Kind::Check:
        spec.editor = GridEditorKind::CheckBox;
        break;
    case PickColumn::Kind::Price:
        spec.editor = GridEditorKind::Currency;
        spec.displayFormat = GetNumberFormat(1);
        break;
    case PickColumn::Kind::Text:
        spec.editor = GridEditorKind::Text;
        break;
    }
    return spec;
}

} // namespace

TFrm_AA_TwoQuery::TFrm_AA_TwoQuery(QWidget* owner) : PickListFrame(owner) {
    setObjectName(QStringLiteral("Frm_AA_TwoQuery1"));
    // A product list paints its prices as the bill lines do.
    rowGrid->setCellStyleRule(&DrawAmountCell);
    // These two columns only stand until SetupTwoPickList replaces them with those of the table.
    rowGrid->setColumns(
        {ColumnOf({"tablecode", QString(), 90}), ColumnOf({"name", QString(), 165})});
}

void TFrm_AA_TwoQuery::SetCallerControls(int callerKind, int billSide, QLineEdit* bankNameEdit,
                                         QLineEdit* bankNoEdit, PopupEdit* salesmanEdit,
                                         PopupEdit* departmentEdit,
                                         QDateTimeEdit* postingDatePicker,
                                         QDateTimeEdit* dueDateEdit) {
    CallerKind = callerKind;
    BillSide = billSide;
    BankNameEdit = bankNameEdit;
    BankNoEdit = bankNoEdit;
    SalesmanEdit = salesmanEdit;
    DepartmentEdit = departmentEdit;
    PostingDatePicker = postingDatePicker;
    DueDateEdit = dueDateEdit;
}

void TFrm_AA_TwoQuery::SetupTwoPickList(const PickSetup& setup) {
    beginSetup(setup);
    clearButton->setVisible(true);
    // Operator lists are recognised by the exact text of their filter, so a filter worded
    // differently, even by one blank, shows the button.
    addButton->setVisible(setup.baseFilter != OperatorListFilter &&
                          setup.baseFilter != QLatin1String("loginflag=1"));
    int width = 400;
    // Grid mode asks for 600 whatever the table; a staff list serving a box stays at 400.
    if (GridMode != 0 || Query.TableName == QLatin1String("aa_goods") ||
        Query.TableName == QLatin1String("aa_company"))
        width = 600;
    QVector<GridColumnSpec> columns;
    for (const PickColumn& c : TwoPickColumns(Query.TableName, BillSide, Query.BaseFilter))
        columns.push_back(ColumnOf(c));
    rowGrid->setColumns(columns);
    finishSetup(width);
}

void TFrm_AA_TwoQuery::CopyPickedRow() {
    const int row = pickedRow();
    if (GridMode != 0) {
        // Product lines belong to the bill frame; an empty list picks nothing there.
        if (row >= 0 && LineHooks.copyToLine)
            LineHooks.copyToLine(FDM_Pop, row);
        leaveTarget();
        return;
    }
    // An empty pick clears the box and its tag but leaves the bank, salesman and department boxes
    // as they were.
    if (row < 0) {
        PickedText.clear();
        PickedKey = 0;
    } else {
        PickedText = FDM_Pop.text(row, QStringLiteral("name"));
        // copyPartner runs before the box is written, so the offset-line hook and directly
        // connected receivers of PartnerTermsPicked still find the previous name and tag in it.
        if (Query.TableName == QLatin1String("aa_company"))
            copyPartner(row);
        else if (Query.TableName == QLatin1String("aa_staff"))
            PickedKey = int(FDM_Pop.integer(row, QStringLiteral("staffid")));
    }
    if (TargetEdit) {
        TargetEdit->setText(PickedText);
        TargetEdit->setTag(PickedKey);
    }
    leaveTarget();
}

void TFrm_AA_TwoQuery::copyPartner(int row) {
    // The key is taken first because the offset lines below are rebuilt for it.
    PickedKey = int(FDM_Pop.integer(row, QStringLiteral("companyid")));
    if (BankNameEdit)
        BankNameEdit->setText(FDM_Pop.text(row, QStringLiteral("bank_name")));
    if (BankNoEdit)
        BankNoEdit->setText(FDM_Pop.text(row, QStringLiteral("bank_no")));
    if (SalesmanEdit)
        SalesmanEdit->setText(FDM_Pop.text(row, QStringLiteral("ywy_name")));
    if (DepartmentEdit)
        DepartmentEdit->setText(FDM_Pop.text(row, QStringLiteral("department_name")));
    if (CallerKind == 1 || CallerKind == 2) {
        if (LineHooks.rebuildOffsetLines)
            LineHooks.rebuildOffsetLines(PickedKey);
        return;
    }
    // Report and reminder windows (-1) stop here: they get the partner's boxes filled but no terms
    // and no due date.
    if (CallerKind != 0)
        return;
    // Any non-zero side counts as payable. A receivable pick with s_disc 0.9 and act_s_days 30
    // reports 0.9 and 30; a payable one with act_f_days 60 reports 1.0 and 60.
    const bool payable = BillSide != 0;
    const double discount = payable ? 1.0 : FDM_Pop.number(row, QStringLiteral("s_disc"));
    const int days = int(FDM_Pop.integer(row, payable ? QStringLiteral("act_f_days")
                                                      : QStringLiteral("act_s_days")));
    Q_EMIT PartnerTermsPicked(discount, days);
    // Long-term credit (-1) is still reported above but leaves the due date alone. Otherwise 30
    // days from a posting date of 15 January give 14 February, and 0 days make both dates equal.
    if (days != -1 && PostingDatePicker && DueDateEdit)
        DueDateEdit->setDate(PostingDatePicker->date().addDays(days));
}

void TFrm_AA_TwoQuery::SpBtAddClick() {
    // The request stays empty, without the table, key field and captions that the one-column list
    // passes for its dictionary editor.
    runAddNew(TwoQueryAddNewPlan(SetupTableName, Query.TableName), AddNewRequest{});
}

} // namespace arap
