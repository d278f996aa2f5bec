/*
 * Builds the frame shared by the attachment viewers and drives its loads. Showing the window and
 * turning a page both update the position first and then ask for a load, which the queue starts at
 * once or after the running one. A load clears the view, runs the kind's work on a worker, passes
 * the value to showLoaded and ends by filling the information panel and releasing the queue. In
 * file mode there is no current row, and the panel and status strip stay hidden. The opener
 * function picks the kind, runs it modally and reports the row shown last.
 */
#include "attachments/AttachmentViewer.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/ModalRun.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/Clt_PicFile2.h"
#include "attachments/Clt_PicFilePDF.h"
#include "attachments/Clt_PicFileVideo.h"
#include "data/Globals.h"
#include "platform/ribbon/ImageLists.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace arap {

// Only builds widgets. The first load waits for FirstShow, because loadWork and showLoaded are
// pure virtual here and the derived object does not exist yet while this constructor runs.
AttachmentViewer::AttachmentViewer(QWidget* owner, ViewerRequest request, ViewerLayout layout)
    : AttachmentDialog(owner), request_(std::move(request)), layout_(std::move(layout)) {
    SetUpDialog(*this, {.caption = layout_.caption, .minimumSize = QSize(835, 500)});
    // A kind without a list of its own shows the chosen row alone.
    const qint64 key = request_.picFileId;
    auto chosenOnly = [key](const MemTable& rows, int r) {
        return rows.integer(r, QStringLiteral("picfileid")) == key;
    };
    const std::function<bool(const MemTable&, int)> keep =
        layout_.keep ? layout_.keep : std::function<bool(const MemTable&, int)>(chosenOnly);
    // The paging keeps row numbers of request_.rows, not the rows themselves, so that table must
    // not be sorted, filtered or shortened while the window lives. `keep` is used only during this
    // call.
    paging_ = std::make_unique<AttachmentPaging>(request_.rows, keep, key);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // As high as designed, or as a picture with its caption under it needs.
    toolBar->setMinimumHeight(42);
    toolBar->setVisible(listMode() || layout_.toolBarForAFile);
    outer->addWidget(toolBar);

    // The four buttons are created together or not at all; when they are not, their pointers stay
    // null, which showPosition relies on.
    if (!layout_.pagingCaptions.isEmpty() && listMode()) {
        QToolButton** buttons[] = {&firstButton, &priorButton, &nextButton, &lastButton};
        const char* names[] = {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast"};
        void (AttachmentPaging::*moves[])() = {&AttachmentPaging::first, &AttachmentPaging::prior,
                                               &AttachmentPaging::next, &AttachmentPaging::last};
        // The member pointer is copied into each lambda because the array ends with this block.
        // The pictures are 4 to 7 of the toolbar list, in the order of the captions; a caption
        // list that is too short gives empty captions.
        for (int i = 0; i < 4; ++i)
            *buttons[i] = addToolButton(layout_.pagingCaptions.value(i), names[i], 4 + i,
                                        [this, move = moves[i]] { page(move); });
        toolBar->addSeparator();
        // Key preview: the arrows page whichever control has the keys, modifiers or not, while
        // the matching button may. A key that paged goes no further, where it would also move
        // the focus off a button or a slider's handle.
        SetKeyPreview(*this, [this](const QKeyEvent& key) {
            QToolButton* button = key.key() == Qt::Key_Left    ? priorButton
                                  : key.key() == Qt::Key_Right ? nextButton
                                                               : nullptr;
            // At the first row Left finds its button disabled, and so does Right at the last; the
            // key is then not taken and is left to the control that has the focus.
            if (!button || !button->isEnabled())
                return false;
            // Goes through the button, so a key and a mouse click take the same path through
            // page().
            button->click();
            return true;
        });
    }

    middle = new QHBoxLayout;
    middle->setSpacing(0);
    infoPanel = new QTextEdit(this);
    infoPanel->setObjectName(QStringLiteral("RichEdit1"));
    infoPanel->setReadOnly(true);
    infoPanel->setFixedWidth(265);
    QFont face = infoPanel->font();
    face.setPixelSize(13);
    face.setBold(true);
    infoPanel->setFont(face);
    infoPanel->setVisible(listMode());
    // Added before the kind's content, so the panel stands at the left of it.
    middle->addWidget(infoPanel);
    outer->addLayout(middle, 1);

    statusStrip = new QWidget(this);
    statusStrip->setObjectName(QStringLiteral("Panel3"));
    statusStrip->setFixedHeight(21);
    auto* status = new QHBoxLayout(statusStrip);
    status->setContentsMargins(4, 0, 4, 0);
    countPanel = new QLabel(statusStrip);
    countPanel->setObjectName(QStringLiteral("StatusPanel0"));
    countPanel->setFixedWidth(105);
    positionPanel = new QLabel(statusStrip);
    positionPanel->setObjectName(QStringLiteral("StatusPanel1"));
    positionPanel->setFixedWidth(105);
    status->addWidget(countPanel);
    status->addWidget(positionPanel);
    status->addStretch();
    // A kind that counts nothing keeps the strip, empty, beside its information.
    countPanel->setVisible(!layout_.countLabel.isEmpty());
    positionPanel->setVisible(!layout_.positionLabel.isEmpty());
    // With the strip hidden as a whole, the visibility of its two labels matters in list mode
    // only.
    statusStrip->setVisible(listMode());
    outer->addWidget(statusStrip);
}

AttachmentViewer::~AttachmentViewer() = default;

void AttachmentViewer::setContent(QWidget* content) {
    // The stretch gives the content all the width left beside the panel, whose own width is fixed.
    // To be called after the base constructor, which creates the layout.
    middle->addWidget(content, 1);
}

QToolButton* AttachmentViewer::addToolButton(const QString& caption, const char* objectName,
                                             int picture, std::function<void()> clicked) {
    // Buttons stand in the order of the calls: a kind adds its own first and addExitButton last.
    // The tool bar owns them, so the returned pointer is only for enabling or changing them.
    QToolButton* button = NamedToolButton(toolBar, objectName, caption, QSize(63, 38));
    ShowListImage(*button, ImageList::Toolbar, picture);
    connect(button, &QToolButton::clicked, this, std::move(clicked));
    toolBar->addWidget(button);
    return button;
}

void AttachmentViewer::addToolSeparator() {
    toolBar->addSeparator();
}

void AttachmentViewer::addExitButton() {
    // The separator is left out of an empty bar, where it would stand before the first button.
    if (!toolBar->actions().isEmpty())
        toolBar->addSeparator();
    addToolButton(QStringLiteral("    退出    "), "ToolButton4", 3, [this] { close(); });
}

int AttachmentViewer::currentRow() const {
    // File mode is tested first, because the paging may hold rows that have nothing to do with the
    // file shown.
    return listMode() ? paging_->tableRow() : -1;
}

QString AttachmentViewer::currentText(const QString& field) const {
    const int row = currentRow();
    // A missing row or field gives an empty text, so the panel can ask for columns the opener's
    // table does not have.
    return row < 0 || !request_.rows.hasField(field) ? QString() : request_.rows.text(row, field);
}

void AttachmentViewer::FirstShow() {
    showPosition();
    LoadCurrent();
}

void AttachmentViewer::keyPressEvent(QKeyEvent* event) {
    // Accepted without calling the base class, so Esc does not reach the handling that closes the
    // window.
    if (event->key() == Qt::Key_Escape && !layout_.escCloses)
        event->accept();
    else
        AttachmentDialog::keyPressEvent(event);
}

void AttachmentViewer::page(void (AttachmentPaging::*move)()) {
    ((*paging_).*move)();
    showPosition();
    LoadCurrent();
}

void AttachmentViewer::showPosition() {
    countPanel->setText(layout_.countLabel + QString::number(paging_->count()));
    positionPanel->setText(layout_.positionLabel + QString::number(paging_->position()));
    // The first button stands for all four. The texts above are set in either case, since a kind
    // may count its rows without paging buttons.
    if (!firstButton)
        return;
    firstButton->setEnabled(paging_->canGoBack());
    priorButton->setEnabled(paging_->canGoBack());
    nextButton->setEnabled(paging_->canGoForward());
    lastButton->setEnabled(paging_->canGoForward());
}

void AttachmentViewer::LoadCurrent() {
    // Two loads never overlap: a page turned meanwhile is loaded once the running one ended.
    loads_.request([this] { startLoad(); });
}

void AttachmentViewer::startLoad() {
    // Emptied before the work starts, so that a failed load leaves a blank view and not the
    // previous attachment under the new position.
    clearView();
    infoPanel->clear();
    RunOnWorker(
        this,
        [this](bool on) {
            // Called with true when the wait begins and with false when it ends, after a failure
            // too; everything below belongs to the end.
            HoldWaitBox(this, on, WaitLoadText);
            if (on)
                return;
            loadEnded();
            if (listMode())
                FillInfoPanel();
            // Must come last: it may start the load that was waiting, which clears the view and
            // the panel again. Released earlier, the panel would be filled after that clearing.
            loads_.finished();
        },
        WorkerFailureCode, loadWork(), [this](const QVariant& loaded) { showLoaded(loaded); },
        HandOver::UnderHold);
}

void AttachmentViewer::FillInfoPanel() {
    infoPanel->clear();
    const QStringList labels{layout_.nameLabel, QStringLiteral("备注："),
                             QStringLiteral("文件大小：")};
    // Paired with the labels by index, so both lists must keep the same order and length.
    const QStringList values{currentText(QStringLiteral("username")),
                             currentText(QStringLiteral("remark")),
                             currentText(QStringLiteral("filesize"))};
    // The labels in the window-text colour, the values in the panel's bold red. Written as plain
    // text, never as markup, whose rules would fold a name's blanks and a remark's lines.
    QTextCharFormat label;
    label.setFontWeight(QFont::Bold);
    label.setForeground(infoPanel->palette().color(QPalette::WindowText));
    // Copied after the weight is set, so the values are bold as well and differ only in colour.
    QTextCharFormat value = label;
    value.setForeground(QColor(255, 0, 0));
    QTextCursor cursor(infoPanel->document());
    bool first = true;
    const auto line = [&](const QString& text, const QTextCharFormat& format) {
        // A document starts with one empty block, which the first line uses; inserting a block
        // there too would leave an unwanted blank line at the top.
        if (!std::exchange(first, false))
            cursor.insertBlock(QTextBlockFormat(), format);
        // Line breaks in the text, \r\n and \r among them, begin lines of their own.
        cursor.insertText(text, format);
    };
    // An empty line uses up that first block, so the name label then starts in the second. Without
    // it the text runs label, value, blank, label, value, blank, label, value.
    if (layout_.leadingEmptyLine)
        line(QString(), label);
    for (int i = 0; i < labels.size(); ++i) {
        if (i > 0)
            line(QString(), label);
        line(labels[i], label);
        line(values[i], value);
    }
    // The panel takes the keys at its start; the arrows still page (key preview).
    infoPanel->setFocus();
    infoPanel->moveCursor(QTextCursor::Start);
}

int OpenAttachmentViewer(QWidget* owner, AttachmentViewerKind kind, ViewerRequest request) {
    std::unique_ptr<AttachmentViewer> viewer;
    switch (kind) {
    case AttachmentViewerKind::Picture:
        viewer = std::make_unique<TFrm_Clt_PicFile2>(owner, std::move(request));
        break;
    case AttachmentViewerKind::Pdf:
        viewer = std::make_unique<TFrm_Clt_PicFilePDF>(owner, std::move(request));
        break;
    case AttachmentViewerKind::Media:
        viewer = std::make_unique<TFrm_Clt_PicFileVideo>(owner, std::move(request));
        break;
    case AttachmentViewerKind::ExportOnly:
        // Leaves before RunModal, so the pointer used below is never null for the listed kinds.
        return -1;
    }
    RunModal(*viewer);
    // The viewer is still alive after it closed, because this function owns it; the row must be
    // read before the return destroys it.
    return viewer->currentRow();
}

} // namespace arap
