#include "app/ui/FocusMarks.h"

#include <QApplication>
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
