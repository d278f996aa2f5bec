#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QVector>

namespace arap {

/// A camera as the capture window uses it: a device chosen by index, started once, reporting
/// its state and capture resolutions, showing frames and taking the current one. The program
/// uses the Qt Multimedia camera; tests use a fake. Signals come on the GUI thread.
class CameraDevice : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Initializing, Running, Paused, NoDevice, Busy };

    using QObject::QObject;

    /// Number of cameras attached (0: no device).
    virtual int deviceCount() const = 0;
    /// Chooses the camera by index; an index out of range takes the first.
    virtual void setDeviceIndex(int index) = 0;
    /// The index of the camera in use.
    virtual int deviceIndex() const = 0;
    /// Starts the chosen camera; the state follows through stateChanged. Returns the failure
    /// text, empty when starting began.
    virtual QString start() = 0;
    virtual bool isStarted() const = 0;
    virtual State state() const = 0;
    /// The capture resolutions the camera reports (empty until it runs).
    virtual QVector<QSize> resolutions() const = 0;
    /// Sets the capture resolution (index into resolutions()).
    virtual void setResolutionIndex(int index) = 0;
    /// Takes the current frame; the picture arrives through captured (null on failure). Returns
    /// the failure text, empty when the capture began.
    virtual QString capture() = 0;

Q_SIGNALS:
    void stateChanged(arap::CameraDevice::State state);
    /// A frame of the live picture.
    void frameArrived(const QImage& frame);
    void captured(const QImage& picture);
};

} // namespace arap
