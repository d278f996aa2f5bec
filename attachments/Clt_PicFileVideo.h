#pragma once
#include "attachments/AttachmentViewer.h"

#include <QFile>
#include <QUrl>
#include <memory>
#include <optional>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QTimer;
class QVideoWidget;

namespace arap {

/// "在线播放视频/音频/Flash": pages through the media rows of the opener and plays the current
/// one from its playback copy in T_Video (the page MyWeb/video.html is written beside it); the
/// link under the player and 导出 save that copy, also for what cannot be played here (SWF).
/// Under the picture: 播放/暂停, 重播 (from the start), the position bar with the time played and
/// the whole time (dragging it seeks), and the volume bar. Esc closes the window; the Left and
/// Right arrows page.
class TFrm_Clt_PicFileVideo : public AttachmentViewer {
public:
    TFrm_Clt_PicFileVideo(QWidget* owner, ViewerRequest request);
    ~TFrm_Clt_PicFileVideo() override;

    /// The playback copy of the row shown (empty before it was made).
    QString playbackFile() const { return playbackFile_; }

    /// 导出: saves the playback copy of the current row under a name the operator chooses.
    void ToolButton5Click();
    /// 播放/暂停: pauses what plays, plays what does not.
    void togglePlay();
    /// 重播: plays the current file again from its start.
    void replay();

protected:
    std::function<QVariant()> loadWork() override;
    void showLoaded(const QVariant& loaded) override;
    void clearView() override;

private:
    QString playbackFile_;
    QMediaPlayer* player = nullptr;
    QAudioOutput* audio = nullptr;
    QVideoWidget* videoView = nullptr;
    QLabel* exportLink = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* replayButton = nullptr;
    QSlider* positionBar = nullptr;
    QLabel* timeText = nullptr;
    QSlider* volumeBar = nullptr;

    /// The source asked for while the player still loads the one before, played once that load
    /// has ended (the latest asked for; empty: none).
    std::optional<QUrl> heldSource_;
    /// The file the player reads what it plays from (see playSource).
    std::unique_ptr<QFile> playing_;
    /// How long a source is held at most while the player loads the one before.
    QTimer* holdBound_ = nullptr;
    /// Whether the file given last has been given again after the player refused it.
    bool retried_ = false;

    QWidget* buildControls(QWidget* parent);
    void showTime();
    /// Stops what plays and plays `source` (an empty one: nothing), or holds it in heldSource_
    /// while the player loads the source before.
    void playSource(const QUrl& source);
    /// Stops what plays and has the player read `source` (an empty one: nothing) and play it.
    void giveSource(const QUrl& source);
    /// After a load has ended: plays the source held meanwhile, or gives a refused file again.
    void loadEnded();
};

} // namespace arap
