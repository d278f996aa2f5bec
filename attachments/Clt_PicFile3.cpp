#include "attachments/Clt_PicFile3.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WaitBox.h"
#include "attachments/AttachmentDialogs.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentViewer.h"
#include "attachments/Clt_PicFile3Model.h"
#include "attachments/Clt_PicFile5.h"
#include "data/AttachmentStore.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "platform/grid/DataGrid.h"
#include "platform/ribbon/ImageLists.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace arap {

namespace {

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, int picture) {
    QToolButton* button = NamedToolButton(parent, name, caption, QSize(80, 40));
    ShowListImage(*button, ImageList::SpeedButtons, picture);
    return button;
}

} // namespace

TFrm_Clt_PicFile3::TFrm_Clt_PicFile3(QWidget* owner, EditorRequest request)
    : AttachmentDialog(owner), request_(std::move(request)) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFile3"));
    SetUpDialog(*this, {.caption = QStringLiteral("编辑图文"),
                        .minimumSize = QSize(835, 500),
                        .size = QSize(1189, 532)});
    FDM_Master1 = request_.rows.isActive() ? request_.rows : MemTable();
    auto* outer = new QVBoxLayout(this);

    auto* notePanelBox = new QWidget(this);
    notePanelBox->setFixedHeight(70);
    auto* notePanel = new QHBoxLayout(notePanelBox);
    notePanel->setContentsMargins(0, 0, 0, 0);
    note = new QLabel(QStringLiteral("    说明：可批量新增或修改图文！"), this);
    note->setObjectName(QStringLiteral("Label1"));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    activity = new WaitActivityIndicator(this, WaitBoxColor);
    activity->setObjectName(QStringLiteral("AID_Tree"));
    activity->hide();
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setFixedWidth(200);
    progress->hide();
    notePanel->addWidget(note, 1);
    notePanel->addWidget(activity);
    notePanel->addWidget(progress);
    outer->addWidget(notePanelBox);

    commandPanel = new QWidget(this);
    commandPanel->setFixedHeight(60);
    auto* commands = new QHBoxLayout(commandPanel);
    commands->setContentsMargins(0, 0, 0, 0);
    addFileButton = speedButton(commandPanel, "SpBtAdd_File", QStringLiteral("选择文件"), 11);
    addFolderButton = speedButton(commandPanel, "SpBtAdd_Dir", QStringLiteral("选择文件夹"), 12);
    pasteButton = speedButton(commandPanel, "SpBtPaste", QStringLiteral("粘贴图片"), 14);
    pasteButton->setToolTip(QStringLiteral("从剪贴板粘贴图片"));
    cameraButton = speedButton(commandPanel, "SpBtCamera", QStringLiteral("图像采集"), 16);
    copyButton = speedButton(commandPanel, "SpBtCopy", QStringLiteral("复制图文"), 13);
    deleteButton = speedButton(commandPanel, "SpBtDel", QStringLiteral("删除"), 2);
    clearButton = speedButton(commandPanel, "SpBtClearAll", QStringLiteral("清空"), 15);
    previewButton = speedButton(commandPanel, "SpBtPreview", QStringLiteral("预览文件"), 17);
    previewButton->setToolTip(QStringLiteral("可预览图片和PDF"));
    for (QToolButton* b : {addFileButton, addFolderButton, pasteButton, cameraButton, copyButton,
                           deleteButton, clearButton})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(previewButton);
    outer->addWidget(commandPanel);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setTable(&FDM_Master1);
    ApplyGridStyles(*grid);
    grid->setColumns(EditorColumns(ListImages(ImageList::Toolbar)));
    grid->setIndicatorCaption(QStringLiteral("序号"));
    grid->setIndicatorWidth(35);
    grid->setColumnAutoWidth(true);
    grid->setCellAutoHeight(true);
    grid->setSortingEnabled(false);
    grid->setEditable(true);
    grid->setImmediatePost(GridImmediatePost::EveryCell);
    grid->setEnterMovesToNextCell(true);
    outer->addWidget(grid, 1);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setFixedHeight(60);
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    okButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    okButton->setObjectName(QStringLiteral("BitBtn4"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    exitButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);
    ShowListImage(*okButton, ImageList::SpeedButtons, 21);
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(exitButton);
    outer->addWidget(bottomPanel);

    connect(addFileButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtAdd_FileClick);
    connect(addFolderButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtAdd_DirClick);
    connect(pasteButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtPasteClick);
    connect(cameraButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtCameraClick);
    connect(copyButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtCopyClick);
    connect(deleteButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtDelClick);
    connect(clearButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtClearAllClick);
    connect(previewButton, &QToolButton::clicked, this, &TFrm_Clt_PicFile3::SpBtPreviewClick);
    connect(okButton, &QPushButton::clicked, this, &TFrm_Clt_PicFile3::ConfirmAttachments);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);
}

TFrm_Clt_PicFile3::~TFrm_Clt_PicFile3() = default;

void TFrm_Clt_PicFile3::FirstShow() {
    if (request_.EditMode != 0)
        for (QToolButton* b : {addFileButton, addFolderButton, pasteButton, copyButton,
                               deleteButton, cameraButton, clearButton})
            b->setEnabled(false);
    // Rows handed in are the list; a database-mode editor without rows reads its list.
    if (FDM_Master1.rowCount() == 0 && request_.SaveToDatabase != 0) {
        LoadAttachmentList();
        return;
    }
    openList();
    grid->refresh();
    grid->focusFirstRow();
}

void TFrm_Clt_PicFile3::LoadAttachmentList() {
    RunOnWorker(
        this,
        [this](bool on) {
            HoldWaitBox(this, on, WaitLoadText);
            if (on) {
                grid->beginUpdate();
                return;
            }
            grid->endUpdate();
            if (FDM_Master1.rowCount() > 0)
                grid->focusFirstRow();
        },
        QStringLiteral("A_10000"),
        [condition = request_.ListCondition] {
            return std::make_shared<MemTable>(LoadEditorList(condition));
        },
        [this](const std::shared_ptr<MemTable>& rows) { FDM_Master1.takeFrom(std::move(*rows)); },
        HandOver::UnderHold);
}

void TFrm_Clt_PicFile3::openList() {
    if (!FDM_Master1.isActive())
        FDM_Master1 = EmptyAttachmentList();
}

int TFrm_Clt_PicFile3::currentRow() const {
    const int row = grid->currentRow();
    return row >= 0 && row < FDM_Master1.rowCount() ? row : -1;
}

void TFrm_Clt_PicFile3::holdForRun(bool on, int maximum) {
    commandPanel->setEnabled(!on);
    okButton->setEnabled(!on);
    activity->setVisible(on);
    activity->setAnimate(on);
    progress->setVisible(on);
    progress->setRange(0, qMax(0, maximum));
    progress->setValue(0);
    if (on)
        grid->beginUpdate();
    else
        grid->endUpdate();
}

void TFrm_Clt_PicFile3::stepProgress() {
    progress->setValue(progress->value() + 1);
}

void TFrm_Clt_PicFile3::appendRows(const QVector<QVector<QVariant>>& rows) {
    openList();
    for (const QVector<QVariant>& values : rows)
        FDM_Master1.appendRow(values);
}

void TFrm_Clt_PicFile3::runAdd(std::function<QStringList()> collect) {
    openList();
    const QPointer<TFrm_Clt_PicFile3> self(this);
    RunOnWorker(
        this, [this](bool on) { holdForRun(on, 0); }, WorkerFailureCode,
        [self, collect = std::move(collect), shape = EmptyAttachmentList(),
         kind = request_.link.referBillType, uid = request_.DFileUid] {
            const QStringList paths = collect();
            RunOnMainThread(self, [&] { self->progress->setRange(0, int(paths.size())); });
            QVector<QVector<QVariant>> rows;
            for (const QString& path : paths) {
                rows << FileRowValues(shape, path, kind, uid);
                RunOnMainThread(self, [&] { self->stepProgress(); });
            }
            return rows;
        },
        [this](const QVector<QVector<QVariant>>& rows) { appendRows(rows); }, HandOver::UnderHold);
}

void TFrm_Clt_PicFile3::AddFiles(const QStringList& paths) {
    runAdd([paths] { return paths; });
}

void TFrm_Clt_PicFile3::AddFolder(const QString& folder) {
    runAdd([folder] { return WalkFolderFiles(folder); });
}

void TFrm_Clt_PicFile3::SpBtAdd_FileClick() {
    const QStringList paths = CurrentAttachmentDialogs().openFiles(this);
    if (!paths.isEmpty())
        AddFiles(paths);
}

void TFrm_Clt_PicFile3::SpBtAdd_DirClick() {
    const std::optional<QString> folder = CurrentAttachmentDialogs().chooseFolder(this);
    if (!folder)
        return;
    if (folder->isEmpty()) {
        ShowMessage(this, QStringLiteral("文件夹路径不能为空，请重新选择！"));
        return;
    }
    AddFolder(*folder);
}

void TFrm_Clt_PicFile3::SpBtPasteClick() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || data->formats().isEmpty()) {
        ShowMessage(this, QStringLiteral("粘贴板为空！"));
        return;
    }
    const QImage picture = QGuiApplication::clipboard()->image();
    openList();
    RunOnWorker(
        this,
        [this](bool on) {
            HoldWaitBox(this, on, QStringLiteral("正在加载识别，请稍候......"));
            holdForRun(on, 1);
        },
        WorkerFailureCode,
        [picture, shape = EmptyAttachmentList(), kind = request_.link.referBillType,
         uid = request_.DFileUid] {
            QVector<QVector<QVariant>> rows;
            // Text alone on the clipboard adds nothing.
            if (picture.isNull())
                return rows;
            // This run's own folder: another program's start leaves it while the bill is open.
            const QString file = RunWorkFolder(QStringLiteral("T_Paste")) + '/' + MakeFileStamp() +
                                 QStringLiteral(".jpg");
            if (SavePictureOwnerOnly(picture, file, "JPG"))
                rows << FileRowValues(shape, file, kind, uid);
            return rows;
        },
        [this](const QVector<QVector<QVariant>>& rows) { appendRows(rows); }, HandOver::UnderHold);
}

void TFrm_Clt_PicFile3::SpBtCameraClick() {
    TFrm_Clt_PicFile5 camera(this);
    RunModal(camera);
    if (!camera.SnapshotSaved())
        return;
    const QStringList files = ExistingSnapshots(camera.SavedSnapshots());
    openList();
    for (const QString& file : files)
        AddFileRow(FDM_Master1, file, request_.link.referBillType, request_.DFileUid);
    grid->refresh();
}

void TFrm_Clt_PicFile3::SpBtCopyClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    grid->post();
    if (CopyAttachmentRow(FDM_Master1, row) >= 0)
        grid->refresh();
}

void TFrm_Clt_PicFile3::SpBtDelClick() {
    const int row = currentRow();
    if (row < 0 || request_.EditMode != 0 ||
        FDM_Master1.integer(row, QStringLiteral("upstatus")) == RowStored)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除数据？")))
        return;
    FDM_Master1.deleteRow(row);
    grid->refresh();
}

void TFrm_Clt_PicFile3::SpBtClearAllClick() {
    if (FDM_Master1.rowCount() == 0 || request_.EditMode != 0)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定清空数据？")))
        return;
    const int status = FDM_Master1.fieldIndex(QStringLiteral("upstatus"));
    FDM_Master1.deleteRowsWhere(
        [&](int row) { return FDM_Master1.value(row, status).toLongLong() != RowStored; });
    grid->refresh();
}

void TFrm_Clt_PicFile3::SpBtPreviewClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    const int showflag = int(FDM_Master1.integer(row, QStringLiteral("showflag")));
    const QString type = FDM_Master1.text(row, QStringLiteral("filetype"));
    const AttachmentViewerKind kind = ViewerKindOf(showflag, type);
    // The editor previews pictures and PDF files only.
    if (kind != AttachmentViewerKind::Picture && kind != AttachmentViewerKind::Pdf)
        return;
    const int shownLast = OpenAttachmentViewer(
        this, kind,
        {.rows = FDM_Master1,
         .picFileId = FDM_Master1.integer(row, QStringLiteral("picfileid")),
         .filePath = FDM_Master1.text(row, QStringLiteral("filepath")),
         .fileName = FDM_Master1.text(row, QStringLiteral("filename")),
         .referBillType = int(FDM_Master1.integer(row, QStringLiteral("referbilltype")))});
    // The viewer paged over a copy of these rows, taken while the editor waited for it.
    if (shownLast >= 0 && shownLast < FDM_Master1.rowCount())
        grid->setCurrentRow(shownLast);
}

void TFrm_Clt_PicFile3::ConfirmAttachments() {
    if (request_.SaveToDatabase == 0) {
        grid->post();
        Saved = 1;
        accept();
        return;
    }
    if (FDM_Master1.rowCount() == 0) {
        ShowMessage(this, QStringLiteral("请选择图文！"));
        return;
    }
    // The window may have been open since before the right was taken away.
    if (!HasStoredRight(this, request_.editRight.code,
                        RightRefusalText(request_.editRight.module, RightOperation::Edit)))
        return;
    grid->post();
    const int batchCount = FDM_Master1.rowCount();
    const QPointer<TFrm_Clt_PicFile3> self(this);
    RunOnWorker(
        this,
        [this, batchCount](bool on) {
            HoldWaitBox(this, on, WaitSaveText);
            holdForRun(on, batchCount);
            // The operator reads the states from the top, the keys in the list.
            if (!on && FDM_Master1.rowCount() > 0)
                grid->focusFirstRow();
        },
        WorkerFailureCode,
        [self, rows = FDM_Master1,
         context = PicFileSaveContext{.editMode = request_.EditMode,
                                      .link = request_.link,
                                      .operatorId = Session().OperatorId}] {
            return SavePicFileRows(rows, context,
                                   [&] { RunOnMainThread(self, [&] { self->stepProgress(); }); });
        },
        [this](const PicFileSaveResult& result) {
            for (int row = 0; row < result.states.size() && row < FDM_Master1.rowCount(); ++row)
                if (result.states[row] >= 0)
                    FDM_Master1.setValue(row, QStringLiteral("upstatus"), result.states[row]);
            if (result.saved)
                Saved = 1;
            if (!result.gone.isEmpty())
                ShowMessage(this, MissingAttachmentText(result.gone.join(QStringLiteral("、"))));
            if (!result.refused.isEmpty())
                ShowMessage(this, result.refused.join(QLatin1Char('\n')));
        },
        HandOver::UnderHold);
}

bool OpenAttachmentEditorForBill(QWidget* parent, int referBillType, MemTable& files) {
    TFrm_Clt_PicFile3 editor(parent, {.link = {.referBillType = referBillType},
                                      .EditMode = 0,
                                      .SaveToDatabase = 0,
                                      .rows = files.isActive() ? files : EmptyAttachmentList()});
    RunModal(editor);
    if (editor.Saved == 0)
        return false;
    files = editor.list();
    return true;
}

} // namespace arap
