/*
 * Binds the shared record window to the trading partner kind, adding no behaviour.
 */
#include "masterdata/AA_CompanyEdit1.h"

#include "masterdata/CompanyRecordKind.h"

namespace arap {

TFrm_AA_CompanyEdit1::TFrm_AA_CompanyEdit1(const RecordOpen& open, QWidget* owner)
    : MasterRecordWindow(CompanyRecordKind(), open, owner) {}

} // namespace arap
