#pragma once
// What the seeded walks over the ledger share: the administrator they run as and the import
// run of one bill without lines.
#include "data/SessionState.h"
#include "import/ImportKindProfile.h"
#include "import/ImportRun.h"
#include "import/WorkbookReader.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace arap::test {

/// What an import run hands its wizard: only its failures matter to a walk.
struct WalkImportSteps : ImportRunSteps {
    QStringList failures;
    void UpdateImportProgress(int, int) override {}
    void AddImportResult(bool failed, int, const QString& reason) override {
        if (failed)
            failures << reason;
    }
    void ShowInfoBox(const QString& text) override { failures << text; }
};

/// The administrator with the factory's decimals (amounts 2, quantities 2, prices 4).
inline SessionState WalkSession() {
    SessionState session;
    session.OperatorName = QStringLiteral("管理员");
    session.OperatorId = 1;
    session.OperatorRole = QStringLiteral("管理员权限");
    session.point_amt = 2;
    session.point_qty = 2;
    session.point_price = 4;
    return session;
}

/// An import run of one receivable (kind 4) or payable (kind 7) bill without lines of the
/// partner named `partner` over `amount` (written with every decimal it has), dated `billDate`
/// when one is given, its columns mapped as the wizard proposes them.
inline ImportRun OneBillImport(bool receivable, const QString& partner, double amount,
                               const SessionState& session, const QString& billDate = {}) {
    ImportRun run;
    run.kind = receivable ? 4 : 7;
    QVector<QStringList> rows{
        {QStringLiteral("明细行数"), QStringLiteral("往来单位"),
         receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额")},
        {QStringLiteral("1"), partner,
         QString::number(amount, 'f', QLocale::FloatingPointShortest)}};
    if (!billDate.isEmpty()) {
        rows[0] << QStringLiteral("开单日期");
        rows[1] << billDate;
    }
    run.sheet = SheetTable(rows);
    for (const ImportField& field : ImportKindProfileOf(run.kind).fields)
        run.mapping.append({field.caption, ProposeColumn(field.caption, run.sheet.fieldNames())});
    run.session = session;
    run.today = QDate(2026, 3, 5);
    return run;
}

} // namespace arap::test
