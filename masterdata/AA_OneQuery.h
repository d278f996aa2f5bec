#pragma once
#include "masterdata/PickListFrame.h"

namespace arap {

/// The one-column pick list: an entry of a small lookup table (department, unit, business
/// item, settlement method or account, invoice kind, write-off reason) chosen by name or
/// mnemonic code, in a pop-up of a record or bill window. A pick writes the name into the
/// host's box and the entry's key into its tag (edit mode), or the name into the served field
/// of the current detail line (grid mode, through LineHooks).
class TFrm_AA_OneQuery : public PickListFrame {
    Q_OBJECT
public:
    explicit TFrm_AA_OneQuery(QWidget* owner = nullptr);

    /// Name column, caption and long name of the dictionary kind handed to the dictionary
    /// entry editor; they keep the last dictionary's values while a department list is shown.
    QString NameFieldName;
    QString KindCaption;
    QString KindName;

    /// Configures the list for a box (or the unit column of a bill) and loads its first page:
    /// 400 wide, or as wide as a wider box.
    void SetupOnePickList(const PickSetup& setup);

    void CopyPickedRow() override;
    /// "新增": the department record for departments, the dictionary entry editor for the
    /// other tables, when the right allows.
    void SpBtAddClick() override;
};

} // namespace arap
