#pragma once
#include "data/Rights.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace arap {

/// How a command tests the operator before it does anything.
enum class RightTest {
    None,  ///< no test
    Code,  ///< HasRight with the row's right code
    Admin, ///< the operator's role must be the administrator's
};

/// What a command does once the test passed.
enum class CommandKind {
    /// activates the open child window of the row's caption, or creates one with a tab through
    /// the button's registered factory, which gives the window its kind (bill kind, side)
    Tab,
    Run, ///< runs its registered runner: a modal window or an action without a window
    Own, ///< a command of the main window itself (window commands, lock, exit, shell opens)
};

/// What the main window does after a runner returns.
enum class AfterRun {
    Nothing,
    ReloadWhenSaved,     ///< saved flag 1: run the start-up sequence again (reload only)
    LoadConfigWhenSaved, ///< saved flag 1: reread config.ini into the data module
    LoadNewBillDefaults, ///< always: refill the defaults of new bills
};

/// One row of the main window's command table.
struct MainCommand {
    QString button;  ///< name of the ribbon button, e.g. "B_Y_YSKD"
    QString caption; ///< caption of the button, and of the tab window it opens
    QString glyph;   ///< character drawn on the button's icon
    QString hint;
    RightTest right = RightTest::None;
    QString rightCode;                                 ///< seven digits, for RightTest::Code
    QString module;                                    ///< module named by the refusal
    RightOperation operation = RightOperation::Browse; ///< operation named by the refusal
    CommandKind kind = CommandKind::Own;
    AfterRun after = AfterRun::Nothing;
    bool stopsLockTimer = false; ///< the idle-lock timer is stopped around the runner or handler
    bool marksReuse = false;     ///< a reused open window sets NewBillWindowReused
};

/// A ribbon entry: a button, or a drop-down button with several commands.
struct RibbonItem {
    QString button;          ///< the command's button name; empty for a drop-down
    QString dropCaption;     ///< caption of a drop-down
    QString dropGlyph;       ///< glyph of a drop-down's icon
    QStringList dropButtons; ///< the commands of a drop-down, in order
};

struct RibbonTabLayout {
    QString caption;
    QList<QList<RibbonItem>> groups;
};

/// Every command of the main window, in no particular order.
const QList<MainCommand>& MainCommandTable();
/// The row of a button; null when unknown.
const MainCommand* FindMainCommand(const QString& button);
/// The ribbon tabs with their groups, in order.
const QList<RibbonTabLayout>& RibbonLayout();
/// The application menu: button names in order, empty texts for separators.
const QStringList& ApplicationMenuLayout();

/// The refusal of a row whose test failed.
QString CommandRefusalText(const MainCommand& command);

/// Whether the logged-in operator passes a row's test.
bool PassesRightTest(const MainCommand& command);

} // namespace arap
