#include "app/ui/NumberEdit.h"

#include "app/ui/MessageBoxes.h"
#include "data/NumberFormats.h"
#include "platform/grid/DisplayFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>

namespace arap {

namespace {

/// Decimals the first section of a display format shows at most (its "0" and "#" after ".").
int decimalsShownBy(const QString& format) {
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    int places = 0;
    for (qsizetype i = point + 1; point >= 0 && i < section.size(); ++i)
        if (section[i] == QLatin1Char('0') || section[i] == QLatin1Char('#'))
            ++places;
    return places;
}

QString withoutSeparators(const QString& text) {
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    return plain;
}

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

/// The number a typed text stands for: a text without a digit (emptied, a sign or a point
/// alone) counts as 0, never as the value held before it; nullopt when it is no number.
std::optional<double> typedNumber(const QString& text) {
    const QString plain = withoutSeparators(text);
    if (!hasDigit(plain))
        return 0.0;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

QString NumberOutOfRangeText(const QString& name, const QString& typed) {
    return QStringLiteral("%1“%2”超出允许的数值范围！").arg(name, typed);
}

NumberEdit::NumberEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    // The spin box rounds every value it is given to its decimals: with all that a double can
    // carry, the value set is the value held.
    setDecimals(std::numeric_limits<double>::max_exponent10 +
                std::numeric_limits<double>::digits10);
    setRange(-LargestShownNumber, LargestShownNumber);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typedSinceFocus_ = true; });
    connect(lineEdit(), &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { typing_ = false; });
}

void NumberEdit::setNumberFormat(const QString& displayFormat, int typedDecimals) {
    format_ = displayFormat;
    typedDecimals_ = typedDecimals < 0 ? decimalsShownBy(displayFormat) : typedDecimals;
    // The text shown follows the new format.
    setValue(value());
    lineEdit()->setText(textFromValue(value()));
}

QString NumberEdit::textFromValue(double value) const {
    const QString text = FormatFloat(format_, value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

double NumberEdit::valueFromText(const QString& text) const {
    if (showsHeldValue(text))
        return value();
    const double typed = typedNumber(text).value_or(0);
    // A number out of range stands for the value held before the typing until the typing ends
    // and refuses it: never for the last prefix that fitted, which whatever reads the box
    // meanwhile (a save by its key, a window closing) would otherwise take.
    if (typed < minimum() || typed > maximum())
        return typing_ ? heldBeforeTyping_ : value();
    return typed;
}

QValidator::State NumberEdit::validate(QString& input, int&) const {
    if (showsHeldValue(input))
        return QValidator::Acceptable;
    const QString plain = withoutSeparators(input);
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]*(\\.[0-9]*)?$"));
    if (!shape.match(plain).hasMatch())
        return QValidator::Invalid;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0 && plain.size() - point - 1 > typedDecimals_)
        return QValidator::Invalid;
    // Out of range is taken as typed (valueFromText keeps the value held before the typing), so
    // the spin box neither keeps the last prefix that fitted nor puts it back in the text; an
    // emptied box is 0 at once, so nothing that reads it meanwhile takes the value before.
    return typedNumber(plain) ? QValidator::Acceptable : QValidator::Intermediate;
}

QString NumberEdit::plainText(double value) const {
    QString text = QString::number(value, 'f', decimalsShownBy(format_));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("0") || text == QLatin1String("-0"))
        text.clear();
    return text;
}

bool NumberEdit::showsHeldValue(const QString& text) const {
    return text == textFromValue(value()) || text == plainText(value());
}

void NumberEdit::showForTypingOn() {
    typingOn_ = true;
    QLineEdit* edit = lineEdit();
    edit->setText(plainText(value()));
    edit->deselect();
    edit->setCursorPosition(int(edit->text().size()));
}

QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const {
    // Up, Down, PageUp and PageDown find no step to take.
    return StepNone;
}

void NumberEdit::focusInEvent(QFocusEvent* event) {
    // Leaving the box put the value's shown text back: whatever was typed before is a value now.
    typedSinceFocus_ = false;
    QDoubleSpinBox::focusInEvent(event);
    // Back from another window or a pop-up, which took the plain number away with the focus.
    if (typingOn_)
        showForTypingOn();
}

bool NumberEdit::refusedOutOfRange() {
    QString typed = lineEdit()->text().trimmed();
    if (showsHeldValue(typed))
        return false;
    const std::optional<double> number = typedNumber(typed);
    if (!number || (*number >= minimum() && *number <= maximum()))
        return false;
    // An emptied box stands for 0, which is what a box without 0 in its range refuses.
    if (!hasDigit(typed))
        typed = QStringLiteral("0");
    // The value held before the typing, never a prefix that fitted ("99" of "999").
    setValue(typing_ ? heldBeforeTyping_ : value());
    typing_ = false;
    typedSinceFocus_ = false;
    lineEdit()->setText(typingOn_ ? plainText(value()) : textFromValue(value()));
    lineEdit()->selectAll();
    QApplication::beep();
    // Said once the focus has gone where it goes, so the box does not take part in that move.
    const QString text = NumberOutOfRangeText(refusalName(), typed);
    QTimer::singleShot(0, this, [this, text] { ShowMessage(this, text); });
    return true;
}

QString NumberEdit::refusalName() const {
    if (!refusalName_.isEmpty())
        return refusalName_;
    // Read as the refusal comes: a window may caption its box anew (a bill's kind, its layout).
    for (const QLabel* label : window()->findChildren<QLabel*>()) {
        if (label->buddy() != this)
            continue;
        QString caption = label->text().remove(QLatin1Char('&')).trimmed();
        while (caption.endsWith(QStringLiteral("：")) || caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        if (!caption.isEmpty())
            return caption;
    }
    return QStringLiteral("数值");
}

bool NumberEdit::takeTyped() {
    if (refusedOutOfRange())
        return false;
    // The value follows the typing already; the plain form of typing on stands for it and stays,
    // so that digits typed after the command still join it.
    if (!typingOn_)
        interpretText();
    typing_ = false;
    return true;
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (refusedOutOfRange()) {
            event->accept();
            return;
        }
    } else {
        noteTyping(*event);
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void NumberEdit::noteTyping(const QKeyEvent& event) {
    if (!typing_ && !event.text().isEmpty()) {
        typing_ = true;
        heldBeforeTyping_ = value();
    }
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // However the box is left, a number out of range is refused now: another window or a pop-up
    // taking the keys would otherwise leave the spin box to put a value of its own in the text.
    refusedOutOfRange();
    // Only the operator going on to another box ends the typing (on) of a number that fits.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        typingOn_ = false;
        typing_ = false;
    }
    QDoubleSpinBox::focusOutEvent(event);
}

bool NumberEdit::eventFilter(QObject* watched, QEvent* event) {
    // Keys sent to the text itself pass the spin box by.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        noteTyping(*static_cast<QKeyEvent*>(event));
    // The press has put the caret where it landed; the release selects the shown value unless
    // the press began a drag over part of it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !typedSinceFocus_ &&
        !lineEdit()->hasSelectedText())
        selectAll();
    return QDoubleSpinBox::eventFilter(watched, event);
}

} // namespace arap
