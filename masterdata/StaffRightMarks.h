#pragma once
#include "data/SaveRequest.h"
#include "platform/memtable/MemTable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace arap {

/// The rights of one staff member as his record window shows them: for every cell of the
/// catalogue (module 1-42, operation 2-9) the shown mark, the stored mark and whether they
/// differ, plus the stored rows behind the stored marks. Each window owns its marks; nothing is
/// shared between windows. A stored code the catalogue has no cell for is kept as stored.
class StaffRightMarks {
public:
    /// The detail table of the rights rows and its key column.
    static inline const QString Table = QStringLiteral("xt_authoritydetail");
    static inline const QString KeyColumn = QStringLiteral("authoritydetailid");

    /// No cell marked, nothing stored.
    void reset();
    /// Keeps the marks shown for a member not stored yet: every marked cell is a right to grant
    /// him, and nothing counts as stored.
    void keepMarksUnstored();
    /// Takes the stored rows of one staff member (`authoritydetailid`, `tablecode`, and the
    /// version of his row, `rowver`, that they were read with; a row without a key stands for
    /// no right): each code of the catalogue is marked shown and stored, unchanged.
    void load(const MemTable& storedRows);
    /// The version of the member's row that the stored rights were read with.
    std::optional<qint64> readVersion() const { return readVersion_; }

    /// The shown mark of a cell; false outside the catalogue.
    bool shown(int module, int operation) const;
    /// The stored mark of a cell.
    bool stored(int module, int operation) const;
    /// Whether the shown mark differs from the stored one.
    bool changed(int module, int operation) const;
    /// Sets the shown mark of a cell; outside the catalogue nothing happens.
    void set(int module, int operation, bool mark);
    /// Reverses the shown mark of a cell.
    void toggle(int module, int operation);
    /// Sets every cell, the cells of one module, or of one operation.
    void setAll(bool mark);
    void setModule(int module, bool mark);
    void setOperation(int operation, bool mark);

    /// Whether any cell differs from its stored mark.
    bool hasPendingChanges() const;
    /// The codes of the changed cells that are now marked, in catalogue order.
    QStringList pendingGrants() const;
    /// The codes of the changed cells that are now unmarked, in catalogue order.
    QStringList pendingRevokes() const;
    /// The rights detail block of the pending changes: one insert (`tablecode`) per newly
    /// granted code, one delete per stored row of a withdrawn code. Leaves the marks pending:
    /// a refused save sends the same block again.
    DetailBlock PendingBlock() const;
    /// The codes stored for the member that the catalogue has no cell for.
    QStringList foreignCodes() const { return foreign_; }

private:
    static constexpr int Cells = 42 * 8;
    static int cellOf(int module, int operation);

    std::array<bool, Cells> shown_{};
    std::array<bool, Cells> stored_{};
    /// The stored rows of each code (a code may have been stored twice).
    QHash<QString, QVector<qint64>> storedRows_;
    QStringList foreign_;
    std::optional<qint64> readVersion_;
};

} // namespace arap
