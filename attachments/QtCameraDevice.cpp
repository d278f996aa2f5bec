/*
 * Runs a camera through one Qt capture session that lasts as long as the object, while start()
 * puts a new QCamera into it unless one is already active. start() also rebuilds the list that
 * setResolutionIndex() indexes, so a size can be chosen only after it. Frames, stills and state
 * changes come back as signals; an empty text from start() or capture() means no immediate
 * refusal, not that a picture exists.
 */
#include "attachments/QtCameraDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace arap {

QtCameraDevice::QtCameraDevice(QObject* parent) : CameraDevice(parent) {
    session_ = new QMediaCaptureSession(this);
    imageCapture_ = new QImageCapture(this);
    sink_ = new QVideoSink(this);
    session_->setImageCapture(imageCapture_);
    session_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame) { Q_EMIT frameArrived(frame.toImage()); });
    connect(imageCapture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& picture) { Q_EMIT captured(picture); });
    // A failed still is reported as a null image on the same signal, so listeners must check
    // isNull().
    connect(imageCapture_, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString&) { Q_EMIT captured(QImage()); });
}

QtCameraDevice::~QtCameraDevice() {
    if (camera_)
        camera_->stop();
}

int QtCameraDevice::deviceCount() const {
    return int(QMediaDevices::videoInputs().size());
}

void QtCameraDevice::setDeviceIndex(int index) {
    // With two devices, 1 is kept while 2 or -1 becomes 0. A running camera is not switched; the
    // index is read by the next start() that opens one.
    deviceIndex_ = index >= 0 && index < deviceCount() ? index : 0;
}

bool QtCameraDevice::isStarted() const {
    return camera_ && camera_->isActive();
}

void QtCameraDevice::setState(State state) {
    state_ = state;
    Q_EMIT stateChanged(state);
}

QString QtCameraDevice::start() {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        setState(State::NoDevice);
        return QStringLiteral("没有找到摄像头");
    }
    if (isStarted())
        return QString();
    const QCameraDevice device = devices.value(deviceIndex_);
    resolutions_.clear();
    // Formats differing only in pixel format or frame rate share one entry, in order of first
    // appearance.
    for (const QCameraFormat& format : device.videoFormats())
        if (!resolutions_.contains(format.resolution()))
            resolutions_ << format.resolution();
    // Deleting the old camera also drops its signal connections, so it can no longer change the
    // state.
    delete camera_;
    camera_ = new QCamera(device, this);
    session_->setCamera(camera_);
    connect(camera_, &QCamera::activeChanged, this,
            [this](bool active) { setState(active ? State::Running : State::Inactive); });
    connect(camera_, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString&) { setState(State::Busy); });
    // Set before start(), so that a Running state signalled during that call is not overwritten.
    setState(State::Initializing);
    camera_->start();
    return QString();
}

void QtCameraDevice::setResolutionIndex(int index) {
    if (!camera_ || index < 0 || index >= resolutions_.size())
        return;
    const QList<QCameraFormat> formats = camera_->cameraDevice().videoFormats();
    // The first format of the chosen size wins.
    for (const QCameraFormat& format : formats)
        if (format.resolution() == resolutions_[index]) {
            camera_->setCameraFormat(format);
            imageCapture_->setResolution(format.resolution());
            return;
        }
}

QString QtCameraDevice::capture() {
    if (!imageCapture_->isReadyForCapture())
        return QStringLiteral("摄像头尚未就绪");
    imageCapture_->capture();
    return QString();
}

} // namespace arap
