#pragma once
#include <QIcon>
#include <QVector>

class QAbstractButton;
class QAbstractItemView;

namespace arap {

/// The program's shared picture lists. A picture is addressed by its list and its index, and an
/// index means the same picture in every window that shows it (speed buttons: 2 删除, 4 退出,
/// 5 打印, 6 查询, 9 保存, 10 导出 …).
enum class ImageList {
    SpeedButtons, ///< the command buttons' pictures, 24 × 24
    Toolbar,      ///< tool bars with captions under their pictures, and the upload states
    Tree,         ///< tree nodes: 0 a node, 1 the selected node
    PrintStatus,  ///< the print-count column: 0 never printed
    BillStatus,   ///< the bill-state column: 2 void
    BackupEntries, ///< the restore list's entries: 0 a data file, 1 a print style
};

/// Picture `index` of `list`, drawn by the program at every size and pixel ratio asked; the same
/// icon (one cache key) for every caller. An index the list holds no picture at gives a null icon.
QIcon ListImage(ImageList list, int index);

/// Every picture of `list` in index order, null where the list holds none: the images of a
/// grid's picture column.
QVector<QIcon> ListImages(ImageList list);

/// The side of the list's pictures as a button shows them.
int ListImageSide(ImageList list);

/// Shows picture `index` of `list` on `button`, at the list's side; a tool button's caption
/// goes under a tool bar's picture and beside any other.
void ShowListImage(QAbstractButton& button, ImageList list, int index);

/// The icon of a tree's node: picture 0 of the tree list, and picture 1 where the node is
/// selected (the view draws a selected item's icon in the selected mode).
QIcon TreeNodeIcon();

/// Shows `TreeNodeIcon` beside every node of `tree`, those added later included.
void ShowTreeNodePictures(QAbstractItemView& tree);

} // namespace arap
