#pragma once
#include "platform/popup/DateEdit.h"

#include <optional>

namespace arap {

/// A date box that can also hold "no date", shown empty. Setting a date through setDate (a
/// partner's credit days, a loaded due date) leaves the empty state; Delete or Backspace on the
/// whole text, or clearDate(), returns to it. A whole date typed into the empty box holds it, as in
/// every date box, and the calendar of an empty box opens on today.
class NullableDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    /// The date held, or nothing when the box is empty.
    std::optional<QDate> heldDate() const;
    /// Empties the box.
    void clearDate();
    bool isEmptyDate() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace arap
