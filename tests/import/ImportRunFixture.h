#pragma once
#include "import/ImportRun.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace arap::test {

/// What a run handed to the wizard, in order.
struct RecordedSteps : ImportRunSteps {
    QVector<int> progress;
    QStringList successes;
    QStringList failures;
    QStringList infoBoxes;
    int kind = 0;

    void UpdateImportProgress(int step, int) override { progress.append(step); }
    void AddImportResult(bool failed, int number, const QString& reason) override;
    void ShowInfoBox(const QString& text) override { infoBoxes.append(text); }
};

/// A factory program folder and a run of one import kind over a sheet given as rows of texts,
/// its columns mapped as the wizard proposes them.
class ImportRunTest : public ProgramFolderTest {
protected:
    /// A run of `kind` over the header row and data rows, with the factory decimals.
    ImportRun makeRun(int kind, const QStringList& header, const QVector<QStringList>& rows);
    /// Runs `run` and keeps what it handed over in `steps`.
    ImportOutcome runImport(const ImportRun& run);
    /// The values of one column over a table's rows in key order (`where` bound to `params`).
    QVariantList column(const QString& sql, const QVariantList& params = {});
    /// The same values as texts.
    QStringList columnTexts(const QString& sql);
    /// A single value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    void execute(const QString& sql);

    RecordedSteps steps;
};

} // namespace arap::test
