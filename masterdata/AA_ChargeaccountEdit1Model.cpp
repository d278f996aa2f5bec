/*
 * Does the balance dialog's data work without touching a widget, so that loading and saving can
 * run on a worker. A save compares the new balance with the row read earlier, updates the table
 * under conditions, and reads the row again so that the caller gets what is stored.
 */
#include "masterdata/AA_ChargeaccountEdit1Model.h"

#include "data/ChangePacking.h"
#include "data/CheckedUpdate.h"
#include "data/NumberFormats.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"

namespace arap {

AmountEditFormat OpeningBalanceFormat(const SettingValues& settings) {
    const int places = settings.point_amt;
    // A setting of 2 gives 2 decimals; 5 or -1 gives 4.
    return {places >= 0 && places <= 3 ? places : 4, GetNumberFormat(2, settings)};
}

MemTable LoadAccountRow(qint64 key) {
    MemTable row;
    SelectIntoMemTable(QStringLiteral("aa_chargeaccount"), row, QStringLiteral("chargeaccountid=?"),
                       QStringLiteral("chargeaccountid asc"), QStringLiteral("*"), {key});
    return row;
}

QString SaveOpeningBalance(const OpeningBalanceSave& save, MemTable& FDM_Edit1) {
    if (save.EditMode == 0)
        return QString();
    // The menu admits administrators only; the save holds to it as well.
    if (!save.op.isAdministrator())
        return AdminOnlyRefusalText();
    const double stored = FDM_Edit1.rowCount() > 0 && FDM_Edit1.hasField(QStringLiteral("qc_amt"))
                              ? FDM_Edit1.value(0, QStringLiteral("qc_amt")).toDouble()
                              : 0.0;
    // An exact comparison, made before any update is built: an unchanged balance costs no database
    // access.
    if (stored == save.newBalance)
        return QStringLiteral("no");
    CheckedUpdateArgs args;
    args.table = QStringLiteral("aa_chargeaccount");
    args.setList = QStringLiteral("qc_amt=?");
    args.setValues = {save.newBalance};
    args.existCondition = QStringLiteral("chargeaccountid=?");
    args.existValues = {save.ChargeAccountId};
    // No account has a negative key: only the existence test can refuse.
    args.duplicateCondition = QStringLiteral("chargeaccountid<0");
    args.updateCondition = args.existCondition;
    args.updateValues = args.existValues;
    args.countColumn = QStringLiteral("chargeaccountid");
    // When the row read carries a version, the update is also told which row and version the
    // operator was looking at; otherwise args.read stays unset.
    if (const std::optional<qint64> version = StoredRowVersion(FDM_Edit1))
        args.read = CheckedUpdateArgs::ReadRow{save.ChargeAccountId, *version};
    const QString result = CheckedUpdate(args);
    // Read again only after success; a refusal leaves the caller's row as it was.
    if (result.isEmpty())
        FDM_Edit1 = LoadAccountRow(save.ChargeAccountId);
    return result;
}

} // namespace arap
