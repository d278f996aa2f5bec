/*
 * Opens the bill behind a report row. The row's own billtype picks the browse right to test, so
 * rows are judged by their bill and not by the report's conditions, and openRow reaches the
 * virtual openBill only once that right is held.
 */
#include "reports/RE_SaleDetail11.h"

#include "app/ui/MessageBoxes.h"
#include "bills/AA_ModalEdit1.h"
#include "data/Rights.h"
#include "reports/RE_SaleDetail11Model.h"

namespace arap {

TFrm_RE_SaleDetail11::TFrm_RE_SaleDetail11(QWidget* owner)
    : ReportFrame(RE_SaleDetail11Model::Kind(), owner) {}

void TFrm_RE_SaleDetail11::openRow(int tableRow) {
    const MemTable& lines = rows();
    const int billType = int(lines.integer(tableRow, QStringLiteral("billtype")));
    // The bill shows what its query shows: the operator needs that query's browse right.
    if (!HasRight(RE_SaleDetail11Model::QueryRightOf(billType))) {
        ShowMessage(this, RightRefusalText(RE_SaleDetail11Model::QueryModuleOf(billType),
                                           RightOperation::Browse));
        return;
    }
    openBill(billType, int(lines.integer(tableRow, QStringLiteral("saleid"))));
}

void TFrm_RE_SaleDetail11::openBill(int billType, int billId) {
    OpenExistingBill(this, billType, billId, 1);
}

} // namespace arap
