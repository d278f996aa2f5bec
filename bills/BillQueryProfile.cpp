#include "bills/BillQueryProfile.h"

#include "bills/BillOperation.h"

namespace arap {

namespace {

/// The rights of one side share their module: 013 receivable, 019 payable.
BillQueryProfile makeProfile(int side) {
    const bool payable = side != 0;
    const QString module = payable ? QStringLiteral("01019") : QStringLiteral("01013");
    BillQueryProfile p;
    p.side = payable ? 1 : 0;
    p.caption = payable ? QStringLiteral("应付查询") : QStringLiteral("应收查询");
    p.ribbonButton = payable ? QStringLiteral("B_Y_YFCX") : QStringLiteral("B_Y_YSCX");
    p.masterGridName = p.caption + QStringLiteral("主项");
    p.detailGridName = p.caption + QStringLiteral("明细1");
    p.masterTable = QStringLiteral("ss_sale");
    p.masterKey = QStringLiteral("saleid");
    p.detailTable = QStringLiteral("ss_saledetail");
    p.detailKey = QStringLiteral("saledetailid");
    p.hiddenColumns = {QStringLiteral("j_w_amt"), QStringLiteral("p_w_amt")};
    p.openRight = module + QStringLiteral("02");
    p.deleteRight = module + QStringLiteral("05");
    p.exportRight = module + QStringLiteral("06");
    p.printRight = module + QStringLiteral("07");
    p.voidRight = module + QStringLiteral("08");
    p.unvoidRight = module + QStringLiteral("09");
    p.billKind = BillKind::Sale;
    p.hostBillType = p.side;
    p.attachmentKind = p.side + 2;
    p.logFlag = BillKind::Sale;
    p.printFlag = p.side;
    p.unpaidWriteOffText = payable
                               ? QStringLiteral("该应付单尚未进行付款无需销账，可直接删除或作废！")
                               : QStringLiteral("该应收单尚未进行收款无需销账，可直接删除或作废！");
    p.settledWriteOffText = payable ? QStringLiteral("该应付单已完成付款无需销账！")
                                    : QStringLiteral("该应收单已完成收款无需销账！");
    return p;
}

} // namespace

const BillQueryProfile& BillQueryProfileOf(int side) {
    static const BillQueryProfile receivable = makeProfile(0);
    static const BillQueryProfile payable = makeProfile(1);
    return side == 0 ? receivable : payable;
}

} // namespace arap
