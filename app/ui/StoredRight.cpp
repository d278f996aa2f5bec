#include "app/ui/StoredRight.h"

#include "app/ui/MessageBoxes.h"
#include "data/LoginCheck.h"
#include "data/Rights.h"

namespace arap {

bool HasStoredRight(QWidget* owner, const QString& code, const QString& noRightText) {
    QString refusal = RefreshOperatorRights();
    if (refusal.isEmpty() && !HasRight(code))
        refusal = noRightText;
    if (refusal.isEmpty())
        return true;
    ShowMessage(owner, refusal);
    return false;
}

} // namespace arap
