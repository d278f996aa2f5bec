#include "app/ui/PreviewTools.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace arap {

double PreviewZoomWithin(double zoom) {
    return std::clamp(zoom, 0.25, 4.0);
}

QLabel* AddPreviewTools(QDialog& preview, QBoxLayout& layout, const QList<PreviewCommand>& commands,
                        const PreviewZoom& zoom) {
    auto* bar = new QHBoxLayout;
    const auto button = [&](const PreviewCommand& command) {
        auto* b = new QToolButton(&preview);
        b->setObjectName(command.name);
        b->setText(command.text);
        QObject::connect(b, &QToolButton::clicked, &preview, command.run);
        bar->addWidget(b);
    };
    for (const PreviewCommand& command : commands)
        button(command);
    button({QStringLiteral("ZoomOutButton"), QStringLiteral("缩小"),
            [zoom] { zoom.set(PreviewZoomWithin(zoom.get() / 1.25)); }});
    button({QStringLiteral("ZoomInButton"), QStringLiteral("放大"),
            [zoom] { zoom.set(PreviewZoomWithin(zoom.get() * 1.25)); }});
    auto* zoomText = new QLabel(&preview);
    zoomText->setObjectName(QStringLiteral("ZoomText"));
    bar->addWidget(zoomText);
    bar->addStretch();
    button(
        {QStringLiteral("CloseButton"), QStringLiteral("关闭"), [&preview] { preview.reject(); }});
    layout.addLayout(bar);
    return zoomText;
}

void ShowPreviewZoom(QLabel& label, double zoom, int pages) {
    label.setText(QStringLiteral("%1%  共%2页").arg(qRound(zoom * 100)).arg(pages));
}

} // namespace arap
