#pragma once
#include "attachments/AttachmentViewer.h"

#include <QImage>

class QScrollArea;

namespace arap {

class PictureView;

/// "原始图片": pages through the picture rows of the opener (list mode) or shows one file
/// (single-file mode), fitted first, then zoomed by 放大 and 缩小 and moved with the mouse;
/// 导出 saves the picture at its pixel size.
class TFrm_Clt_PicFile2 : public AttachmentViewer {
public:
    TFrm_Clt_PicFile2(QWidget* owner, ViewerRequest request);

    /// The picture shown (null when none).
    const QImage& picture() const { return picture_; }
    const PictureZoom& zoom() const { return zoom_; }

    /// 放大, 缩小 and 原图.
    void ToolButton2Click();
    void ToolButton6Click();
    void ToolButton9Click();
    /// 导出: saves the picture under a name the operator chooses.
    void ToolButton5Click();

protected:
    std::function<QVariant()> loadWork() override;
    void showLoaded(const QVariant& loaded) override;
    void clearView() override;

private:
    void ApplyZoom();

    QImage picture_;
    PictureZoom zoom_;
    QScrollArea* scrollBox = nullptr;
    PictureView* pictureView = nullptr;
};

} // namespace arap
