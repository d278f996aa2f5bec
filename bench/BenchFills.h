#pragma once
// The rows the list benchmarks fill their data files with, shared with the fill tool
// (FillProgramFolder) that makes a program folder of the same rows for trying the program at
// scale.
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace arap::bench {

/// `partners` partners of two kinds and `bills` receivable and payable bills over them, dated
/// over the three years from 2024, about a third paid in full and one in twenty of another
/// state; the bills' keys and codes run 1…`bills`.
inline void FillBillsAndPartners(const QString& file, int bills, int partners) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_companytype(companytypeid,name) values(1,'批发'),(2,'零售')");
    for (int p = 1; p <= partners; ++p)
        c->execute(
            "insert into aa_company(companyid,name,tablecode,companytypeid) "
            "values(?,?,?,?)",
            {p, QString("单位%1").arg(p), QString("KH%1").arg(p, 5, 10, QChar('0')), 1 + p % 2});
    db::Statement st = c->prepare(
        "insert into ss_sale(saleid,companyid,billtype,billstate,billcode,billdate,actdate,"
        "limitdate,t_amt,j_y_amt,j_w_amt) values(?,?,?,?,?,?,?,?,?,?,?)");
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const QDate first(2024, 1, 1);
    for (int i = 1; i <= bills; ++i) {
        const QDate day = first.addDays(int(next() % 1080));
        const double total = 100 + next() % 9000;
        const double paid = (next() % 3 == 0) ? total : double(next() % int(total));
        st.reset();
        st.bindAll({i, 1 + int(next() % partners), int(next() % 2), next() % 20 == 0 ? 2 : 0,
                    QString("YS%1").arg(i, 8, 10, QChar('0')), day.toString("yyyy-MM-dd"),
                    day.toString("yyyy-MM-dd"),
                    next() % 3 == 0 ? QVariant() : day.addDays(30).toString("yyyy-MM-dd"), total,
                    paid, total - paid});
        st.run();
    }
    c->execute("update xt_tablekey set maxkey=? where tablename='ss_sale'", {bills});
    tx.commit();
}

/// `count` rows of the operation log over about three years up to `today`, newest keys last.
inline QString FillLogRows(const QString& file, int count, const QDate& today) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    db::Statement row =
        c->prepare("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                   "values(?,?,?,?,?,?,?)");
    for (int i = 1; i <= count; ++i) {
        const QDate day = today.addDays(-((count - i) * 1100LL / count));
        row.reset();
        row.bindAll({i, i % 3 ? "admin" : "张三",
                     day.toString(Qt::ISODate) + QStringLiteral(" 10:00:00"),
                     QStringLiteral("修改应收单，金额由 %1 改为 %2").arg(i % 97).arg(i % 89),
                     QStringLiteral("YS-%1").arg(i, 8, 10, QChar('0')), i / 3, i % 3});
        row.run();
    }
    tx.commit();
    return QStringLiteral("%1 log rows").arg(count);
}

} // namespace arap::bench
