#pragma once
#include "shell/NavigationPage.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class QTextBrowser;
class QUrl;

namespace arap {

class TFrm_Main;
class WaitActivityIndicator;

/// The navigation window "导航窗口", the main window's first tab: a page of picture links to
/// the most used commands and of today's figures, produced from the built-in template into
/// Navigator/index.html and shown in a text browser. Its links run the main window's commands.
class TFrm_XT_Welcome : public QWidget {
    Q_OBJECT
public:
    /// Creates the window at the main window's client size and starts the first page refresh.
    explicit TFrm_XT_Welcome(TFrm_Main* main, QWidget* parent = nullptr);
    ~TFrm_XT_Welcome() override;

    /// Starts the page worker: today's figures and the version check on a worker thread, then
    /// the page fill on the GUI thread. A refresh asked for while one runs follows it.
    void RefreshNavigationPage();
    /// GUI thread: builds the page text from the template, the figures and CheckNewVerState,
    /// writes the page file and shows it. A failure while building leaves an empty page and
    /// writes "Welcome_10000" to the error log.
    void FillNavigationPage();
    /// Decides what a click on `url` does: a target whose file name contains "html" is shown,
    /// anything else stays on the page; a link name of the page runs its command.
    void CppWebBrowser1BeforeNavigate2(const QUrl& url);
    /// Shows the pictures of the page link `link` (its name, "ShowForm_YSKD") in their hover
    /// look (state 1: paler) or as they are (state 0). The page's mouse calls it as the pointer
    /// enters and leaves a picture link.
    void changeImageState(const QString& link, int state);
    /// Fits the page into the window's height: when the diagram of links is taller than the
    /// window its pictures and the blank rows between its bands shrink (never grow, and the
    /// pictures never below 24 pixels) until all five bands show, and the main table reaches
    /// down to the window's bottom. What still does not fit (the reminders' column of a low
    /// window) scrolls. Runs on every page display and resize.
    void setFullHeight();
    /// True while a page refresh runs.
    bool refreshing() const { return refreshing_; }

    /// The update service's answer of the last refresh (its state is the page's version marker).
    LatestVersion CheckNewVerState;
    NavigationFigures figures;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The navigation page; objectName "CppWebBrowser1"
    QTextBrowser* page = nullptr;
    /// Turns while the page refreshes; objectName "AID_Tree"
    WaitActivityIndicator* refreshIndicator = nullptr;

    void ShowPageBusy(bool on);
    void showPage(const QString& text);
    void refreshEnded();
    void pageLinkHovered(const QUrl& link);
    /// Shows the diagram of links at `scale` of its own size: its pictures, the room above it
    /// and the blank rows between its bands.
    void fitDiagram(double scale);
    /// The page's picture `name` as loaded ("images/yskd.png"), whatever look it shows now.
    const QImage& ownPicture(const QString& name);

    /// The page's pictures as loaded, by their address in the page ("images/yskd.png").
    QHash<QString, QImage> pictures_;
    /// The link whose pictures show their hover look.
    QString hoveredLink_;

    TFrm_Main* main_ = nullptr;

    bool refreshing_ = false;
    bool refreshAgain_ = false;
};

} // namespace arap
