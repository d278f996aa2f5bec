#pragma once
// Whether the operator can work a dialog that Qt builds for printing where it lies: inside its
// screen, its buttons in sight as it opens, every control of it brought into sight and reached by
// Tab; for the print dialog also with its options shown and in the printer's properties it opens.
#include "app/ui/Application.h"
#include "platform/sys/ProgramFont.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/UiDriver.h"
#include "tests/support/WindowSweep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

namespace arap::test {

/// While it lives, the application draws as the program does: in the program's face, and Qt's
/// own texts in Chinese (打印, 取消), so that Qt's dialogs take the room they take in the program.
class ProgramLook {
public:
    ProgramLook() : font_(QApplication::font()) {
        QApplication::setFont(ProgramFont(font_.pointSize()));
        EXPECT_TRUE(LoadQtChineseTexts(translator_)) << "Qt's Chinese texts are missing";
        QApplication::installTranslator(&translator_);
    }
    ~ProgramLook() {
        QApplication::removeTranslator(&translator_);
        QApplication::setFont(font_);
    }
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

private:
    const QFont font_;
    QTranslator translator_;
};

/// Whether `dialog` lies inside its screen's work area, its frame included.
inline bool InsideItsScreen(const QDialog& dialog) {
    return ScreenAreaOf(dialog).contains(dialog.frameGeometry());
}

/// The controls of `dialog` that Tab does not reach from the one with the keys, once round: each
/// shown and enabled one that takes the keys by Tab, but the choices of a group of radio buttons
/// other than the one Tab reaches (the arrows move among them).
inline QStringList OutOfTabsReach(QDialog& dialog) {
    QList<QWidget*> reached;
    QWidget* first = dialog.focusWidget();
    // The dialog's own focus widget, not the application's: a desktop may keep the activation
    // elsewhere while the keys move inside the dialog all the same.
    for (int press = 0; first && press < 300; ++press) {
        QWidget* keys = dialog.focusWidget();
        if (!keys || (press > 0 && keys == first))
            break;
        reached << keys;
        QTest::keyClick(keys, Qt::Key_Tab);
    }
    const auto reachedBeside = [&](const QRadioButton* radio) {
        for (QWidget* w : reached)
            if (auto* other = qobject_cast<QRadioButton*>(w);
                other && other->autoExclusive() && other->parentWidget() == radio->parentWidget())
                return true;
        return false;
    };
    QStringList out;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->window() != &dialog || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || reached.contains(w))
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w);
            radio && radio->autoExclusive() && reachedBeside(radio))
            continue;
        out << ControlName(w) + QStringLiteral(" out of Tab's reach");
    }
    return out;
}

/// Whether the screen shows `widget` as it paints itself, once it has painted (bounded): a desktop
/// may keep a window at another size than Qt takes it to have. The offscreen platform shows no
/// screen, and counts as showing it.
inline bool ShownOnScreen(QWidget& widget) {
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return true;
    return ProcessUntil(
        [&] {
            QScreen* screen = widget.screen();
            const QPoint at = widget.mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
            const QImage shown =
                screen->grabWindow(0, at.x(), at.y(), widget.width(), widget.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            return shown == widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        5000);
}

/// What keeps the operator from working `dialog` as it lies now: its frame reaching past its
/// screen's work area, a button of its button box out of sight before anything scrolls, a control
/// that stays out of sight however its scroll areas scroll (ControlsOutOfSight) and the controls
/// Tab does not reach (OutOfTabsReach); nothing when it can be worked whole.
inline QStringList DialogOutOfReach(QDialog& dialog) {
    QStringList out;
    const QRect area = ScreenAreaOf(dialog);
    if (!InsideItsScreen(dialog))
        out << QStringLiteral("the dialog (%1) reaches past the screen's area (%2)")
                   .arg(RectText(dialog.frameGeometry()), RectText(area));
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (box->window() != &dialog || !box->isVisible())
            continue;
        for (QAbstractButton* button : box->buttons()) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            if (button->isVisible() &&
                (!area.contains(onScreen) ||
                 !QRegion(button->rect()).subtracted(button->visibleRegion()).isEmpty()))
                out << QStringLiteral("%1 out of sight (%2)")
                           .arg(button->text().remove(QLatin1Char('&')), RectText(onScreen));
        }
        if (out.isEmpty() && !ShownOnScreen(*box))
            out << QStringLiteral("the screen shows other than the buttons at %1")
                       .arg(RectText(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())));
    }
    out << ControlsOutOfSight(dialog);
    out << OutOfTabsReach(dialog);
    return out;
}

/// Lets the desktop frame `dialog` and Qt hear where it put it: until it has a frame and lies
/// inside its screen (bounded: a dialog that never fits fails the check after). Qt learns the
/// frame before the place inside it, so that a dialog just framed seems to reach past the top.
inline void LetItSettle(QDialog& dialog) {
    // What Qt asked of the desktop so far has come back.
    QGuiApplication::sync();
    ProcessUntil(
        [&] { return dialog.frameGeometry() != dialog.geometry() && InsideItsScreen(dialog); },
        5000);
}

/// DialogOutOfReach for `dialog` once settled, each fault named by `as`.
inline QStringList OutOfReachAs(QDialog& dialog, const QString& as) {
    LetItSettle(dialog);
    QStringList out;
    for (const QString& fault : DialogOutOfReach(dialog))
        out << as + QStringLiteral(": ") + fault;
    return out;
}

/// Works Qt's print dialog `print` as the operator does and hands it to `each` in every state it
/// shows, with where it is ("as it opens", "with its options" after the button box's button that
/// shows them, 选项 >>, and "with its options hidden again" after it once more), and the printer's
/// properties that its 属性 opens ("the printer's properties"), closed after; answers what it could
/// not do. `print` is left open.
inline QStringList WorkPrintDialog(QDialog& print,
                                   const std::function<void(QDialog&, const QString&)>& each) {
    each(print, QStringLiteral("as it opens"));
    auto* box = print.findChild<QDialogButtonBox*>();
    QAbstractButton* options = nullptr;
    for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>())
        if (box->buttonRole(button) == QDialogButtonBox::ResetRole)
            options = button;
    if (!options)
        return {QStringLiteral("no button shows the options")};
    QTest::mouseClick(options, Qt::LeftButton, {}, options->rect().center());
    each(print, QStringLiteral("with its options"));
    QTest::mouseClick(options, Qt::LeftButton, {}, options->rect().center());
    each(print, QStringLiteral("with its options hidden again"));

    auto* properties = print.findChild<QAbstractButton*>(QStringLiteral("properties"));
    if (!properties || !properties->isEnabled())
        return {QStringLiteral("no printer's properties to open")};
    bool opened = false;
    const UiScript script([&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal == &print || !modal->isVisible())
            return false;
        opened = true;
        each(*modal, QStringLiteral("the printer's properties"));
        modal->reject();
        return true;
    });
    QTest::mouseClick(properties, Qt::LeftButton, {}, properties->rect().center());
    if (!ProcessUntil([&] { return opened; }))
        return {QStringLiteral("属性 opened nothing")};
    return {};
}

/// OutOfReachAs for Qt's print dialog `print` in every state WorkPrintDialog shows it in, and
/// what WorkPrintDialog could not do.
inline QStringList PrintDialogOutOfReach(QDialog& print) {
    QStringList out;
    int openedHeight = 0;
    const QStringList undone = WorkPrintDialog(print, [&](QDialog& dialog, const QString& as) {
        out << OutOfReachAs(dialog, as);
        // The options hidden again give back the room they took.
        if (&dialog == &print && openedHeight == 0)
            openedHeight = print.height();
        else if (&dialog == &print && as == QStringLiteral("with its options hidden again") &&
                 print.height() > openedHeight)
            out << QStringLiteral("%1: %2 high, %3 as it opened")
                       .arg(as)
                       .arg(print.height())
                       .arg(openedHeight);
    });
    return out << undone;
}

} // namespace arap::test
