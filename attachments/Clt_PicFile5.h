#pragma once
#include "attachments/CameraDevice.h"
#include "attachments/Clt_PicFile5Model.h"

#include "attachments/AttachmentDialog.h"
#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace arap {

/// Makes the camera the capture window uses (the Qt Multimedia camera unless a test put a fake).
using CameraDeviceFactory = std::function<CameraDevice*(QObject* parent)>;
CameraDeviceFactory& CurrentCameraDeviceFactory();

/// "图像采集": the live camera picture, a resolution list, a snapshot and its saving into
/// T_Camera (at most 100 per opening) for the attachment editor.
class TFrm_Clt_PicFile5 : public AttachmentDialog {
public:
    explicit TFrm_Clt_PicFile5(QWidget* owner);
    ~TFrm_Clt_PicFile5() override;

    /// Whether a snapshot was saved in this opening, and their files in save order.
    bool SnapshotSaved() const { return snapshots_.snapshotSaved(); }
    const QStringList& SavedSnapshots() const { return snapshots_.saved(); }

    /// "1、开启摄像头", "2、截图>>", "3、保存当前截图".
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    /// The text the live area shows when no camera is attached.
    static QString NoCameraText();

protected:
    void FirstShow() override;
    void done(int result) override;

private:
    void dxCameraControl1StateChanged(CameraDevice::State state);
    void Box_ResolutionsPropertiesChange(int position);
    void showSnapshot(const QImage& picture);

    CameraDevice* camera = nullptr;
    CameraSettings stored_;
    SnapshotStore snapshots_;
    QImage snapshot_;
    bool ResolutionsReady = false;
    bool settingsWritten_ = false;

    QLabel* liveView = nullptr;
    QLabel* snapshotView = nullptr;
    QComboBox* resolutionBox = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* snapButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace arap
