#pragma once
#include "data/SessionState.h"
#include "import/AA_InputData1Model.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

/// Everything one import run works from, fixed when the run starts: the wizard may be shown
/// other pages, and the settings or the operator may change, while the worker goes on with this.
struct ImportRun {
    int kind = -1; ///< the import kind 0 to 7
    QVector<MappingRow> mapping;
    MemTable sheet; ///< the chosen sheet, one text field per column
    /// The operator and the settings when the run started: `lower2upper`, `amtminus`,
    /// `AmountUnitText`, the decimals, `OperatorName`, `OperatorDept`, `twoyear`.
    SessionState session;
    QDate today;
};

/// The run the wizard starts from its mapping page: its kind, mapping and sheet, with the
/// operator and settings of `session` (a snapshot taken on the GUI thread) and `today`.
ImportRun MakeImportRun(const AA_InputData1Model& model, const SessionState& session,
                        const QDate& today);

/// The steps of a run that reach the wizard, which takes them in the order of the run: a few at
/// a time while the bar moves, and everything before the bar's start, its end and the
/// information box before the worker goes on.
class ImportRunSteps {
public:
    virtual ~ImportRunSteps() = default;
    /// 0: the bar shows the range 0 to `rows`; 1: it moves one step; 2: it goes back to 0 and
    /// hides.
    virtual void UpdateImportProgress(int step, int rows) = 0;
    /// One line of the success list (`failed` false) or of the failure list.
    virtual void AddImportResult(bool failed, int number, const QString& reason) = 0;
    /// The information box that stops a run; returns when the operator has closed it.
    virtual void ShowInfoBox(const QString& text) = 0;
};

/// What a run did, for its caller: how many records or bills it saved and its failure lines as
/// the failure list shows them.
struct ImportOutcome {
    int imported = 0;
    QStringList failureLines;
};

/// The worker of one run: walks the sheet's rows and turns each into a product or partner (a
/// wholly blank row into nothing, without a line), or groups of rows into receivable or payable
/// bills, each saved in a transaction of its own and
/// reported as one result line. A failure that ends the run early is listed last as a failure
/// line; every run ends with its closing step (FinishImportThread). Worker thread; never throws.
ImportOutcome ImportExcelRows(const ImportRun& run, ImportRunSteps& steps);

/// The closing step: each failure line goes to the error log under "C_10000" (number field
/// 0_-1_-1), then the progress bar goes back.
void FinishImportThread(const QStringList& failureLines, int rows, ImportRunSteps& steps);

/// A cell of the sheet as the run reads it: the text with the characters U+0000 to U+0020
/// removed at both ends. Throws std::runtime_error when the sheet has no such column.
QString ImportCellText(const MemTable& sheet, int row, const QString& column);

/// A number cell: the decimal number the text holds ("." as the decimal point, an optional sign
/// and exponent), or `fallback` for an empty text or one that holds no finite number.
double ImportNumber(const QString& text, double fallback);

/// The refusal of a number cell whose text spells a number the program cannot hold: one that is
/// not finite ("inf", "1e999") or whose magnitude exceeds LargestShownNumber. The reason names
/// the cell by its caption and text; empty for any other text (a number within range, or no
/// number at all, which ImportNumber lets fall back).
QString ImportNumberRefusal(const QString& caption, const QString& text);

/// The text with the letters a to z turned into A to Z and every other character kept (the
/// `lower2upper` setting's form of a partner's name).
QString UpperCaseLatin(const QString& text);

} // namespace arap
