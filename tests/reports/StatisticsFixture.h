/*
 * Builds a made-up business from a seed, writes it to the business data file and works out, with
 * plain loops over the same documents, what the statistics by account, item and staff should show.
 * Random() makes the data and Store() writes it. The Expected methods read the members in memory,
 * not the database, so a query can be held against an independent result. They share sameName()
 * and counts() to decide which documents belong to an entry. Changes made to the tables after
 * Store() are unknown to them.
 */
#pragma once
// A seeded random business of settlement accounts, business items, staff and departments with
// bills, receipts and payments and invoices that name them, and the statistics by name
// recomputed bill by bill in C++ from it.
#include "data/Globals.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"
#include "reports/ReportConditions.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QVector>
#include <algorithm>

namespace arap::test {

/// An account (with its opening balance), a business item or a department.
struct StatEntry {
    QString name{};
    bool disabled = false;
    // Matters for accounts only: Store() writes it to qc_amt there and leaves it out for items and
    // departments.
    double opening = 0;
};

/// A staff member with the flags of the five roles (开单人, 主管, 会计, 经办人, 业务员).
struct StatStaff {
    // code is the key, since two members share the name 张三. Documents refer to staff by name, so
    // one that names 张三 counts for both.
    QString code{}, name{}, department{};
    bool disabled = false;
    bool flags[5] = {};
};

/// One document of ss_sale (table 0), ss_charge (1) or ss_invoice (2).
struct StatDocument {
    // type chooses the side of a statistic: 0 adds to the by_s_ fields, 1 to the by_f_ fields. A
    // state other than 0 keeps the document out of the figures.
    int table = 0, type = 0, state = 0;
    QString billDate{}, postDate{};
    QString account{}, item{};
    QString staff[5]{};
    // t is stored for each table, h and y for ss_charge and ss_invoice, the rest for ss_sale.
    // Random() fills them regardless, so the Expected methods must read just the amounts that the
    // table stores.
    double t = 0, h = 0, y = 0, jy = 0, jw = 0, pw = 0, l = 0, a = 0, x = 0;
};

/// The columns of the five roles, in the order of "员工类型".
inline const char* const RoleColumns[] = {"op_name", "zg_name", "kj_name", "jbr_name", "ywy_name"};
inline const char* const RoleFlags[] = {"loginflag", "zg_flag", "kj_flag", "jbr_flag", "ywy_flag"};

/// Expected rows: the listed name (staff: code) -> field -> value, in list order.
using StatFigures = QVector<QPair<QString, QMap<QString, double>>>;

struct StatisticsFixture {
    QVector<StatEntry> accounts, items, departments;
    QVector<StatStaff> staff;
    QVector<StatDocument> documents;

    /// Random names and business around `today`, from a fixed seed. Bills name their entries
    /// in other letter cases, with quotes, by names nobody holds, or not at all.
    static StatisticsFixture Random(quint32 seed, const QDate& today, int documentCount = 900) {
        // One generator feeds everything in sequence, so a draw added, removed or moved changes
        // the data after it. today shifts the dates but not the names or amounts.
        QRandomGenerator rng(seed);
        StatisticsFixture f;
        f.accounts = {{"工商银行", false, 1000},     {"Cash'Box", false, 0},
                      {"bank-A", false, -50},        {"建设银行", true, 300},
                      {"只有期初", false, 888},      {"农业银行", false, 0},
                      {"O'Neil \"Fund\"", false, 10}};
        f.items = {{"货款", false, 0},    {"Freight'Fee", false, 0}, {"SERVICE", false, 0},
                   {"停用项目", true, 0}, {"无业务项目", false, 0},  {"佣金", false, 0}};
        f.departments = {{"销售部"}, {"Finance"}, {"采购部"}};
        const QStringList departmentNames{"销售部", "finance", "采购部", "不存在的部门", ""};
        const QStringList staffNames{"张三", "李四", "O'Brien", "Wang Wu",
                                     "赵六", "孙七", "离职者",  "张三"};
        for (int i = 0; i < staffNames.size(); ++i) {
            StatStaff s;
            // Padding to three digits, Y001 to Y008 here, makes the order as text the same as the
            // order by number, on which the sort in ExpectedStaff() rests.
            s.code = QStringLiteral("Y%1").arg(i + 1, 3, 10, QChar('0'));
            s.name = staffNames[i];
            s.department = departmentNames[int(rng.bounded(departmentNames.size()))];
            s.disabled = s.name == QStringLiteral("离职者");
            for (bool& flag : s.flags)
                flag = rng.bounded(3) != 0;
            f.staff << s;
        }
        // Names as bills write them: the listed ones in other cases, and strangers.
        const auto variant = [&](const QString& name) {
            // 0 gives upper case, 1 lower case, and 2 and 3 leave the name alone, so about half
            // stay as listed. Chinese names come out unchanged either way.
            switch (rng.bounded(4)) {
            case 0:
                return name.toUpper();
            case 1:
                return name.toLower();
            default:
                return name;
            }
        };
        const auto pick = [&](const QVector<QString>& names) {
            // The two extra values are the misses. With the six account names n runs from 0 to 7:
            // 0 to 5 pick a name, 6 gives a stranger and 7 a null string.
            const int n = int(rng.bounded(names.size() + 2));
            if (n == names.size())
                return QStringLiteral("无名氏");
            if (n > names.size())
                return QString();
            return variant(names[n]);
        };
        // 只有期初 and 无业务项目 are left out so that they stay without business, which the row filter
        // test relies on. Entries out of use stay in, so documents name them too although they are
        // not listed.
        QVector<QString> accountNames, itemNames, personNames;
        for (const StatEntry& e : f.accounts)
            if (e.name != QStringLiteral("只有期初"))
                accountNames << e.name;
        for (const StatEntry& e : f.items)
            if (e.name != QStringLiteral("无业务项目"))
                itemNames << e.name;
        for (const StatStaff& s : f.staff)
            personNames << s.name;
        // bounded() excludes its upper end, so amounts run from -20.00 to 999.99 in hundredths.
        const auto amount = [&] { return double(rng.bounded(-2000, 100000)) / 100.0; };
        // From 114 days before today (draw 119) to 5 days after it (draw 0), so documents can lie
        // beyond a range that ends today.
        const auto day = [&] { return today.addDays(-int(rng.bounded(120)) + 5); };
        for (int i = 0; i < documentCount; ++i) {
            StatDocument d;
            d.table = int(rng.bounded(3));
            d.type = int(rng.bounded(2));
            d.state = rng.bounded(8) == 0 ? 2 : 0;
            const QDate bill = day();
            d.billDate = bill.toString("yyyy-MM-dd");
            // Posting dates carry a time now and then: the last day of a range still counts.
            d.postDate = day().toString("yyyy-MM-dd") + (rng.bounded(3) == 0 ? " 18:30:00" : "");
            d.account = d.table == 1 ? pick(accountNames) : QString();
            d.item = pick(itemNames);
            for (QString& s : d.staff)
                s = pick(personNames);
            d.t = amount(), d.h = amount(), d.y = amount();
            d.jy = amount(), d.jw = amount(), d.pw = amount();
            // A draw of 0 out of three gives an amount, the others 0, so about two thirds of the
            // documents have none.
            d.l = rng.bounded(3) ? 0 : amount(), d.a = rng.bounded(3) ? 0 : amount();
            d.x = rng.bounded(3) ? 0 : amount();
            f.documents << d;
        }
        return f;
    }

    /// Replaces the entries of the business data file and adds the documents (without a
    /// partner, so that a partner fixture stored before keeps its figures).
    void Store() const {
        // The deletes and inserts form one transaction that commit() ends. Documents already in
        // the ss_ tables stay, and the Expected methods do not know them: if one named a listed
        // entry, the report would differ from the expectation.
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (const char* table : {"aa_chargeaccount", "aa_chargeitem", "aa_staff", "aa_department"})
            c.execute(QStringLiteral("delete from ") + table);
        for (const StatEntry& e : accounts)
            c.execute("insert into aa_chargeaccount(name,useflag,qc_amt) values(?,?,?)",
                      {e.name, e.disabled ? 1 : 0, e.opening});
        for (const StatEntry& e : items)
            c.execute("insert into aa_chargeitem(name,useflag) values(?,?)",
                      {e.name, e.disabled ? 1 : 0});
        for (const StatEntry& e : departments)
            c.execute("insert into aa_department(name) values(?)", {e.name});
        for (const StatStaff& s : staff)
            c.execute("insert into aa_staff(tablecode,name,department_name,useflag,loginflag,"
                      "zg_flag,kj_flag,jbr_flag,ywy_flag) values(?,?,?,?,?,?,?,?,?)",
                      {s.code, s.name, s.department, s.disabled ? 1 : 0, s.flags[0] ? 1 : 0,
                       s.flags[1] ? 1 : 0, s.flags[2] ? 1 : 0, s.flags[3] ? 1 : 0,
                       s.flags[4] ? 1 : 0});
        const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const StatDocument& d : documents) {
            // Must keep the order of the columns in head: eleven values, to which each branch adds
            // its own, such as six for ss_sale to fill seventeen placeholders.
            QVariantList common{d.type,
                                d.state,
                                d.billDate,
                                d.postDate,
                                text(d.item),
                                text(d.staff[0]),
                                text(d.staff[1]),
                                text(d.staff[2]),
                                text(d.staff[3]),
                                text(d.staff[4]),
                                d.t};
            const QString head = QStringLiteral(
                "billtype,billstate,billdate,actdate,ywxm_name,op_name,zg_name,kj_name,jbr_name,"
                "ywy_name,t_amt");
            if (d.table == 0) {
                c.execute("insert into ss_sale(" + head +
                              ",j_y_amt,j_w_amt,p_w_amt,l_t_amt,a_t_amt,x_y_amt) "
                              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          common + QVariantList{d.jy, d.jw, d.pw, d.l, d.a, d.x});
            } else if (d.table == 1) {
                c.execute("insert into ss_charge(" + head +
                              ",jszh_name,h_amt,y_amt) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          common + QVariantList{text(d.account), d.h, d.y});
            } else {
                c.execute("insert into ss_invoice(" + head +
                              ",h_amt,y_amt) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          common + QVariantList{d.h, d.y});
            }
        }
        tx.commit();
    }

    // Two empty names do not match, so a document without a name belongs to no entry. CASH'BOX and
    // Cash'Box do.
    static bool sameName(const QString& a, const QString& b) {
        return !a.isEmpty() && a.toLower() == b.toLower();
    }

    /// A document counts: in force and inside the range of the conditions.
    static bool counts(const StatDocument& d, const ReportConditions& c) {
        if (d.state != 0)
            return false;
        // No date column means no range, but the state has been checked by then, so void documents
        // stay out here too.
        if (c.dateColumn.isEmpty())
            return true;
        const QString stored = c.dateColumn == "billdate" ? d.billDate : d.postDate;
        // Cutting to ten characters turns 2026-03-15 18:30:00 into a day that parses, so a posting
        // time on the last day does not push the document out. Both ends belong to the range.
        const QDate day = QDate::fromString(stored.left(10), "yyyy-MM-dd");
        return day >= c.firstDay && day <= c.lastDay;
    }

    /// Entries in use narrowed to `picked`, in Chinese name order.
    static QVector<StatEntry> listed(QVector<StatEntry> entries, const QString& picked) {
        QVector<StatEntry> out;
        for (const StatEntry& e : entries)
            if (!e.disabled && (picked.isEmpty() || sameName(e.name, picked)))
                out << e;
        // Sorts with the comparison of the database layer; names that compare equal keep the order
        // of the fixture.
        std::stable_sort(out.begin(), out.end(), [](const StatEntry& a, const StatEntry& b) {
            return db::compareChineseNames(a.name, b.name) < 0;
        });
        return out;
    }

    // Takes ss_charge documents only. The balance by_b_amt starts at the opening balance, whatever
    // the date range, adds t for type 0 and takes it off for type 1: 1000 with one of each, 250
    // and 40, gives 1210. h and y are summed but do not touch it. Fields start at 0 so that an
    // account without documents is compared as well.
    StatFigures ExpectedAccounts(const ReportConditions& c, const QString& picked) const {
        StatFigures out;
        for (const StatEntry& e : listed(accounts, picked)) {
            QMap<QString, double> r;
            r["by_qc_amt"] = e.opening;
            r["by_b_amt"] = e.opening;
            for (const char* n : {"by_s_cnt", "by_s_t_amt", "by_s_h_amt", "by_s_y_amt", "by_f_cnt",
                                  "by_f_t_amt", "by_f_h_amt", "by_f_y_amt"})
                r[n] = 0;
            for (const StatDocument& d : documents) {
                if (d.table != 1 || !sameName(d.account, e.name) || !counts(d, c))
                    continue;
                const QString side = d.type == 0 ? "by_s_" : "by_f_";
                r[side + "cnt"] += 1;
                r[side + "t_amt"] += d.t;
                r[side + "h_amt"] += d.h;
                r[side + "y_amt"] += d.y;
                r["by_b_amt"] += d.type == 0 ? d.t : -d.t;
            }
            out << qMakePair(e.name, r);
        }
        return out;
    }

    // Works like ExpectedAccounts() on ss_sale documents, without counts or a balance. A type 1
    // document with t = 30 and jw = 12 adds 30 to by_f_t_amt and 12 to by_f_j_w_amt.
    StatFigures ExpectedItems(const ReportConditions& c, const QString& picked) const {
        StatFigures out;
        for (const StatEntry& e : listed(items, picked)) {
            QMap<QString, double> r;
            for (const char* side : {"by_s_", "by_f_"})
                for (const char* n :
                     {"t_amt", "j_y_amt", "j_w_amt", "p_w_amt", "l_t_amt", "a_t_amt", "x_y_amt"})
                    r[QString(side) + n] = 0;
            for (const StatDocument& d : documents) {
                if (d.table != 0 || !sameName(d.item, e.name) || !counts(d, c))
                    continue;
                const QString side = d.type == 0 ? "by_s_" : "by_f_";
                r[side + "t_amt"] += d.t, r[side + "j_y_amt"] += d.jy, r[side + "j_w_amt"] += d.jw;
                r[side + "p_w_amt"] += d.pw, r[side + "l_t_amt"] += d.l;
                r[side + "a_t_amt"] += d.a, r[side + "x_y_amt"] += d.x;
            }
            out << qMakePair(e.name, r);
        }
        return out;
    }

    // role must be 0 to 4, as it indexes both the flags of a member and the names on a document.
    // The result is keyed and ordered by code, because names repeat.
    StatFigures ExpectedStaff(const ReportConditions& c, int role, const QString& picked) const {
        QVector<StatStaff> listedStaff;
        for (const StatStaff& s : staff)
            if (!s.disabled && s.flags[role] && (picked.isEmpty() || sameName(s.name, picked)))
                listedStaff << s;
        std::stable_sort(listedStaff.begin(), listedStaff.end(),
                         [](const StatStaff& a, const StatStaff& b) { return a.code < b.code; });
        StatFigures out;
        for (const StatStaff& s : listedStaff) {
            QMap<QString, double> r;
            for (const char* side : {"by_s_", "by_f_"})
                for (const char* n :
                     {"t_amt", "j_w_amt", "j_amt", "p_amt", "l_amt", "a_amt", "x_amt"})
                    r[QString(side) + n] = 0;
            // All three tables count here. ss_sale fills five fields of its side, while ss_charge
            // and ss_invoice give just t, to j_amt and p_amt: an ss_invoice document of type 1
            // with t = 80 adds 80 to by_f_p_amt.
            for (const StatDocument& d : documents) {
                if (!sameName(d.staff[role], s.name) || !counts(d, c))
                    continue;
                const QString side = d.type == 0 ? "by_s_" : "by_f_";
                if (d.table == 0) {
                    r[side + "t_amt"] += d.t, r[side + "j_w_amt"] += d.jw;
                    r[side + "l_amt"] += d.l, r[side + "a_amt"] += d.a, r[side + "x_amt"] += d.x;
                } else {
                    r[side + (d.table == 1 ? "j_amt" : "p_amt")] += d.t;
                }
            }
            out << qMakePair(s.code, r);
        }
        return out;
    }
};

} // namespace arap::test
