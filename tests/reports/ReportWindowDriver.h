#pragma once
// Report windows shown by a test of its own, and waits for their runs.
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"
#include "platform/sys/Clock.h"
#include "reports/ReportFrame.h"
#include "reports/ReportsWindows.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace arap::test {

/// Waits until the window's runs (and any run queued behind them) have ended.
inline void WaitForRuns(ReportFrame& frame) {
    ASSERT_TRUE(ProcessUntil([&] { return !frame.running(); }));
}

/// Gives `at` the keys, as the operator's click on it would, and types `key` there with press
/// and release apart, as the desktop sends them.
inline void PressKeyIn(QWidget* at, Qt::Key key) {
    at->window()->activateWindow();
    at->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == at; }));
    QTest::sendKeyEvent(QTest::Press, at, key, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, at, key, QString(), Qt::NoModifier);
}

/// A report window kept in `windows` (closing does not delete it), shown at 1100 × 600 with
/// its first run done.
template <class Window, class... Args>
Window& ShowReport(std::vector<std::unique_ptr<QWidget>>& windows, Args... args) {
    windows.push_back(std::make_unique<Window>(args...));
    auto& w = static_cast<Window&>(*windows.back());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1100, 600);
    w.show();
    WaitForRuns(w);
    return w;
}

/// Shows a report at the size of a main window's client area, runs `before` (and the run it
/// starts) when given, and saves its picture as `path`.
inline void ShootReport(ReportFrame& w, const QString& path,
                        const std::function<void()>& before = {}) {
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1400, 600);
    w.show();
    WaitForRuns(w);
    if (before) {
        before();
        WaitForRuns(w);
    }
    QCoreApplication::processEvents();
    w.grab().save(path);
}

/// The pictures of report windows over a seeded `Fixture` business of `Count` documents, seen by
/// the administrator, saved into `folder()`.
template <class Fixture, quint32 Seed, int Count> class ReportDemoTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        Fixture::Random(Seed, Clock::today(), Count).Store();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    virtual QString folder() const = 0;
    void Shoot(ReportFrame& w, const QString& name, const std::function<void()>& before = {}) {
        QDir().mkpath(folder());
        ShootReport(w, folder() + '/' + name, before);
    }
};

/// A test of report windows over a seeded `Fixture` business stored in its program folder, with
/// the main window's and the reports' windows registered and an operator signed in.
template <class Fixture, quint32 Seed> class ReportWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SignInForMainWindow();
        RegisterShellWindows();
        RegisterReportsWindows();
        fixture_ = Fixture::Random(Seed, Clock::today());
        fixture_.Store();
    }
    void TearDown() override {
        RegisterDetailListOpener({});
        main_.reset();
        windows_.clear();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void Rights(const QString& role, const QString& rights) {
        EditSession().OperatorRole = role;
        EditSession().OperatorRights = rights;
        test::StoreSessionOperator();
    }
    static void WaitForRuns(ReportFrame& frame) { test::WaitForRuns(frame); }
    template <class Window> Window& Open() { return ShowReport<Window>(windows_); }
    static ReportFrame* FrameOf(QMdiSubWindow* child) {
        return child ? qobject_cast<ReportFrame*>(child->widget()) : nullptr;
    }

    /// Runs each ribbon command ({button, caption}) once: the window of `refused` shows its
    /// browse refusal, the others open with more than `minColumns` columns and no message; then
    /// the first command again only activates its window.
    template <size_t N>
    void ExpectCommandsOpenOnce(const char* const (&commands)[N][2], const QString& refused,
                                int minColumns) {
        for (const auto& c : commands) {
            SCOPED_TRACE(c[0]);
            const QString caption = QString::fromUtf8(c[1]);
            MessageBoxAnswerer answer;
            main_->RunCommand(QString::fromUtf8(c[0]));
            ReportFrame* frame = FrameOf(main_->ChildWindow(caption));
            const bool allowed = caption != refused;
            ASSERT_EQ(frame != nullptr, allowed);
            if (!allowed) {
                EXPECT_EQ(answer.texts.value(0), RightRefusalText(caption, RightOperation::Browse));
                continue;
            }
            WaitForRuns(*frame);
            EXPECT_EQ(frame->model().kind().caption, caption);
            EXPECT_GT(frame->grid()->columns().size(), minColumns);
            EXPECT_TRUE(answer.texts.isEmpty());
        }
        const int tabs = main_->TabCaptions().size();
        main_->RunCommand(QString::fromUtf8(commands[0][0]));
        EXPECT_EQ(main_->TabCaptions().size(), tabs);
        EXPECT_EQ(main_->ActiveTabCaption(), QString::fromUtf8(commands[0][1]));
    }

    Fixture fixture_;
    std::unique_ptr<TFrm_Main> main_;
    std::vector<std::unique_ptr<QWidget>> windows_;
};

} // namespace arap::test
