#include "app/ui/DialogSetup.h"
#include "platform/sys/ProgramFont.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace arap {

namespace {
/// The work area of the screen `window` shows on: its own screen once it has one, else its
/// owner's (a dialog opens over its owner), else the primary screen.
QRect workAreaOf(const QWidget& window) {
    const QWidget* placed = &window;
    if (!window.windowHandle() && window.parentWidget())
        placed = window.parentWidget()->window();
    const QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

QSize CappedToWorkArea(const QSize& size, const QWidget& window) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return size;
    return size.boundedTo(area.size());
}

void SetUpDialog(QDialog& dialog, const DialogSetup& setup) {
    dialog.setWindowTitle(setup.caption);
    switch (setup.border) {
    case DialogBorder::Sizeable:
        break;
    case DialogBorder::Fixed:
        dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        break;
    case DialogBorder::Frameless:
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        break;
    }
    if (setup.fixedSize.isValid())
        dialog.setFixedSize(CappedToWorkArea(setup.fixedSize, dialog));
    if (setup.minimumSize.isValid())
        dialog.setMinimumSize(CappedToWorkArea(setup.minimumSize, dialog));
    if (setup.size.isValid())
        dialog.resize(CappedToWorkArea(setup.size, dialog));
    if (setup.fontPixels > 0) {
        QFont font = ProgramFont(0);
        font.setPixelSize(setup.fontPixels);
        dialog.setFont(font);
    }
    if (setup.whiteBackground) {
        dialog.setAutoFillBackground(true);
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Window, Qt::white);
        dialog.setPalette(palette);
    }
}

void CentreOverWindow(QWidget& window, const QWidget* over) {
    const QWidget* host = over ? over->window() : nullptr;
    QRect around = host ? host->frameGeometry() : workAreaOf(window);
    // A maximised window fills its screen's work area even before the desktop has given it that
    // size (the main window at start-up, when the first windows open over it).
    if (host && host->isMaximized() && host->screen())
        around = host->screen()->availableGeometry();
    if (around.isEmpty())
        return;
    QPoint topLeft = around.center() - window.rect().center();
    // A window larger than the one it is centred over (or over one not yet placed) would reach
    // past the screen's edges: keep its top-left corner inside the work area.
    const QRect area = workAreaOf(window);
    if (!area.isEmpty()) {
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - window.width())));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - window.height())));
    }
    window.move(topLeft);
}

void GrowToLayout(QDialog& dialog) {
    if (!dialog.layout())
        return;
    dialog.setFixedSize(
        CappedToWorkArea(dialog.size().expandedTo(dialog.layout()->totalMinimumSize()), dialog));
}

int RunModal(QDialog& dialog) {
    const int result = dialog.exec();
    // A late activation can leave the closed dialog active even after exec() returned.
    if (QApplication::activeWindow() == &dialog) {
        QWidget* owner = dialog.parentWidget();
        QApplication::setActiveWindow(owner ? owner->window() : nullptr);
    }
    return result;
}

void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts) {
    for (const auto& [widget, name] : parts)
        widget->setObjectName(QLatin1String(name));
}

void FitToWorkArea(QWidget& window) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return;
    const QSize wanted(area.width() / 4 * 3, area.height() / 4 * 3);
    window.resize(wanted.expandedTo(window.minimumSize()).boundedTo(area.size()));
    CentreOverWindow(window, window.parentWidget());
}

} // namespace arap
