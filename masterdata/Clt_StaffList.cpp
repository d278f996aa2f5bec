#include "masterdata/Clt_StaffList.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/StaffListKind.h"
#include "masterdata/StaffOperations.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>

namespace arap {

TFrm_Clt_StaffList::TFrm_Clt_StaffList(QWidget* owner) : MasterListWindow(StaffListKind(), owner) {
    QMenu* menu = gridPopup();
    menu->addSeparator();
    menu->addAction(QStringLiteral("重置密码"), this, &TFrm_Clt_StaffList::N3Click)
        ->setObjectName(QStringLiteral("N3"));
    // The state the list opens on stands out.
    if (auto* inService = findChild<QRadioButton*>(QStringLiteral("RadioButton2"))) {
        QFont bold = inService->font();
        bold.setBold(true);
        inService->setFont(bold);
    }
}

void TFrm_Clt_StaffList::N3Click() {
    // Administrators only, whatever rights the operator holds.
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText(AdminRefusalKind::StaffList)))
        return;
    const int row = grid()->currentRow();
    if (rows().rowCount() == 0 || row < 0)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定重置登录密码为空？")))
        return;
    RunBehindWaitBox(
        this, WaitSaveText, QStringLiteral("A_10002"),
        [key = rows().integer(row, QStringLiteral("staffid"))] { return ResetLoginPassword(key); },
        [this](const QString& result) {
            const QString message = result.isEmpty() ? QStringLiteral("重置密码成功！") : result;
            ShowMessage(this, message);
            Q_EMIT passwordResetDone(message);
        });
}

} // namespace arap
