#pragma once
#include <QFrame>
#include <QPointer>

class QLineEdit;
class QTableWidget;

namespace arap {

/// The drop-down list of the login window's operator box: the staff in service who may log in,
/// with number, name, mnemonic code and the administrator mark, rows numbered under "序号".
/// Enter or a double click puts the chosen name into the box; Esc closes it.
class OperatorPickList : public QFrame {
public:
    explicit OperatorPickList(QLineEdit* target);

    /// Loads the operators and drops the list down under the target box (400 pixels wide, or
    /// as wide as the box when that is wider), the current name selected.
    void popup();
    QTableWidget* grid() const { return grid_; }
    /// Puts the name of the selected row into the target and closes the list.
    void pickCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> target_;
    QTableWidget* grid_ = nullptr;
};

} // namespace arap
