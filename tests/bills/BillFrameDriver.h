#pragma once
// Drives a bill frame in widget tests: its loads, a partner pick and a save, each waited for.
#include "bills/AA_ModalAdd1.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrame.h"
#include "bills/BillsWindows.h"
#include "data/Worker.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "tests/support/UiDriver.h"
#include "tests/support/PickListLoads.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>

namespace arap::test {

/// Shows `frame` at `size`; true once it is on screen.
inline bool ShowFrameAt(QWidget& frame, QSize size) {
    frame.resize(size);
    frame.show();
    return QTest::qWaitForWindowExposed(&frame);
}

/// Where the part `name` of `frame` stands, in the frame's own coordinates.
inline QRect PartRect(QWidget& frame, const char* name) {
    auto* w = Part<QWidget>(frame, name);
    return QRect(w->mapTo(&frame, QPoint(0, 0)), w->size());
}

/// Initialises `frame` as a host does and waits until its header and lines are in place.
inline void LoadBillFrame(BillFrame& frame) {
    bool header = false;
    bool lines = false;
    auto a = QObject::connect(&frame, &BillFrame::headerLoaded, [&] { header = true; });
    auto b = QObject::connect(&frame, &BillFrame::linesLoaded, [&] { lines = true; });
    frame.ApplyBillType();
    frame.StartCaptionLoad();
    EXPECT_TRUE(ProcessUntil([&] { return header && lines && !frame.isBusy(); }));
    QObject::disconnect(a);
    QObject::disconnect(b);
}

/// A new bill of kind `billKind` (0 应收 to 5 收票) in the host the ribbon opens it in, over
/// `owner` at the size the main window gives it, on screen, active and loaded, the keys where the
/// load leaves them; null when it did not come so far.
inline QPointer<TFrm_AA_ModalAdd1> ShowNewBillHost(QWidget& owner, int billKind) {
    RegisterBillsWindows();
    QPointer<TFrm_AA_ModalAdd1> host = new TFrm_AA_ModalAdd1(&owner, billKind);
    host->setAttribute(Qt::WA_DeleteOnClose);
    owner.resize(1100, 700);
    owner.show();
    host->show();
    host->activateWindow();
    BillFrame* frame = host->frame();
    if (!QTest::qWaitForWindowActive(host) || !frame ||
        !ProcessUntil([&] { return !frame->isBusy(); }))
        return nullptr;
    // The keys go where the load leaves them once it has ended.
    QApplication::processEvents();
    return host;
}

/// Opens stored bill `billId` of kind `billKind` editable in its modal host over `owner`, as
/// 修改单据 does, and runs `drive` with the host and its frame once the host is active and the
/// frame loaded, the keys where the load leaves them; the host is closed after `drive` unless
/// it closed itself. Returns the host's saved flag (OpenExistingBill's answer).
inline int DriveStoredBill(QWidget* owner, int billKind, int billId,
                           const std::function<void(TFrm_AA_ModalEdit1&, BillFrame&)>& drive) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TFrm_AA_ModalEdit1*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        const auto close = qScopeGuard([&] {
            if (host->isVisible())
                host->close();
        });
        BillFrame* frame = host->frame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        ASSERT_TRUE(ProcessUntil([&] { return !frame->isBusy(); }));
        QApplication::processEvents();
        drive(*host, *frame);
        driven = true;
    });
    const int saved = OpenExistingBill(owner, billKind, billId, 0);
    EXPECT_TRUE(driven) << "the stored bill was not driven";
    return saved;
}

/// The view column of the line field `field` of `frame`'s line grid; -1 when it has none.
inline int LineColumnOf(BillFrame& frame, const char* field) {
    auto* grid = Part<DataGrid>(frame, "cxGrid2");
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

/// Opens the editor of `field` in line `row` of `frame` and returns it (the focused widget).
inline QWidget* EditLineCell(BillFrame& frame, int row, const char* field) {
    auto* grid = Part<DataGrid>(frame, "cxGrid2");
    QTableView* view = grid->view();
    grid->setCurrentRow(row);
    view->setFocus();
    const QModelIndex cell = view->currentIndex().siblingAtColumn(LineColumnOf(frame, field));
    view->setCurrentIndex(cell);
    view->edit(cell);
    return QApplication::focusWidget();
}

/// Adds a line to `frame` for each product code, typed into the line's product cell and taken
/// by Enter, and waits for its product to come in.
inline void AddLinesByCode(BillFrame& frame, std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        frame.SpBtAddClick();
        const int line = frame.FDM_Detail1.rowCount() - 1;
        QTest::keyClicks(EditLineCell(frame, line, "tablecode"), QLatin1String(code));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(
            ProcessUntil([&] { return !frame.FDM_Detail1.text(line, "name").isEmpty(); }));
    }
}

/// Waits until the work `frame` runs behind its wait box has ended.
inline void WaitUntilIdle(BillFrame& frame) {
    EXPECT_TRUE(ProcessUntil([&] { return !frame.isBusy(); }));
}

/// Picks row `row` of what the two-column pick list of `frame` shows now.
inline void PickListRow(BillFrame& frame, int row) {
    auto* list = Part<TFrm_AA_TwoQuery>(frame, "Frm_AA_TwoQuery1");
    ASSERT_TRUE(test::PickListLoaded(*list));
    list->grid()->setCurrentRow(row);
    list->CopyPickedRow();
}

/// Opens the partner box of `frame`, picks row `row` of its list and waits for what the pick
/// starts (an offset frame's lines).
inline void PickPartnerRow(BillFrame& frame, int row) {
    Part<PopupEdit>(frame, "Box_Company")->showPopup();
    PickListRow(frame, row);
    WaitUntilIdle(frame);
    // The offscreen platform leaves the activation on the closed list, where a desktop hands
    // it back to the window.
    if (frame.isVisible() && QApplication::activeWindow() != frame.window())
        QApplication::setActiveWindow(frame.window());
}

/// Presses "自动分配…" of an offset frame and waits for the allocation to end.
inline void AllocateAndWait(BillFrame& frame) {
    Part<QPushButton>(frame, "SpeedButton1")->click();
    WaitUntilIdle(frame);
}

/// Presses "保存(&S)" and waits for the save to end; false when none ran to its end. The text
/// the save ended with goes to `message`.
inline bool SaveBillFrame(BillFrame& frame, QString* message = nullptr) {
    bool done = false;
    auto c = QObject::connect(&frame, &BillFrame::saveFinished, [&](const QString& m) {
        done = true;
        if (message)
            *message = m;
    });
    frame.BitBtn1Click();
    const bool finished = ProcessUntil([&] { return done; });
    QObject::disconnect(c);
    WaitForWorkers();
    ProcessUntil([&] { return !frame.isBusy(); });
    return finished;
}

/// Clicks "新单" as the desktop sends the click, answers its question yes and waits until the
/// next bill's lines are in place and the frame is idle; returns the texts of the boxes shown,
/// empty when the new bill did not come.
inline QStringList NewBillByButton(BillFrame& frame) {
    MessageBoxAnswerer boxes(MessageBoxAnswerer::Yes);
    bool loaded = false;
    auto c = QObject::connect(&frame, &BillFrame::linesLoaded, [&] { loaded = true; });
    DesktopClick(Part<QPushButton>(frame, "BitBtn4"));
    const bool done = ProcessUntil([&] { return loaded && !frame.isBusy(); });
    QObject::disconnect(c);
    return done ? boxes.texts : QStringList();
}

} // namespace arap::test
