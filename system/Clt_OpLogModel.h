#pragma once
#include "system/LogListKind.h"

namespace arap {

/// The record families of xt_log.logflag that a bill's operation log lists.
enum class OpLogFamily {
    Sale = 0,   ///< receivable and payable bills (ss_sale)
    Charge = 1, ///< receipts and payments (ss_charge)
    Invoice = 2 ///< invoices issued and received (ss_invoice)
};

/// The operation log of one bill: its rows of one family, oldest first, every row at once; a
/// modal window of three quarters of the work area, never below 835 × 500, with "导出" and
/// "退出".
LogListKind OpLogListKind(qint64 BillId, int LogFlag);

} // namespace arap
