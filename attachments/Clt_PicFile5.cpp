/*
 * Builds the camera capture window and carries a picture from the device to a saved file. Frames
 * go straight to the left label; a capture request is answered by a signal that fills snapshot_,
 * which the save button hands to the SnapshotStore. Opening reads the settings and starts the
 * camera, reaching Running fills the resolution list, and closing writes the settings back.
 * ResolutionsReady ties these steps together: it makes the list's handler ignore changes made
 * during the filling, and tells done whether the list holds a usable position.
 */
#include "attachments/Clt_PicFile5.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/MessageBoxes.h"
#include "attachments/QtCameraDevice.h"
#include "platform/ribbon/ImageLists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace arap {

// The reference leads to one static object, so assigning to it changes the device for windows
// constructed afterwards; a window already built keeps its camera. The factory must return a
// device, since the window uses the pointer without testing it.
CameraDeviceFactory& CurrentCameraDeviceFactory() {
    static CameraDeviceFactory factory = [](QObject* parent) -> CameraDevice* {
        return new QtCameraDevice(parent);
    };
    return factory;
}

QString TFrm_Clt_PicFile5::NoCameraText() {
    return QStringLiteral("未检测到摄像头，请连接摄像头后重新打开本窗口！");
}

namespace {

QLabel* pictureArea(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(200, 150);
    // With the Ignored policy the pixmap's size hint has no say in the layout. Otherwise a label
    // could grow to fit its picture, and the next frame would be scaled to the larger label.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setFrameShape(QFrame::StyledPanel);
    label->setWordWrap(true);
    return label;
}

// Keeps the proportions and also enlarges small pictures: 640 x 480 in a 400 x 400 box becomes 400
// x 300.
QPixmap fitted(const QImage& picture, const QSize& box) {
    return QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TFrm_Clt_PicFile5::TFrm_Clt_PicFile5(QWidget* owner) : AttachmentDialog(owner) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFile5"));
    SetUpDialog(*this, {.caption = QStringLiteral("图像采集"),
                        .minimumSize = QSize(835, 500),
                        .size = QSize(908, 576)});
    camera = CurrentCameraDeviceFactory()(this);

    auto* outer = new QVBoxLayout(this);
    // The top bar, 60 high, carries 退出 at its right end.
    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("Panel1"));
    topBar->setFixedHeight(60);
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    auto* closePanel = new QWidget(topBar);
    closePanel->setObjectName(QStringLiteral("Panel2"));
    closePanel->setFixedWidth(100);
    top->addWidget(closePanel);
    closeButton = new QPushButton(QStringLiteral("退出"), closePanel);
    closeButton->setObjectName(QStringLiteral("SpBtClose"));
    closeButton->setGeometry(4, 12, 80, 36);
    ShowListImage(*closeButton, ImageList::SpeedButtons, 4);
    closeButton->setAutoDefault(false);
    outer->addWidget(topBar);

    auto* body = new QGridLayout;
    liveView = pictureArea(this, "dxCameraControl1");
    snapshotView = pictureArea(this, "cxImage1");
    snapshotView->setCursor(Qt::PointingHandCursor);
    resolutionBox = new QComboBox(this);
    resolutionBox->setObjectName(QStringLiteral("Box_Resolutions"));
    resolutionBox->hide();
    startButton = new QPushButton(QStringLiteral("1、开启摄像头"), this);
    startButton->setObjectName(QStringLiteral("SpeedButton1"));
    snapButton = new QPushButton(QStringLiteral("2、截图>>"), this);
    snapButton->setObjectName(QStringLiteral("SpeedButton4"));
    saveButton = new QPushButton(QStringLiteral("3、保存当前截图"), this);
    saveButton->setObjectName(QStringLiteral("SpeedButton3"));
    // The middle column: the resolutions in its first tenth, the three steps of the work in the
    // two fifths below its second tenth, a third of them each.
    auto* steps = new QVBoxLayout;
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(0);
    for (QPushButton* b : {startButton, snapButton, saveButton}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        steps->addSpacing(10);
        steps->addWidget(b, 1);
        steps->addSpacing(10);
    }
    body->addWidget(liveView, 0, 0, 7, 1);
    body->addWidget(resolutionBox, 0, 1, Qt::AlignTop);
    body->addLayout(steps, 2, 1);
    body->addWidget(snapshotView, 0, 2, 7, 1);
    body->setColumnStretch(0, 40);
    body->setColumnStretch(1, 20);
    body->setColumnStretch(2, 40);
    // Row 2 weighs 40 and the other six 10 each, which makes the 100 that the tenths and fifths
    // above refer to.
    for (int row = 0; row < 7; ++row)
        body->setRowStretch(row, row == 2 ? 40 : 10);
    outer->addLayout(body, 1);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(startButton, &QPushButton::clicked, this, &TFrm_Clt_PicFile5::SpeedButton1Click);
    connect(snapButton, &QPushButton::clicked, this, &TFrm_Clt_PicFile5::SpeedButton4Click);
    connect(saveButton, &QPushButton::clicked, this, &TFrm_Clt_PicFile5::SpeedButton3Click);
    connect(resolutionBox, &QComboBox::currentIndexChanged, this,
            &TFrm_Clt_PicFile5::Box_ResolutionsPropertiesChange);
    connect(camera, &CameraDevice::stateChanged, this,
            &TFrm_Clt_PicFile5::dxCameraControl1StateChanged);
    // Each frame is scaled to the label's size at that moment, so the live picture follows a
    // resize with the next frame; the snapshot is scaled once, on arrival.
    connect(camera, &CameraDevice::frameArrived, this,
            [this](const QImage& frame) { liveView->setPixmap(fitted(frame, liveView->size())); });
    connect(camera, &CameraDevice::captured, this, &TFrm_Clt_PicFile5::showSnapshot);
}

TFrm_Clt_PicFile5::~TFrm_Clt_PicFile5() = default;

void TFrm_Clt_PicFile5::FirstShow() {
    // Read before the camera starts, because the Running handler takes the resolution position
    // from stored_.
    stored_ = ReadCameraSettings();
    if (camera->deviceCount() == 0) {
        // The notice goes when a frame arrives, as setting a pixmap replaces a label's text.
        liveView->setText(NoCameraText());
        return;
    }
    camera->setDeviceIndex(stored_.DeviceIndex);
    if (!camera->isStarted())
        camera->start();
}

void TFrm_Clt_PicFile5::dxCameraControl1StateChanged(CameraDevice::State state) {
    if (state != CameraDevice::State::Running)
        return;
    // The list is rebuilt without reporting its own changes to the camera.
    ResolutionsReady = false;
    // Emptying the box can report position -1 and the first entry added reports 0; unguarded, both
    // would set the camera to resolution 0.
    resolutionBox->clear();
    resolutionBox->addItems(ResolutionEntries(camera->resolutions()));
    const int entries = resolutionBox->count();
    // Fewer than 2 entries means just the empty one: the camera named no resolution and is not
    // told to change. Three resolutions give four entries, so a stored 3 selects the last and
    // sends index 2, while a stored 4 falls back to position 0.
    const int position =
        entries < 2 ? 0 : StoredResolutionPosition(stored_.ResolutionIndex, entries);
    resolutionBox->setCurrentIndex(position);
    if (entries >= 2)
        camera->setResolutionIndex(CameraResolutionOf(position));
    resolutionBox->show();
    ResolutionsReady = true;
}

// Without a selection (-1) the box goes back to position 0. That change enters this handler once
// more and sets the same resolution 0; it ends there, since position 0 is then current.
void TFrm_Clt_PicFile5::Box_ResolutionsPropertiesChange(int position) {
    if (!ResolutionsReady)
        return;
    if (resolutionBox->count() < 2 || position < 0) {
        resolutionBox->setCurrentIndex(0);
        if (position < 0)
            camera->setResolutionIndex(0);
        return;
    }
    camera->setResolutionIndex(CameraResolutionOf(position));
}

void TFrm_Clt_PicFile5::SpeedButton1Click() {
    if (camera->isStarted())
        return;
    if (camera->deviceCount() == 0) {
        ShowMessage(this, QStringLiteral("开启摄像头失败！详细信息：") + NoCameraText());
        return;
    }
    const QString failure = camera->start();
    if (!failure.isEmpty())
        ShowMessage(this, QStringLiteral("开启摄像头失败！详细信息：") + failure);
}

// Only asks for the picture, which arrives through the captured signal in showSnapshot. The
// returned text is empty unless the request itself failed.
void TFrm_Clt_PicFile5::SpeedButton4Click() {
    if (camera->state() != CameraDevice::State::Running)
        return;
    const QString failure = camera->capture();
    if (!failure.isEmpty())
        ShowMessage(this, QStringLiteral("截图失败！详细信息：") + failure);
}

// A null picture is reported and leaves the earlier snapshot in place, on screen and for saving.
void TFrm_Clt_PicFile5::showSnapshot(const QImage& picture) {
    if (picture.isNull()) {
        ShowMessage(this, QStringLiteral("截图失败！详细信息：摄像头没有给出图像"));
        return;
    }
    // The full-size picture is kept for saving; the label gets a scaled copy.
    snapshot_ = picture;
    snapshotView->setPixmap(fitted(snapshot_, snapshotView->size()));
}

void TFrm_Clt_PicFile5::SpeedButton3Click() {
    const QString message = snapshots_.save(snapshot_);
    // The outcome is known by its text alone, so this literal must stay equal to the one
    // SnapshotStore::save returns. Success drops the snapshot, and a second press cannot store the
    // same picture twice; after a failure it stays for another try.
    if (message == QLatin1String("保存成功！")) {
        snapshot_ = QImage();
        snapshotView->clear();
    }
    ShowMessage(this, message);
}

void TFrm_Clt_PicFile5::done(int result) {
    // The next opening starts on the first device again, so a device that has gone never
    // keeps the camera from running; a list never filled keeps the stored resolution.
    if (!settingsWritten_) {
        // Set before writing, so a repeated call of done writes nothing more and goes straight to
        // the base class.
        settingsWritten_ = true;
        // The value stored is the list position, not the camera's index, as
        // StoredResolutionPosition expects at the next opening.
        WriteCameraSettings(
            {.DeviceIndex = 0,
             .ResolutionIndex = ResolutionsReady ? qMax(0, resolutionBox->currentIndex())
                                                 : stored_.ResolutionIndex});
    }
    AttachmentDialog::done(result);
}

} // namespace arap
