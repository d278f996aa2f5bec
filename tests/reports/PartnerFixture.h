/*
 * Random() fills the vectors in memory and Store() writes those same vectors to the business data
 * file. A test then works out its expected figures from the vectors while the report reads the
 * tables, so both sides agree only if Store() runs after the last change to the vectors. Bills and
 * documents point to partners by id, and Random() numbers the partners from 1 without gaps.
 */
#pragma once
// A seeded random business of partners, bills, receipts and invoices, and the partner reports'
// figures recomputed bill by bill in C++ from it.
#include "data/Globals.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QVector>

namespace arap::test {

// The two open totals are stored with the partner and are independent of the bills, so they may
// disagree with them. The ageing expectation selects partners by these totals, not by summing
// bills.
struct FixturePartner {
    int id = 0;
    QString code{};
    int typeId = 0; // 0: none
    bool customer = false, supplier = false, disabled = false;
    double openReceivable = 0, openPayable = 0;
};

/// A bill of ss_sale; dates are "yyyy-MM-dd" texts, empty for none.
struct FixtureBill {
    // Type 0 counts on the receivable side and 1 on the payable side; only state 0 enters the
    // expected figures. Random() keeps t = o - x, jw = t - jy and pw = pt - py, but a bill built
    // by hand must set each amount itself.
    int partner = 0, type = 0, state = 0;
    QString billDate{}, postDate{}, dueDate{};
    double o = 0, t = 0, jy = 0, jw = 0, pt = 0, py = 0, pw = 0, x = 0, l = 0, a = 0, z = 0;
};

/// A receipt or payment (ss_charge) or an invoice (ss_invoice).
struct FixtureDocument {
    int partner = 0, type = 0, state = 0;
    QString billDate{}, postDate{};
    double t = 0, y = 0;
};

struct PartnerFixture {
    QVector<FixturePartner> partners;
    QVector<FixtureBill> bills;
    QVector<FixtureDocument> charges, invoices;

    /// Random partners and business around `today`, from a fixed seed.
    static PartnerFixture Random(quint32 seed, const QDate& today, int partnerCount = 30,
                                 int billCount = 500) {
        // Everything is drawn from this one generator, and some draws happen only when an earlier
        // one asks for them. Adding, removing or moving a draw therefore changes all data after it
        // for every seed.
        QRandomGenerator rng(seed);
        PartnerFixture f;
        // Amounts run from -20.00 to 999.99, so negative bills occur too.
        const auto amount = [&] { return double(rng.bounded(-2000, 100000)) / 100.0; };
        const auto day = [&](int spread) {
            // With a spread of 400 the day lies between 394 days ago and 5 days ahead; the future
            // days give bills a negative age and due dates not yet reached.
            return today.addDays(-int(rng.bounded(spread)) + 5).toString("yyyy-MM-dd");
        };
        for (int i = 1; i <= partnerCount; ++i) {
            FixturePartner p;
            p.id = i;
            p.code = QString::number(rng.bounded(1, 400));
            p.code += QString::number(i);   // unique codes in text order
            p.typeId = int(rng.bounded(4)); // 3 categories, 0 none
            p.customer = rng.bounded(4) != 0;
            p.supplier = rng.bounded(3) == 0;
            p.disabled = rng.bounded(10) == 0;
            f.partners << p;
        }
        for (int i = 0; i < billCount; ++i) {
            FixtureBill b;
            b.partner = int(rng.bounded(1, partnerCount + 1));
            b.type = int(rng.bounded(2));
            // About one bill in eight gets state 2, which the reports have to leave out.
            b.state = rng.bounded(8) == 0 ? 2 : 0;
            b.billDate = day(400);
            b.postDate = rng.bounded(30) == 0 ? QString() : day(400);
            b.dueDate = rng.bounded(3) == 0 ? QString() : day(200);
            b.o = amount(), b.x = rng.bounded(3) ? 0 : amount(), b.t = b.o - b.x;
            b.jy = rng.bounded(2) ? 0 : amount(), b.jw = b.t - b.jy;
            // pt is either the whole t or nothing, while py is drawn on its own, so pw can be
            // negative.
            b.pt = rng.bounded(2) ? b.t : 0, b.py = rng.bounded(2) ? 0 : amount(),
            b.pw = b.pt - b.py;
            b.l = rng.bounded(4) ? 0 : amount(), b.a = rng.bounded(4) ? 0 : amount();
            b.z = rng.bounded(4) ? 0 : amount();
            f.bills << b;
        }
        // Each kind gets a third of the bill count, rounded down: 500 bills give 166 receipts or
        // payments and 166 invoices.
        for (auto* docs : {&f.charges, &f.invoices})
            for (int i = 0; i < billCount / 3; ++i) {
                FixtureDocument d;
                d.partner = int(rng.bounded(1, partnerCount + 1));
                d.type = int(rng.bounded(2));
                d.state = rng.bounded(8) == 0 ? 2 : 0;
                d.billDate = day(400);
                d.postDate = day(400);
                d.t = amount();
                d.y = rng.bounded(2) ? 0 : amount();
                *docs << d;
            }
        // Open totals as the balance recomputation stores them; some left stale at zero.
        for (FixturePartner& p : f.partners) {
            // Sums jw over the partner's bills of state 0 whatever their dates, so bills without a
            // posting date count as well.
            for (const FixtureBill& b : f.bills)
                if (b.partner == p.id && b.state == 0)
                    (b.type == 0 ? p.openReceivable : p.openPayable) += b.jw;
            if (rng.bounded(8) == 0)
                p.openReceivable = 0;
        }
        return f;
    }

    /// Replaces the partners, categories and documents of the business data file.
    void Store() const {
        db::Connection c(PoolDataDef);
        // The deletes and inserts share one transaction, so the old rows and the new ones change
        // over together at the commit.
        db::Transaction tx(c);
        for (const char* table :
             {"aa_company", "aa_companytype", "ss_sale", "ss_charge", "ss_invoice"})
            c.execute(QStringLiteral("delete from ") + table);
        for (int t = 1; t <= 3; ++t)
            c.execute("insert into aa_companytype(companytypeid,name) values(?,?)",
                      {t, QStringLiteral("类别%1").arg(t)});
        for (const FixturePartner& p : partners)
            c.execute("insert into aa_company(companyid,tablecode,name,ywy_name,department_name,"
                      "companytypeid,khflag,csflag,useflag,t_s_amt,t_f_amt) "
                      "values(?,?,?,?,?,?,?,?,?,?,?)",
                      {p.id, p.code, QStringLiteral("单位%1").arg(p.id),
                       QStringLiteral("业务员%1").arg(p.id % 3),
                       QStringLiteral("部门%1").arg(p.id % 2),
                       p.typeId ? QVariant(p.typeId) : QVariant(), p.customer ? 1 : 0,
                       p.supplier ? 1 : 0, p.disabled ? 1 : 0, p.openReceivable, p.openPayable});
        // Turns an empty date into SQL null, so a missing posting or due date is stored as null
        // instead of an empty text.
        const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const FixtureBill& b : bills)
            c.execute("insert into ss_sale(companyid,billtype,billstate,billdate,actdate,limitdate,"
                      "o_t_amt,t_amt,j_y_amt,j_w_amt,p_t_amt,p_y_amt,p_w_amt,x_y_amt,l_t_amt,"
                      "a_t_amt,z_t_amt) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {b.partner, b.type, b.state, b.billDate, text(b.postDate), text(b.dueDate),
                       b.o, b.t, b.jy, b.jw, b.pt, b.py, b.pw, b.x, b.l, b.a, b.z});
        for (const auto& [table, docs] :
             {std::pair{"ss_charge", &charges}, std::pair{"ss_invoice", &invoices}})
            for (const FixtureDocument& d : *docs)
                c.execute(QStringLiteral("insert into %1(companyid,billtype,billstate,billdate,"
                                         "actdate,t_amt,y_amt) values(?,?,?,?,?,?,?)")
                              .arg(QLatin1String(table)),
                          {d.partner, d.type, d.state, d.billDate, d.postDate, d.t, d.y});
        tx.commit();
    }
};

} // namespace arap::test
