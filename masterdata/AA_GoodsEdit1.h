#pragma once
#include "masterdata/MasterRecordWindow.h"

namespace arap {

/// The product record "产品资料": the record window of the product kind.
class TFrm_AA_GoodsEdit1 : public MasterRecordWindow {
public:
    /// A product record window opened as `open` says (new, or the product `open.key`).
    explicit TFrm_AA_GoodsEdit1(const RecordOpen& open, QWidget* owner = nullptr);
};

} // namespace arap
