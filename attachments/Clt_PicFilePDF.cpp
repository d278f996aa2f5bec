#include "attachments/Clt_PicFilePDF.h"

#include "attachments/AttachmentFiles.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>

namespace arap {

TFrm_Clt_PicFilePDF::TFrm_Clt_PicFilePDF(QWidget* owner, ViewerRequest request)
    : AttachmentViewer(owner, std::move(request),
                       {.caption = QStringLiteral("浏览PDF文件"),
                        .nameLabel = QStringLiteral("文件名称："),
                        .leadingEmptyLine = true}) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFilePDF"));
    if (listMode())
        addToolButton(QStringLiteral("刷新"), "ToolButton5", [this] { LoadCurrent(); });
    addExitButton();
    pdfDocument = new QPdfDocument(this);
    pdfView = new QPdfView(this);
    pdfView->setObjectName(QStringLiteral("dxPDFViewer1"));
    pdfView->setDocument(pdfDocument);
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    setContent(pdfView);
}

std::function<QVariant()> TFrm_Clt_PicFilePDF::loadWork() {
    const QString path = listMode() ? StoredAttachmentPath(currentText(QStringLiteral("filename")))
                                    : request().filePath;
    return [path]() -> QVariant {
        // The document itself is opened on the GUI thread, where it lives.
        return QFileInfo(path).isFile() ? path : QString();
    };
}

void TFrm_Clt_PicFilePDF::clearView() {
    pdfDocument->close();
}

void TFrm_Clt_PicFilePDF::showLoaded(const QVariant& loaded) {
    const QString path = loaded.toString();
    // A file that is no PDF leaves the viewer empty; nothing to tell beyond that.
    if (path.isEmpty() || pdfDocument->load(path) != QPdfDocument::Error::None) {
        pdfDocument->close();
        return;
    }
    pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView->setZoomFactor(1.0);
}

} // namespace arap
