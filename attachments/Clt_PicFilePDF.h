#pragma once
#include "attachments/AttachmentViewer.h"

#include <optional>

class QBuffer;
class QLabel;
class QLineEdit;
class QListView;
class QPdfDocument;
class QPdfSearchModel;
class QPdfView;
class QRect;
class QTabWidget;
class QToolButton;

namespace arap {

/// "浏览PDF文件": one PDF attachment, from MyFile with its information (record mode) or from a
/// path alone (file mode), shown at 100 % once loaded; 刷新 loads it again. Beside the pages a
/// navigation pane holds their thumbnails (a click goes to the page); above them the zoom
/// commands (放大, 缩小, 100%, 适合宽度, 整页) and 查找, which opens the find panel (Ctrl+F too):
/// Enter or 下一个 goes to the next place of the text, 上一个 to the one before; closing the
/// panel clears its text. Esc in the find box clears its text, and in an empty box closes the
/// panel; it never closes the viewer. The places found are tinted on the pages, the one gone to
/// more strongly and framed; the thumbnail of the page shown is the current one of the pane. A file
/// that cannot be read, or is no PDF, leaves the viewer empty; one of the program's live data
/// files (a link to it) is never opened, and the page area says so
/// ("不能使用程序正在使用的数据文件：<path>").
class TFrm_Clt_PicFilePDF : public AttachmentViewer {
public:
    TFrm_Clt_PicFilePDF(QWidget* owner, ViewerRequest request);
    ~TFrm_Clt_PicFilePDF() override;

    /// The document shown (no pages when none loaded).
    const QPdfDocument& document() const { return *pdfDocument; }
    const QPdfView& view() const { return *pdfView; }
    /// The page the view shows at its top.
    int currentPage() const;
    /// The places of the find panel's text found so far.
    int foundCount() const;
    /// The place gone to (0-based), or -1 before the first step.
    int foundIndex() const { return foundIndex_; }
    /// Where the place gone to is marked, in the coordinates of the page view's viewport; empty
    /// when no place is marked.
    QRect foundMark() const;

    /// Multiplies the zoom by `factor` (a custom zoom from here on), within 10 % and 1000 %.
    void zoomBy(double factor);
    /// Opens the find panel with its text selected.
    void openFindPanel();
    /// Goes to the next (or, with `back`, the previous) place of the find text, round the end;
    /// asked for before the search has found anything, it goes to the first place found.
    void findNext(bool back = false);
    /// Closes the find panel and clears its text.
    void closeFindPanel();

protected:
    std::function<QVariant()> loadWork() override;
    void showLoaded(const QVariant& loaded) override;
    void clearView() override;
    void loadEnded() override;

private:
    QWidget* buildViewerBar();
    QWidget* buildFindPanel();
    void showZoom();
    void showFindPosition();
    /// The current row of the thumbnails follows the page shown.
    void followPage(int page);

    QPdfDocument* pdfDocument = nullptr;
    /// The file's bytes, which the document reads.
    QBuffer* pdfBytes = nullptr;
    QPdfView* pdfView = nullptr;
    QPdfSearchModel* search = nullptr;
    QTabWidget* navigation = nullptr;
    QListView* thumbnails = nullptr;
    QLabel* zoomText = nullptr;
    QWidget* findPanel = nullptr;
    QLineEdit* findText = nullptr;
    QLabel* findPosition = nullptr;
    int foundIndex_ = -1;
    std::optional<bool> pendingStep_; ///< a step (back or not) waiting for the first place
};

} // namespace arap
