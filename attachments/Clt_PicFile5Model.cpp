/*
 * Keeps the camera settings in config.ini, translates between list positions and camera
 * resolutions, and writes snapshots to disk. The stored ResolutionIndex is a list position: it is
 * checked against the entry count first and only then turned into a camera index.
 */
#include "attachments/Clt_PicFile5Model.h"

#include "attachments/AttachmentFiles.h"
#include "data/AttachmentStore.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace arap {

namespace {

const QString Section = QStringLiteral("Camera_Cfg");

QString configPath() {
    return ProgramFolder + QStringLiteral("/config.ini");
}

} // namespace

CameraSettings ReadCameraSettings() {
    const IniFile ini(configPath());
    return {ini.readInteger(Section, QStringLiteral("DeviceIndex"), 0),
            ini.readInteger(Section, QStringLiteral("ResolutionIndex"), 0)};
}

bool WriteCameraSettings(const CameraSettings& settings) {
    IniFile ini(configPath());
    const bool device =
        ini.writeInteger(Section, QStringLiteral("DeviceIndex"), settings.DeviceIndex);
    // This write stands left of &&, so it runs even when the device key failed.
    return ini.writeInteger(Section, QStringLiteral("ResolutionIndex"), settings.ResolutionIndex) &&
           device;
}

QStringList ResolutionEntries(const QVector<QSize>& resolutions) {
    QStringList entries{QString()};
    for (const QSize& size : resolutions)
        entries << QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    return entries;
}

// The empty entry shifts the list by one: position 3 is camera resolution 2.
int CameraResolutionOf(int position) {
    return position < 2 ? 0 : position - 1;
}

int StoredResolutionPosition(int stored, int entryCount) {
    return stored >= 0 && stored < entryCount ? stored : 0;
}

// The limit is tested first, so a full store reports it even for a null picture. A path is added
// only after its file was written; failures do not count towards the limit.
QString SnapshotStore::save(const QImage& picture) {
    if (saved_.size() >= SnapshotLimit)
        return QStringLiteral("不能超过100张图像！");
    if (picture.isNull())
        return QStringLiteral("当前无图像！");
    QString path;
    try {
        path = RunWorkFolder(QStringLiteral("T_Camera")) + '/' + MakeFileStamp() + ".png";
    } catch (const std::runtime_error&) {
        return QStringLiteral("保存失败！");
    }
    if (!SavePictureOwnerOnly(picture, path, "PNG"))
        return QStringLiteral("保存失败！");
    saved_ << path;
    return QStringLiteral("保存成功！");
}

QStringList ExistingSnapshots(const QStringList& saved) {
    QStringList files;
    // The cut comes before the test, so a missing file among the first 100 is not replaced by a
    // later one.
    for (const QString& path : saved.mid(0, SnapshotStore::SnapshotLimit))
        if (QFileInfo(path).isFile())
            files << path;
    return files;
}

} // namespace arap
