#include "data/SaveRequest.h"

namespace arap {

SaveRecordFlag SaveRequest::modalflag() const {
    return billflag == SaveBillKind::Product || billflag == SaveBillKind::Staff ||
                   billflag == SaveBillKind::Company || billflag == SaveBillKind::Department ||
                   billflag == SaveBillKind::Dictionary
               ? SaveRecordFlag::MasterData
               : SaveRecordFlag::Bill;
}

} // namespace arap
