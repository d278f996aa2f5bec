#pragma once
#include "masterdata/DictionaryListKind.h"
#include "masterdata/RecordKind.h"

namespace arap {

/// The entry editor of one dictionary (TFrm_AA_BaseEdit1): captioned with the kind's word, its
/// name (the word and "：", 50 characters or 255 in the remark lists) and mnemonic code, 默认标志
/// and 停用标志; the name unique in the dictionary (in a remark list: in that list), tested only
/// when it changes; no change stamps. Several entries may be the default.
const RecordKind& DictionaryRecordKind(const DictionaryKindRow& kind);

} // namespace arap
