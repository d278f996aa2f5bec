#pragma once
#include "attachments/AttachmentViewer.h"

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QVideoWidget;

namespace arap {

/// "在线播放视频/音频/Flash": pages through the media rows of the opener and plays the current
/// one from its playback copy in T_Video (the page MyWeb/video.html is written beside it); the
/// link under the player and 导出 save that copy, also for what cannot be played here (SWF).
class TFrm_Clt_PicFileVideo : public AttachmentViewer {
public:
    TFrm_Clt_PicFileVideo(QWidget* owner, ViewerRequest request);
    ~TFrm_Clt_PicFileVideo() override;

    /// The playback copy of the row shown (empty before it was made).
    QString playbackFile() const { return playbackFile_; }

    /// 导出: saves the playback copy of the current row under a name the operator chooses.
    void ToolButton5Click();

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
};

} // namespace arap
