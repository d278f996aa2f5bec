#pragma once
#include "attachments/AttachmentDialog.h"
#include "attachments/Clt_PicFile1Model.h"
#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QToolButton;
class QPushButton;

namespace arap {

class DataGrid;
class WaitActivityIndicator;

/// How an opener runs the editor.
struct EditorRequest {
    /// The bill every added or stored row belongs to.
    AttachmentLink link;
    /// 0 add (rows may be added and removed), 1 edit (only the loaded rows' fields change).
    int EditMode = 0;
    /// 1: 确定 stores the rows itself and the window stays open; 0: 确定 hands the rows back.
    int SaveToDatabase = 0;
    /// Database mode: the rows of aa_picfile to show when no rows are handed in.
    SqlCondition ListCondition;
    /// Database mode: the right 确定 stores the rows under (tested as stored then).
    GalleryEditRight editRight;
    /// Rows handed in (a bill's pending attachments); closed: none.
    MemTable rows;
    /// Value of dfileuid for added rows.
    QString DFileUid;
};

/// "编辑图文": the attachment rows of one bill in a grid; files, folders, a clipboard picture and
/// camera snapshots become rows; 确定 stores them (database mode) or hands them back.
class TFrm_Clt_PicFile3 : public AttachmentDialog {
public:
    TFrm_Clt_PicFile3(QWidget* owner, EditorRequest request);
    ~TFrm_Clt_PicFile3() override;

    /// 1 once a row was stored (database mode) or the rows were confirmed (return mode).
    int Saved = 0;
    /// The list (what a return-mode opener takes after a confirmation).
    const MemTable& list() const { return FDM_Master1; }

    /// The commands of the buttons.
    void SpBtAdd_FileClick();
    void SpBtAdd_DirClick();
    void SpBtPasteClick();
    void SpBtCameraClick();
    void SpBtCopyClick();
    void SpBtDelClick();
    void SpBtClearAllClick();
    void SpBtPreviewClick();
    /// 确定(&O).
    void ConfirmAttachments();

    /// Adds a row for each of `paths` on a worker (the files chosen in 选择文件).
    void AddFiles(const QStringList& paths);
    /// Adds the files of the tree under `folder`, walked on a worker.
    void AddFolder(const QString& folder);

protected:
    void FirstShow() override;

private:
    void LoadAttachmentList();
    /// Runs the adding of rows for the paths `collect` gives (on a worker) with the progress.
    void runAdd(std::function<QStringList()> collect);
    void holdForRun(bool on, int maximum);
    void stepProgress();
    /// Gives the list the columns of aa_picfile when the opener handed none.
    void openList();
    void appendRows(const QVector<QVector<QVariant>>& rows);
    int currentRow() const;

    EditorRequest request_;
    MemTable FDM_Master1;

    QLabel* note = nullptr;
    WaitActivityIndicator* activity = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* addFileButton = nullptr;
    QToolButton* addFolderButton = nullptr;
    QToolButton* pasteButton = nullptr;
    QToolButton* cameraButton = nullptr;
    QToolButton* copyButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* clearButton = nullptr;
    QToolButton* previewButton = nullptr;
    QWidget* commandPanel = nullptr;
    DataGrid* grid = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* exitButton = nullptr;
};

/// The bill frames' 图文管理 for a new bill: the editor in return mode over `files`; true when
/// the operator confirmed, `files` then holding the rows kept.
bool OpenAttachmentEditorForBill(QWidget* parent, int referBillType, MemTable& files);

} // namespace arap
