// The two pickers over a large data file: a page of the batch product picker over many products
// and the open-bill picker's list of a partner with many open bills, each measured side by side
// with the same statements run straight through sqlite3, and printed as times and ratios.
//
// Usage: BillPickersBench [records=100000]  (that many products and that many open bills)
//        BillPickersBench goals [products=1000000]
//                          the goal: a product code typed into a bill's product pick list and
//                          Enter at once, over that many products: the window's longest pause
//                          without the list's wait box on screen, from the first key until the
//                          product is picked, against 100 ms (the search's statements raw shown
//                          for scale)
#include "app/ui/Application.h"
#include "app/ui/WaitBox.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchGoal.h"
#include "bench/BenchTiming.h"
#include "bench/WindowSteps.h"
#include "masterdata/AA_TwoQuery.h"
#include "platform/popup/PopupEdit.h"
#include "bills/Clt_GoodsSel1Model.h"
#include "bills/SS_SelBill1Model.h"
#include "data/Clt_DM2.h"
#include "data/FactoryFolder.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

using namespace arap;
using namespace arap::bench;

namespace {

void fillProducts(db::Connection& c, int records) {
    c.execute("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
               "values(1,'五金',-1,'01','01'),(2,'电料',-1,'02','02'),(3,'螺丝',1,'0101','0101')");
    db::Statement goods = c.prepare(
        "insert into aa_goods(goodsid,name,namecode,tablecode,goodsmodal,goodstypeid,unit_name,"
        "pprice,sprice,remark,useflag) values(?,?,?,?,?,?,?,?,?,?,?)");
    for (int g = 1; g <= records; ++g) {
        goods.reset();
        goods.bindAll({g, QString("产品%1").arg(g), QString("CP%1").arg(g),
                       QString("CP%1").arg(g, 6, 10, QChar('0')), QString("M%1").arg(g % 50),
                       1 + g % 3, "个", g % 997 * 0.5, g % 997 * 0.8, g % 10 == 0 ? "进口" : "",
                       g % 20 == 0 ? 1 : 0});
        goods.run();
    }
}

void fill(const QString& file, int records) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    fillProducts(*c, records);
    c->execute("insert into aa_company(companyid,name) values(1,'大客户'),(2,'小客户')");
    db::Statement bill = c->prepare(
        "insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,actdate,"
        "op_name,t_amt,j_y_amt,j_w_amt,p_w_amt,m_remark) values(?,?,0,0,?,?,?,'张三',?,0,?,?,?)");
    // Partner 1 holds `records` open bills; partner 2 a few, so the partner condition matters.
    for (int b = 1; b <= records + 1000; ++b) {
        const QString date = QDate(2024, 1, 1).addDays(b % 700).toString(Qt::ISODate);
        bill.reset();
        bill.bindAll({b, QString("YS-%1").arg(b, 8, 10, QChar('0')), b <= records ? 1 : 2, date,
                      date, 100.0 + b % 50, 100.0 + b % 50, 100.0 + b % 50, b % 7 ? "" : "加急"});
        bill.run();
    }
    tx.commit();
}

/// The goal: a bill's product pick list (as 应收开单's 添加 opens it) over `products` products;
/// the middle product's code typed and Enter at once, as a quick hand gives them before the
/// list has searched. The window's longest pause (the gaps between the ticks of a 5 ms timer,
/// and the step of the keys) that did not begin and end with the list's wait box on screen,
/// from the first key until the product is picked.
bool pickListSearchGoal(const QString& file, int products) {
    QWidget host;
    auto* box = new PopupEdit(&host);
    auto* panel = new QWidget(&host);
    auto* list = new TFrm_AA_TwoQuery;
    list->PlaceOnPanel(panel);
    panel->resize(600, 320);
    box->setPopupControl(panel);
    QObject::connect(box, &PopupEdit::initPopup, [&] {
        list->SetCallerControls(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        list->SetupTwoPickList({.popupPanel = panel,
                                .targetEdit = box,
                                .tableName = QStringLiteral("aa_goods"),
                                .keyFieldName = QStringLiteral("goodsid")});
    });
    host.resize(600, 200);
    host.show();
    const QString code = QString("CP%1").arg(products / 2 + 1, 6, 10, QChar('0'));
    const auto boxUp = [&] {
        const TFrm_WaitLoading1* waitBox = WaitOverlayOf(list);
        return waitBox && waitBox->isVisible();
    };
    const auto pick = [&] {
        box->setText(QString());
        box->showPopup();
        processUntil([&] { return !list->isLoadPending(); });
        double longest = 0;
        QElapsedTimer sinceTick;
        bool upAtTick = false;
        const auto tick = [&] {
            const double pause = sinceTick.nsecsElapsed() / 1e6;
            const bool up = boxUp();
            if (!(upAtTick && up))
                longest = std::max(longest, pause);
            upAtTick = up;
            sinceTick.restart();
        };
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, tick);
        ticks.start(5);
        QElapsedTimer total;
        total.start();
        sinceTick.start();
        upAtTick = boxUp();
        for (const QChar c : code)
            typeKey(c.unicode(), QString(c));
        typeKey(Qt::Key_Return);
        tick();
        processUntil([&] { return !box->isPopupVisible(); });
        tick();
        std::printf("  %s picked as %s in %.1f ms, longest pause without the wait box %.1f ms\n",
                    qPrintable(code), qPrintable(box->text()), total.nsecsElapsed() / 1e6,
                    longest);
        return longest;
    };
    pick(); // the caches and the fonts warm
    std::vector<double> pauses;
    for (int turn = 0; turn < 5; ++turn)
        pauses.push_back(pick());
    std::sort(pauses.begin(), pauses.end());
    // The search's own statements, for scale.
    PickListQuery query;
    query.setup(QStringLiteral("aa_goods"), QStringLiteral("goodsid"), QStringLiteral("*"),
                QString());
    query.Search = PickSearchCondition(query.TableName, code);
    const SqlCondition condition = query.listCondition();
    const PagedStatements statements = query.statements(1);
    sqlite3* raw = OpenRaw(file);
    const double statementsMs = timeMs(5, [&] {
        runRaw(raw, statements.count, condition.params);
        runRaw(raw, statements.page + QStringLiteral(" limit 30 offset 0"), condition.params);
    });
    sqlite3_close(raw);
    return ReportGoal(QStringLiteral("a product code typed into a bill's product pick list and "
                                     "Enter at %1 products: the window's longest pause without "
                                     "its wait box (the slowest of 5 turns)%2")
                          .arg(products)
                          .arg(QString::fromUtf8(DisplayOfGoal(
                              QGuiApplication::platformName() != QLatin1String("offscreen"))))
                          .toUtf8()
                          .constData(),
                      pauses.back(), statementsMs, "the search's statements raw",
                      GoalKind::Absolute, 100);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "goals") {
        OffscreenUnlessNamed();
        QApplication app(argc, argv);
        SetUpApplication(app);
        const int products = argc > 2 ? std::atoi(argv[2]) : 1000000;
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        const FilledProgram program([&](const QString& file) {
            auto c = db::Connection::openFile(file);
            db::Transaction tx(*c);
            fillProducts(*c, products);
            tx.commit();
            return QString("%1 products").arg(products);
        });
        return !program.file.isEmpty() && pickListSearchGoal(program.file, products) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QTemporaryDir dir;
    if (!CreateFactoryFolder(dir.path()).ok)
        return 1;
    InitProgramGlobals(dir.path());
    const QString file = dir.path() + '/' + DataFileName();
    fill(file, records);
    TClt_DM1 dm;
    sqlite3* raw = OpenRaw(file);
    const int repeats = 7;
    const int pageSize = 30;
    MemTable rows;

    std::printf("%d products\n", records);
    Clt_GoodsSel1Model goods(0);
    const ListKind& kind = goods.List.kind();
    const auto page = [&](const char* what, const QString& level) {
        const MasterListModel::LoadRequest request = goods.loadRequest(level, pageSize);
        const double ours =
            timeMs(repeats, [&] { MasterListModel::loadPage(kind, request, rows); });
        const PagedStatements s =
            BuildPagedStatements(1, kind.source, kind.fields, kind.order, request.where.text);
        const int offset = (request.page - 1) * pageSize;
        const double reference = timeMs(repeats, [&] {
            runRaw(raw, s.count, request.where.params);
            runRaw(raw, s.page + QString(" limit %1 offset %2").arg(pageSize).arg(offset),
                   request.where.params);
        });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    page("product picker: first page + count", QString());
    goods.List.Paging.PageNo = records / pageSize / 2;
    goods.List.Paging.FetchMode = 1;
    page("product picker: middle page + count", QString());
    goods.List.Paging.first();
    page("product picker: category 五金, first page", QStringLiteral("01"));
    goods.search(QStringLiteral("产品1234"));
    page("product picker: search, first page", QString());

    std::printf("%d open bills of one partner\n", records);
    const auto bills = [&](const char* what, SS_SelBill1Model& model) {
        const SqlCondition condition = model.queryCondition();
        const double ours = timeMs(repeats, [&] { SS_SelBill1Model::loadBills(condition, rows); });
        const QString statement =
            BuildSelectText(QStringLiteral("ss_sale a"), condition.text,
                            QStringLiteral("saleid asc"), QStringLiteral("*"));
        const double reference = timeMs(repeats, [&] { runRaw(raw, statement, condition.params); });
        std::printf("  %d rows on show\n", rows.rowCount());
        report(what, ours, reference, "raw sqlite3");
    };
    SS_SelBill1Model receipt(1, 0, 0);
    bills("open-bill picker: every open bill", receipt);
    receipt.search(QStringLiteral("加急"), BillDateColumn::ActDate, QDate(2024, 3, 1),
                   QDate(2024, 6, 30));
    bills("open-bill picker: keyword and dates", receipt);
    sqlite3_close(raw);
    return 0;
}
