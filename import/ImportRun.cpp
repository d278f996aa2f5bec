#include "import/ImportRun.h"

#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "data/NumberFormats.h"
#include "import/ImportBills.h"
#include "import/ImportKindProfile.h"
#include "import/ImportMasterRecords.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace arap {

ImportRun MakeImportRun(const AA_InputData1Model& model, const SessionState& session,
                        const QDate& today) {
    ImportRun run;
    run.kind = model.InputFlag();
    run.mapping = model.mapping();
    // Shares the wizard's rows until one side changes them; the wizard reads a new sheet into a
    // table of its own, so the run's rows stay as they were.
    run.sheet = model.sheetTable();
    run.session = session;
    run.today = today;
    return run;
}

namespace {

/// A cell's text without the characters U+0000 to U+0020 at both ends.
QString trimmedCell(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

/// True when no cell of the row holds anything but what the run trims away.
bool isBlankSheetRow(const MemTable& sheet, int row) {
    for (int field = 0; field < sheet.fieldCount(); ++field)
        if (!trimmedCell(sheet.value(row, field).toString()).isEmpty())
            return false;
    return true;
}

} // namespace

QString ImportCellText(const MemTable& sheet, int row, const QString& column) {
    const int field = sheet.fieldIndex(column);
    if (field < 0)
        throw std::runtime_error(
            QStringLiteral("工作表中没有列“%1”").arg(column).toUtf8().toStdString());
    return trimmedCell(sheet.value(row, field).toString());
}

double ImportNumber(const QString& text, double fallback) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

QString ImportNumberRefusal(const QString& caption, const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // An exponent beyond the doubles is no conversion to Qt, but it answers an infinity.
    if ((ok || std::isinf(value)) && !IsShowableNumber(value))
        return QStringLiteral("%1“%2”超出允许的数值范围！").arg(caption, text);
    return {};
}

QString UpperCaseLatin(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

void FinishImportThread(const QStringList& failureLines, int rows, ImportRunSteps& steps) {
    for (const QString& line : failureLines)
        WriteErrorLog(QStringLiteral("C_10000"), line, -1, -1);
    steps.UpdateImportProgress(2, rows);
}

ImportOutcome ImportExcelRows(const ImportRun& run, ImportRunSteps& steps) {
    ImportOutcome outcome;
    const int rows = run.sheet.rowCount();
    const ImportKindProfile& profile = ImportKindProfileOf(run.kind);
    int row = 0;
    std::optional<ImportContext> context;
    std::optional<BillImport> bills;
    // Whatever ends the walk, the lines so far stay, a failure is listed last and the closing
    // step runs.
    const auto listFailure = [&](const QString& reason) {
        const int number = profile.isBill() ? (bills ? bills->currentNumber() : 1) : row + 2;
        outcome.failureLines.append(profile.resultLine(true, number, reason));
        try {
            steps.AddImportResult(true, number, reason);
        } catch (...) {
            // The wizard has gone; the log below still gets the line.
        }
    };
    try {
        steps.UpdateImportProgress(0, rows);
        if (rows > 0) {
            context.emplace(run);
            if (profile.isBill())
                bills.emplace(*context, steps, outcome);
            bool going = true;
            for (; row < rows; ++row) {
                if (bills) {
                    going = bills->readRow(row);
                    if (!going)
                        break;
                } else if (isBlankSheetRow(run.sheet, row)) {
                    // A row that only spaces the sheet out holds nothing to store: it makes no
                    // record, takes no code and has no line of its own.
                } else {
                    const QString result = ImportMasterRow(*context, row);
                    if (result.isEmpty())
                        ++outcome.imported;
                    else
                        outcome.failureLines.append(profile.resultLine(true, row + 2, result));
                    steps.AddImportResult(!result.isEmpty(), row + 2, result);
                }
                steps.UpdateImportProgress(1, rows);
            }
            if (bills && going)
                bills->finish();
        }
    } catch (const std::exception& e) {
        listFailure(QStringLiteral("导入中断：") + FailureText(e));
    } catch (...) {
        listFailure(QStringLiteral("导入中断：未知错误"));
    }
    try {
        FinishImportThread(outcome.failureLines, rows, steps);
    } catch (...) {
        // The log is written; only the wizard's last step could not be taken.
    }
    return outcome;
}

} // namespace arap
