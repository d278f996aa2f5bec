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
/// letter, a decimal more than allowed) beeps instead of vanishing unnoticed. A number typed
/// outside the box's range is refused when the typing ends (Enter, leaving the box however it is
/// left: another box, another window, a pop-up, a button's key; takeTyped): the box
/// shows the value it held before the typing again, beeps and says
/// "<name>“<typed>”超出允许的数值范围！" (the name setRefusalName gives, else the caption of the
/// label whose buddy the box is, as that label reads then, else "数值"),
/// never taking the number's last fitting prefix or its nearest bound. Until then the box's value
/// is the one held before the typing. A box emptied (or left with a sign or a point alone) holds
/// 0 from then on, never the value it held before; where 0 is out of its range it is refused as a
/// typed 0 would be.
///
/// For typing on after the value, the box shows it as the plain number (showForTypingOn): the
/// shown "1,750.00" as "1750", 0 as an empty box, so that a digit typed after it is taken. That
/// text still stands for the value held, decimals beyond those shown included; leaving the box
/// shows the display format again.
/// The refusal of a number typed past the range of the box or grid cell called `name`:
/// "<name>“<typed>”超出允许的数值范围！".
QString NumberOutOfRangeText(const QString& name, const QString& typed);

class NumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    /// Shows values by `displayFormat`; a typed number may have `typedDecimals` decimals (-1: as
    /// many as the format shows).
    void setNumberFormat(const QString& displayFormat, int typedDecimals = -1);
    /// What the refusal of a number out of range calls the value ("字号"), for a box without a
    /// caption label as its buddy.
    void setRefusalName(const QString& name) { refusalName_ = name; }

    QString textFromValue(double value) const override;
    /// The held value while the text is the one it shows, else the number typed; for a number
    /// out of range the value held before the typing.
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

    /// Shows the held value as the plain number its shown text stands for, without group
    /// separators or zeros after the last decimal that counts, and nothing for 0, with the caret
    /// after its last character and nothing selected; the value stays as held until the operator
    /// types. For a box that has the focus; it keeps that form (with what was typed) while another
    /// window or a pop-up has the keys, and going on to another box shows the display format
    /// again.
    void showForTypingOn();

    /// Ends the typing as leaving the box does, for a command that reads the box while it still
    /// has the keys: a number out of range is refused (false), else the text is the value.
    bool takeTyped();

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The plain form of `value` as shown: the format's decimals, no separators, no trailing
    /// zeros, empty for 0.
    QString plainText(double value) const;
    /// `text` is the held value as the box shows it, in the display format or the plain form.
    bool showsHeldValue(const QString& text) const;
    /// When the text is a number outside the range: shows the value held before the typing,
    /// beeps, says so and answers true.
    bool refusedOutOfRange();
    /// A key that types begins the typing, noting the value held before it.
    void noteTyping(const QKeyEvent& event);

    bool typedSinceFocus_ = false;
    /// Shown as the plain number for typing on, until the operator leaves the box.
    bool typingOn_ = false;
    QString format_ = QStringLiteral("0");
    int typedDecimals_ = 0;
    /// The name of the value in a refusal: the one set, else its label's caption, else "数值".
    QString refusalName() const;
    QString refusalName_;
    /// Typing since the focus came or the last typing ended, and the value held before it.
    bool typing_ = false;
    double heldBeforeTyping_ = 0;
};

} // namespace arap
