/*
 * Describes the loss quantity adjustment for the shared dialog, with two quantities computed from
 * the line: the loss so far and what is left to lose.
 */
#include "bills/SS_SaleInfo6.h"

#include "data/NumberTexts.h"

namespace arap {

namespace {

// A column the line lacks reads as 0.
double lineValue(const QVariantMap& line, const char* column) {
    return line.value(QLatin1String(column)).toDouble();
}

const QuantityAdjustKind& lossQuantityKind() {
    static const QuantityAdjustKind kind{
        LineAdjustKind::LossQuantity,
        QStringLiteral("调整损耗数量"),
        QSize(364, 354),
        {{"Label1", QStringLiteral("已损耗数量："), "Edit2",
          [](const QVariantMap& line) { return lineValue(line, "lossqty"); }},
         {"Label3", QStringLiteral("当前剩余损耗数量："), "Edit4",
          [](const QVariantMap& line) {
              // The difference goes through its number text and back, because binary subtraction
              // leaves residues: 0.3 - 0.1 gives 0.19999999999999998, not 0.2.
              return GeneralNumberText(lineValue(line, "qty") - lineValue(line, "lossqty"))
                  .toDouble();
          }}},
        QStringLiteral("本次调整损耗数量："),
        true,
        QStringLiteral("是否确定调整损耗数量："),
        &PostLossQuantity};
    return kind;
}

} // namespace

TFrm_SS_SaleInfo6::TFrm_SS_SaleInfo6(QWidget* owner, const LineAdjustRequest& request,
                                     DataGrid* detailView)
    : QuantityAdjustDialog(owner, lossQuantityKind(), request, detailView) {}

} // namespace arap
