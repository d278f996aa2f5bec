/*
 * Holds the module and operation names whose list positions are the numbers inside right codes,
 * and converts between names, numbers and seven-digit codes. ReadRightCode checks only the shape
 * of a code; inCatalogue then tells whether its parts name a real cell.
 */
#include "data/RightsCatalogue.h"

namespace arap {

const QStringList& RightModuleNames() {
    // The position is the module number, so a name inserted or moved would shift the later numbers
    // and change what codes already stored stand for. The length must stay equal to
    // RightModuleCount, which RightModuleName trusts as its bound.
    static const QStringList names = {
        QStringLiteral("系统字典"),       QStringLiteral("部门目录"),
        QStringLiteral("员工目录"),       QStringLiteral("往来单位分类"),
        QStringLiteral("往来单位目录"),   QStringLiteral("导入往来单位"),
        QStringLiteral("产品分类"),       QStringLiteral("产品目录"),
        QStringLiteral("导入产品"),       QStringLiteral("导入应收单"),
        QStringLiteral("导入应付单"),     QStringLiteral("应收开单"),
        QStringLiteral("应收查询"),       QStringLiteral("收款开单"),
        QStringLiteral("收款查询"),       QStringLiteral("开票登记"),
        QStringLiteral("开票查询"),       QStringLiteral("应付开单"),
        QStringLiteral("应付查询"),       QStringLiteral("付款开单"),
        QStringLiteral("付款查询"),       QStringLiteral("收票登记"),
        QStringLiteral("收票查询"),       QStringLiteral("应收应付汇总账"),
        QStringLiteral("应收应付月度图"), QStringLiteral("应收总账"),
        QStringLiteral("应收账龄表"),     QStringLiteral("应付总账"),
        QStringLiteral("应付账龄表"),     QStringLiteral("业务项目统计"),
        QStringLiteral("结算账户统计"),   QStringLiteral("员工统计"),
        QStringLiteral("产品汇总统计"),   QStringLiteral("销账统计"),
        QStringLiteral("到期提醒"),       QStringLiteral("打印配置"),
        QStringLiteral("备份数据"),       QStringLiteral("恢复数据"),
        QStringLiteral("压缩数据"),       QStringLiteral("表格列配置"),
        QStringLiteral("权限设置"),       QStringLiteral("产品明细统计"),
    };
    return names;
}

const QStringList& RightOperationNames() {
    static const QStringList names = {
        QStringLiteral("浏览"), QStringLiteral("新增"),   QStringLiteral("修改"),
        QStringLiteral("删除"), QStringLiteral("导出"),   QStringLiteral("打印"),
        QStringLiteral("作废"), QStringLiteral("反作废"),
    };
    return names;
}

QString RightModuleName(int module) {
    return module >= 1 && module <= RightModuleCount ? RightModuleNames().at(module - 1)
                                                     : QString();
}

QString RightOperationName(int operation) {
    // Operation 2 is at index 0 and operation 9 at index 7.
    return operation >= FirstRightOperation && operation <= LastRightOperation
               ? RightOperationNames().at(operation - FirstRightOperation)
               : QString();
}

int RightModuleNumber(const QString& name) {
    // indexOf gives -1 for an unknown name, which the added 1 turns into 0, a number no module
    // has.
    return int(RightModuleNames().indexOf(name)) + 1;
}

// "0199900" reads well as 1, 999 and 0 but fails here on its module.
bool RightCodeParts::inCatalogue() const {
    return group == RightGroup && module >= 1 && module <= RightModuleCount &&
           operation >= FirstRightOperation && operation <= LastRightOperation;
}

QString RightCode(int module, int operation, int group) {
    // The widths are minimums, not limits: module 1000 would give eight digits, which
    // ReadRightCode turns down.
    return QStringLiteral("%1%2%3")
        .arg(group, 2, 10, QLatin1Char('0'))
        .arg(module, 3, 10, QLatin1Char('0'))
        .arg(operation, 2, 10, QLatin1Char('0'));
}

std::optional<RightCodeParts> ReadRightCode(const QString& code) {
    if (code.size() != 7)
        return std::nullopt;
    // Digits are checked one by one because toInt alone would also take a sign or leading blanks,
    // such as "+1".
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return RightCodeParts{code.left(2).toInt(), code.mid(2, 3).toInt(), code.mid(5, 2).toInt()};
}

QString OperatorRightsText(const QStringList& codes) {
    return codes.join(QLatin1Char('-'));
}

} // namespace arap
