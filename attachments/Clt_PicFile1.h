#pragma once
#include "attachments/AttachmentDialog.h"
#include "attachments/Clt_PicFile1Model.h"
#include "data/LatestLoadQueue.h"
#include "platform/memtable/MemTable.h"

#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QToolButton;

namespace arap {

/// "图文管理": the attachments of one bill as thumbnails and type icons with check boxes;
/// 新增 and 修改 through the editor, 删除 of the checked ones, export, and opening by double-click
/// in the viewer of the type. Changes need the opener's 修改 right of the bill's module.
class TFrm_Clt_PicFile1 : public AttachmentDialog {
public:
    TFrm_Clt_PicFile1(QWidget* owner, const AttachmentLink& link, GalleryEditRight editRight);

    int ReferBillType = 0;
    qint64 ReferMasterId = 0;
    qint64 ReferDetailId = 0;

    /// The attachment rows last loaded.
    const MemTable& rows() const { return FDM_Master1; }

    /// 新增 and 修改: the editor in database mode, then a reload when it stored a row.
    void ToolButton1Click();
    void ToolButton7Click();
    /// 删除: the checked attachments, one transaction each, then a reload.
    void DeleteAttachment();
    /// 刷新 (F5): loads the list again.
    void N6Click();
    /// 全选 and 全清.
    void N3Click();
    void N4Click();
    /// 导出图文: the first checked attachment to a file the operator chooses.
    void N10Click();
    /// Double-click: the first checked attachment in the viewer of its type, or an offer to
    /// export it.
    void dxGalleryControl1DblClick();

protected:
    void FirstShow() override;
    /// A double-click anywhere in the gallery, beside the items too, opens the first checked.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Loads the rows and their items on a worker and shows them; one load at a time.
    void LoadAttachmentList();
    void ShowGalleryItems(const QVector<GalleryItem>& items);
    /// The progress at the left of the status bar while the items are built: 0 shows it at 0
    /// of `rows`, 1 hides it, any other step advances it by one.
    void ShowGalleryProgress(int step, int rows);
    /// The busy and idle step of every worker of the window: the wait box with `text` and the
    /// gallery held from repainting; idle, the counts from the rows loaded.
    void ShowGalleryOverlay(bool on, const QString& text);
    void ShowCounts();
    /// The checked items in gallery order.
    QVector<QListWidgetItem*> checkedItems() const;
    bool editAllowed();
    void openEditor(int editMode, const SqlCondition& condition);
    void ExportAttachment(QListWidgetItem* item);

    AttachmentLink link_;
    GalleryEditRight editRight_;
    MemTable FDM_Master1;
    LatestLoadQueue loads_;

    QToolButton* addButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* exitButton = nullptr;
    QListWidget* gallery = nullptr;
    QMenu* galleryMenu = nullptr;
    QWidget* progressPanel = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* totalPanel = nullptr;
    QLabel* currentPanel = nullptr;
};

} // namespace arap
