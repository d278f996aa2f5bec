#include "app/ui/FocusMarks.h"

#include "app/ui/GridStyles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace arap {

namespace {

/// The desktop's style, told that every focus came by the keyboard, and with a focus frame for
/// flat buttons.
class FocusMarkStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && option && (option->state & State_Item) &&
            qobject_cast<const QAbstractItemView*>(widget)) {
            // The desktop's mark of a tree's or list's current item is a faint outline that its
            // selection's ground swallows, so a view with the keys looked like one without.
            return markItem(*option, painter);
        }
        if (option && (option->state & State_HasFocus)) {
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFocusRect*>(option)) {
                const QStyleOptionFocusRect keyed = marked(*frame);
                return QProxyStyle::drawPrimitive(element, &keyed, painter, widget);
            }
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const QStyleOptionButton keyed = marked(*button);
                return QProxyStyle::drawPrimitive(element, &keyed, painter, widget);
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButton || !button || !(button->state & State_HasFocus) ||
            !(button->features & QStyleOptionButton::Flat))
            return;
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(*button);
        frame.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
        drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
    }

private:
    /// The item with the keys framed as a grid frames its current cell, and on a selected
    /// item's ground inside a line of the selection's text colour, which keeps the frame
    /// apart from a dark ground.
    static void markItem(const QStyleOption& option, QPainter* painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        const QRect frame = option.rect.adjusted(0, 0, -1, -1);
        painter->setPen(QPen(SharedGridStyles().indicatorSelectedColor, 1));
        painter->drawRect(frame);
        if (option.state & State_Selected) {
            painter->setPen(QPen(option.palette.color(QPalette::HighlightedText), 1));
            painter->drawRect(frame.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

    template <class Option> static Option marked(const Option& option) {
        Option copy(option);
        copy.state |= State_KeyboardFocusChange;
        return copy;
    }
};

} // namespace

void InstallFocusMarks(QApplication& app) {
    // Without a base the proxy takes the desktop's own style.
    app.setStyle(new FocusMarkStyle);
}

} // namespace arap
