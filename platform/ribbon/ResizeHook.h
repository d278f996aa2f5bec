#pragma once
#include <QWidget>

#include <functional>

namespace arap {

/// A plain widget that runs `onResize` after each change of its size: for a part of the main
/// window's frame (a ribbon page, the status bar's row) whose contents are fitted to its width.
class ResizeHook : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace arap
