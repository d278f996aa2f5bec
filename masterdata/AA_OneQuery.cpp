/*
 * Sets up a name-and-code pick list over a dictionary table and hands the picked entry back to its
 * host. SetupOnePickList has to run before a pick or 新增, since the key field, table and captions
 * they use are stored there. The pick goes either into the host's box or, in grid mode, to the
 * line hook.
 */
#include "masterdata/AA_OneQuery.h"

#include "data/CodeColumns.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QToolButton>

namespace arap {

TFrm_AA_OneQuery::TFrm_AA_OneQuery(QWidget* owner) : PickListFrame(owner) {
    setObjectName(QStringLiteral("Frm_AA_OneQuery1"));
    rowGrid->setColumns(WithCodeColumnsMarked({
        {.field = QStringLiteral("name"), .width = 165, .readOnly = true},
        {.field = QStringLiteral("namecode"), .width = 90, .readOnly = true},
    }));
    rowGrid->setIndicatorVisible(true);
    rowGrid->setIndicatorWidth(35);
}

void TFrm_AA_OneQuery::SetupOnePickList(const PickSetup& setup) {
    beginSetup(setup);
    addButton->setVisible(true);
    finishSetup(400);
    const DictionaryKind kind = DictionaryKindOf(Query.TableName, Query.KeyFieldName);
    SetupKeyFieldName = kind.keyField;
    // A table that is not a known dictionary keeps the previous caption and kind name, although
    // the key field above has already been replaced.
    if (kind.known) {
        KindCaption = kind.caption;
        KindName = kind.kindName;
    }
    NameFieldName = QStringLiteral("name");
}

void TFrm_AA_OneQuery::CopyPickedRow() {
    const int row = pickedRow();
    if (row < 0) {
        PickedText.clear();
        PickedKey = 0;
    } else {
        PickedText = FDM_Pop.text(row, QStringLiteral("name"));
        PickedKey = int(FDM_Pop.integer(row, Query.KeyFieldName));
    }
    // In grid mode the hook is called even when nothing is picked, and then receives row -1.
    if (GridMode != 0) {
        if (LineHooks.copyToLine)
            LineHooks.copyToLine(FDM_Pop, row);
    } else if (TargetEdit) {
        TargetEdit->setText(PickedText);
        TargetEdit->setTag(PickedKey);
    }
    leaveTarget();
}

void TFrm_AA_OneQuery::SpBtAddClick() {
    AddNewRequest request;
    request.tableName = SetupTableName;
    request.nameField = NameFieldName;
    request.keyField = SetupKeyFieldName;
    request.caption = KindCaption;
    request.kindName = KindName;
    runAddNew(OneQueryAddNewPlan(SetupTableName), request);
}

} // namespace arap
