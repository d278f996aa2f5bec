/*
 * Walks a widget tree and replaces label texts with configured captions. The first pass stores
 * each label's original text in a property on the label itself, and later passes look up by that
 * text.
 */
#include "masterdata/LabelCaptions.h"

#include "masterdata/MasterRecordModel.h"

#include <QLabel>

namespace arap {

namespace {

const char DesignCaptionProperty[] = "designCaption";

bool keepsCaption(const QLabel& label) {
    static const QStringList fixed = {
        QStringLiteral("LB_UpdateLog"), QStringLiteral("LB_GoodsItem"),
        QStringLiteral("LB_BillTitle"), QStringLiteral("LB_RightMsg")};
    const QString name = label.objectName();
    // A child of a window not yet shown does not count as hidden, so captions can be set before
    // opening.
    return label.isHidden() || fixed.contains(name) || name.contains(QLatin1String("LB_Fixed"));
}

int pointsFor(const QString& caption) {
    if (caption.size() <= 6)
        return 9;
    return caption.size() <= 12 ? 8 : 7;
}

} // namespace

void ApplyLabelCaptions(QWidget* container, const MemTable& layoutRows) {
    for (QObject* child : container->children()) {
        auto* label = qobject_cast<QLabel*>(child);
        // The cast also accepts subclasses; comparing meta-objects leaves out those that declare
        // their own.
        if (label && label->metaObject() == &QLabel::staticMetaObject && !keepsCaption(*label)) {
            QVariant design = label->property(DesignCaptionProperty);
            if (!design.isValid()) {
                design = label->text();
                label->setProperty(DesignCaptionProperty, design);
            }
            // Looking up the current text instead would miss once a label had been renamed.
            const QString caption = ConfiguredCaption(layoutRows, design.toString());
            label->setText(caption);
            QFont font = label->font();
            font.setPointSize(pointsFor(caption));
            label->setFont(font);
        }
        if (auto* widget = qobject_cast<QWidget*>(child))
            ApplyLabelCaptions(widget, layoutRows);
    }
}

} // namespace arap
