#include "shell/PC_UpdateVer.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DesktopHandOff.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/Worker.h"
#include "shell/PC_UpdateVerModel.h"
#include "shell/WebAddressText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>

namespace arap {

namespace {
const QString kCheckText = QStringLiteral("正在检测新版本，请稍候......");

QLabel* label(const QString& text, const QString& style, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}
} // namespace

TFrm_PC_UpdateVer::TFrm_PC_UpdateVer(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("在线升级"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = {394, 481},
                        .whiteBackground = true});
    // Fixed dialogs get a close box; this window has none.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    auto* header = new QFrame;
    header->setFixedHeight(80);
    auto* headerRow = new QHBoxLayout(header);
    auto* smallPicture = new QLabel;
    smallPicture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    message = label(QStringLiteral("    发现新版本，请您及时升级......"),
                    QStringLiteral("font-weight: bold;"));
    message->setWordWrap(true);
    auto* largePicture = new QLabel;
    largePicture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    headerRow->addWidget(smallPicture);
    headerRow->addWidget(message, 1);
    headerRow->addWidget(largePicture);
    outer->addWidget(header);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    currentVersion = label(QStringLiteral("当前版本："), QStringLiteral("font-weight: bold;"));
    latestVersion =
        label(QStringLiteral("最新版本："), QStringLiteral("font-weight: bold; color: red;"));
    auto* titleRow = new QHBoxLayout;
    auto* infoPicture = new QLabel;
    infoPicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    contentTitle =
        label(QStringLiteral("升级内容："), QStringLiteral("font-weight: bold; color: red;"));
    titleRow->addWidget(infoPicture);
    titleRow->addWidget(contentTitle, 1);
    content = new QTextEdit;
    content->setReadOnly(true);
    content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MarkWebAddresses(content, [this](const QUrl& url) {
        if (IsWebLink(url))
            OpenWithDesktop(this, url.toString(), QStringLiteral("网页"));
    });
    auto* progressRow = new QHBoxLayout;
    progress = new QProgressBar;
    progress->setTextVisible(false);
    progress->hide();
    progressText = label(QString(), QStringLiteral("color: green;"));
    progressText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressText->hide();
    progressRow->addWidget(progress, 1);
    progressRow->addWidget(progressText);
    auto* buttonRow = new QHBoxLayout;
    actionButton = new QPushButton(QStringLiteral("立即升级(&U)"));
    actionButton->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    exitButton = new QPushButton(QStringLiteral("退出(&C)"));
    for (QPushButton* b : {actionButton, exitButton}) {
        b->setMinimumHeight(36);
        b->setAutoDefault(false);
    }
    buttonRow->addWidget(actionButton, 1);
    buttonRow->addWidget(exitButton, 1);
    auto* footer = new QHBoxLayout;
    copyright = CopyrightLink(this);
    siteAddress = OfficialSiteLink(this);
    footer->addWidget(copyright);
    footer->addStretch(1);
    footer->addWidget(siteAddress);
    body->addWidget(currentVersion);
    body->addWidget(latestVersion);
    body->addLayout(titleRow);
    body->addWidget(content, 1);
    body->addLayout(progressRow);
    body->addLayout(buttonRow);
    body->addLayout(footer);
    outer->addLayout(body, 1);

    connect(actionButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    NameParts({{message, "LB_Msg"},
               {currentVersion, "LB_OldVer"},
               {latestVersion, "LB_NewVer"},
               {contentTitle, "LB_Title"},
               {content, "LB_Content"},
               {progress, "PB_Progress"},
               {progressText, "LB_Progress"},
               {actionButton, "BitBtn1"},
               {exitButton, "BitBtn2"},
               {copyright, "LB_CopyRight_S"},
               {siteAddress, "LB_OfficialURL"},
               {header, "Panel1"}});
    UpdateIdle = true;
}

TFrm_PC_UpdateVer::~TFrm_PC_UpdateVer() {
    // A download still running stops at its next block and writes nothing.
    if (cancelled_)
        *cancelled_ = true;
}

void TFrm_PC_UpdateVer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!std::exchange(shown_, true))
        StartUpdateCheck();
}

void TFrm_PC_UpdateVer::StartUpdateCheck() {
    if (busy())
        return;
    UpdateState = 0;
    RunBehindWaitBox(
        this, kCheckText, WorkerFailureCode, [] { return CheckNewVer(); },
        [this](const LatestVersion& answer) {
            latest_ = answer;
            UpdateState = answer.state;
            ShowUpdateResult();
        });
}

void TFrm_PC_UpdateVer::ShowUpdateResult() {
    const UpdateResultTexts t = UpdateResultTextsOf(latest_);
    latestVersion->setText(t.newVersion);
    currentVersion->setText(t.oldVersion);
    contentTitle->setText(t.title);
    content->setPlainText(t.content);
    if (t.disableButton)
        actionButton->setEnabled(false);
    message->setText(t.message);
    actionButton->setText(t.buttonCaption);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const TextEmphasis& run : ContentEmphasis(t.content)) {
        QTextCursor cursor(content->document());
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(bold);
    }
    content->moveCursor(QTextCursor::Start);
}

void TFrm_PC_UpdateVer::BitBtn1Click() {
    if (busy() || downloading())
        return;
    if (UpdateState != 2) {
        StartUpdateCheck();
        return;
    }
    downloadStart_.start();
    UpdateIdle = false;
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    StartDownload();
}

bool TFrm_PC_UpdateVer::downloading() const {
    return cancelled_ && !*cancelled_ && !UpdateIdle;
}

void TFrm_PC_UpdateVer::StartDownload() {
    UpdaterDownload download;
    download.url = UpdateDownloadAddress;
    download.targetPath = UpdaterPath;
    download.publicKey = ReadUpdaterPublicKey(ProgramFolder + QStringLiteral("/config.ini"));
    // The transfer belongs to the worker: a closed window only drops the steps meant for it.
    StartWorker([self = QPointer<TFrm_PC_UpdateVer>(this), cancelled = cancelled_, download] {
        if (!RunOnMainThread(self, [&] { self->SetDownloadState(0); }))
            return;
        const QString result = DownloadUpdater(
            download, *cancelled, [&self, &cancelled](qint64 length, qint64 received) {
                return !*cancelled && RunOnMainThread(self, [&] {
                    if (!*cancelled)
                        self->ShowDownloadProgress(length, received);
                });
            });
        if (*cancelled)
            return;
        RunOnMainThread(self, [&] {
            self->SetDownloadState(1);
            if (!result.isEmpty()) {
                ShowMessage(self, result);
                self->SetDownloadState(2);
                self->cancelled_.reset();
            } else {
                self->LaunchUpdater();
            }
        });
    });
}

void TFrm_PC_UpdateVer::SetDownloadState(int state) {
    if (state == 0) {
        progressText->clear();
        progressText->show();
        progress->setRange(0, 100);
        progress->setValue(0);
        actionButton->setEnabled(false);
        progress->show();
        actionButton->setText(QStringLiteral("正在下载(&U)"));
        return;
    }
    if (state == 1) {
        if (UpdateIdle)
            return;
        progressText->clear();
        progressText->hide();
        progress->hide();
        actionButton->setText(QStringLiteral("开始升级(&U)"));
        return;
    }
    progressText->clear();
    progressText->hide();
    actionButton->setEnabled(true);
    progress->hide();
    actionButton->setText(QStringLiteral("立即升级(&U)"));
}

void TFrm_PC_UpdateVer::ShowDownloadProgress(qint64 length, qint64 received) {
    progressText->setText(DownloadProgressText(length, received, downloadStart_.elapsed()));
    if (length <= 0) {
        progress->setRange(0, 0); // a busy gauge while the length is unknown
        return;
    }
    progress->setRange(0, 1000);
    progress->setValue(int(std::min<qint64>(received, length) * 1000 / length));
}

void TFrm_PC_UpdateVer::LaunchUpdater() {
    if (UpdateIdle)
        return;
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    accept();
    if (main)
        QMetaObject::invokeMethod(
            main, [main] { main->close(); }, Qt::QueuedConnection);
}

void TFrm_PC_UpdateVer::BitBtn2Click() {
    UpdateIdle = true;
    if (cancelled_)
        *cancelled_ = true;
    close();
}

void TFrm_PC_UpdateVer::keyPressEvent(QKeyEvent* event) {
    // Alt+F4 leaves only until a download starts; Esc has no meaning here.
    if ((event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier) && !UpdateIdle) ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_PC_UpdateVer::closeEvent(QCloseEvent* event) {
    // Once a download was started, failed or not, only 退出(&C) leaves: it is what sets the
    // cancel flag the main window's exit reads.
    if (!UpdateIdle) {
        event->ignore();
        return;
    }
    WorkerDialog::closeEvent(event);
}

void TFrm_PC_UpdateVer::reject() {
    if (UpdateIdle)
        WorkerDialog::reject();
}

} // namespace arap
