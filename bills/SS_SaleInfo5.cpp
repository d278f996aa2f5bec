/*
 * Supplies the constant description of the abnormal quantity write-off, from captions and window
 * size to the posting function, and passes it to the shared dialog.
 */
#include "bills/SS_SaleInfo5.h"

namespace arap {

namespace {

const QuantityAdjustKind& abnormalQuantityKind() {
    // Built on the first call and kept until the program ends, so the reference given to the base
    // class stays valid.
    static const QuantityAdjustKind kind{
        LineAdjustKind::AbnormalQuantity,
        QStringLiteral("核销异常数量"),
        QSize(352, 275),
        {{"Label1", QStringLiteral("当前剩余异常数量："), "Edit2",
          [](const QVariantMap& line) { return line.value(QStringLiteral("abqty")).toDouble(); }}},
        QStringLiteral("本次核销异常数量："),
        false,
        QStringLiteral("是否确定核销异常数量："),
        &PostAbnormalQuantity};
    return kind;
}

} // namespace

TFrm_SS_SaleInfo5::TFrm_SS_SaleInfo5(QWidget* owner, const LineAdjustRequest& request,
                                     DataGrid* detailView)
    : QuantityAdjustDialog(owner, abnormalQuantityKind(), request, detailView) {}

} // namespace arap
