#pragma once
#include "attachments/CameraDevice.h"

#include <QList>
#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

namespace arap {

/// The camera of Qt Multimedia: the devices of QMediaDevices, the resolutions of the chosen
/// device's formats, frames through a video sink, stills through QImageCapture.
class QtCameraDevice : public CameraDevice {
public:
    explicit QtCameraDevice(QObject* parent);
    ~QtCameraDevice() override;

    int deviceCount() const override;
    void setDeviceIndex(int index) override;
    int deviceIndex() const override { return deviceIndex_; }
    QString start() override;
    bool isStarted() const override;
    State state() const override { return state_; }
    QVector<QSize> resolutions() const override { return resolutions_; }
    void setResolutionIndex(int index) override;
    QString capture() override;

private:
    void setState(State state);

    int deviceIndex_ = 0;
    State state_ = State::Inactive;
    QVector<QSize> resolutions_;
    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* imageCapture_ = nullptr;
    QVideoSink* sink_ = nullptr;
};

} // namespace arap
