#pragma once
#include "attachments/AttachmentViewer.h"

class QPdfDocument;
class QPdfView;

namespace arap {

/// "浏览PDF文件": one PDF attachment, from MyFile with its information (record mode) or from a
/// path alone (file mode), shown at 100 % once loaded; 刷新 loads it again.
class TFrm_Clt_PicFilePDF : public AttachmentViewer {
public:
    TFrm_Clt_PicFilePDF(QWidget* owner, ViewerRequest request);

    /// The document shown (no pages when none loaded).
    const QPdfDocument& document() const { return *pdfDocument; }
    const QPdfView& view() const { return *pdfView; }

protected:
    std::function<QVariant()> loadWork() override;
    void showLoaded(const QVariant& loaded) override;
    void clearView() override;

private:
    QPdfDocument* pdfDocument = nullptr;
    QPdfView* pdfView = nullptr;
};

} // namespace arap
