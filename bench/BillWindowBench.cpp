// A new receivable bill (应收开单) opened at the size the main window gives a bill window, from
// its construction until its lines' grid has painted once its header and lines are loaded, beside
// 1,000,000 products against beside 1,000, in turns: the window sizes its code columns for the
// widest codes a line may receive, which it must find without reading every product. The goal:
// at most 1.2 times, of the medians; again on day two. Offscreen.
//
// Usage: BillWindowBench [products=1000000] [rounds=31]
#include "bench/BenchDisplay.h"
#include "bench/BenchFolder.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/ReceiptWindow.h"
#include "bills/SS_SaleInfo1.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace arap;
using namespace arap::bench;

namespace {

/// `count` products of codes, 规格型号 and bar codes of many widths: Latin and digits mostly,
/// every hundredth 规格型号 in ideographs.
QString fillProducts(const QString& file, int count) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    db::Statement insert =
        c->prepare("insert into aa_goods(goodsid,name,tablecode,goodsmodal,barcode,unit_name,"
                   "sprice) values(?,?,?,?,?,'个',?)");
    for (int i = 1; i <= count; ++i) {
        const QString model = i % 100 == 0
                                  ? QStringLiteral("不锈钢六角螺栓%1型").arg(i % 37)
                                  : QStringLiteral("M%1x%2-GB/T5783").arg(i % 30 + 1).arg(i % 90);
        insert.bindAll({i, QStringLiteral("产品%1").arg(i), QStringLiteral("P%1").arg(i, 7, 10, QChar('0')),
                     model, QStringLiteral("69%1").arg(qint64(i) * 7919 % 100000000000LL, 11, 10,
                                                         QChar('0')),
                     double(i % 500) / 4});
        insert.run();
        insert.reset();
    }
    tx.commit();
    return QStringLiteral("%1 products").arg(count);
}

/// The ms from a new 应收开单's construction until its lines' grid has painted, loaded, over the
/// program folder `folder`; the window is closed and its workers waited for after.
double openBillMs(const QString& folder) {
    InitProgramGlobals(folder);
    TClt_DM1 dm;
    actAsAdministrator();
    QElapsedTimer timer;
    timer.start();
    auto frame = std::make_unique<TFrm_SS_SaleInfo1>(0, 0);
    frame->resize(1100, 700);
    bool header = false, lines = false;
    QObject::connect(frame.get(), &BillFrame::headerLoaded, [&] { header = true; });
    QObject::connect(frame.get(), &BillFrame::linesLoaded, [&] { lines = true; });
    // The lines are in place once the grid has painted after its model last reset.
    PaintedAfterReset painted(frame->findChild<DataGrid*>(QStringLiteral("cxGrid2"))->view());
    frame->ApplyBillType();
    frame->StartCaptionLoad();
    frame->show();
    processUntil([&] { return header && lines && !frame->isBusy() && painted.painted(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    frame.reset();
    WaitForWorkers();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int many = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 31;
    QTemporaryDir fewDir, manyDir;
    if (MakeFilledFolder(
            fewDir, [](const QString& f) { return fillProducts(f, 1000); },
            QStringLiteral("1000 products"))
            .isEmpty() ||
        MakeFilledFolder(
            manyDir, [many](const QString& f) { return fillProducts(f, many); },
            QStringLiteral("%1 products").arg(many))
            .isEmpty())
        return 1;
    bool passed = true;
    for (const bool dayTwo : {false, true}) {
        if (dayTwo)
            for (const QTemporaryDir* dir : {&fewDir, &manyDir}) {
                InitProgramGlobals(dir->path());
                TClt_DM1 dm;
                ExitLikeTheProgram(dm);
            }
        // A first opening of each warms the caches and the fonts alike.
        openBillMs(fewDir.path());
        openBillMs(manyDir.path());
        const TurnTimes t = timeMeasuredInTurns(
            rounds, [&] { return openBillMs(manyDir.path()); },
            [&] { return openBillMs(fewDir.path()); });
        const QByteArray what =
            QByteArray("应收开单 opened and painted at ") + QByteArray::number(many) + " products";
        passed = ReportGoalInTurns(GoalInPass(what, dayTwo).constData(), t, "at 1,000 products",
                                   GoalKind::Ratio, 1.2) &&
                 passed;
    }
    return passed ? 0 : 1;
}
