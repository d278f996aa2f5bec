/*
 * Shows the entries of a chosen backup as ticked rows and puts the ticked ones back in place of
 * the live files. A chosen file goes to VerifyBackupFile on a worker, whose entries fill the list
 * and whose staging folder the window holds for as long as the rows may need it. The rows
 * themselves are the only record of the entries: fillList writes kind and staged path into them,
 * and entries() reads them back with the current ticks. A restore passes these rows to
 * CopyRestoredFiles on a second worker, and after a success the restart mark must be written
 * before a new process is started.
 */
#include "backup/Clt_RestoreFile.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/FileDialog.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "platform/ribbon/ImageLists.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace arap {

namespace {
// One role serves two values, told apart by the column: the name cell holds the kind flag, the
// kind cell the path of the staged file. fillList and entries() must agree on this.
constexpr int kEntryRole = Qt::UserRole;

enum Column { NameColumn = 0, KindColumn = 1 };

/// Draws each cell of the report list as the item view does, with its grid line on the right
/// and at the bottom.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints first, so that the cell's background and selection do not cover the
    // lines. The painter is shared by the cells of the view, so its pen is put back afterwards.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(RestoreListGridLineColor());
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};
} // namespace

QColor RestoreListGridLineColor() {
    return QColor(0xd8, 0xd8, 0xd8);
}

// Builds the whole window in code and connects it. The two hooks chooseFile and restart get their
// normal behaviour here, so a caller that replaces them must do so after construction.
TFrm_Clt_RestoreFile::TFrm_Clt_RestoreFile(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("数据恢复"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(494, 641)});
    // A cancelled dialog yields no paths, and value(0) then gives an empty string instead of
    // failing on a missing element; SpBtAddClick stops on it.
    chooseFile = [](QWidget* parent, const QString& folder) {
        return RunFileDialog(parent,
                             {.mode = FileDialogMode::OpenFile,
                              .at = folder,
                              .filters = {QStringLiteral("备份文件 (*.zip *.ZIP *.bak *.BAK)")}})
            .paths.value(0);
    };
    restart = [this] { RestartAfterRestore(); };

    // The white head: a small picture in its own strip, the guide, a large picture.
    auto* head = new QWidget(this);
    head->setObjectName(QStringLiteral("Panel1"));
    head->setFixedHeight(80);
    // Without this a plain child widget does not paint its own palette colour, and the head would
    // show the window's background instead of white.
    head->setAutoFillBackground(true);
    QPalette white = head->palette();
    white.setColor(QPalette::Window, Qt::white);
    head->setPalette(white);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(0);
    auto* strip = new QWidget(head);
    strip->setObjectName(QStringLiteral("Panel2"));
    strip->setFixedWidth(36);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 2, 0);
    auto* smallPicture = new QLabel(strip);
    smallPicture->setObjectName(QStringLiteral("Img_Small"));
    smallPicture->setFixedSize(32, 32);
    smallPicture->setScaledContents(true);
    smallPicture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    stripLayout->addWidget(smallPicture, 0, Qt::AlignCenter);
    auto* guide = new QLabel(
        QStringLiteral("  1、选择备份文件；\r\n  2、勾选需要恢复的数据文件和打印样式。"), head);
    guide->setObjectName(QStringLiteral("LB_Msg"));
    guide->setWordWrap(true);
    guide->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    guide->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* largePicture = new QLabel(head);
    largePicture->setObjectName(QStringLiteral("Img_Large"));
    largePicture->setFixedSize(80, 68);
    largePicture->setScaledContents(true);
    largePicture->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(68, 68));
    headLayout->addWidget(strip);
    headLayout->addWidget(guide, 1);
    headLayout->addSpacing(6);
    headLayout->addWidget(largePicture);
    headLayout->addSpacing(6);

    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("Panel3"));
    commands->setFixedHeight(60);
    auto* commandLayout = new QHBoxLayout(commands);
    auto* add = new QPushButton(QStringLiteral("选择备份文件"), commands);
    add->setObjectName(QStringLiteral("SpBtAdd"));
    add->setFixedSize(125, 36);
    ShowListImage(*add, ImageList::SpeedButtons, 11);
    auto* remove = new QPushButton(QStringLiteral("删除"), commands);
    remove->setObjectName(QStringLiteral("SpeedButton2"));
    remove->setFixedSize(80, 36);
    ShowListImage(*remove, ImageList::SpeedButtons, 2);
    // No button of the window is its default: Enter in the list chooses no file.
    for (QPushButton* b : {add, remove}) {
        b->setAutoDefault(false);
        commandLayout->addWidget(b);
    }
    commandLayout->addStretch();
    connect(add, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::SpBtAddClick);
    connect(remove, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::SpeedButton2Click);

    restoreList = new QTreeWidget(this);
    restoreList->setObjectName(QStringLiteral("ListView1"));
    restoreList->setRootIsDecorated(false);
    restoreList->setColumnCount(2);
    // The kind's pictures are 32 × 32, and the rows as tall.
    restoreList->setIconSize(QSize(32, 32));
    restoreList->setHeaderLabels({QStringLiteral("备份文件"), QStringLiteral("说明")});
    restoreList->setColumnWidth(NameColumn, 380);
    restoreList->setColumnWidth(KindColumn, 80);
    restoreList->setToolTip(QStringLiteral("请勾选您要恢复的文件"));
    restoreList->setAlternatingRowColors(true);
    restoreList->setFrameShape(QFrame::NoFrame);
    // A view does not take ownership of its delegate; the list as parent is what deletes it.
    restoreList->setItemDelegate(new GridLineDelegate(restoreList));
    restoreList->setStyleSheet(
        QStringLiteral("QTreeWidget { alternate-background-color: #ffffe1; } "
                       "QTreeWidget::item:selected { background: aqua; color: black; }"));
    // A ticked row shows aqua over the stripes, so what will be restored stands out.
    connect(restoreList, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item, int column) {
        // Setting a background raises itemChanged again, for the name column too. That nested call
        // sets the same brush, which the item treats as no change, so the recursion ends there.
        // Changes in the kind column carry no tick and are skipped.
        if (column != NameColumn)
            return;
        const QBrush brush =
            item->checkState(NameColumn) == Qt::Checked ? QBrush(Qt::cyan) : QBrush();
        for (int c = 0; c < 2; ++c)
            item->setBackground(c, brush);
    });
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    menu->addAction(QStringLiteral("全选"), this, &TFrm_Clt_RestoreFile::N16Click);
    menu->addAction(QStringLiteral("全清"), this, &TFrm_Clt_RestoreFile::N18Click);
    menu->addAction(QStringLiteral("反选"), this, &TFrm_Clt_RestoreFile::N4Click);
    restoreList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is relative to the viewport, not to the list with its header, so it is
    // mapped from the viewport; mapped from the list, the menu would open too high by the header's
    // height.
    connect(
        restoreList, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint& at) { menu->popup(restoreList->viewport()->mapToGlobal(at)); });

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel4"));
    bottom->setFixedHeight(60);
    auto* bottomLayout = new QHBoxLayout(bottom);
    auto* restoreButton = new QPushButton(QStringLiteral("恢复(&O)"), bottom);
    restoreButton->setObjectName(QStringLiteral("BitBtn4"));
    auto* exitButton = new QPushButton(QStringLiteral("退出(&C)"), bottom);
    exitButton->setObjectName(QStringLiteral("BitBtn1"));
    ShowListImage(*restoreButton, ImageList::SpeedButtons, 30);
    ShowListImage(*exitButton, ImageList::SpeedButtons, 4);
    bottomLayout->addStretch();
    for (QPushButton* b : {restoreButton, exitButton}) {
        b->setFixedSize(90, 36);
        b->setAutoDefault(false);
        bottomLayout->addWidget(b);
    }
    connect(restoreButton, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::BitBtn4Click);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFrame* rule = SunkenRule(this);
    layout->addWidget(head);
    layout->addWidget(commands);
    layout->addWidget(rule);
    // The only row with a stretch: of the 641 pixels of height the head takes 80 and the two
    // button strips 60 each, which leaves the list 441 less the rule.
    layout->addWidget(restoreList, 1);
    layout->addWidget(bottom);
    restoreButton->setFocus();
}

TFrm_Clt_RestoreFile::~TFrm_Clt_RestoreFile() = default;

// QDialog's accept and reject both end here, so one test covers every way of closing. Returning
// without the base call leaves the window open, and the staged files stay in place for the worker
// that reads them.
void TFrm_Clt_RestoreFile::done(int result) {
    if (busy())
        return;
    // What the verification unpacked is not left lying in the program folder.
    staging.reset();
    WorkerDialog::done(result);
}

void TFrm_Clt_RestoreFile::SpBtAddClick() {
    // Cleared before the dialog opens, so a cancelled choice leaves an empty list, and a restore
    // then answers that a backup must be chosen first.
    restoreList->clear();
    const QString autoFolder = ProgramFolder + QStringLiteral("/自动备份数据");
    const QString file = chooseFile(this, QFileInfo(autoFolder).isDir() ? autoFolder : QString());
    if (file.isEmpty())
        return;
    VerifyChosenFile(file);
}

// Drops the rows and the staging of the previous backup before the new one is unpacked. The worker
// gets copies of the path and the program folder and touches no member of the window; list and
// staging change only in the result handler.
void TFrm_Clt_RestoreFile::VerifyChosenFile(const QString& file) {
    BakFileName = file;
    restoreList->clear();
    staging.reset();
    RunBehindWaitBox(
        this, QStringLiteral("正在验证备份文件，请稍候......"), WorkerFailureCode,
        [file, folder = ProgramFolder] { return VerifyBackupFile(file, folder); },
        [this](const RestoreVerification& result) {
            // The rows about to be listed name files inside this folder, so the window takes its
            // share of the holder before it fills the list. After a failed verification the holder
            // is null and the entries are empty.
            staging = result.staging;
            fillList(result.entries);
            if (!result.message.isEmpty())
                ShowMessage(this, result.message);
            // Also emitted after a failed verification, once its message has been shown.
            Q_EMIT verified();
        });
}

// Turns each entry into a row that starts ticked, whatever the entry's own tick says. The item
// joins the list on construction, so ticking it raises itemChanged, which colours the row.
void TFrm_Clt_RestoreFile::fillList(const QVector<RestoreEntry>& entries) {
    restoreList->clear();
    for (const RestoreEntry& e : entries) {
        auto* item = new QTreeWidgetItem(restoreList, {e.name, e.kindText});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, Qt::Checked);
        item->setIcon(NameColumn, ListImage(ImageList::BackupEntries, e.kindFlag == 0 ? 0 : 1));
        item->setData(NameColumn, kEntryRole, QVariant::fromValue(e.kindFlag));
        item->setData(KindColumn, kEntryRole, e.stagedFile);
    }
}

// The reverse of fillList, in the row order shown. A row for "a.bak" gives its name, the kind
// text, flag 0, the staged path and the present state of its box.
QVector<RestoreEntry> TFrm_Clt_RestoreFile::entries() const {
    QVector<RestoreEntry> out;
    for (int i = 0; i < restoreList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = restoreList->topLevelItem(i);
        out.append({item->text(NameColumn), item->text(KindColumn),
                    item->data(NameColumn, kEntryRole).toInt(),
                    item->data(KindColumn, kEntryRole).toString(),
                    item->checkState(NameColumn) == Qt::Checked});
    }
    return out;
}

// Takes rows off the list only; their staged files stay until the staging is released.
void TFrm_Clt_RestoreFile::SpeedButton2Click() {
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    // Runs from the last row to the first because a removal shifts the rows behind it: with rows 1
    // and 2 ticked, going upwards would remove 1, move the old row 2 to place 1 and step past it.
    // The taken item belongs to the caller, hence the delete.
    for (int i = restoreList->topLevelItemCount() - 1; i >= 0; --i)
        if (restoreList->topLevelItem(i)->checkState(NameColumn) == Qt::Checked)
            delete restoreList->takeTopLevelItem(i);
}

// Calls `tick` with each row's present state and stores what it returns, so one loop serves
// ticking all, clearing all and inverting.
void TFrm_Clt_RestoreFile::setTicks(const std::function<bool(bool)>& tick) {
    for (int i = 0; i < restoreList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = restoreList->topLevelItem(i);
        item->setCheckState(NameColumn, tick(item->checkState(NameColumn) == Qt::Checked)
                                            ? Qt::Checked
                                            : Qt::Unchecked);
    }
}

void TFrm_Clt_RestoreFile::N16Click() {
    setTicks([](bool) { return true; });
}
void TFrm_Clt_RestoreFile::N18Click() {
    setTicks([](bool) { return false; });
}
void TFrm_Clt_RestoreFile::N4Click() {
    setTicks([](bool ticked) { return !ticked; });
}

// Checks in order that there are rows, that one is ticked, that the operator holds the right and
// that the warning is confirmed; each failed step ends the click with nothing changed. The rows
// are read once at the start, and that copy is what gets restored.
void TFrm_Clt_RestoreFile::BitBtn4Click() {
    const QVector<RestoreEntry> rows = entries();
    if (rows.isEmpty()) {
        ShowMessage(this, QStringLiteral("请先选择备份文件！"));
        return;
    }
    if (std::none_of(rows.begin(), rows.end(), [](const RestoreEntry& e) { return e.ticked; })) {
        ShowMessage(this, QStringLiteral("请勾选您需要恢复的备份文件！"));
        return;
    }
    if (!HasStoredRight(this, QStringLiteral("0103803"),
                        RightRefusalText(QStringLiteral("数据恢复"), RightOperation::Add)))
        return;
    if (!AskQuestion(this,
                     QStringLiteral("只能用于同一个版本的数据恢复，不同版本的数据不能恢复\n\n"
                                    "★★特别提醒：该功能不可用于数据升级★★\n\n"
                                    "数据更新将会覆盖现有所有数据，确定继续吗？"),
                     DefaultAnswer::Yes, QuestionForm::OkCancel))
        return;
    // The data module's own idle connection would hold the replacement back.
    if (Clt_DM1)
        Clt_DM1->ReleaseConnections();
    // The rows carry paths into the staging folder, which outlives the worker because done()
    // refuses to release it while one runs.
    RunBehindWaitBox(
        this, QStringLiteral("正在恢复备份文件，请稍候......"), WorkerFailureCode,
        [rows, folder = ProgramFolder] { return CopyRestoredFiles(rows, folder, PoolDataDef); },
        [this](const RestoreOutcome& outcome) {
            // Emitted before any message box, with an empty text for success, so a listener learns
            // the outcome without waiting for the operator.
            Q_EMIT restoreFinished(outcome.failure);
            if (!outcome.failure.isEmpty()) {
                // The window stays open with its rows, ticks and staged files, so the restore can
                // be tried again without choosing the backup anew.
                ShowMessage(this, outcome.failure);
                return;
            }
            // The mark must be in config.ini before the new process starts and reads it. When it
            // cannot be written, no process is started: the program ends and the operator is asked
            // to start it by hand, although the restore itself succeeded.
            if (!MarkRestartAfterRestore(ProgramFolder)) {
                ShowMessage(this, RestoreSuccessText(outcome) +
                                      QStringLiteral("无法写入配置文件，请手动重新启动系统！"));
                accept();
                QCoreApplication::exit(0);
                return;
            }
            ShowMessage(this, RestoreSuccessText(outcome) + QStringLiteral("系统将重启！"));
            accept();
            // An empty std::function throws when called, so a cleared hook means that nothing
            // follows.
            if (restart)
                restart();
        });
}

// Runs as the default `restart` hook, when BitBtn4Click has already written the mark and closed
// the window. The new process is detached, so it lives on after this one ends.
void TFrm_Clt_RestoreFile::RestartAfterRestore() {
    // The process ends without the exit question and the exit backup: the main window is not
    // closed, the event loop just ends. The new process passes the single-instance check once.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::exit(0);
}

} // namespace arap
