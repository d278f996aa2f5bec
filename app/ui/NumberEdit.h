#pragma once
#include <QDoubleSpinBox>

namespace arap {

/// The number box of every window that edits stored numbers. It shows its value by a display
/// format of the grids' format language ("0.00", "#,##0.00", "#.####"), but holds the value it
/// was given with all its decimals until the user types a new one, so that a record opened and
/// saved unchanged writes back what was stored. A typed number may carry "," separators and at
/// most the decimals the format allows (or those setNumberFormat names). Its range is
/// ±LargestShownNumber unless set otherwise. It never steps: no buttons, and the arrow and page
/// keys and the mouse wheel leave the value as it is (the wheel scrolls the window or list under
/// it), so a number changes only by what is typed.
///
/// A click into the box while it still shows the value it was given (nothing typed since it took
/// the focus) selects that text, as Tab and FocusForTyping do, so digits typed next replace the
/// value instead of joining the shown ones; once the operator has typed, a click puts the caret
/// where it lands, and a drag always selects what it covers. A keystroke the box refuses (a
/// letter, a decimal more than allowed) beeps instead of vanishing unnoticed.
class NumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    /// Shows values by `displayFormat`; a typed number may have `typedDecimals` decimals (-1: as
    /// many as the format shows).
    void setNumberFormat(const QString& displayFormat, int typedDecimals = -1);

    QString textFromValue(double value) const override;
    /// The held value while the text is the one it shows, else the number typed.
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typedSinceFocus_ = false;
    QString format_ = QStringLiteral("0");
    int typedDecimals_ = 0;
};

} // namespace arap
