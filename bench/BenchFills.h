#pragma once
// The rows the list benchmarks fill their data files with, shared with the fill tool
// (FillProgramFolder) that makes a program folder of the same rows for trying the program at
// scale. What they write is what the program's own saves would have left: every key counter at
// its table's highest key, each partner a customer or a supplier with the bills of its side,
// every bill's amount made of its line, every paid amount set against the bill by a receipt's or
// payment's offset line, the numbering's codes, the operators who made and voided the bills, the
// partners' open totals, and log rows of those bills.
#include "app/NameCode.h"
#include "data/AmountText.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace arap::bench {

/// The operators of the filled bills: the factory's administrator and a clerk of the fill's.
inline const QString FillAdministrator = QStringLiteral("管理员");
inline const QString FillClerk = QStringLiteral("张三");
/// The settlement account every filled receipt and payment names.
inline const QString FillAccount = QStringLiteral("基本户");

/// A code as the factory numbering makes it for a day: mark, date, then the day's serial.
inline QString FillBillCode(const char* mark, const QDate& day, int serial) {
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(mark), day.toString(QStringLiteral("yyyyMMdd")))
        .arg(serial, 4, 10, QChar('0'));
}

/// Raises each named table's key counter to its highest key, as the key allocator leaves it.
inline void RaiseKeyCounters(db::Connection& c, const QStringList& tables) {
    for (const QString& t : tables)
        c.execute(QStringLiteral("insert into xt_tablekey(tablename,maxkey) select ?1,max(%2) "
                                  "from %1 where true on conflict(tablename) do update set "
                                  "maxkey=max(ifnull(maxkey,0),ifnull(excluded.maxkey,0))")
                       .arg(t, t.mid(3) + QStringLiteral("id")),
                   {t});
}

namespace fill {

/// The texts the program writes beside an amount: its capitals and its digit places. Amounts
/// repeat, so each is made once.
class AmountTexts {
public:
    const QStringList& digits(double amount) {
        auto found = digits_.find(amount);
        if (found == digits_.end()) {
            QStringList d;
            for (int p = 0; p < AmountDigitColumns.size(); ++p)
                d << GetAmountDigit(amount, p, unit_);
            found = digits_.insert(amount, d);
        }
        return *found;
    }
    const QString& capitals(double amount) {
        auto found = capitals_.find(amount);
        if (found == capitals_.end())
            found = capitals_.insert(amount, AmountToCapitals(amount));
        return *found;
    }
    /// The digit place columns, comma-separated, for an insert's column list.
    static QString columns() { return AmountDigitColumns.join(','); }
    /// As many placeholders as there are digit places, each with a comma before it.
    static QString places() { return QStringLiteral(",?").repeated(AmountDigitColumns.size()); }

private:
    QString unit_ = QStringLiteral("￥");
    QHash<double, QStringList> digits_;
    QHash<double, QString> capitals_;
};

inline void bindDigits(db::Statement& st, int first, const QStringList& digits) {
    for (int p = 0; p < digits.size(); ++p)
        st.bind(first + p, digits[p]);
}

} // namespace fill

/// `partners` partners and `bills` bills over them, dated over the three years from 2024, each
/// of one line; odd partners are customers with receivable bills, even ones suppliers with
/// payable bills. About a third is paid in full and most of the rest in part, one in twenty is
/// void (voided by its maker, nothing paid); what is paid is set against the bills by one
/// receipt or payment a partner and month, dated on the last bill it settles, one offset line a
/// bill. Bill keys run 1…`bills` in random order of their dates, codes by the day.
inline void FillBillsAndPartners(const QString& file, int bills, int partners) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_companytype(companytypeid,name) values(1,'批发'),(2,'零售')");
    c->execute("insert into aa_staff(staffid,tablecode,name,namecode,loginflag,useflag,loginpwd,"
               "startdate) values(2,'0002',?,?,1,0,'','2024-01-01')",
               {FillClerk, MakeNameCode(FillClerk)});
    c->execute("insert into aa_chargeaccount(chargeaccountid,name,namecode,defaultflag,useflag) "
               "values(1,?,?,-1,0)",
               {FillAccount, MakeNameCode(FillAccount)});
    const int goods = 20;
    for (int g = 1; g <= goods; ++g) {
        const QString name = QStringLiteral("产品%1").arg(g);
        c->execute("insert into aa_goods(goodsid,name,namecode,tablecode,unit_name,sprice,pprice,"
                   "startdate,updateop) values(?,?,?,?,'个',?,?,'2024-01-01',?)",
                   {g, name, MakeNameCode(name), QString("CP%1").arg(g, 4, 10, QChar('0')),
                    10 * g, 8 * g, FillAdministrator});
    }
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const QDate first(2024, 1, 1);
    fill::AmountTexts texts;
    const QString digitColumns = fill::AmountTexts::columns();
    const QString digitPlaces = fill::AmountTexts::places();
    db::Statement sale = c->prepare(
        "insert into ss_sale(saleid,companyid,company_name,billtype,billstate,billcode,billdate,"
        "actdate,limitdate,op_name,t_qty,t_amt,o_t_amt,cnamt,j_y_amt,j_w_amt,zf_name,zfdate," +
        digitColumns + ") values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?" + digitPlaces + ")");
    db::Statement line = c->prepare(
        "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,unit_name,qty,"
        "price,disc,newprice,amt,oldamt," +
        digitColumns + ") values(?1,?1,?2,?3,?4,'个',?5,?6,1,?6,?7,?7" + digitPlaces + ")");
    // What each partner has open, by side, and the paid bills of each partner and month.
    std::vector<double> open(size_t(partners) + 1, 0.0);
    struct Paid {
        int bill;
        double amount;
        QDate day;
    };
    QMap<QPair<int, int>, std::vector<Paid>> paidByMonth;
    QHash<int, int> serials; // the next serial of a day and side
    for (int i = 1; i <= bills; ++i) {
        const QDate day = first.addDays(int(next() % 1080));
        const int partner = 1 + int(next() % partners);
        const int side = partner % 2 ? 0 : 1;
        const int product = 1 + int(next() % goods);
        const double qty = 1 + next() % 10;
        const double price = 10 + next() % 900;
        const double total = qty * price;
        const bool isVoid = next() % 20 == 0;
        double paid = (next() % 3 == 0) ? total : double(next() % int(total));
        if (isVoid)
            paid = 0;
        const QString maker = i % 3 ? FillAdministrator : FillClerk;
        const int serial = ++serials[day.toJulianDay() * 2 + side];
        const QString dayText = day.toString(Qt::ISODate);
        sale.reset();
        sale.bindAll({i, partner, QString("单位%1").arg(partner), side, isVoid ? 2 : 0,
                      FillBillCode(side ? "YF" : "YS", day, serial), dayText, dayText,
                      next() % 3 == 0 ? QVariant() : day.addDays(30).toString(Qt::ISODate),
                      maker, qty, total, total, texts.capitals(total), paid, total - paid,
                      isVoid ? QVariant(maker) : QVariant(),
                      isVoid ? QVariant(dayText + QStringLiteral(" 17:00:00")) : QVariant()});
        fill::bindDigits(sale, 19, texts.digits(total));
        sale.run();
        line.reset();
        line.bindAll({i, product, QString("CP%1").arg(product, 4, 10, QChar('0')),
                      QStringLiteral("产品%1").arg(product), qty, price, total});
        fill::bindDigits(line, 8, texts.digits(total));
        line.run();
        if (!isVoid)
            open[size_t(partner)] += total - paid;
        if (paid > 0)
            paidByMonth[{partner, day.year() * 12 + day.month()}].push_back({i, paid, day});
    }
    // One receipt or payment a partner and month, in the order of their dates, so keys and the
    // day's serials rise with the days as the program hands them out.
    struct Receipt {
        QDate day;
        int partner;
        const std::vector<Paid>* lines;
    };
    std::vector<Receipt> receipts;
    receipts.reserve(size_t(paidByMonth.size()));
    for (auto m = paidByMonth.cbegin(); m != paidByMonth.cend(); ++m) {
        QDate last = m->front().day;
        for (const Paid& p : *m)
            last = std::max(last, p.day);
        receipts.push_back({last, m.key().first, &*m});
    }
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const Receipt& a, const Receipt& b) { return a.day < b.day; });
    db::Statement charge = c->prepare(
        "insert into ss_charge(chargeid,billcode,billdate,op_name,billtype,billstate,"
        "company_name,companyid,actdate,jszh_name,t_amt,cnamt,h_amt,y_amt," +
        digitColumns + ") values(?1,?2,?3,?4,?5,0,?6,?7,?3,?8,?9,?10,?9,0" + digitPlaces + ")");
    db::Statement offset =
        c->prepare("insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt,auto_dk," +
                   digitColumns + ") values(?,?,?,?,0" + digitPlaces + ")");
    serials.clear();
    int chargeKey = 0;
    int offsetKey = 0;
    for (const Receipt& r : receipts) {
        ++chargeKey;
        const int side = r.partner % 2 ? 0 : 1;
        double amount = 0;
        for (const Paid& p : *r.lines)
            amount += p.amount;
        const int serial = ++serials[r.day.toJulianDay() * 2 + side];
        charge.reset();
        charge.bindAll({chargeKey, FillBillCode(side ? "FK" : "SK", r.day, serial),
                        r.day.toString(Qt::ISODate), chargeKey % 3 ? FillAdministrator : FillClerk,
                        side, QString("单位%1").arg(r.partner), r.partner, FillAccount, amount,
                        texts.capitals(amount)});
        fill::bindDigits(charge, 11, texts.digits(amount));
        charge.run();
        for (const Paid& p : *r.lines) {
            offset.reset();
            offset.bindAll({++offsetKey, chargeKey, p.bill, p.amount});
            fill::bindDigits(offset, 5, texts.digits(p.amount));
            offset.run();
        }
    }
    db::Statement partner = c->prepare(
        "insert into aa_company(companyid,name,namecode,tablecode,companytypeid,khflag,csflag,"
        "startdate,updateop,t_s_amt,t_f_amt,t_balance) values(?,?,?,?,?,?,?,'2024-01-01',?,?,?,?)");
    for (int p = 1; p <= partners; ++p) {
        const QString name = QString("单位%1").arg(p);
        const bool customer = p % 2;
        const double owed = open[size_t(p)];
        partner.reset();
        partner.bindAll({p, name, MakeNameCode(name), QString("DW%1").arg(p, 4, 10, QChar('0')),
                         1 + p % 2, customer ? 1 : 0, customer ? 0 : 1, FillAdministrator,
                         customer ? owed : 0.0, customer ? 0.0 : owed,
                         customer ? owed : -owed});
        partner.run();
    }
    RaiseKeyCounters(*c, {"aa_companytype", "aa_company", "aa_staff", "aa_goods",
                          "aa_chargeaccount", "ss_sale", "ss_saledetail", "ss_charge",
                          "ss_chargedetail"});
    tx.commit();
}

/// `count` rows of the operation log over about three years up to `today`, newest keys last.
/// Where the file holds bills, each row logs one of them (its code, key and maker: the first
/// row of a bill its entry, later ones changes of it); in a file without bills each row names
/// a code the numbering could have made on its day. Each row is of 10:00 on its day, or of the
/// moment of the fill on the clock's day when that is earlier: the log holds what was done.
inline QString FillLogRows(const QString& file, int count, const QDate& today) {
    const QDateTime now = Clock::now();
    const auto timeOf = [&](const QDate& day) {
        const QTime usual(10, 0);
        return (day == now.date() ? std::min(usual, now.time()) : usual)
            .toString(QStringLiteral("HH:mm:ss"));
    };
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    const int bills = c->scalar("select count(*) from ss_sale").toInt();
    db::Statement row =
        c->prepare("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                   "values(?,?,?,?,?,?,0)");
    db::Statement bill = c->prepare("select billcode,op_name from ss_sale where saleid=?");
    QHash<qint64, int> serials;
    for (int i = 1; i <= count; ++i) {
        const QDate day = today.addDays(-((count - i) * 1100LL / count));
        QString code;
        QString maker = i % 3 ? FillAdministrator : FillClerk;
        int key = i;
        if (bills > 0) {
            key = 1 + (i - 1) % bills;
            bill.reset();
            bill.bind(1, key);
            if (bill.step()) {
                code = bill.value(0).toString();
                maker = bill.value(1).toString();
            }
        } else {
            code = FillBillCode("YS", day, ++serials[day.toJulianDay()]);
        }
        row.reset();
        row.bindAll({i, maker, day.toString(Qt::ISODate) + ' ' + timeOf(day),
                     i <= bills || bills == 0 ? QStringLiteral("【新增】单据")
                                              : QStringLiteral("【修改】主单据"),
                     code, key});
        row.run();
    }
    bill.reset();
    RaiseKeyCounters(*c, {"xt_log"});
    tx.commit();
    return QStringLiteral("%1 log rows").arg(count);
}

} // namespace arap::bench
