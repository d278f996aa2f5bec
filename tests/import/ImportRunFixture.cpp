/*
 * Builds import runs from rows of text, runs them and reads back what the database then holds.
 * makeRun fills the run and sets the kind in steps, runImport hands steps to ImportExcelRows, and
 * the query helpers open a connection for each call. steps gathers lines across runs until a test
 * resets it.
 */
#include "ImportRunFixture.h"

#include "data/Globals.h"
#include "import/ImportKindProfile.h"
#include "import/WorkbookReader.h"
#include "platform/db/Database.h"

namespace arap::test {

void RecordedSteps::AddImportResult(bool failed, int number, const QString& reason) {
    (failed ? failures : successes)
        .append(ImportKindProfileOf(kind).resultLine(failed, number, reason));
}

ImportRun ImportRunTest::makeRun(int kind, const QStringList& header,
                                 const QVector<QStringList>& rows) {
    ImportRun run;
    run.kind = kind;
    // AddImportResult words its lines by this kind, so a test that resets steps after makeRun must
    // set it again.
    steps.kind = kind;
    run.sheet = SheetTable(QVector<QStringList>{header} + rows);
    // One entry per field in profile order, matched or not, so a test can remap by index: entry 16
    // of kind 3 is "*产品1". The sheet must be set first, as its field names are the candidates.
    for (const ImportField& field : ImportKindProfileOf(kind).fields)
        run.mapping.append({field.caption, ProposeColumn(field.caption, run.sheet.fieldNames())});
    run.session.OperatorName = QStringLiteral("管理员");
    run.session.point_qty = 2;
    run.session.point_price = 4;
    run.session.point_amt = 2;
    run.today = DefaultTestMoment().date();
    return run;
}

ImportOutcome ImportRunTest::runImport(const ImportRun& run) {
    return ImportExcelRows(run, steps);
}

QVariantList ImportRunTest::column(const QString& sql, const QVariantList& params) {
    db::Connection connection(PoolDataDef);
    db::Statement statement = connection.prepare(sql);
    statement.bindAll(params);
    QVariantList values;
    while (statement.step())
        values.append(statement.value(0));
    return values;
}

QStringList ImportRunTest::columnTexts(const QString& sql) {
    QStringList texts;
    for (const QVariant& value : column(sql))
        texts << value.toString();
    return texts;
}

QVariant ImportRunTest::scalar(const QString& sql, const QVariantList& params) {
    db::Connection connection(PoolDataDef);
    return connection.scalar(sql, params);
}

void ImportRunTest::execute(const QString& sql) {
    db::Connection connection(PoolDataDef);
    connection.executeScript(sql);
}

} // namespace arap::test
