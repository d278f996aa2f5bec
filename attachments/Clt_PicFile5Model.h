#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The headless part of the camera window: its settings in config.ini, the resolution list,
// and the snapshots it saves for the attachment editor.

namespace arap {

/// The section [Camera_Cfg] of config.ini.
struct CameraSettings {
    int DeviceIndex = 0;
    int ResolutionIndex = 0;
};

/// Reads [Camera_Cfg] (0 for a missing key or file).
CameraSettings ReadCameraSettings();
/// Writes both keys of [Camera_Cfg], keeping the rest of config.ini. False when not written.
bool WriteCameraSettings(const CameraSettings& settings);

/// The resolution list: the empty entry first, then "W x H" per resolution of the camera.
QStringList ResolutionEntries(const QVector<QSize>& resolutions);
/// The camera resolution a list position selects: 0 for positions 0 and 1, else position − 1.
int CameraResolutionOf(int position);
/// The position to select for the stored ResolutionIndex: itself when the list has it, else 0.
int StoredResolutionPosition(int stored, int entryCount);

/// The snapshots saved in one opening of the camera window, at most SnapshotLimit.
class SnapshotStore {
public:
    static constexpr int SnapshotLimit = 100;

    /// Saves `picture` as a PNG named MakeFileStamp() + ".png" in this run's folder of
    /// T_Camera (RunWorkFolder, which another program's start leaves) and returns the
    /// message to show: "保存成功！", "不能超过100张图像！" at the limit, "当前无图像！" for a
    /// null picture, "保存失败！" when the file could not be written.
    QString save(const QImage& picture);

    const QStringList& saved() const { return saved_; }
    bool snapshotSaved() const { return !saved_.isEmpty(); }

private:
    QStringList saved_;
};

/// The snapshot files of `saved` that still exist, in save order, at most SnapshotLimit.
QStringList ExistingSnapshots(const QStringList& saved);

} // namespace arap
