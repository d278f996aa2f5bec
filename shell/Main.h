#pragma once
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QToolButton;

namespace arap {

class Ribbon;
class SystemClockSetter;
struct MainCommand;
struct BackupRequest;

/// The program's mark, 32 pixels square: the main window's icon and the login window's picture.
QIcon ProgramMark();

/// The caption of the navigation window, the first tab, which never closes.
inline const QString NavigationCaption = QStringLiteral("导航窗口");

/// The program's main window: the ribbon of commands, the MDI area of child windows with a tab
/// strip of their captions above the status bar, the status bar, the idle lock, and the
/// start-up and exit sequences. Child windows are known by their captions: a tab carries
/// exactly its window's caption.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    /// The smallest main window, its title bar and borders included.
    static constexpr QSize SmallestOuterSize{835, 500};

    explicit TFrm_Main(QWidget* parent = nullptr);
    ~TFrm_Main() override;

    // Child windows and tabs.

    /// Brings the open child window of `caption` to the front (restoring it maximised when
    /// minimised) and makes its tab the active tab. True when a tab or a window was found.
    bool ActivateChild(const QString& caption);
    /// Adds a tab for the active child window and makes it the active tab.
    void SyncChildTabs();
    /// Shows `window` as a maximised child window owned by the main window, gives it its tab and
    /// returns its frame. The window keeps its tab in step: activating it activates the tab,
    /// closing it removes the tab.
    QMdiSubWindow* AddChildWindow(QWidget* window);
    /// The open child window of a caption; null when none.
    QMdiSubWindow* ChildWindow(const QString& caption) const;
    QList<QMdiSubWindow*> ChildWindows() const;
    /// The tab strip's captions, in order.
    QStringList TabCaptions() const;
    QString ActiveTabCaption() const;
    /// The close button of the active tab, and Ctrl+F4 (with the platform's Close keys, Ctrl+W)
    /// anywhere in the main window: closes the active child unless it is the navigation window;
    /// a child that asks before closing asks.
    void cxPageControl1CanClose();

    // Commands.

    /// Runs the command of a ribbon button (the one mechanism behind every button, menu item and
    /// navigation link): the right test of its row, then activating or creating its tab window,
    /// running its registered runner, or the main window's own command.
    void RunCommand(const QString& button);
    /// RunCommand for a click (ribbon, menu, page link): a failure of the command's window is
    /// shown to the operator instead of leaving the event handler.
    void ClickCommand(const QString& button);
    /// The copy of stored bill `sourceBillId` (`saleid`), a receivable (kind 0) or payable
    /// (kind 1) bill, into the new-bill window of its kind: a window opened now copies it as it
    /// starts, an open one is brought to the front and its "复制单据" clicked. While this runs
    /// the main window names the bill in its property "BillCopySource", where the new-bill
    /// window looks for it.
    Q_INVOKABLE void OpenNewBillWithCopy(int kind, int sourceBillId);
    /// Shows `text` in an information box with the caption "提示".
    void ShowInfoBox(const QString& text);

    // Start-up, lock and exit.

    /// Runs the start-up sequence on a worker behind the wait box: settings, and unless
    /// ReloadOnlyMark is set, new-bill defaults, navigation tab and due reminders; always the
    /// status bar, which starts the idle-lock timer. A reload `afterLogin` (change of operator,
    /// leave-lock) reloads the new-bill defaults too, for whoever logged in.
    void RunStartupSequence(bool afterLogin = false);
    /// The exit worker: exit backup when configured, removal of "Tmp", end of the application
    /// and start of a waiting updater. Runs once: later calls, and closing the window, do
    /// nothing while it runs.
    void RunExitSequence();
    /// Removes the folder "Tmp" under the program folder with its contents.
    static void DeleteTmpFolder();
    /// Fills the caption and the status bar from the session state and today's date, and starts the
    /// idle-lock timer.
    void FillStatusBar();
    /// One tick of the idle-lock timer: locks when the operator's idle minutes (at least 1) have
    /// passed without input to the program.
    void LockTMTimer();
    /// The lock (离开锁定, F12): the login window in lock mode, then a reload run.
    void B_S_LockClick();
    /// The status-bar panel texts 0 to 4.
    QString PanelText(int panel) const;
    /// True once the exit sequence has told the application to end.
    bool ExitFinished() const { return exitFinished_; }

    /// Runs the login window modally in a mode (2 change of operator, 3 lock); LoginOk tells
    /// the outcome.
    std::function<void(int mode)> runLogin;
    /// Ends the application's message loop (the last step of the exit sequence).
    std::function<void()> endApplication;
    /// Moves the computer's clock for 刷新电脑时间.
    SystemClockSetter* clockSetter = nullptr;

    Ribbon* dxRibbon1 = nullptr;
    QMdiArea* mdiArea = nullptr;
    QTabBar* cxPageControl1 = nullptr;
    QTimer LockTM;
    int ReloadOnlyMark = 0;
    bool NewBillWindowReused = false;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    /// 错误日志: the error-log folder handed to the desktop, once an error made it.
    void OpenErrorLogFolder();
    /// Keeps the window's least size at SmallestOuterSize with its frame, once that is known.
    void keepOuterMinimum();
    void buildRibbon();
    void buildStatusBar();
    /// Gives the status-bar panels their shares of the window's width (a tenth, two, three, two
    /// and two tenths); when a text would be cut, room moves to its panel from the panels with
    /// room to spare.
    void layoutStatusPanels();
    void cxPageControl1Change(int index);
    void updateTabCloseButton();
    void showChild(QMdiSubWindow* window);
    /// The keys go back, in a window the area has just activated, to the widget that had them
    /// when it was left.
    void giveBackKeys(QMdiSubWindow* window);
    /// A window minimised while active gives way to the shown window used before it.
    void leaveMinimised(QMdiSubWindow* window);
    void runTabCommand(const MainCommand& command);
    void runRunnerCommand(const MainCommand& command);
    void runOwnCommand(const MainCommand& command);
    void OpenNavigationTab();
    void ShowRemindersAtStart();
    void FinishExit();
    /// Worker thread: the exit backup with the operator and settings taken at the exit.
    static void RunExitBackup(const BackupRequest& request);
    void lockAndLogin(int mode);

    // Own commands of the main window.
    void B_S_ChangeOPClick();
    void B_C_CdClick();
    void B_C_PpClick();
    void B_C_PltbClick();
    void B_C_QbgbClick();
    void B_C_QbzxhClick();
    void B_M_ZswjClick();
    /// 刷新电脑时间: the clock set from the time server as a tool command runs (wait box, its
    /// text in "提示"); the command keeps the idle lock off meanwhile.
    void B_T_SxdnsjClick();

    QLabel* panels_[5] = {};
    bool firstShow_ = true;
    bool followingWindow_ = false;
    bool exiting_ = false;
    bool exitStarted_ = false;
    bool exitFinished_ = false;
};

/// The main window while it exists; null before start-up creates it.
inline TFrm_Main* Frm_Main = nullptr;

/// For child windows of the main window: makes the tab of `caption` the active tab (flag true)
/// or removes it (flag false). Nothing happens without a main window or such a tab.
void SyncMainWindowTab(const QString& caption, bool flag);

} // namespace arap
