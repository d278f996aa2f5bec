#include "attachments/Clt_PicFilePDF.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/PartsLetGo.h"

#include "attachments/AttachmentFiles.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"

#include <QAction>
#include <QBuffer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfPageNavigator>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace arap {

namespace {

const QSize ThumbnailSize(120, 160);

/// Whether Qt PDF reads `bytes` as a document, asked of a document of its own so that the
/// viewer's document is given only what it reads. Qt PDF of this version frees a document's
/// load state only when the document had loaded, and loses it at the next load or close of one
/// that failed; that state points back at its document. A document that failed is kept for the
/// process instead, its bytes let go, so that what it holds stays in use rather than lost.
bool PdfReads(const QByteArray& bytes) {
    auto* document = new QPdfDocument;
    auto* source = new QBuffer(document);
    source->setData(bytes);
    if (source->open(QIODevice::ReadOnly))
        document->load(source);
    if (document->status() == QPdfDocument::Status::Ready) {
        delete document;
        return true;
    }
    source->close();
    source->setData(QByteArray());
    static auto* failed = new std::vector<QPdfDocument*>;
    failed->push_back(document);
    return false;
}

/// Paints each page of the page model as a thumbnail with its label under it, rendering only
/// the pages that come into view.
class PdfThumbnailDelegate : public QStyledItemDelegate {
public:
    PdfThumbnailDelegate(QPdfDocument* document, QObject* parent)
        : QStyledItemDelegate(parent), document_(document) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return ThumbnailSize + QSize(16, 28);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int page = index.row();
        const QSizeF points = document_->pagePointSize(page);
        QSize size = ThumbnailSize;
        if (!points.isEmpty())
            size = points.scaled(ThumbnailSize, Qt::KeepAspectRatio).toSize();
        const QRect area = option.rect.adjusted(8, 4, -8, -24);
        const QRect pageRect(area.left() + (area.width() - size.width()) / 2, area.top(),
                             size.width(), size.height());
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->drawImage(pageRect, document_->render(page, size));
        painter->setPen(QColor(160, 160, 160));
        painter->drawRect(pageRect.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(option.rect.left(), pageRect.bottom() + 4, option.rect.width(), 18),
                          Qt::AlignCenter, document_->pageLabel(page));
        painter->restore();
    }

private:
    QPdfDocument* document_;
};

/// The page view with the places found marked on the pages: every place of the find text
/// tinted, the one gone to tinted more strongly and framed. Qt's view of this version draws no
/// search results; the pages' places are worked out here the way it lays them out (pages one
/// under the other, each centred, with the document margins around and the page spacing
/// between), so the marks sit on the text they found.
class MarkingPdfView : public QPdfView {
public:
    MarkingPdfView(QPdfSearchModel* search, QWidget* parent) : QPdfView(parent), search_(search) {}

    void setCurrentPlace(int index) {
        current_ = index;
        viewport()->update();
    }
    /// A text shown in the middle of the page area instead of pages; empty: none.
    void setNotice(const QString& text) {
        notice_ = text;
        viewport()->update();
    }
    /// While a document opens the page area says so, in the face of its own the text has.
    void setOpening(bool opening) {
        opening_ = opening;
        viewport()->update();
    }

    /// Each page's rectangle in viewport coordinates (empty for a page not laid out).
    QList<QRect> pageRects() const {
        QList<QRect> rects;
        const QPdfDocument* doc = document();
        if (!doc || doc->status() != QPdfDocument::Status::Ready)
            return rects;
        const int count = doc->pageCount();
        rects.resize(count);
        const bool single = pageMode() == PageMode::SinglePage;
        const int first = single ? pageNavigator()->currentPage() : 0;
        const int end = single ? first + 1 : count;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal pixelsPerPoint = (screen ? screen->logicalDotsPerInch() : 72.0) / 72.0;
        const QSize area = viewport()->size();
        const QMargins margins = documentMargins();
        int widest = 0;
        for (int page = first; page < end && page < count; ++page) {
            const QSizeF points = doc->pagePointSize(page);
            QSize size = QSizeF(points * pixelsPerPoint).toSize();
            switch (zoomMode()) {
            case ZoomMode::Custom:
                size = QSizeF(points * pixelsPerPoint * zoomFactor()).toSize();
                break;
            case ZoomMode::FitToWidth:
                if (size.width() > 0)
                    size *= qreal(area.width() - margins.left() - margins.right()) /
                            qreal(size.width());
                break;
            case ZoomMode::FitInView:
                size = size.scaled(area - QSize(margins.left() + margins.right(), pageSpacing()),
                                   Qt::KeepAspectRatio);
                break;
            }
            widest = std::max(widest, size.width());
            rects[page] = QRect(QPoint(), size);
        }
        const int documentWidth = std::max(widest + margins.left() + margins.right(), area.width());
        const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        int y = margins.top();
        for (int page = first; page < end && page < count; ++page) {
            QRect& rect = rects[page];
            rect.moveTopLeft(QPoint((documentWidth - rect.width()) / 2, y) - scrolled);
            y += rect.height() + pageSpacing();
        }
        return rects;
    }

    /// The rectangles of one place found, in viewport coordinates.
    QList<QRectF> marksOf(const QPdfLink& place, const QList<QRect>& pages) const {
        QList<QRectF> marks;
        const int page = place.page();
        if (page < 0 || page >= pages.size() || pages[page].isEmpty())
            return marks;
        const QSizeF points = document()->pagePointSize(page);
        if (points.width() <= 0)
            return marks;
        const qreal scale = pages[page].width() / points.width();
        for (const QRectF& r : place.rectangles())
            marks
                << QRectF(r.topLeft() * scale, r.size() * scale).translated(pages[page].topLeft());
        return marks;
    }

    /// The rectangle of the text of the place gone to, in viewport coordinates for `pages`;
    /// empty when none is marked.
    QRectF currentMark(const QList<QRect>& pages) const {
        QRectF all;
        if (current_ < 0 || current_ >= search_->rowCount(QModelIndex()))
            return all;
        for (const QRectF& r : marksOf(search_->resultAtIndex(current_), pages))
            all = all.united(r);
        return all;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPdfView::paintEvent(event);
        QPainter painter(viewport());
        if (opening_) {
            QFont face(QStringLiteral("Tahoma"));
            face.setPixelSize(12);
            painter.setFont(face);
            painter.drawText(viewport()->rect(), Qt::AlignCenter,
                             QStringLiteral("正在打开文件，请稍候......."));
            return;
        }
        if (!notice_.isEmpty()) {
            painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20),
                             Qt::AlignCenter | Qt::TextWordWrap, notice_);
            return;
        }
        const QList<QRect> pages = pageRects();
        const QRect shown = viewport()->rect();
        // Light tints, so the text found stays readable under them.
        for (int page = 0; page < pages.size(); ++page) {
            if (!pages[page].intersects(shown))
                continue;
            for (const QPdfLink& place : search_->resultsOnPage(page))
                for (const QRectF& r : marksOf(place, pages))
                    painter.fillRect(r, QColor(255, 235, 0, 70));
        }
        // One frame round the whole place gone to, clear of its letters.
        const QRectF place = currentMark(pages);
        if (place.isEmpty())
            return;
        painter.fillRect(place.adjusted(-2, -2, 2, 2), QColor(255, 150, 0, 60));
        painter.setPen(QPen(QColor(240, 140, 0), 1.5));
        painter.drawRect(place.adjusted(-3, -3, 3, 3));
    }

private:
    QPdfSearchModel* search_;
    int current_ = -1;
    QString notice_;
    bool opening_ = false;
};

QToolButton* makeViewerButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TFrm_Clt_PicFilePDF::TFrm_Clt_PicFilePDF(QWidget* owner, ViewerRequest request)
    : AttachmentViewer(owner, std::move(request),
                       {.caption = QStringLiteral("浏览PDF文件"),
                        .nameLabel = QStringLiteral("文件名称："),
                        .leadingEmptyLine = true,
                        .toolBarForAFile = false}) {
    setObjectName(QStringLiteral("TFrm_Clt_PicFilePDF"));
    if (listMode())
        addToolButton(QStringLiteral("刷新"), "ToolButton5", 15, [this] { LoadCurrent(); });
    addExitButton();
    pdfDocument = new QPdfDocument(this);
    pdfBytes = new QBuffer(this);
    search = new QPdfSearchModel(this);
    search->setDocument(pdfDocument);
    pdfView = new MarkingPdfView(search, this);
    pdfView->setObjectName(QStringLiteral("dxPDFViewer1"));
    pdfView->setDocument(pdfDocument);
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    connect(pdfView, &QPdfView::zoomFactorChanged, this, &TFrm_Clt_PicFilePDF::showZoom);
    connect(pdfView, &QPdfView::zoomModeChanged, this, &TFrm_Clt_PicFilePDF::showZoom);
    connect(search, &QAbstractItemModel::rowsInserted, this, [this] {
        showFindPosition();
        pdfView->viewport()->update();
        // A step asked for before the search found anything goes to the first place found.
        if (const std::optional<bool> back = std::exchange(pendingStep_, std::nullopt))
            findNext(*back);
    });
    connect(search, &QAbstractItemModel::modelReset, this, [this] {
        foundIndex_ = -1;
        pendingStep_.reset();
        static_cast<MarkingPdfView*>(pdfView)->setCurrentPlace(-1);
        showFindPosition();
    });
    connect(pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &TFrm_Clt_PicFilePDF::followPage);

    thumbnails = new QListView(this);
    thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    thumbnails->setModel(pdfDocument->pageModel());
    thumbnails->setItemDelegate(new PdfThumbnailDelegate(pdfDocument, thumbnails));
    thumbnails->setUniformItemSizes(true);
    OnItemChosen(*thumbnails, [this](const QModelIndex& page) {
        pdfView->pageNavigator()->jump(page.row(), QPointF(), pdfView->zoomFactor());
    });
    navigation = new QTabWidget(this);
    navigation->setObjectName(QStringLiteral("NavigationPane"));
    navigation->addTab(thumbnails, QStringLiteral("缩略图"));
    navigation->setMinimumWidth(170);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(navigation);
    splitter->addWidget(pdfView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 700});

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildViewerBar());
    layout->addWidget(buildFindPanel());
    layout->addWidget(splitter, 1);
    setContent(content);
    showZoom();
}

TFrm_Clt_PicFilePDF::~TFrm_Clt_PicFilePDF() {
    LetGoOfParts(*this);
}

QWidget* TFrm_Clt_PicFilePDF::buildViewerBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ViewerBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    const std::pair<const char*, std::pair<QString, std::function<void()>>> commands[] = {
        {"ZoomIn", {QStringLiteral("放大"), [this] { zoomBy(1.25); }}},
        {"ZoomOut", {QStringLiteral("缩小"), [this] { zoomBy(1 / 1.25); }}},
        {"ZoomActual",
         {QStringLiteral("100%"),
          [this] {
              pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
              pdfView->setZoomFactor(1.0);
          }}},
        {"ZoomWidth",
         {QStringLiteral("适合宽度"),
          [this] { pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth); }}},
        {"ZoomPage",
         {QStringLiteral("整页"), [this] { pdfView->setZoomMode(QPdfView::ZoomMode::FitInView); }}},
        {"FindOpen", {QStringLiteral("查找"), [this] { openFindPanel(); }}}};
    for (const auto& [name, command] : commands) {
        QToolButton* button = makeViewerButton(bar, command.first, name);
        connect(button, &QToolButton::clicked, this, command.second);
        row->addWidget(button);
    }
    zoomText = new QLabel(bar);
    zoomText->setObjectName(QStringLiteral("ZoomText"));
    row->addWidget(zoomText);
    row->addStretch();

    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence::Find, [this] { openFindPanel(); }},
        {QKeySequence::ZoomIn, [this] { zoomBy(1.25); }},
        {QKeySequence::ZoomOut, [this] { zoomBy(1 / 1.25); }}};
    for (const auto& [key, command] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
    }
    return bar;
}

QWidget* TFrm_Clt_PicFilePDF::buildFindPanel() {
    findPanel = new QWidget(this);
    findPanel->setObjectName(QStringLiteral("FindPanel"));
    auto* row = new QHBoxLayout(findPanel);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("查找："), findPanel));
    findText = new QLineEdit(findPanel);
    findText->setObjectName(QStringLiteral("FindText"));
    findText->setClearButtonEnabled(true);
    row->addWidget(findText, 1);
    connect(findText, &QLineEdit::textChanged, this, [this](const QString& text) {
        foundIndex_ = -1;
        static_cast<MarkingPdfView*>(pdfView)->setCurrentPlace(-1);
        search->setSearchString(text);
        showFindPosition();
    });
    connect(findText, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Esc belongs to the find box while it has the keys: it clears the text, and on an empty
    // box closes the panel; the viewer stays open.
    CloseOnEscape(*findText, [this] {
        if (findText->text().isEmpty())
            closeFindPanel();
        else
            findText->clear();
    });
    const std::tuple<const char*, QString, std::function<void()>> commands[] = {
        {"FindPrevious", QStringLiteral("上一个"), [this] { findNext(true); }},
        {"FindNext", QStringLiteral("下一个"), [this] { findNext(); }},
        {"FindClose", QStringLiteral("关闭"), [this] { closeFindPanel(); }}};
    for (const auto& [name, text, command] : commands) {
        QToolButton* button = makeViewerButton(findPanel, text, name);
        connect(button, &QToolButton::clicked, this, command);
        row->addWidget(button);
    }
    findPosition = new QLabel(findPanel);
    findPosition->setObjectName(QStringLiteral("FindPosition"));
    row->addWidget(findPosition);
    findPanel->hide();
    return findPanel;
}

int TFrm_Clt_PicFilePDF::currentPage() const {
    return pdfView->pageNavigator()->currentPage();
}

int TFrm_Clt_PicFilePDF::foundCount() const {
    return search->rowCount(QModelIndex());
}

void TFrm_Clt_PicFilePDF::zoomBy(double factor) {
    const double zoom = std::clamp(pdfView->zoomFactor() * factor, 0.1, 10.0);
    pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView->setZoomFactor(zoom);
}

void TFrm_Clt_PicFilePDF::showZoom() {
    switch (pdfView->zoomMode()) {
    case QPdfView::ZoomMode::FitToWidth:
        zoomText->setText(QStringLiteral("适合宽度"));
        return;
    case QPdfView::ZoomMode::FitInView:
        zoomText->setText(QStringLiteral("整页"));
        return;
    default:
        zoomText->setText(QString::number(qRound(pdfView->zoomFactor() * 100)) + QLatin1Char('%'));
    }
}

void TFrm_Clt_PicFilePDF::openFindPanel() {
    findPanel->show();
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

void TFrm_Clt_PicFilePDF::closeFindPanel() {
    findText->clear();
    findPanel->hide();
    pdfView->setFocus();
}

void TFrm_Clt_PicFilePDF::findNext(bool back) {
    const int count = foundCount();
    if (count == 0) {
        // The search runs page by page behind the panel: an Enter typed straight after the
        // text steps as soon as the first place is found.
        if (!findText->text().isEmpty())
            pendingStep_ = back;
        return;
    }
    foundIndex_ =
        foundIndex_ < 0 ? (back ? count - 1 : 0) : (foundIndex_ + (back ? count - 1 : 1)) % count;
    const QPdfLink place = search->resultAtIndex(foundIndex_);
    pdfView->pageNavigator()->jump(place.page(), place.location(), pdfView->zoomFactor());
    static_cast<MarkingPdfView*>(pdfView)->setCurrentPlace(foundIndex_);
    showFindPosition();
}

QRect TFrm_Clt_PicFilePDF::foundMark() const {
    const auto* view = static_cast<const MarkingPdfView*>(pdfView);
    return view->currentMark(view->pageRects()).toAlignedRect();
}

void TFrm_Clt_PicFilePDF::followPage(int page) {
    const QModelIndex index = thumbnails->model()->index(page, 0);
    if (!index.isValid())
        return;
    thumbnails->setCurrentIndex(index);
    thumbnails->scrollTo(index);
}

void TFrm_Clt_PicFilePDF::showFindPosition() {
    const int count = foundCount();
    if (findText->text().isEmpty())
        findPosition->clear();
    else if (count == 0)
        findPosition->setText(QStringLiteral("未找到"));
    else
        findPosition->setText(QStringLiteral("第%1/%2处").arg(foundIndex_ + 1).arg(count));
}

std::function<QVariant()> TFrm_Clt_PicFilePDF::loadWork() {
    const QString path = listMode() ? StoredAttachmentPath(currentText(QStringLiteral("filename")))
                                    : request().filePath;
    // The file is read here, by the reader that refuses a data file of the program (the
    // document would open one by its name, and SQLite's locks go with it), and the document is
    // made from the bytes on the GUI thread, where it lives. A file that cannot be read leaves
    // the viewer empty, as a file that is no PDF does; a refused one says why.
    return [path]() -> QVariant {
        auto unread = [&path](const FileReadError& why) {
            return why.errorNumber() == paths::LiveDataFileError
                       ? QVariant(paths::LiveDataFileText(path))
                       : QVariant(QByteArray());
        };
        if (const std::optional<FileReadError> why = NotAPlainFile(path))
            return unread(*why);
        try {
            return ReadFileBytes(path);
        } catch (const FileReadError& why) {
            return unread(why);
        }
    };
}

void TFrm_Clt_PicFilePDF::clearView() {
    // The document reads from the bytes until it is closed.
    pdfDocument->close();
    pdfBytes->close();
    pdfBytes->setData(QByteArray());
    static_cast<MarkingPdfView*>(pdfView)->setNotice(QString());
    static_cast<MarkingPdfView*>(pdfView)->setOpening(true);
}

void TFrm_Clt_PicFilePDF::loadEnded() {
    static_cast<MarkingPdfView*>(pdfView)->setOpening(false);
}

void TFrm_Clt_PicFilePDF::showLoaded(const QVariant& loaded) {
    if (loaded.typeId() == QMetaType::QString) {
        static_cast<MarkingPdfView*>(pdfView)->setNotice(loaded.toString());
        return;
    }
    pdfBytes->setData(loaded.toByteArray());
    // A file that is no PDF leaves the viewer empty; nothing to tell beyond that.
    if (pdfBytes->size() > 0 && PdfReads(pdfBytes->data()) &&
        pdfBytes->open(QIODevice::ReadOnly))
        pdfDocument->load(pdfBytes);
    if (pdfDocument->status() != QPdfDocument::Status::Ready) {
        pdfDocument->close();
        return;
    }
    pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView->setZoomFactor(1.0);
    followPage(currentPage());
    // A search typed before the load runs again over the new document.
    if (!findText->text().isEmpty())
        search->setSearchString(findText->text());
}

} // namespace arap
