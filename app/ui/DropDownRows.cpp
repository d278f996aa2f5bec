/*
 * Adjusts how many entries a combo box's list shows and how tall they are. The height comes from a
 * delegate that wraps the box's current one and leaves the drawing to it.
 */
#include "app/ui/DropDownRows.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

namespace arap {

namespace {

/// The style's own drawing of a drop-down's entries, at a height of the window's.
class FixedHeightEntries : public QAbstractItemDelegate {
public:
    FixedHeightEntries(QAbstractItemDelegate* drawn, int height, QObject* parent)
        : QAbstractItemDelegate(parent), drawn_(drawn), height_(height) {
        // The wrapper owns the delegate it draws with, so the two are destroyed together.
        drawn->setParent(this);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (drawn_)
            drawn_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = drawn_ ? drawn_->sizeHint(option, index) : QSize();
        return {natural.width(), height_};
    }

private:
    QPointer<QAbstractItemDelegate> drawn_;
    int height_;
};

} // namespace

void DropDownRows(QComboBox& box, int rows) {
    box.setMaxVisibleItems(rows);
    // This replaces a style sheet set earlier on the box itself.
    box.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void DropDownItemHeight(QComboBox& box, int height) {
    // A second call wraps the first wrapper, and the newer height wins.
    box.setItemDelegate(new FixedHeightEntries(box.itemDelegate(), height, &box));
}

} // namespace arap
