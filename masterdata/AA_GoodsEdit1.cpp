/*
 * Binds the shared record window to the product kind and adds nothing else.
 */
#include "masterdata/AA_GoodsEdit1.h"

#include "masterdata/GoodsRecordKind.h"

namespace arap {

TFrm_AA_GoodsEdit1::TFrm_AA_GoodsEdit1(const RecordOpen& open, QWidget* owner)
    : MasterRecordWindow(GoodsRecordKind(), open, owner) {}

} // namespace arap
