#pragma once
#include "reports/ReportFrame.h"

namespace arap {

/// 产品明细统计: the product lines of one bill type; a double click opens the row's bill to
/// view, under the browse right of its bill query.
class TFrm_RE_SaleDetail11 : public ReportFrame {
    Q_OBJECT
public:
    explicit TFrm_RE_SaleDetail11(QWidget* owner = nullptr);

protected:
    void openRow(int tableRow) override;
    /// Opens a stored bill (0 receivable, 1 payable) to view.
    virtual void openBill(int billType, int billId);
};

} // namespace arap
