#include "shell/XT_Welcome.h"

#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/VersionCheck.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace arap {

namespace {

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

} // namespace

TFrm_XT_Welcome::TFrm_XT_Welcome(TFrm_Main* main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("Frm_XT_Welcome"));
    setWindowTitle(NavigationCaption);
    setMinimumSize(CappedToWorkArea({835, 500}, *this));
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

    refreshIndicator = new WaitActivityIndicator(this);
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
        WriteErrorLog(QStringLiteral("Welcome_10000"), QString::fromUtf8(e.what()));
    }
    showPage(text);
}

void TFrm_XT_Welcome::showPage(const QString& text) {
    const QString path = NavigationPagePath();
    WriteNavigationPage(path, text);
    const QUrl url = QUrl::fromLocalFile(path);
    if (page->source() == url)
        page->reload();
    else
        page->setSource(url);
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

} // namespace arap
