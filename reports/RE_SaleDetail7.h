#pragma once
#include "reports/ReportFrame.h"

namespace arap {

/// 销账统计: the write-offs of a range; "删除" deletes the selected ones.
class TFrm_RE_SaleDetail7 : public ReportFrame {
    Q_OBJECT
public:
    explicit TFrm_RE_SaleDetail7(QWidget* owner = nullptr);

    /// "删除": asks, then deletes the selected write-offs on a worker; the deleted rows leave
    /// the grid without a new query and the others are listed with their reasons.
    void SpBtDeleteClick();

Q_SIGNALS:
    /// A delete has ended (after its failure list, if any).
    void deleteFinished();

protected:
    /// Shows the failure lines of a delete.
    virtual void ShowFailureList(const QString& failures);

private:
    /// The write-off kind of the bill operations and the operation "删除" applies.
    const int billKind_;
    const int operation_;
};

} // namespace arap
