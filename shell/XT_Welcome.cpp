#include "shell/XT_Welcome.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "app/ui/WorkArea.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/sys/PictureFile.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/VersionCheck.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

namespace arap {

namespace {

/// The navigation window's least size, and the least scale of the page's pictures (their own
/// 64 pixels become 24): below it they no longer read, and the page scrolls instead.
constexpr QSize LeastWindowSize(835, 500);
constexpr double LeastPictureScale = 0.375;

// The page's links and the ribbon commands they run.
const QList<QPair<QString, QString>>& pageLinks() {
    static const QList<QPair<QString, QString>> links = {
        {QStringLiteral("ShowForm_WLDWML"), QStringLiteral("B_B_CustomerList")},
        {QStringLiteral("ShowForm_CPML"), QStringLiteral("B_B_GoodsList")},
        {QStringLiteral("ShowForm_SKKD"), QStringLiteral("B_Y_SKKD")},
        {QStringLiteral("ShowForm_YSKD"), QStringLiteral("B_Y_YSKD")},
        {QStringLiteral("ShowForm_KPDJ"), QStringLiteral("B_Y_KPDJ")},
        {QStringLiteral("ShowForm_FKKD"), QStringLiteral("B_Y_FKKD")},
        {QStringLiteral("ShowForm_YFKD"), QStringLiteral("B_Y_YFKD")},
        {QStringLiteral("ShowForm_SPDJ"), QStringLiteral("B_Y_SPDJ")},
        {QStringLiteral("ShowForm_XTSZ"), QStringLiteral("B_S_SysSet")},
        {QStringLiteral("ShowForm_WDSZ"), QStringLiteral("B_T_Wdsz")},
        {QStringLiteral("ShowForm_DYPZ"), QStringLiteral("B_T_Dypz")},
        {QStringLiteral("ShowForm_JSZHTJ"), QStringLiteral("B_T_JSZHTJ")},
        {QStringLiteral("ShowForm_YSYFHZZ"), QStringLiteral("B_T_YSYFHZZ")},
        {QStringLiteral("ShowForm_DQTX"), QStringLiteral("B_T_DQTX")},
    };
    return links;
}

// The file-name part of a link target: the text after its last separator or colon.
QString fileNamePart(const QString& target) {
    const qsizetype cut =
        std::max({target.lastIndexOf('\\'), target.lastIndexOf('/'), target.lastIndexOf(':')});
    return target.mid(cut + 1);
}

/// A picture of the page: where it stands in the document and its format there.
struct PagePicture {
    int position;
    QTextImageFormat format;
};

QList<PagePicture> pagePictures(QTextDocument* document) {
    QList<PagePicture> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                for (int i = 0; i < fragment.length(); ++i)
                    found.append({fragment.position() + i, fragment.charFormat().toImageFormat()});
        }
    return found;
}

/// The page's main table: the diagram's cell and the reminders' cell.
QTextTable* mainTableOf(QTextDocument* document) {
    const QList<QTextFrame*> frames = document->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.constFirst());
}

/// The diagram of picture links in the main table's first cell.
QTextTable* diagramOf(QTextTable* mainTable) {
    if (!mainTable)
        return nullptr;
    const QList<QTextFrame*> frames = mainTable->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.constFirst());
}

/// A picture resource of the page as an image, whatever form the document keeps it in.
QImage pictureOf(const QVariant& resource) {
    if (resource.userType() == QMetaType::QImage)
        return qvariant_cast<QImage>(resource);
    if (resource.userType() == QMetaType::QPixmap)
        return qvariant_cast<QPixmap>(resource).toImage();
    if (resource.userType() == QMetaType::QByteArray)
        return ReadPictureBytes(resource.toByteArray());
    return QImage();
}

/// The hover look of a picture link: the picture faded towards the page's white.
QImage hoverLook(const QImage& picture) {
    QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::white);
    QPainter painter(&faded);
    painter.setOpacity(0.6);
    painter.drawImage(0, 0, picture);
    return faded;
}

} // namespace

TFrm_XT_Welcome::TFrm_XT_Welcome(TFrm_Main* main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("Frm_XT_Welcome"));
    setWindowTitle(NavigationCaption);
    // The window area keeps it within what the area shows.
    setMinimumSize(CappedToWorkArea(LeastWindowSize, *this));
    if (const SessionState& s = Session(); s.MainClientWidth > 0 && s.MainClientHeight > 0)
        resize(s.MainClientWidth, s.MainClientHeight);
    setAutoFillBackground(true);

    page = new QTextBrowser(this);
    page->setObjectName(QStringLiteral("CppWebBrowser1"));
    page->setOpenLinks(false);
    page->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    connect(page, &QTextBrowser::anchorClicked, this,
            &TFrm_XT_Welcome::CppWebBrowser1BeforeNavigate2);
    connect(page, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            &TFrm_XT_Welcome::pageLinkHovered);
    // The page is fitted into the window; only a window too small for it at its least picture
    // size scrolls, so that nothing of it is out of reach.
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    page->viewport()->installEventFilter(this);

    refreshIndicator = new WaitActivityIndicator(this, WaitBoxColor);
    refreshIndicator->setObjectName(QStringLiteral("AID_Tree"));
    refreshIndicator->move(4, 4);
    refreshIndicator->hide();

    RefreshNavigationPage();
}

void TFrm_XT_Welcome::RefreshNavigationPage() {
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    // The page keeps what it showed when a refresh fails; the next refresh tries again.
    RunOnWorker(
        this,
        [this](bool on) {
            if (on)
                ShowPageBusy(true);
            else
                refreshEnded();
        },
        WorkerFailureCode,
        [start = figures] {
            NavigationFigures gathered = start;
            GatherTodayFigures(gathered);
            return std::make_pair(gathered, CheckNewVer());
        },
        [this](const std::pair<NavigationFigures, LatestVersion>& result) {
            figures = result.first;
            CheckNewVerState = result.second;
            FillNavigationPage();
        },
        HandOver::UnderHold);
}

void TFrm_XT_Welcome::refreshEnded() {
    ShowPageBusy(false);
    refreshing_ = false;
    if (refreshAgain_) {
        refreshAgain_ = false;
        RefreshNavigationPage();
    }
}

void TFrm_XT_Welcome::ShowPageBusy(bool on) {
    refreshIndicator->setVisible(on);
    refreshIndicator->setAnimate(on);
    if (on)
        refreshIndicator->raise();
}

void TFrm_XT_Welcome::FillNavigationPage() {
    QString text;
    try {
        const QString page = NavigationTemplate();
        if (page.isEmpty())
            throw std::runtime_error("the navigation page template is missing");
        text = FillNavigationTokens(page, CheckNewVerState, figures,
                                    AmountFormat{Session().point_amt, Session().comma_amt});
    } catch (const std::exception& e) {
        text.clear();
        WriteErrorLog(QStringLiteral("Welcome_10000"), ErrorLogMessage(e));
    }
    showPage(text);
}

void TFrm_XT_Welcome::showPage(const QString& text) {
    const QString path = NavigationPagePath();
    WriteNavigationPage(path, text);
    const QUrl url = QUrl::fromLocalFile(path);
    // The new page starts from the pictures as they are on disk.
    if (!hoveredLink_.isEmpty())
        changeImageState(hoveredLink_, 0);
    pictures_.clear();
    hoveredLink_.clear();
    if (page->source() == url)
        page->reload();
    else
        page->setSource(url);
    setFullHeight();
}

void TFrm_XT_Welcome::pageLinkHovered(const QUrl& link) {
    const QString name = link.isEmpty() ? QString() : fileNamePart(link.toString());
    if (name == hoveredLink_)
        return;
    if (!hoveredLink_.isEmpty())
        changeImageState(hoveredLink_, 0);
    hoveredLink_ = name;
    if (!name.isEmpty())
        changeImageState(name, 1);
}

const QImage& TFrm_XT_Welcome::ownPicture(const QString& name) {
    // Taken before the page shows any hover look, so it stays the picture as loaded.
    auto it = pictures_.find(name);
    if (it == pictures_.end())
        it = pictures_.insert(
            name, pictureOf(page->document()->resource(QTextDocument::ImageResource, QUrl(name))));
    return *it;
}

void TFrm_XT_Welcome::changeImageState(const QString& link, int state) {
    QTextDocument* document = page->document();
    for (const PagePicture& picture : pagePictures(document)) {
        if (fileNamePart(picture.format.anchorHref()) != link)
            continue;
        const QString name = picture.format.name();
        const QImage& own = ownPicture(name);
        if (own.isNull())
            continue;
        // The document looks its pictures up by their address resolved against the page.
        document->addResource(QTextDocument::ImageResource,
                              document->baseUrl().resolved(QUrl(name)),
                              state == 1 ? hoverLook(own) : own);
    }
    page->viewport()->update();
}

void TFrm_XT_Welcome::fitDiagram(double scale) {
    QTextDocument* document = page->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (PagePicture picture : pagePictures(document)) {
        const QImage& own = ownPicture(picture.format.name());
        if (own.isNull())
            continue;
        // The style sheet gives the link pictures their size; the arrows keep their own.
        const QSizeF natural = picture.format.property(QTextFormat::UserProperty).isValid()
                                   ? picture.format.property(QTextFormat::UserProperty).toSizeF()
                               : picture.format.width() > 0 && picture.format.height() > 0
                                   ? QSizeF(picture.format.width(), picture.format.height())
                                   : QSizeF(own.size());
        picture.format.setProperty(QTextFormat::UserProperty, natural);
        picture.format.setWidth(natural.width() * scale);
        picture.format.setHeight(natural.height() * scale);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    // The room above the diagram and the blank rows between its bands shrink with the
    // pictures, or a low window would have no room left for them.
    if (QTextTable* main = mainTableOf(document); main && main->rows() > 0) {
        QTextTableCell left = main->cellAt(0, 0);
        QTextTableCellFormat format = left.format().toTableCellFormat();
        if (!format.property(QTextFormat::UserProperty).isValid())
            format.setProperty(QTextFormat::UserProperty, format.topPadding());
        format.setTopPadding(format.property(QTextFormat::UserProperty).toReal() * scale);
        left.setFormat(format);
        if (QTextTable* diagram = diagramOf(main))
            for (int row = 0; row < diagram->rows(); ++row) {
                const QTextTableCell cell = diagram->cellAt(row, 0);
                if (cell.columnSpan() < diagram->columns())
                    continue;
                QTextBlockFormat blank;
                blank.setLineHeight(100 * scale, QTextBlockFormat::ProportionalHeight);
                QTextCursor rowText = cell.firstCursorPosition();
                rowText.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                rowText.mergeBlockFormat(blank);
            }
    }
    cursor.endEditBlock();
}

void TFrm_XT_Welcome::setFullHeight() {
    QTextDocument* document = page->document();
    const qreal height = page->viewport()->height();
    if (height <= 0 || document->isEmpty())
        return;
    document->setTextWidth(page->viewport()->width());
    auto pageHeight = [&] { return document->documentLayout()->documentSize().height(); };
    QTextTable* mainTable = mainTableOf(document);
    if (mainTable) {
        QTextTableFormat format = mainTable->format();
        format.setHeight(QTextLength());
        mainTable->setFormat(format);
    }
    // How far down the diagram of links reaches, with the page's bottom margin.
    QTextTable* diagram = diagramOf(mainTable);
    auto diagramHeight = [&] {
        return diagram ? document->documentLayout()->frameBoundingRect(diagram).bottom() +
                             document->documentMargin()
                       : pageHeight();
    };
    // The largest scale, at most the pictures' own size, that shows the whole diagram in the
    // window, and never below the least scale. What does not fit then (the diagram at the
    // least scale, or the reminders' column) scrolls.
    fitDiagram(1.0);
    if (diagramHeight() > height) {
        double low = LeastPictureScale, high = 1.0;
        for (int step = 0; step < 10; ++step) {
            const double middle = (low + high) / 2;
            fitDiagram(middle);
            (diagramHeight() > height ? high : low) = middle;
        }
        fitDiagram(low);
    }
    if (mainTable) {
        // The main table reaches the window's bottom, as the page's own script makes it.
        QTextTableFormat format = mainTable->format();
        const qreal frame = document->documentMargin() * 2;
        if (height - frame > pageHeight() - frame) {
            format.setHeight(QTextLength(QTextLength::FixedLength, height - frame));
            mainTable->setFormat(format);
        }
    }
}

bool TFrm_XT_Welcome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page->viewport() && event->type() == QEvent::Resize)
        setFullHeight();
    // The page follows the links under the mouse only while it moves over them: a window that
    // a click on a link opens over the page would leave that link's hover look in place. A move
    // off every link tells the page itself too, so the link shows its look again on return.
    if (watched == page->viewport() && event->type() == QEvent::Leave) {
        QMouseEvent away(QEvent::MouseMove, QPointF(-1, -1), QPointF(-1, -1), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page->viewport(), &away);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrm_XT_Welcome::CppWebBrowser1BeforeNavigate2(const QUrl& url) {
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QString name = fileNamePart(target);
    if (name.contains(QLatin1String("html"))) {
        page->setSource(url.isRelative() ? page->source().resolved(url) : url);
        return;
    }
    if (name == QLatin1String("ShowForm_XTTX")) {
        RefreshNavigationPage();
        return;
    }
    if (name == QLatin1String("ShowForm_CheckNewVer")) {
        if (const CommandRunner runner = CommandRunnerFor(QStringLiteral("B_M_Update")))
            runner(this);
        return;
    }
    for (const auto& [link, button] : pageLinks()) {
        if (name == link) {
            if (main_)
                main_->ClickCommand(button);
            return;
        }
    }
}

void TFrm_XT_Welcome::closeEvent(QCloseEvent* event) {
    // The navigation window stays for the whole run: its close box only minimises it.
    event->ignore();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->showMinimized();
    else
        showMinimized();
}

TFrm_XT_Welcome::~TFrm_XT_Welcome() {
    LetGoOfParts(*this);
}

} // namespace arap
