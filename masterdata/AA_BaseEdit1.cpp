/*
 * Makes one record window class serve as the editor of every dictionary: registration stores,
 * under each dictionary's caption, a callback that runs the window modally and returns 1 if it
 * saved anything, else 0.
 */
#include "masterdata/AA_BaseEdit1.h"

#include "app/ui/ModalRun.h"
#include "masterdata/DictionaryRecordKind.h"
#include "masterdata/RecordOpen.h"

namespace arap {

TFrm_AA_BaseEdit1::TFrm_AA_BaseEdit1(const DictionaryKindRow& kind, const RecordOpen& open,
                                     QWidget* owner)
    : MasterRecordWindow(DictionaryRecordKind(kind), open, owner) {}

void RegisterDictionaryEditors() {
    for (const DictionaryKindRow& kind : DictionaryKinds())
        RegisterRecordWindow(kind.KindCaption, [&kind](QWidget* owner, const RecordOpen& open) {
            // `kind` refers to the table's own row, not a copy, so the rows of DictionaryKinds()
            // must outlive the registered callbacks.
            TFrm_AA_BaseEdit1 window(kind, open, owner);
            RunModal(window);
            return window.savedAny() ? 1 : 0;
        });
}

} // namespace arap
