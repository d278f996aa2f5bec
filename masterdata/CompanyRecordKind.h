#pragma once
#include "masterdata/RecordKind.h"

namespace arap {

/// The trading partner record ("往来单位资料", TFrm_AA_CompanyEdit1): the fields of a row of
/// `aa_company`, numbered by rule 2, a duplicate code refused.
const RecordKind& CompanyRecordKind();

} // namespace arap
