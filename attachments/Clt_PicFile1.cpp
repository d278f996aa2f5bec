/*
 * Shows one bill's attachments as checkable icons and starts adding, editing, deleting, exporting
 * and viewing from them. A load reads rows and pictures on a worker, then hands them to the GUI
 * thread, which keeps the table in FDM_Master1 and copies what the commands need into item data
 * roles. The commands act on check marks, not on the selection. After a delete or a stored edit
 * the list is loaded again rather than patched. ShowGalleryOverlay brackets loading, deleting and
 * exporting with the wait box and refreshes the counts when they end.
 */
#include "attachments/Clt_PicFile1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/StoredRight.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentViewer.h"
#include "attachments/Clt_PicFile3.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/Worker.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/ribbon/ImageLists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace arap {

namespace {

// Values a command needs are kept on the item itself, so no lookup in FDM_Master1 is needed.
// Counting from Qt::UserRole keeps them clear of the roles Qt uses for text, icon and check state.
enum ItemRole { KeyRole = Qt::UserRole, FileNameRole, FileTypeRole, ShowFlagRole };

const QString ExportLogCode = QStringLiteral("clt_picfile1_10001");

/// A tool bar's separator, drawn by the style as the viewers' tool bars draw theirs.
class ToolSeparator : public QWidget {
public:
    using QWidget::QWidget;
    // The width follows the current style; the height of 38 equals that of the tool buttons beside
    // it.
    QSize sizeHint() const override {
        return {style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this), 38};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // Tells the style that the bar runs horizontally, so it draws an upright line; without the
        // flag the line would lie flat.
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
};

// `picture` is an index into the Toolbar image list, not a resource name.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, int picture) {
    QToolButton* button = NamedToolButton(parent, name, caption, QSize(57, 38));
    ShowListImage(*button, ImageList::Toolbar, picture);
    return button;
}

/// What an item shows in place of a picture the program would not read: the warning sign over
/// the reason, so that the item says why it is blank; its tip names the file.
QIcon refusedThumbnail(const QWidget& gallery, const QSize& size) {
    const qreal scale = gallery.devicePixelRatioF();
    // The pixmap is sized in device pixels and then tagged with the ratio, so the painting below
    // can use logical units. At a ratio of 1.5, a 128-wide icon gets 192 pixels while the painter
    // still counts to 128.
    QPixmap picture(size * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The sign takes three eighths of the height and the text gets the rest below a gap of 4. For
    // 128 that is a sign of 48, with text from 52 down and 76 high.
    const int sign = size.height() * 3 / 8;
    gallery.style()
        ->standardIcon(QStyle::SP_MessageBoxWarning)
        .paint(&painter, QRect((size.width() - sign) / 2, 0, sign, sign));
    painter.setPen(gallery.palette().color(QPalette::Text));
    painter.setFont(gallery.font());
    painter.drawText(QRect(0, sign + 4, size.width(), size.height() - sign - 4),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     FileReadFailureReason(paths::LiveDataFileError, false));
    return QIcon(picture);
}

} // namespace

// Builds the widgets and connects them but reads no data; FirstShow does that. The link is held
// twice: loading and the editor use link_, while the viewer gets ReferBillType, so changing the
// public fields later does not change which rows are loaded.
TFrm_Clt_PicFile1::TFrm_Clt_PicFile1(QWidget* owner, const AttachmentLink& link,
                                     GalleryEditRight editRight)
    : AttachmentDialog(owner), ReferBillType(link.referBillType), ReferMasterId(link.referMasterId),
      ReferDetailId(link.referDetailId), link_(link), editRight_(std::move(editRight)) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFile1"));
    SetUpDialog(*this, {.caption = QStringLiteral("图文管理"),
                        .minimumSize = QSize(835, 500),
                        .size = QSize(1032, 614)});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    // As high as designed, or as a picture with its caption under it needs.
    bar->setMinimumHeight(42);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    addButton = toolButton(bar, "ToolButton1", QStringLiteral("新增"), 0);
    editButton = toolButton(bar, "ToolButton7", QStringLiteral("修改"), 1);
    deleteButton = toolButton(bar, "ToolButton3", QStringLiteral("删除"), 2);
    exitButton = toolButton(bar, "ToolButton4", QStringLiteral("    退出    "), 3);
    for (QToolButton* b : {addButton, editButton, deleteButton})
        barLayout->addWidget(b);
    auto* separator = new ToolSeparator(bar);
    separator->setObjectName(QStringLiteral("ToolButton5"));
    barLayout->addWidget(separator);
    barLayout->addWidget(exitButton);
    barLayout->addStretch();
    outer->addWidget(bar);

    gallery = new QListWidget(this);
    gallery->setObjectName(QStringLiteral("dxGalleryControl1"));
    gallery->setViewMode(QListView::IconMode);
    gallery->setIconSize(QSize(128, 128));
    // The cell leaves 40 units of width and 48 of height around the 128 icon, for the check box
    // and a wrapped caption.
    gallery->setGridSize(QSize(168, 176));
    gallery->setResizeMode(QListView::Adjust);
    // Items cannot be dragged about, so what the operator sees stays in row order. The commands
    // that take the first checked item rely on that order.
    gallery->setMovement(QListView::Static);
    gallery->setWordWrap(true);
    gallery->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outer->addWidget(gallery, 1);

    galleryMenu = new QMenu(gallery);
    galleryMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* refresh = galleryMenu->addAction(QStringLiteral("刷新"), this, [this] { N6Click(); });
    refresh->setObjectName(QStringLiteral("N6"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WindowShortcut);
    // The popup menu is normally closed, and an action living only there would not answer its
    // shortcut. Adding it to the window as well makes F5 work without opening the menu.
    addAction(refresh);
    galleryMenu->addSeparator();
    galleryMenu->addAction(QStringLiteral("全选"), this, [this] { N3Click(); })
        ->setObjectName(QStringLiteral("N3"));
    galleryMenu->addAction(QStringLiteral("全清"), this, [this] { N4Click(); })
        ->setObjectName(QStringLiteral("N4"));
    galleryMenu->addSeparator();
    galleryMenu->addAction(QStringLiteral("导出图文"), this, [this] { N10Click(); })
        ->setObjectName(QStringLiteral("N10"));
    gallery->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gallery, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { galleryMenu->popup(gallery->mapToGlobal(at)); });
    // The mouse events of an item view arrive at its viewport, so a filter on the list widget
    // itself would miss the double-clicks.
    gallery->viewport()->installEventFilter(this);
    OnItemChosen(*gallery, [this](const QModelIndex& item) {
        // Rows count from 0 but are shown from 1: choosing the first item gives 当前：1.
        currentPanel->setText(QStringLiteral("当前：") + QString::number(item.row() + 1));
    });

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("Panel3"));
    status->setFixedHeight(21);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    // Hidden while idle, and a hidden widget takes no room in the layout, so the two counts move
    // right by this panel's width during a load and back afterwards.
    progressPanel = new QWidget(status);
    progressPanel->setObjectName(QStringLiteral("PL_Progress"));
    progressPanel->setFixedWidth(100);
    auto* progressLayout = new QHBoxLayout(progressPanel);
    progressLayout->setContentsMargins(0, 2, 0, 2);
    progress = new QProgressBar(progressPanel);
    progress->setObjectName(QStringLiteral("PB_Progress"));
    progress->setFixedWidth(90);
    progress->setTextVisible(false);
    progress->hide();
    progressLayout->addWidget(progress);
    auto* progressText = new QLabel(progressPanel);
    progressText->setObjectName(QStringLiteral("LB_Progress"));
    QFont bold = progressText->font();
    bold.setBold(true);
    progressText->setFont(bold);
    QPalette green = progressText->palette();
    green.setColor(QPalette::WindowText, Qt::darkGreen);
    progressText->setPalette(green);
    progressText->hide();
    progressLayout->addWidget(progressText);
    progressPanel->hide();
    statusLayout->addWidget(progressPanel);
    totalPanel = new QLabel(QStringLiteral("总数：0"), status);
    totalPanel->setObjectName(QStringLiteral("StatusPanel0"));
    currentPanel = new QLabel(QStringLiteral("当前：0"), status);
    currentPanel->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel* panel : {totalPanel, currentPanel}) {
        panel->setFixedWidth(105);
        statusLayout->addWidget(panel);
    }
    statusLayout->addStretch();
    outer->addWidget(status);

    connect(addButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile1::ToolButton1Click);
    connect(editButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile1::ToolButton7Click);
    connect(deleteButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile1::DeleteAttachment);
    connect(exitButton, &QToolButton::clicked, this, &QDialog::close);
}

// Takes over left double-clicks on the gallery's viewport; other buttons, events and objects go on
// to the base class.
bool TFrm_Clt_PicFile1::eventFilter(QObject* watched, QEvent* event) {
    if (gallery && watched == gallery->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // What opens is the first checked item, never the one under the pointer.
        dxGalleryControl1DblClick();
        // The event ends here, so the list's own double-click handling does not run as well.
        return true;
    }
    return AttachmentDialog::eventFilter(watched, event);
}

void TFrm_Clt_PicFile1::FirstShow() {
    LoadAttachmentList();
}

// Reads and builds on the worker, then swaps in table and items on the GUI thread. The worker part
// gets a copy of the link and a guarded pointer to the window, so it does not read the window's
// members from another thread.
void TFrm_Clt_PicFile1::LoadAttachmentList() {
    // One load at a time: a refresh asked for meanwhile runs once the load has ended.
    loads_.request([this] {
        using Loaded = std::pair<std::shared_ptr<MemTable>, QVector<GalleryItem>>;
        RunOnWorker(
            this,
            [this](bool on) {
                // The overlay goes down before the queue is told. finished() may start a waiting
                // load, and the overlay that load puts up must not be taken away by the one just
                // ending. Without finished(), a waiting refresh would not get its turn.
                ShowGalleryOverlay(on, WaitLoadText);
                if (!on)
                    loads_.finished();
            },
            QStringLiteral("A_10000"),
            [link = link_, window = QPointer<TFrm_Clt_PicFile1>(this)] {
                // Held by shared pointer so that the result can be handed over as a const
                // reference and the table still be moved out of it at the end.
                auto rows = std::make_shared<MemTable>(LoadGalleryRows(link));
                const int count = rows->rowCount();
                QVector<GalleryItem> items = BuildGalleryItems(*rows, [&](int step) {
                    RunOnMainThread(window, [&] { window->ShowGalleryProgress(step, count); });
                });
                return Loaded(rows, std::move(items));
            },
            [this](const Loaded& loaded) {
                // The pointer is const here but the table behind it is not, so its contents can be
                // taken without copying. Counts and viewers read FDM_Master1, so it has to hold
                // the same load as the items shown next.
                FDM_Master1.takeFrom(std::move(*loaded.first));
                ShowGalleryItems(loaded.second);
            },
            HandOver::UnderHold);
    });
}

// Rebuilds the list from nothing. clear() deletes the old items, so check marks do not survive a
// reload and no QListWidgetItem pointer may be kept across one.
void TFrm_Clt_PicFile1::ShowGalleryItems(const QVector<GalleryItem>& items) {
    gallery->clear();
    for (const GalleryItem& item : items) {
        // Passing the gallery as parent appends the item and gives the list ownership of it.
        auto* entry = new QListWidgetItem(item.username, gallery);
        // The worker delivers a QImage; the conversion to QPixmap waits until here because pixmaps
        // belong to the GUI thread. A null picture with a refusal gets the warning sign, and a
        // null picture without one leaves the item with its caption alone.
        if (!item.picture.isNull())
            entry->setIcon(QIcon(QPixmap::fromImage(item.picture)));
        else if (!item.refusal.isEmpty())
            entry->setIcon(refusedThumbnail(*gallery, gallery->iconSize()));
        entry->setToolTip(item.refusal.isEmpty() ? item.filename
                                                 : item.filename + '\n' + item.refusal);
        entry->setData(KeyRole, item.picfileid);
        entry->setData(FileNameRole, item.filename);
        entry->setData(FileTypeRole, item.filetype);
        entry->setData(ShowFlagRole, item.showflag);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn only once the item has a check state; the flag above merely allows
        // it to be clicked.
        entry->setCheckState(Qt::Unchecked);
    }
}

// Follows the steps BuildGalleryItems reports. For 3 rows, step 0 sets the range to 0 to 3, three
// steps of 2 bring the value to 3, and step 1 hides the bar. Rows that yield no item are counted
// too, so the bar still fills.
void TFrm_Clt_PicFile1::ShowGalleryProgress(int step, int rows) {
    if (step == 0) {
        progress->setValue(0);
        progress->setRange(0, rows);
        progress->show();
        progressPanel->show();
    } else if (step == 1) {
        progress->hide();
        progressPanel->hide();
    } else {
        progress->setValue(progress->value() + 1);
    }
}

void TFrm_Clt_PicFile1::ShowGalleryOverlay(bool on, const QString& text) {
    HoldWaitBox(this, on, text);
    // Painting is held while the list is cleared and refilled, and must be switched on again at
    // the end or the gallery would stay unpainted.
    gallery->setUpdatesEnabled(!on);
    if (!on)
        ShowCounts();
}

// Counts table rows, not icons: with 5 rows of which one has no picture file, it shows 总数：5 over 4
// items. The current number returns to 1, or to 0 for an empty table, after a delete or an export
// as well as after a load.
void TFrm_Clt_PicFile1::ShowCounts() {
    const int total = FDM_Master1.rowCount();
    totalPanel->setText(QStringLiteral("总数：") + QString::number(total));
    currentPanel->setText(QStringLiteral("当前：") + QString::number(total >= 1 ? 1 : 0));
}

QVector<QListWidgetItem*> TFrm_Clt_PicFile1::checkedItems() const {
    QVector<QListWidgetItem*> checked;
    for (int i = 0; i < gallery->count(); ++i)
        if (gallery->item(i)->checkState() == Qt::Checked)
            checked << gallery->item(i);
    return checked;
}

// Guards adding, editing and deleting; viewing and exporting do not ask for it. Code and module
// name both come from the opener's GalleryEditRight.
bool TFrm_Clt_PicFile1::editAllowed() {
    return HasStoredRight(this, editRight_.code,
                          RightRefusalText(editRight_.module, RightOperation::Edit));
}

// Shared by 新增 (mode 0) and 修改 (mode 1), which differ only in the mode and in the rows the
// condition selects.
void TFrm_Clt_PicFile1::openEditor(int editMode, const SqlCondition& condition) {
    auto editor = std::make_unique<TFrm_Clt_PicFile3>(
        this,
        EditorRequest{
            .link = link_,
            .EditMode = editMode,
            .SaveToDatabase = 1,
            .ListCondition = condition,
            .editRight = editRight_});
    RunModal(*editor);
    // Read after the modal run has ended, which is why the editor is owned here and outlives it.
    // Leaving without storing anything keeps the list and its check marks.
    if (editor->Saved != 0)
        LoadAttachmentList();
}

void TFrm_Clt_PicFile1::ToolButton1Click() {
    if (!editAllowed())
        return;
    // Asks for negative keys, so the editor is not given the bill's existing attachments, as long
    // as stored keys are never negative.
    openEditor(0, {QStringLiteral("picfileid<0"), {}});
}

void TFrm_Clt_PicFile1::ToolButton7Click() {
    const QVector<QListWidgetItem*> checked = checkedItems();
    // Tested before the right, so an operator with nothing checked gets this hint and no refusal.
    // It also keeps an empty key list away from EditListCondition, which would return an empty
    // condition for it.
    if (checked.isEmpty()) {
        ShowMessage(this, QStringLiteral("请先选中图文！"));
        return;
    }
    if (!editAllowed())
        return;
    QVector<qint64> keys;
    for (QListWidgetItem* item : checked)
        keys << item->data(KeyRole).toLongLong();
    openEditor(1, EditListCondition(keys));
}

void TFrm_Clt_PicFile1::DeleteAttachment() {
    const QVector<QListWidgetItem*> checked = checkedItems();
    if (checked.isEmpty()) {
        ShowMessage(this, QStringLiteral("请先选中图文！"));
        return;
    }
    // The right comes first, so an operator without it is refused before being asked to confirm.
    if (!editAllowed() || !AskQuestion(this, QStringLiteral("是否确定删除数据？")))
        return;
    // Taken now: the items may not change under the worker.
    QVector<CheckedAttachment> items;
    for (QListWidgetItem* item : checked)
        items.push_back({item->data(KeyRole).toLongLong(), item->data(FileNameRole).toString()});
    // The worker owns a copy of the keys and names. Its result is the joined failure text; a
    // record that fails does not stop the others, so some may be gone even when a message appears.
    RunOnWorker(
        this,
        [this](bool on) { ShowGalleryOverlay(on, WaitDeleteText); },
        QStringLiteral("A_10003"), [items] { return DeleteCheckedAttachments(items); },
        [this](const QString& failures) {
            if (!failures.isEmpty())
                ShowMessage(this, failures);
            // Whatever went, the gallery shows what the data file holds now.
            LoadAttachmentList();
        });
}

void TFrm_Clt_PicFile1::N6Click() {
    LoadAttachmentList();
}

void TFrm_Clt_PicFile1::N3Click() {
    for (int i = 0; i < gallery->count(); ++i)
        gallery->item(i)->setCheckState(Qt::Checked);
}

void TFrm_Clt_PicFile1::N4Click() {
    for (int i = 0; i < gallery->count(); ++i)
        gallery->item(i)->setCheckState(Qt::Unchecked);
}

void TFrm_Clt_PicFile1::N10Click() {
    const QVector<QListWidgetItem*> checked = checkedItems();
    // With nothing checked this ends silently, where 修改 and 删除 show a hint, and the question is
    // not asked.
    if (checked.isEmpty() || !AskQuestion(this, QStringLiteral("是否确定下载图文？")))
        return;
    ExportAttachment(checked.first());
}

// The stored name leads to the source file, while the text passed beside it is the caption under
// the icon, the row's username. Both are read from the item before the export starts.
void TFrm_Clt_PicFile1::ExportAttachment(QListWidgetItem* item) {
    ExportAttachmentFile(this, StoredAttachmentPath(item->data(FileNameRole).toString()),
                         item->text(), {}, ExportLogCode,
                         [this](bool on) { ShowGalleryOverlay(on, WaitLoadText); });
}

void TFrm_Clt_PicFile1::dxGalleryControl1DblClick() {
    const QVector<QListWidgetItem*> checked = checkedItems();
    if (checked.isEmpty())
        return;
    QListWidgetItem* item = checked.first();
    // Show flag and file type together decide the viewer. ExportOnly means there is none for this
    // type, so downloading is offered instead.
    const AttachmentViewerKind kind =
        ViewerKindOf(item->data(ShowFlagRole).toInt(), item->data(FileTypeRole).toString());
    if (kind == AttachmentViewerKind::ExportOnly) {
        if (AskQuestion(this, QStringLiteral("该文档需下载后浏览，是否继续？")))
            ExportAttachment(item);
        return;
    }
    // The viewer gets the complete row table, not just the checked item, so that it can page
    // through the bill's other attachments; the key tells it which one was opened.
    OpenAttachmentViewer(this, kind,
                         {.rows = FDM_Master1,
                          .picFileId = item->data(KeyRole).toLongLong(),
                          .fileName = item->data(FileNameRole).toString(),
                          .referBillType = ReferBillType});
}

} // namespace arap
