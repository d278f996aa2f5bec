#include "attachments/Clt_PicFileVideo.h"

#include "app/ui/MessageBoxes.h"
#include "attachments/AttachmentFiles.h"
#include "data/Globals.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <utility>

namespace arap {

TFrm_Clt_PicFileVideo::TFrm_Clt_PicFileVideo(QWidget* owner, ViewerRequest request)
    : AttachmentViewer(
          owner, std::move(request),
          {.caption = QStringLiteral("在线播放视频/音频/Flash"),
           .pagingCaptions = {"首条(&F)", "上一条(&P)", "下一条(&N)", "尾条(&E)"},
           .keep = [](const MemTable& rows,
                      int r) { return IsMediaType(rows.text(r, QStringLiteral("filetype"))); },
           .nameLabel = QStringLiteral("图片名称："),
           .countLabel = QStringLiteral("总条数："),
           .positionLabel = QStringLiteral("当前条："),
           .escCloses = false}) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFileVideo"));
    addToolButton(QStringLiteral("导出"), "ToolButton5", 8, [this] { ToolButton5Click(); });
    addExitButton();

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    videoView = new QVideoWidget(panel);
    videoView->setObjectName(QStringLiteral("CppWebBrowser1"));
    layout->addWidget(videoView, 1);
    player = new QMediaPlayer(this);
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // Not from inside the player's own report: it may still be working its pipeline.
                if (status != QMediaPlayer::LoadingMedia)
                    QMetaObject::invokeMethod(this, [this] { loadEnded(); }, Qt::QueuedConnection);
            });
    // That player, reading through a QFile, can also stay loading for good when files follow
    // each other closely; the page's file is then given to it all the same.
    holdBound_ = new QTimer(this);
    holdBound_->setSingleShot(true);
    holdBound_->setInterval(3000);
    connect(holdBound_, &QTimer::timeout, this, [this] {
        if (heldSource_) {
            retried_ = false;
            giveSource(*std::exchange(heldSource_, std::nullopt));
        }
    });
    audio = new QAudioOutput(this);
    player->setAudioOutput(audio);
    player->setVideoOutput(videoView);
    layout->addWidget(buildControls(panel));
    exportLink = new QLabel(panel);
    exportLink->setObjectName(QStringLiteral("ExportLink"));
    exportLink->setAlignment(Qt::AlignCenter);
    // The program's own link: the one label that is markup (app/ui/PlainTexts.h).
    exportLink->setTextFormat(Qt::RichText);
    exportLink->setText(
        QStringLiteral("<a href='ShowForm_DC' title='点击导出'>若该视频/音频/Flash不能"
                       "正常在线播放，请导出后再播放！！！</a>"));
    exportLink->setToolTip(QStringLiteral("点击导出"));
    connect(exportLink, &QLabel::linkActivated, this, [this] { ToolButton5Click(); });
    layout->addWidget(exportLink);
    auto* footer = new QLabel(CopyrightText, panel);
    footer->setAlignment(Qt::AlignCenter);
    layout->addWidget(footer);
    setContent(panel);
}

QWidget* TFrm_Clt_PicFileVideo::buildControls(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("PlayerControls"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 2, 0, 2);
    playButton = new QPushButton(QStringLiteral("播放"), bar);
    playButton->setObjectName(QStringLiteral("PlayPause"));
    replayButton = new QPushButton(QStringLiteral("重播"), bar);
    replayButton->setObjectName(QStringLiteral("Replay"));
    // Neither is the window's default: Enter presses only the button that has the keys.
    for (QPushButton* b : {playButton, replayButton})
        b->setAutoDefault(false);
    positionBar = new QSlider(Qt::Horizontal, bar);
    positionBar->setObjectName(QStringLiteral("PositionBar"));
    positionBar->setRange(0, 0);
    timeText = new QLabel(bar);
    timeText->setObjectName(QStringLiteral("PlayTime"));
    volumeBar = new QSlider(Qt::Horizontal, bar);
    volumeBar->setObjectName(QStringLiteral("VolumeBar"));
    volumeBar->setRange(0, 100);
    volumeBar->setFixedWidth(100);
    volumeBar->setValue(qRound(audio->volume() * 100));
    row->addWidget(playButton);
    row->addWidget(replayButton);
    row->addWidget(positionBar, 1);
    row->addWidget(timeText);
    row->addWidget(new QLabel(QStringLiteral("音量"), bar));
    row->addWidget(volumeBar);

    connect(playButton, &QPushButton::clicked, this, &TFrm_Clt_PicFileVideo::togglePlay);
    connect(replayButton, &QPushButton::clicked, this, &TFrm_Clt_PicFileVideo::replay);
    connect(player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                playButton->setText(state == QMediaPlayer::PlayingState ? QStringLiteral("暂停")
                                                                        : QStringLiteral("播放"));
            });
    connect(player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        const QSignalBlocker quiet(positionBar);
        positionBar->setRange(0, int(duration));
        showTime();
    });
    connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (!positionBar->isSliderDown()) {
            const QSignalBlocker quiet(positionBar);
            positionBar->setValue(int(position));
        }
        showTime();
    });
    // The operator's moves of the bar seek; the player's own moves are set under a blocker.
    connect(positionBar, &QSlider::valueChanged, player,
            [this](int position) { player->setPosition(position); });
    connect(volumeBar, &QSlider::valueChanged, audio,
            [this](int volume) { audio->setVolume(volume / 100.0); });
    return bar;
}

void TFrm_Clt_PicFileVideo::togglePlay() {
    if (player->source().isEmpty())
        return;
    if (player->playbackState() == QMediaPlayer::PlayingState)
        player->pause();
    else
        player->play();
}

void TFrm_Clt_PicFileVideo::replay() {
    if (player->source().isEmpty())
        return;
    player->setPosition(0);
    player->play();
}

void TFrm_Clt_PicFileVideo::showTime() {
    const auto text = [](qint64 ms) {
        const QTime time = QTime(0, 0).addMSecs(ms);
        return time.toString(ms >= 3600000 ? QStringLiteral("h:mm:ss") : QStringLiteral("mm:ss"));
    };
    timeText->setText(text(player->position()) + QStringLiteral(" / ") + text(player->duration()));
}

TFrm_Clt_PicFileVideo::~TFrm_Clt_PicFileVideo() {
    // Qt 6.4's player, deleted with a file still loading, can be called back by the streams it
    // tears down after it has gone; emptied first, it tears them down while it still lives.
    player->setSourceDevice(nullptr);
}

std::function<QVariant()> TFrm_Clt_PicFileVideo::loadWork() {
    // The copy is named after the row being played, so paging never plays a stale file.
    const QString storedName = currentText(QStringLiteral("filename"));
    const int height = qMax(0, videoView->height() - 190);
    return [storedName, height]() -> QVariant {
        return PrepareMediaFile(storedName, height).playbackFile;
    };
}

void TFrm_Clt_PicFileVideo::playSource(const QUrl& source) {
    // Qt 6.4's GStreamer player seeks its new pipeline before setSource returns; when the
    // pipeline's streaming thread adds the file's streams at that moment, the two lock each
    // other up and paging froze the window. Read through a QFile, the file reaches the pipeline
    // only from this thread's event loop, after setSource has returned. A stop or a new source
    // while a file still loads can meet that thread likewise, so the page's source waits until
    // that load has ended.
    if (player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        heldSource_ = source;
        if (!holdBound_->isActive())
            holdBound_->start();
        return;
    }
    heldSource_.reset();
    holdBound_->stop();
    retried_ = false;
    giveSource(source);
}

void TFrm_Clt_PicFileVideo::giveSource(const QUrl& source) {
    player->stop();
    auto file = std::make_unique<QFile>(source.toLocalFile());
    if (source.isEmpty() || !file->open(QIODevice::ReadOnly))
        file.reset();
    player->setSourceDevice(file.get(), file ? source : QUrl());
    playing_ = std::move(file);
    if (playing_)
        player->play();
}

void TFrm_Clt_PicFileVideo::loadEnded() {
    const QMediaPlayer::MediaStatus status = player->mediaStatus();
    if (status == QMediaPlayer::LoadingMedia)
        return;
    if (heldSource_) {
        playSource(*std::exchange(heldSource_, std::nullopt));
        return;
    }
    // Qt 6.4's player, reading a file through a QFile, can answer a seek with bytes from before
    // it, now and then when a file follows another closely, and calls the file invalid: a file
    // it refuses is given to it once more.
    if (status == QMediaPlayer::InvalidMedia && playing_ && !retried_) {
        retried_ = true;
        giveSource(player->source());
    }
}

void TFrm_Clt_PicFileVideo::clearView() {
    playSource(QUrl());
    const QSignalBlocker quiet(positionBar);
    positionBar->setRange(0, 0);
    showTime();
}

void TFrm_Clt_PicFileVideo::showLoaded(const QVariant& loaded) {
    playbackFile_ = loaded.toString();
    // Flash has no player here; its copy is only offered for export.
    if (playbackFile_.isEmpty() || ExtensionOf(playbackFile_).toUpper() == QLatin1String(".SWF"))
        return;
    playSource(QUrl::fromLocalFile(playbackFile_));
}

void TFrm_Clt_PicFileVideo::ToolButton5Click() {
    const QString source = PlaybackCopyPath(currentText(QStringLiteral("filename")));
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        ShowMessage(this, QStringLiteral("视频不存在！"));
        return;
    }
    const QString type = currentText(QStringLiteral("filetype"));
    const QString filter = QStringLiteral("视频文件 (*%1 *%2)").arg(type.toLower(), type.toUpper());
    ExportAttachmentFile(this, source, currentText(QStringLiteral("username")), filter,
                         QStringLiteral("clt_picfilevideo_10001"));
}

} // namespace arap
