#pragma once
#include <QSize>
#include <QSizePolicy>

#include <algorithm>

namespace arap {

/// A widget (a command button, a status panel) that asks for the width it was designed with
/// wherever its window has that room, and gives it up, down to what its own text needs, in a
/// window area narrower than the design: so a window of such parts fits the smallest main
/// window whole instead of running past its edge. Heights stay the widget's own.
template <class Widget> class DesignedWidth : public Widget {
public:
    template <class... Args>
    explicit DesignedWidth(int designedWidth, Args&&... args)
        : Widget(std::forward<Args>(args)...), designedWidth_(designedWidth) {
        // A tool button is of fixed width by default, which would keep it at its size hint.
        this->setSizePolicy(QSizePolicy::Preferred, this->sizePolicy().verticalPolicy());
    }

    QSize sizeHint() const override {
        QSize size = Widget::sizeHint();
        size.setWidth(std::max(size.width(), designedWidth_));
        return size;
    }
    QSize minimumSizeHint() const override {
        return Widget::sizeHint().boundedTo(sizeHint());
    }

private:
    int designedWidth_;
};

} // namespace arap
