#pragma once
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// What the pickers need of the bill frame that opened them. A picker never writes the frame's
// line table itself: it hands each picked row over through one of these interfaces, which the
// frame implements over its own lines, so every line passes the frame's own posting rule. The
// bill frame base implements the line part once (BillLineTarget is a virtual base), and each
// kind adds what its lines are looked up by.
namespace arap {

/// Values of one line, by column name, in the order they are to be assigned.
using LineValues = QVector<QPair<QString, QVariant>>;

/// The lines of a bill frame as a picker adds to them: one line at a time is begun (or put into
/// edit), given values, and then either posted or cancelled.
class BillLineTarget {
public:
    virtual ~BillLineTarget() = default;
    /// Begins a new line before the current line (the first line of a bill without lines); the
    /// new line becomes current. Values are set with setLineValues, then postLine or cancelLine.
    virtual void beginNewLine() = 0;
    /// Assigns `values`, in order, to the line begun or put into edit. Throws when a column is
    /// missing or refuses its value.
    virtual void setLineValues(const LineValues& values) = 0;
    /// Posts the line begun or put into edit through the frame's own posting rule (line
    /// computation, bill totals); the posted line stays current. Throws when the rule refuses it.
    virtual void postLine() = 0;
    /// Drops what was begun: a new line disappears, a line put into edit gets its values back.
    /// Does nothing when no line is begun or in edit.
    virtual void cancelLine() = 0;
};

/// The offset lines of a receipt, payment or invoice frame, which cite open bills (`saleid`).
class OffsetLineTarget : public virtual BillLineTarget {
public:
    /// Whether a line cites bill `saleid`; when one does, the first such line becomes current.
    virtual bool hasLineFor(qint64 saleid) = 0;
    /// The picker has handed over the rows picked (some may have been taken before it broke
    /// off): the lines they became may bear numbers the frame has not sized its columns for.
    virtual void pickedLinesTaken() {}
};

/// The product lines of a receivable or payable bill frame.
class ProductLineTarget : public virtual BillLineTarget {
public:
    /// When a line of product `goodsid` exists, puts the first such line into edit as the current
    /// line and returns its quantity (an empty quantity as 0); otherwise returns nothing.
    virtual std::optional<double> editLineOf(qint64 goodsid) = 0;
    /// The discount (`disc`, 1 = none) a new product line starts with on this bill: the
    /// partner's sales discount on a receivable bill, 1 on a payable bill.
    virtual double newLineDiscount() const = 0;
};

} // namespace arap
