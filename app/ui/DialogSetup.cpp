/*
 * Applies a dialog's settings in one pass: frame, sizes, font and background, then the fit to the
 * screen, which comes last so that it sees the others. Sizes that are not set are skipped.
 */
#include "app/ui/DialogSetup.h"
#include "app/ui/PlainTexts.h"
#include "app/ui/ScreenFit.h"
#include "app/ui/WorkArea.h"
#include "platform/sys/ProgramFont.h"

#include <QDialog>
#include <QFrame>
#include <QLayout>

namespace arap {

void SetUpDialog(QDialog& dialog, const DialogSetup& setup) {
    SetLiteralWindowTitle(dialog, setup.caption);
    switch (setup.border) {
    case DialogBorder::Sizeable:
        break;
    case DialogBorder::Fixed:
        // Setting the flags replaces the whole set, so the dialog type, title, system menu and
        // close box all have to be named here.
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
    FitToScreen(dialog);
}

void GrowToLayout(QDialog& dialog) {
    if (!dialog.layout())
        return;
    // Width and height grow separately, and neither shrinks before the cap: a 400x300 dialog whose
    // layout needs 380x340 becomes 400x340, if the work area has that room.
    dialog.setFixedSize(
        CappedToWorkArea(dialog.size().expandedTo(dialog.layout()->totalMinimumSize()), dialog));
}

QFrame* SunkenRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setObjectName(QStringLiteral("Bevel1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setFixedHeight(2);
    return rule;
}

} // namespace arap
