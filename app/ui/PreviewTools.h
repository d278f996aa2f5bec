#pragma once
#include <QList>
#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;

namespace arap {

/// A command of a print preview's tool row: its button's objectName, its caption and what it
/// runs.
struct PreviewCommand {
    QString name;
    QString text;
    std::function<void()> run;
};

/// The zoom of a preview's pages (1: the paper's size at 96 pixels an inch): what it is, and
/// what shows the pages at another.
struct PreviewZoom {
    std::function<double()> get;
    std::function<void(double)> set;
};

/// `zoom` kept within what a preview shows, 25 % to 400 %.
double PreviewZoomWithin(double zoom);

/// Adds the tool row of a print preview to `layout` (the buttons `preview`'s): a tool button for
/// each of `commands`, then 缩小 and 放大 ("ZoomOutButton", "ZoomInButton": the zoom a step of
/// 1.25 smaller or larger, PreviewZoomWithin), the zoom and page count ("ZoomText", which
/// ShowPreviewZoom fills), room, and 关闭 ("CloseButton", which rejects `preview`). The row is
/// laid out whole, its least width that of every button with its caption (a preview narrower
/// than that scrolls, as SetUpDialog makes it), so that no command hides behind an overflow; each
/// takes the keys by Tab and runs by Enter or Space. Answers the label of the zoom.
QLabel* AddPreviewTools(QDialog& preview, QBoxLayout& layout, const QList<PreviewCommand>& commands,
                        const PreviewZoom& zoom);

/// Shows the zoom and the page count in a preview's label: "100%  共3页".
void ShowPreviewZoom(QLabel& label, double zoom, int pages);

} // namespace arap
