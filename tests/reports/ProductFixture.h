/*
 * Random() builds products, bills with their lines, and write-offs in memory, and Store() writes
 * them to the business data file in one transaction. The lookup functions and date helpers let a
 * test walk the same objects and work out what a report should show. Ids are consecutive from 1 in
 * each vector and double as positions, so the vectors must keep their order. InRange() and
 * DateOf() work together: one picks the date a condition refers to, the other tests it.
 */
#pragma once
// A seeded random business of products, partners, receivable and payable bills with lines and
// write-offs, and the product and write-off statistics recomputed line by line in C++ from it.
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "reports/ReportConditions.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QVector>

namespace arap::test {

// Model, remark and category may be missing; Store() writes them as null when empty or 0.
struct FixtureProduct {
    int id = 0;
    QString code{}, name{}, nameCode{}, model{}, remark{};
    int typeId = 0;
    bool disabled = false;
};

// The product is held by id only; its code, name and model are copied into the stored line by
// Store().
struct FixtureLine {
    int id = 0, product = 0;
    QString remark{};
    double qty = 0, lossQty = 0, lossAmt = 0, abQty = 0, abAmt = 0, amt = 0;
};

struct FixtureSale {
    int id = 0, partner = 0, type = 0, state = 0;
    QString billDate{}, postDate{}, dueDate{};
    QVector<FixtureLine> lines;
};

// Refers to its bill by id and repeats that bill's type. Several write-offs may hit the same bill.
struct FixtureWriteOff {
    int id = 0, sale = 0, type = 0;
    QString billDate{}, postDate{};
    double amount = 0;
};

/// A LIKE pattern's meaning ('%' any run, '_' any one character, case ignored) as a regex.
inline bool LikeContains(const QString& value, const QString& text) {
    QString rx;
    for (const QChar c : text)
        rx += c == '%'   ? QStringLiteral(".*")
              : c == '_' ? QStringLiteral(".")
                         : QRegularExpression::escape(QString(c));
    // Letting the dot match line breaks keeps '%' and '_' working across them.
    return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption)
        .match(value)
        .hasMatch();
}

struct ProductFixture {
    QVector<FixtureProduct> products;
    QVector<FixtureSale> sales;
    QVector<FixtureWriteOff> writeOffs;
    int partnerCount = 4;

    // Draws come from one generator in a fixed order, also inside the braced initialisers, which
    // evaluate left to right; reordering them changes the data of a seed. At least one bill is
    // needed, because every write-off picks one.
    static ProductFixture Random(quint32 seed, const QDate& today, int saleCount = 160) {
        QRandomGenerator rng(seed);
        ProductFixture f;
        // Quotes, '%', '_' and leading spaces are there to upset a search that pastes its text
        // into SQL or treats wildcards differently from LikeContains().
        const QStringList names{"螺丝",     "O'Neil 螺母", "100%纯棉", "a_b 垫片",
                                "  空格件", "钢板",        "Bolt",     "停用件",
                                "铜线",     "abc",         "xyz_100%", "无业务件"};
        // Codes run against the ids: the first of the 12 products gets P012 and the last P001, so
        // ordering by code cannot be mistaken for ordering by id. Every third model is empty, and
        // three products out of four have no remark.
        for (int i = 0; i < names.size(); ++i)
            f.products.push_back(
                {.id = i + 1,
                 .code = QStringLiteral("P%1").arg(names.size() - i, 3, 10, QChar('0')),
                 .name = names[i],
                 .nameCode = QStringLiteral("MC%1").arg(i),
                 .model = i % 3 ? QStringLiteral("M-%1").arg(i) : QString(),
                 .remark = i % 4 ? QString() : QStringLiteral("备注'%1").arg(i),
                 .typeId = int(rng.bounded(4)),
                 .disabled = names[i] == QStringLiteral("停用件")});
        // Days run from today back to spread - 1 days ago, never into the future.
        const auto day = [&](int spread) {
            return today.addDays(-int(rng.bounded(spread))).toString(Qt::ISODate);
        };
        // Amounts lie between -40.00 and 160.00, so sums can cancel out or turn negative.
        const auto amount = [&] { return double(int(rng.bounded(20001)) - 4000) / 100.0; };
        // Counts on across all bills, because line ids must be unique in the whole table.
        int lineId = 0;
        for (int s = 0; s < saleCount; ++s) {
            FixtureSale b{.id = s + 1,
                          .partner = int(rng.bounded(f.partnerCount)) + 1,
                          .type = int(rng.bounded(2)),
                          .state = rng.bounded(8) == 0 ? 1 : 0,
                          .billDate = day(70),
                          .postDate = day(70),
                          .dueDate = rng.bounded(3) == 0 ? QString() : day(70)};
            const int lines = int(rng.bounded(4)); // 0: a bill without lines
            for (int l = 0; l < lines; ++l) {
                // Yields ids 1 to 11 of 12, leaving the last product without any line. The
                // disabled product can be drawn, so it may have business.
                int product = int(rng.bounded(f.products.size() - 1)) + 1; // never 无业务件
                b.lines.push_back(
                    {.id = ++lineId,
                     .product = product,
                     .remark = rng.bounded(5) == 0 ? QStringLiteral("急_件") : QString(),
                     .qty = double(int(rng.bounded(21)) - 5),
                     .lossQty = double(int(rng.bounded(3))),
                     .lossAmt = amount() / 10,
                     .abQty = double(int(rng.bounded(2))),
                     .abAmt = amount() / 20,
                     .amt = amount()});
            }
            f.sales << b;
        }
        for (int w = 0; w < 40; ++w) {
            // Any bill can be hit, whatever its state, and repeated picks give a bill more than
            // one write-off.
            const FixtureSale& b = f.sales[int(rng.bounded(f.sales.size()))];
            f.writeOffs.push_back({.id = w + 1,
                                   .sale = b.id,
                                   .type = b.type,
                                   .billDate = day(70),
                                   .postDate = day(70),
                                   .amount = double(int(rng.bounded(5000))) / 100});
        }
        return f;
    }

    // Relies on ids being position plus one. An id of 0 or beyond the end is out of range and is
    // not checked for.
    const FixtureProduct& product(int id) const { return products[id - 1]; }
    const FixtureSale& sale(int id) const { return sales[id - 1]; }

    // Clears the tables and refills them, so calls can follow one another with different fixtures.
    // All partners share the single category 1.
    void Store() const {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (const char* table : {"aa_company", "aa_companytype", "aa_goods", "aa_goodstype",
                                  "ss_sale", "ss_saledetail", "ss_badact"})
            c.execute(QStringLiteral("delete from ") + table);
        for (int t = 1; t <= 3; ++t)
            c.execute("insert into aa_goodstype(goodstypeid,name) values(?,?)",
                      {t, QStringLiteral("类别%1").arg(t)});
        c.execute("insert into aa_companytype(companytypeid,name) values(1,'客户类')");
        for (int p = 1; p <= partnerCount; ++p)
            c.execute("insert into aa_company(companyid,tablecode,name,companytypeid,useflag) "
                      "values(?,?,?,1,0)",
                      {p, QStringLiteral("C%1").arg(p), QStringLiteral("单位%1").arg(p)});
        const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const FixtureProduct& p : products)
            c.execute("insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,remark,"
                      "goodstypeid,useflag) values(?,?,?,?,?,?,?,?)",
                      {p.id, p.code, p.name, p.nameCode, text(p.model), text(p.remark),
                       p.typeId ? QVariant(p.typeId) : QVariant(), p.disabled ? 1 : 0});
        for (const FixtureSale& b : sales) {
            // Each bill of 1000 carries what its write-offs took off it.
            double writtenOff = 0;
            // Write-offs of 30 and 12.50 on one bill give 42.50 in x_y_amt and leave 957.50 in
            // both t_amt and j_w_amt. These totals do not depend on the amounts of the bill's
            // lines.
            for (const FixtureWriteOff& w : writeOffs)
                writtenOff += w.sale == b.id ? w.amount : 0;
            c.execute("insert into ss_sale(saleid,billcode,companyid,billtype,billstate,billdate,"
                      "actdate,limitdate,ywy_name,department_name,t_amt,j_w_amt,x_y_amt) "
                      "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {b.id, QStringLiteral("YS%1").arg(b.id, 4, 10, QChar('0')), b.partner, b.type,
                       b.state, b.billDate, b.postDate, text(b.dueDate),
                       QStringLiteral("业务员%1").arg(b.partner % 2),
                       QStringLiteral("部门%1").arg(b.id % 2), 1000 - writtenOff, 1000 - writtenOff,
                       writtenOff});
            for (const FixtureLine& l : b.lines) {
                const FixtureProduct& p = product(l.product);
                // The line keeps its own copy of the product's code, name and model, and stores
                // the same amount in amt and oldamt.
                c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,"
                          "goodsmodal,d_remark,qty,lossqty,lossamt,abqty,abamt,amt,oldamt) "
                          "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          {l.id, b.id, l.product, p.code, p.name, text(p.model), text(l.remark),
                           l.qty, l.lossQty, l.lossAmt, l.abQty, l.abAmt, l.amt, l.amt});
            }
        }
        // Write-offs are stored with state 0 throughout, even when their bill has state 1.
        for (const FixtureWriteOff& w : writeOffs)
            c.execute("insert into ss_badact(badactid,billcode,saleid,billtype,billstate,billdate,"
                      "actdate,t_amt) values(?,?,?,?,0,?,?,?)",
                      {w.id, QStringLiteral("XZ%1").arg(w.id, 4, 10, QChar('0')), w.sale, w.type,
                       w.billDate, w.postDate, w.amount});
        tx.commit();
    }

    /// Whether a bill's date of the conditions lies in their range.
    static bool InRange(const QString& date, const ReportConditions& c) {
        if (c.dateColumn.isEmpty())
            return true;
        return !date.isEmpty() && date >= IsoDay(c.firstDay) && date <= IsoDay(c.lastDay);
    }
    // Any column other than the bill and posting dates yields the due date, which can be empty.
    // The result for an empty column does not matter, as InRange() then accepts every date.
    static QString DateOf(const FixtureSale& b, const QString& column) {
        return column == "billdate" ? b.billDate : column == "actdate" ? b.postDate : b.dueDate;
    }
};

} // namespace arap::test
