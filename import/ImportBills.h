#pragma once
#include "data/SaveValues.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVector>

namespace arap {

class ImportContext;
class ImportRunSteps;
struct ImportOutcome;

/// A receivable or payable bill as the sheet gives it, from its first row to its last.
struct ImportedBill {
    int number = 0;            ///< the bill's running number in the sheet, from 1
    int rowsLeft = 0;          ///< rows still to read, this one included
    bool countFailed = false;  ///< "*明细行数" was no whole number of at least 1
    QVector<ColumnValue> head; ///< master columns read from the first row
    QString billcode;
    QString partner;
    double amount = 0;
    bool taxed = true;
    MemTable lines;
    QString refusal; ///< the text of a number cell refused or a product that could not be made
};

/// The bill branch of the run (kinds 2 to 7): groups consecutive rows into bills by
/// "*明细行数", reads the head from a bill's first row and its lines from every row, and checks,
/// totals, saves and reports each bill after its last row.
class BillImport {
public:
    BillImport(ImportContext& context, ImportRunSteps& steps, ImportOutcome& outcome);
    ~BillImport();

    /// Reads sheet row `row`. False when the run must stop (a negative amount the settings
    /// forbid); the bill that caused it is neither saved nor listed.
    bool readRow(int row);
    /// The sheet has ended: a bill still open is listed as cut off.
    void finish();
    /// The running number of the bill being read, or of the next one between bills.
    int currentNumber() const;

private:
    void beginBill(int row);
    void readHead(int row);
    void readLines(int row);
    /// Checks, totals, saves and reports the bill; false to stop the run.
    bool closeBill();
    /// The text of the checks at a bill's close, an empty partner and then a bill of lines
    /// without any, which replaces any the bill was refused for before; empty when it passes.
    QString closingRefusal() const;
    /// What the bill was refused for while its rows were read: its count, else a cell or a
    /// product; empty when nothing was.
    QString earlierRefusal() const;
    /// Whether a number cell is refused (ImportNumberRefusal); the bill keeps its first refusal.
    bool refuseNumber(const QString& caption, const QString& cell);
    void report(const QString& result);

    ImportContext& context_;
    ImportRunSteps& steps_;
    ImportOutcome& outcome_;
    MemTable emptyLines_;
    ImportedBill bill_;
    bool open_ = false;
    int bills_ = 0;
};

} // namespace arap
