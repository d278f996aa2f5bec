#pragma once
#include "masterdata/MasterRecordWindow.h"

namespace arap {

/// The trading partner record "往来单位资料": the record window of the partner kind.
class TFrm_AA_CompanyEdit1 : public MasterRecordWindow {
public:
    /// A partner record window opened as `open` says (new, or the partner `open.key`).
    explicit TFrm_AA_CompanyEdit1(const RecordOpen& open, QWidget* owner = nullptr);
};

} // namespace arap
