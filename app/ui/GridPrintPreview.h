#pragma once
#include <QDialog>
#include <QPrinter>

class QLabel;
class QPrintPreviewWidget;

namespace arap {

class GridPrinter;

/// The print preview of a grid (打印当前表格): the pages `grid` paints, the whole page in view,
/// under the tool row every preview has (AddPreviewTools): 打印 (the print dialog, then the print
/// and the preview closed), 页面设置 (paper, orientation and margins, the pages laid out again),
/// the zoom and 关闭. The pages scroll in their view, by the keys too.
class GridPrintPreview : public QDialog {
    Q_OBJECT
public:
    GridPrintPreview(QWidget* parent, GridPrinter& grid);
    ~GridPrintPreview() override;

    /// Whether the print the operator gave from the preview failed (GridPrinter::failure says
    /// why).
    bool printFailed() const { return printFailed_; }

private:
    void printPages();
    void setUpPages();
    void showZoom();

    GridPrinter& grid_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* pages_ = nullptr;
    QLabel* zoomText_ = nullptr;
    bool printFailed_ = false;
};

/// Runs the preview of `grid` modally over `parent`; false when a print from it failed.
bool ShowGridPrintPreview(QWidget* parent, GridPrinter& grid);

} // namespace arap
