#pragma once
// The receipt window as its operator works it, for the goals timed in it: opened at the size a
// main window gives it, a partner picked by the keys, 自动分配 and 保存 clicked, each step
// waited for until the window shows its outcome.
#include "app/ui/MessageBoxes.h"
#include "bench/WindowSteps.h"
#include "bills/BillOperation.h"
#include "bills/SS_SaleInfo2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace arap::bench {

/// Whether a grid's rows have been painted since its model last reset: what the operator sees
/// once new lines are in place.
class PaintedAfterReset : public QObject {
public:
    explicit PaintedAfterReset(QTableView* grid) {
        grid->viewport()->installEventFilter(this);
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            reset_ = true;
            painted_ = false;
        });
    }
    /// Forgets the resets and paints so far.
    void arm() { reset_ = painted_ = false; }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && reset_)
            painted_ = true;
        return false;
    }

private:
    bool reset_ = false;
    bool painted_ = false;
};

/// A new receipt shown at the size the main window gives a bill window (`onDesktop`: filling
/// the desktop display, as in a main window there), its header and lines loaded, amounts of
/// `pointAmt` decimals.
inline std::unique_ptr<TFrm_SS_SaleInfo2> openReceipt(int pointAmt, bool onDesktop = false) {
    EditSession().point_amt = pointAmt;
    auto frame = std::make_unique<TFrm_SS_SaleInfo2>(0, 0);
    frame->resize(1100, 700);
    bool header = false, loaded = false;
    QObject::connect(frame.get(), &BillFrame::headerLoaded, [&] { header = true; });
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { loaded = true; });
    frame->ApplyBillType();
    frame->StartCaptionLoad();
    if (onDesktop)
        frame->showMaximized();
    else
        frame->show();
    frame->activateWindow();
    processUntil([&] {
        return header && loaded && !frame->isBusy() && QApplication::activeWindow() == frame.get();
    });
    return frame;
}

inline QTableView* linesGridOf(BillFrame& frame) {
    return frame.findChild<DataGrid*>(QStringLiteral("cxGrid2"))->view();
}

/// The partner picked in `frame` as the operator picks one: its code typed into the partner box
/// opens the partner list on it; once the list shows the partner, Enter picks it. Answers the ms
/// from that Enter until the partner's `lines` lines are painted.
inline double pickByKeysMs(BillFrame& frame, int partner, int lines) {
    auto* box = frame.findChild<QWidget*>(QStringLiteral("Box_Company"));
    box->setFocus();
    processUntil([&] { return QApplication::focusWidget() == box; });
    const QString code = QStringLiteral("WL%1").arg(partner);
    for (const QChar c : code)
        typeKey(c.isDigit() ? Qt::Key_0 + c.digitValue()
                            : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                QString(c));
    auto* list = frame.findChild<TFrm_AA_TwoQuery*>(QStringLiteral("Frm_AA_TwoQuery1"));
    processUntil([&] {
        return list->FDM_Pop.rowCount() == 1 &&
               list->FDM_Pop.integer(0, QStringLiteral("companyid")) == partner;
    });
    PaintedAfterReset painted(linesGridOf(frame));
    QElapsedTimer timer;
    timer.start();
    typeKey(Qt::Key_Return, QStringLiteral("\r"));
    processUntil([&] {
        return frame.FDM_Detail1.rowCount() == lines && !frame.isBusy() && painted.painted();
    });
    const double ms = timer.nsecsElapsed() / 1e6;
    processUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
    return ms;
}

/// A receipt of `amount` at `partner` after 自动分配 over its open bills (0: every line takes
/// its open amount), saved in the window: answers the ms from the click on 保存, its question
/// answered at once, until the new receipt's empty lines are painted. The saved receipt is
/// deleted afterwards, untimed, which gives its bills their amounts back. Amounts have
/// `pointAmt` decimals; the window fills the desktop display when `onDesktop`. `timed` is told
/// (true) right before the click and (false) once the new receipt is painted, for a caller that
/// times parts of the save.
inline double receiptSaveMs(int partner, int openBills, double amount, int* savedLines = nullptr,
                            int pointAmt = 4, bool onDesktop = false,
                            const std::function<void(bool timing)>& timed = {}) {
    auto frame = openReceipt(pointAmt, onDesktop);
    pickByKeysMs(*frame, partner, openBills);
    frame->findChild<QDoubleSpinBox*>(QStringLiteral("Edit4"))->setValue(amount);
    frame->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    processUntil([&] { return !frame->isBusy(); });
    frame->findChild<PopupEdit*>(QStringLiteral("Box_JSZH"))->setText(QStringLiteral("基本户"));
    QString failure;
    const MessageHandler before = SetMessageHandler([&](const MessageRequest& request) {
        if (request.kind != MessageKind::Question)
            failure = request.text;
        return MessageAnswer::Yes;
    });
    bool saved = false, loaded = false;
    QObject::connect(frame.get(), &BillFrame::saveFinished, [&](const QString& message) {
        saved = true;
        if (!message.isEmpty())
            failure = message;
    });
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { loaded = saved; });
    PaintedAfterReset painted(linesGridOf(*frame));
    QElapsedTimer timer;
    if (timed)
        timed(true);
    timer.start();
    frame->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    processUntil([&] {
        return !failure.isEmpty() || (saved && loaded && !frame->isBusy() &&
                                      frame->FDM_Detail1.rowCount() == 0 && painted.painted());
    });
    const double ms = timer.nsecsElapsed() / 1e6;
    if (timed)
        timed(false);
    SetMessageHandler(before);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "the receipt was not saved: %s\n", qPrintable(failure));
        std::exit(1);
    }
    processUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
    db::Connection c(PoolDataDef);
    const qint64 receipt =
        c.scalar(QStringLiteral("select max(chargeid) from ss_charge")).toLongLong();
    if (savedLines)
        *savedLines =
            c.scalar(QStringLiteral("select count(*) from ss_chargedetail where chargeid=?"),
                     {receipt})
                .toInt();
    if (const QString refused = ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete,
                                                   int(receipt), QStringLiteral("管理员"));
        !refused.isEmpty()) {
        std::fprintf(stderr, "the receipt could not be deleted: %s\n", qPrintable(refused));
        std::exit(1);
    }
    return ms;
}

} // namespace arap::bench
