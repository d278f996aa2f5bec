#pragma once
#include "attachments/AttachmentDialog.h"
#include "attachments/AttachmentViewerModel.h"
#include "data/LatestLoadQueue.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QLabel;
class QTextEdit;
class QToolBar;
class QToolButton;
class QHBoxLayout;

namespace arap {

/// What an opener hands a viewer: its rows (copied; the opener's table is never filtered, and
/// the opener moves to the row shown last itself), the key of the chosen row (0: show the file
/// at `filePath` alone) and the bill kind.
struct ViewerRequest {
    MemTable rows;
    qint64 picFileId = 0;
    QString filePath;
    /// The chosen row's stored name (the player's playback copy is named by the current row).
    QString fileName;
    int referBillType = 0;
};

/// How a viewer kind differs in the frame the base builds.
struct ViewerLayout {
    QString caption;
    /// Paging buttons (captions of first, prior, next, last) in list mode; empty: none.
    QStringList pagingCaptions;
    /// The rows paged through.
    std::function<bool(const MemTable&, int)> keep;
    /// The information panel's name label ("图片名称：" or "文件名称：") and whether an empty
    /// line comes first.
    QString nameLabel;
    bool leadingEmptyLine = false;
    /// Status texts before the count and the position ("总张数：", "当前张：").
    QString countLabel;
    QString positionLabel;
    /// Whether Esc closes the window (the player keeps Esc for itself).
    bool escCloses = true;
    /// Whether the tool bar shows for a file shown alone; without it Esc and the close box
    /// close the window.
    bool toolBarForAFile = true;
};

/// The one frame of the picture viewer, the PDF viewer and the media player: the tool bar (paging
/// where the kind pages, the kind's own buttons, 退出), the information panel, the status line,
/// the sizes, and one load at a time behind the wait box that no closed window receives.
class AttachmentViewer : public AttachmentDialog {
public:
    ~AttachmentViewer() override;

    bool listMode() const { return request_.picFileId != 0; }
    const AttachmentPaging& paging() const { return *paging_; }
    /// The row shown (table row of the request's rows), -1 in file mode or without rows.
    int currentRow() const;

protected:
    AttachmentViewer(QWidget* owner, ViewerRequest request, ViewerLayout layout);

    /// Places the kind's view in the middle.
    void setContent(QWidget* content);
    /// Adds a tool button of the kind before 退出.
    QToolButton* addToolButton(const QString& caption, const char* objectName, int picture,
                               std::function<void()> clicked);

    /// A separator after the tool buttons so far.
    void addToolSeparator();
    /// Ends the tool bar with "    退出    ".
    void addExitButton();

    QString currentText(const QString& field) const;
    const ViewerRequest& request() const { return request_; }

    /// Starts the load of what is shown now: `work` (run on a worker, with copies only) gives a
    /// value that showLoaded receives on the GUI thread. A load asked for while one runs waits
    /// until it has ended and then starts once.
    void LoadCurrent();
    /// The kind's load: work for the worker; called on the GUI thread.
    virtual std::function<QVariant()> loadWork() = 0;
    /// The kind shows the loaded value (GUI thread, window open).
    virtual void showLoaded(const QVariant& loaded) = 0;
    /// The kind empties its view before a load.
    virtual void clearView() {}
    /// The load has ended, shown or failed (GUI thread, window open).
    virtual void loadEnded() {}

    void FirstShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillInfoPanel();
    void showPosition();
    void page(void (AttachmentPaging::*move)());
    void startLoad();

    ViewerRequest request_;
    ViewerLayout layout_;
    std::unique_ptr<AttachmentPaging> paging_;
    LatestLoadQueue loads_;

    QToolBar* toolBar = nullptr;
    QToolButton* firstButton = nullptr;
    QToolButton* priorButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* lastButton = nullptr;
    QTextEdit* infoPanel = nullptr;
    QHBoxLayout* middle = nullptr;
    QLabel* countPanel = nullptr;
    QLabel* positionPanel = nullptr;
    QWidget* statusStrip = nullptr;
};

/// Opens the viewer of `kind` for the request modally (the picture viewer, the PDF viewer, the
/// media player); the export-only kind opens nothing. Returns the row of the request's rows
/// shown last, which the opener makes its current row; -1 in file mode or when nothing opened.
enum class AttachmentViewerKind;
int OpenAttachmentViewer(QWidget* owner, AttachmentViewerKind kind, ViewerRequest request);

} // namespace arap
