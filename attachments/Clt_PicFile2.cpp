#include "attachments/Clt_PicFile2.h"

#include "app/ui/MessageBoxes.h"
#include "attachments/AttachmentDialogs.h"
#include "attachments/AttachmentFiles.h"
#include "platform/sys/PictureFile.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/OwnerOnlyScratch.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <stdexcept>

namespace arap {

/// The picture area: fitted into the box, or at a fixed zoomed size that the mouse drags
/// around inside the scroll box.
class PictureView : public QWidget {
public:
    explicit PictureView(QScrollArea* box) : QWidget(box), box_(box) {
        setCursor(Qt::PointingHandCursor);
    }
    void show(const QImage* picture, bool fitted, const QString& caption) {
        picture_ = picture;
        fitted_ = fitted;
        caption_ = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!picture_ || picture_->isNull()) {
            // A refusal names a file by its whole path, which may be wider than the view.
            painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                             caption_);
            return;
        }
        QRect target = rect();
        if (fitted_) {
            QSize size = picture_->size();
            if (size.width() > width() || size.height() > height())
                size.scale(this->size(), Qt::KeepAspectRatio);
            target =
                QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *picture_);
    }
    void mousePressEvent(QMouseEvent* event) override { grab_ = event->globalPosition().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->globalPosition().toPoint();
        const QPoint moved = at - grab_;
        grab_ = at;
        box_->horizontalScrollBar()->setValue(box_->horizontalScrollBar()->value() - moved.x());
        box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->value() - moved.y());
    }

private:
    QScrollArea* box_;
    const QImage* picture_ = nullptr;
    bool fitted_ = true;
    QString caption_;
    QPoint grab_;
};

namespace {

const QString NoPictureText = QStringLiteral("无图片或图片格式错误！");

/// What a load hands over: the picture, or why there is none.
struct LoadedPicture {
    QImage picture;
    bool failed = false;
};

} // namespace

TFrm_Clt_PicFile2::TFrm_Clt_PicFile2(QWidget* owner, ViewerRequest request)
    : AttachmentViewer(
          owner, std::move(request),
          {.caption = QStringLiteral("原始图片"),
           .pagingCaptions = {"首张(&F)", "上一张(&P)", "下一张(&N)", "尾张(&E)"},
           .keep = [](const MemTable& rows,
                      int r) { return rows.integer(r, QStringLiteral("showflag")) == 1; },
           .nameLabel = QStringLiteral("图片名称："),
           .countLabel = QStringLiteral("总张数："),
           .positionLabel = QStringLiteral("当前张：")}) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFile2"));
    addToolButton(QStringLiteral("原图"), "ToolButton9", 18, [this] { ToolButton9Click(); });
    addToolButton(QStringLiteral("放大"), "ToolButton2", 12, [this] { ToolButton2Click(); });
    addToolButton(QStringLiteral("缩小"), "ToolButton6", 13, [this] { ToolButton6Click(); });
    if (listMode()) {
        addToolSeparator();
        addToolButton(QStringLiteral("导出"), "ToolButton5", 8, [this] { ToolButton5Click(); });
    }
    addExitButton();

    scrollBox = new QScrollArea(this);
    scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    scrollBox->setAlignment(Qt::AlignCenter);
    scrollBox->setBackgroundRole(QPalette::Mid);
    pictureView = new PictureView(scrollBox);
    pictureView->setObjectName(QStringLiteral("IMG_View"));
    scrollBox->setWidget(pictureView);
    scrollBox->setWidgetResizable(true);
    setContent(scrollBox);
}

std::function<QVariant()> TFrm_Clt_PicFile2::loadWork() {
    const bool list = listMode();
    const QString path =
        list ? StoredAttachmentPath(currentText(QStringLiteral("filename"))) : request().filePath;
    return [list, path]() -> QVariant {
        LoadedPicture loaded;
        // A stored file missing from the list shows nothing; any other failure says so.
        if (list && (path.isEmpty() || !QFileInfo(path).isFile()))
            return QVariant::fromValue(loaded.picture);
        QString failure;
        loaded.picture = ReadPicture(path, &failure);
        if (!loaded.picture.isNull())
            return QVariant(loaded.picture);
        // A data file of the program's is named, as the PDF viewer names it: the operator
        // picked a link to it, or a stored copy was replaced by one. Any other refusal says
        // why, a bound the picture is past included, and names the file.
        const QString refusal = paths::LiveDataFileRefusal(path);
        return QVariant(refusal.isEmpty() ? PictureRefusalText(NoPictureText, failure, path)
                                          : refusal);
    };
}

void TFrm_Clt_PicFile2::clearView() {
    picture_ = QImage();
    scrollBox->setWidgetResizable(true);
    pictureView->show(nullptr, true, QString());
}

void TFrm_Clt_PicFile2::showLoaded(const QVariant& loaded) {
    if (loaded.typeId() == QMetaType::QString) {
        pictureView->show(nullptr, true, loaded.toString());
        return;
    }
    picture_ = loaded.value<QImage>();
    zoom_.loaded(picture_.size(), scrollBox->viewport()->size());
    pictureView->show(&picture_, true, QString());
}

void TFrm_Clt_PicFile2::ToolButton2Click() {
    if (!picture_.isNull() && zoom_.zoomIn())
        ApplyZoom();
}

void TFrm_Clt_PicFile2::ToolButton6Click() {
    if (!picture_.isNull() && zoom_.zoomOut())
        ApplyZoom();
}

void TFrm_Clt_PicFile2::ToolButton9Click() {
    if (picture_.isNull())
        return;
    zoom_.reset();
    scrollBox->setWidgetResizable(true);
    pictureView->show(&picture_, true, QString());
}

void TFrm_Clt_PicFile2::ApplyZoom() {
    scrollBox->setWidgetResizable(false);
    pictureView->resize(zoom_.scaledSize(picture_.size()));
    pictureView->show(&picture_, false, QString());
    // Each zoom shows the picture's middle in the box's middle; a smaller picture is centred
    // by the box's alignment.
    for (QScrollBar* bar : {scrollBox->horizontalScrollBar(), scrollBox->verticalScrollBar()})
        bar->setValue(bar->maximum() / 2);
}

void TFrm_Clt_PicFile2::ToolButton5Click() {
    if (picture_.isNull())
        return;
    const QString target =
        CurrentAttachmentDialogs().saveFile(this, currentText(QStringLiteral("username")), {});
    if (target.isEmpty())
        return;
    // The format by the name's extension, or for a name without one the stored picture's own:
    // the picture is written beside the file first, under a name of its own.
    const QString extension = ExtensionOf(target);
    const QByteArray format =
        (extension.isEmpty() ? currentText(QStringLiteral("filetype")) : extension)
            .mid(1)
            .toLatin1();
    QString failure;
    try {
        // Refused before anything is written, whatever its name's format; the placing below
        // never replaces a data file of the program either.
        paths::RefuseLiveDataFile(target);
        // The file is replaced only once the picture is whole.
        paths::OwnerOnlyScratch written(target);
        if (!picture_.save(written.path(), format.isEmpty() ? nullptr : format.constData()))
            throw std::runtime_error("the picture could not be written");
        written.place(paths::Placing::Replacing);
    } catch (const paths::LiveDataFileRefused& refused) {
        failure = QStringLiteral("导出失败！\n") + refused.text();
    } catch (const std::runtime_error&) {
        failure = QStringLiteral("导出失败！");
    }
    if (!failure.isEmpty())
        ShowMessage(this, failure);
}

} // namespace arap
