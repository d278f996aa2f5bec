#pragma once
#include "masterdata/DictionaryListKind.h"
#include "masterdata/MasterRecordWindow.h"

namespace arap {

/// The dictionary entry editor: the record window of one dictionary's entries, opened by the
/// dictionary window (新增, 修改) and by the one-column pick lists' 新增.
class TFrm_AA_BaseEdit1 : public MasterRecordWindow {
public:
    /// An entry editor of dictionary `kind` opened as `open` says (new, or the entry `open.key`).
    TFrm_AA_BaseEdit1(const DictionaryKindRow& kind, const RecordOpen& open,
                      QWidget* owner = nullptr);
};

/// Registers the entry editor of every dictionary under the dictionary's caption ("计量单位" …).
void RegisterDictionaryEditors();

} // namespace arap
