#pragma once
// The rows the list benchmarks fill their data files with, shared with the fill tool
// (FillProgramFolder) that makes a program folder of the same rows for trying the program at
// scale. What they write is what the program's own saves would have left: every key counter at
// its table's highest key, each partner a customer or a supplier with the bills of its side,
// every bill's amount made of its lines, every paid amount set against the bill by a receipt's or
// payment's offset line, the numbering's codes, the operators who made and voided the bills, the
// partners' open totals, and the log rows of every bill, voiding and receipt.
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
/// repeat, so each is made once, up to a number of them: the sums of many-line bills mostly do
/// not, and a text kept of each would take hundreds of megabytes.
class AmountTexts {
public:
    const QStringList& digits(double amount) {
        auto found = digits_.find(amount);
        if (found != digits_.end())
            return *found;
        QStringList d;
        for (int p = 0; p < AmountDigitColumns.size(); ++p)
            d << GetAmountDigit(amount, p, unit_);
        if (digits_.size() >= kKept)
            return lastDigits_ = d;
        return *digits_.insert(amount, d);
    }
    const QString& capitals(double amount) {
        auto found = capitals_.find(amount);
        if (found != capitals_.end())
            return *found;
        if (capitals_.size() >= kKept)
            return lastCapitals_ = AmountToCapitals(amount);
        return *capitals_.insert(amount, AmountToCapitals(amount));
    }
    /// The digit place columns, comma-separated, for an insert's column list.
    static QString columns() { return AmountDigitColumns.join(','); }
    /// As many placeholders as there are digit places, each with a comma before it.
    static QString places() { return QStringLiteral(",?").repeated(AmountDigitColumns.size()); }

private:
    static constexpr int kKept = 20000;
    QString unit_ = QStringLiteral("￥");
    QHash<double, QStringList> digits_;
    QHash<double, QString> capitals_;
    QStringList lastDigits_;
    QString lastCapitals_;
};

inline void bindDigits(db::Statement& st, int first, const QStringList& digits) {
    for (int p = 0; p < digits.size(); ++p)
        st.bind(first + p, digits[p]);
}

} // namespace fill

/// The products the shared fills' bills are of, as a user's catalogue holds them.
inline constexpr int FillProducts = 100000;

/// The code of filled product `product`.
inline QString FillProductCode(int product) {
    return QStringLiteral("CP%1").arg(product, 6, 10, QChar('0'));
}

/// The first day of the shared fill's bills and the days they are spread over: with a bill or
/// more a day, the last of them is the day of the newest bills, receipts and log rows.
inline QDate FillFirstDay() {
    return QDate(2024, 1, 1);
}
inline constexpr int FillDays = 1080;
inline QDate FillLastDay() {
    return FillFirstDay().addDays(FillDays - 1);
}

/// `partners` partners and `bills` bills over them and `products` products, dated over the three
/// years from 2024; odd partners are customers with receivable bills, even ones suppliers with
/// payable bills. A bill has 1 to 30 product lines, most of them few (half of the bills 1 to 3,
/// one in a hundred 30), the popular products on many more lines than the rest, each at the
/// product's price of the bill's side. About a third is paid in full and most of the rest in
/// part, one in twenty is void (voided by its maker on its day, nothing paid); what is paid is
/// set against the bills by one receipt or payment a partner and month, dated on the last bill
/// it settles, one offset line a bill. Bill keys run 1…`bills` in random order of their dates,
/// codes by the day. The operation log holds what the program wrote for each of them: every
/// bill's entry at a time of its day, its voiding, every receipt's entry after the day's bills,
/// each with the version it left its bill (or receipt) with, keys in the order of their times.
inline void FillBillsAndPartners(const QString& file, int bills, int partners,
                                 int products = FillProducts) {
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    c->execute("insert into aa_companytype(companytypeid,name) values(1,'批发'),(2,'零售')");
    c->execute("insert into aa_staff(staffid,tablecode,name,namecode,loginflag,useflag,loginpwd,"
               "startdate) values(2,'0002',?,?,1,0,'','2024-01-01')",
               {FillClerk, MakeNameCode(FillClerk)});
    c->execute("insert into aa_chargeaccount(chargeaccountid,name,namecode,defaultflag,useflag) "
               "values(1,?,?,-1,0)",
               {FillAccount, MakeNameCode(FillAccount)});
    // A product's sale price, and its purchase price four fifths of it.
    const auto salePrice = [](int g) { return double(10 + (qint64(g) * 7919) % 900); };
    const auto purchasePrice = [&](int g) { return double(qint64(salePrice(g)) * 4 / 5); };
    {
        db::Statement product =
            c->prepare("insert into aa_goods(goodsid,name,namecode,tablecode,unit_name,sprice,"
                       "pprice,startdate,updateop) values(?,?,?,?,'个',?,?,'2024-01-01',?)");
        for (int g = 1; g <= products; ++g) {
            const QString name = QStringLiteral("产品%1").arg(g);
            product.reset();
            product.bindAll({g, name, MakeNameCode(name), FillProductCode(g), salePrice(g),
                             purchasePrice(g), FillAdministrator});
            product.run();
        }
    }
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    // A fraction in [0, 1) of the next number, fine enough to reach each of many products.
    const auto fraction = [&] { return double(next() % 16777216u) / 16777216; };
    const QDate first = FillFirstDay();
    fill::AmountTexts texts;
    // The lines' amounts, few and repeated, kept apart from the sums that are not.
    fill::AmountTexts lineTexts;
    const QString digitColumns = fill::AmountTexts::columns();
    const QString digitPlaces = fill::AmountTexts::places();
    db::Statement sale = c->prepare(
        "insert into ss_sale(saleid,companyid,company_name,billtype,billstate,billcode,billdate,"
        "actdate,limitdate,op_name,t_qty,t_amt,o_t_amt,cnamt,j_y_amt,j_w_amt,zf_name,zfdate,rowver," +
        digitColumns + ") values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?" + digitPlaces + ")");
    db::Statement line = c->prepare(
        "insert into ss_saledetail(saledetailid,saleid,goodsid,tablecode,name,unit_name,qty,"
        "price,disc,newprice,amt,oldamt," +
        digitColumns + ") values(?1,?2,?3,?4,?5,'个',?6,?7,1,?7,?8,?8" + digitPlaces + ")");
    // What each partner has open, by side, and the paid bills of each partner and month.
    std::vector<double> open(size_t(partners) + 1, 0.0);
    struct Paid {
        int bill;
        double amount;
        QDate day;
    };
    QMap<QPair<int, int>, std::vector<Paid>> paidByMonth;
    QHash<int, int> serials; // the next serial of a day and side
    // What the operation log holds, written once every bill and receipt is in place, in the
    // order of the moments (seconds from the julian day 0) the program would have written them.
    enum class Logged : quint8 { Bill, Voiding, Receipt };
    struct LogRow {
        qint64 moment;
        int key;
        int serial;
        Logged what;
        quint8 side;
        bool byClerk;
        quint8 version;
    };
    std::vector<LogRow> log;
    log.reserve(size_t(bills) + size_t(bills) / 10);
    const auto momentOf = [](const QDate& day, int seconds) {
        return day.toJulianDay() * 86400 + seconds;
    };
    struct Line {
        int product;
        double qty, price;
    };
    std::vector<Line> lines;
    int lineKey = 0;
    for (int i = 1; i <= bills; ++i) {
        const QDate day = first.addDays(int(next() % FillDays));
        const int partner = 1 + int(next() % partners);
        const int side = partner % 2 ? 0 : 1;
        const double f = fraction();
        const int lineCount = 1 + int(30 * f * f * f);
        lines.clear();
        double total = 0;
        double quantity = 0;
        for (int l = 0; l < lineCount; ++l) {
            const double p = fraction();
            const int product = 1 + int(products * p * p);
            const double qty = 1 + next() % 10;
            const double price = side ? purchasePrice(product) : salePrice(product);
            lines.push_back({product, qty, price});
            total += qty * price;
            quantity += qty;
        }
        const bool isVoid = next() % 20 == 0;
        double paid = (next() % 3 == 0) ? total : double(next() % qint64(total));
        if (isVoid)
            paid = 0;
        const bool byClerk = i % 3 == 0;
        const QString maker = byClerk ? FillClerk : FillAdministrator;
        const int serial = ++serials[day.toJulianDay() * 2 + side];
        const QString dayText = day.toString(Qt::ISODate);
        // Entered between 08:00 and 17:00, voided at 17:00; a receipt's save raises the version
        // of each bill it settles, as a voiding does.
        const int enteredAt = 8 * 3600 + int(next() % (9 * 3600));
        log.push_back({momentOf(day, enteredAt), i, serial, Logged::Bill, quint8(side), byClerk, 0});
        if (isVoid)
            log.push_back(
                {momentOf(day, 17 * 3600), i, serial, Logged::Voiding, quint8(side), byClerk, 1});
        sale.reset();
        sale.bindAll({i, partner, QString("单位%1").arg(partner), side, isVoid ? 2 : 0,
                      FillBillCode(side ? "YF" : "YS", day, serial), dayText, dayText,
                      next() % 3 == 0 ? QVariant() : day.addDays(30).toString(Qt::ISODate),
                      maker, quantity, total, total, texts.capitals(total), paid, total - paid,
                      isVoid ? QVariant(maker) : QVariant(),
                      isVoid ? QVariant(dayText + QStringLiteral(" 17:00:00")) : QVariant(),
                      isVoid || paid > 0 ? 1 : 0});
        fill::bindDigits(sale, 20, texts.digits(total));
        sale.run();
        for (const Line& l : lines) {
            const double amount = l.qty * l.price;
            line.reset();
            line.bindAll({++lineKey, i, l.product, FillProductCode(l.product),
                          QStringLiteral("产品%1").arg(l.product), l.qty, l.price, amount});
            fill::bindDigits(line, 9, lineTexts.digits(amount));
            line.run();
        }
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
        const bool byClerk = chargeKey % 3 == 0;
        // Saved after the day's bills were entered.
        log.push_back({momentOf(r.day, 17 * 3600 + 1800), chargeKey, serial, Logged::Receipt,
                       quint8(side), byClerk, 0});
        charge.reset();
        charge.bindAll({chargeKey, FillBillCode(side ? "FK" : "SK", r.day, serial),
                        r.day.toString(Qt::ISODate), byClerk ? FillClerk : FillAdministrator,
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
    std::stable_sort(log.begin(), log.end(),
                     [](const LogRow& a, const LogRow& b) { return a.moment < b.moment; });
    db::Statement row = c->prepare(
        "insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag,rowver) "
        "values(?,?,?,?,?,?,?,?)");
    const QString entry = QStringLiteral("【新增】单据");
    const QString voiding[] = {QStringLiteral("【作废】应收单"), QStringLiteral("【作废】应付单")};
    for (size_t k = 0; k < log.size(); ++k) {
        const LogRow& l = log[k];
        const QDate day = QDate::fromJulianDay(l.moment / 86400);
        const QTime at = QTime(0, 0).addSecs(int(l.moment % 86400));
        const bool receipt = l.what == Logged::Receipt;
        row.reset();
        row.bindAll({qint64(k + 1), l.byClerk ? FillClerk : FillAdministrator,
                     day.toString(Qt::ISODate) + ' ' + at.toString(QStringLiteral("HH:mm:ss")),
                     l.what == Logged::Voiding ? voiding[l.side] : entry,
                     FillBillCode(receipt ? (l.side ? "FK" : "SK") : (l.side ? "YF" : "YS"), day,
                                  l.serial),
                     l.key, receipt ? 1 : 0, l.version});
        row.run();
    }
    RaiseKeyCounters(*c, {"aa_companytype", "aa_company", "aa_staff", "aa_goods",
                          "aa_chargeaccount", "ss_sale", "ss_saledetail", "ss_charge",
                          "ss_chargedetail", "xt_log"});
    tx.commit();
}

/// `count` rows of the operation log alone over about three years up to `today`, newest keys
/// last, for a file without bills: each row the entry of a bill of a code the numbering could
/// have made on its day, with the version an entry leaves. Each row is of 10:00 on its day, or of
/// the moment of the fill on the clock's day when that is earlier: the log holds what was done.
inline QString FillLogRows(const QString& file, int count, const QDate& today) {
    const QDateTime now = Clock::now();
    const auto timeOf = [&](const QDate& day) {
        const QTime usual(10, 0);
        return (day == now.date() ? std::min(usual, now.time()) : usual)
            .toString(QStringLiteral("HH:mm:ss"));
    };
    auto c = db::Connection::openFile(file);
    db::Transaction tx(*c);
    db::Statement row = c->prepare(
        "insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag,rowver) "
        "values(?,?,?,?,?,?,0,0)");
    QHash<qint64, int> serials;
    for (int i = 1; i <= count; ++i) {
        const QDate day = today.addDays(-((count - i) * 1100LL / count));
        row.reset();
        row.bindAll({i, i % 3 ? FillAdministrator : FillClerk,
                     day.toString(Qt::ISODate) + ' ' + timeOf(day), QStringLiteral("【新增】单据"),
                     FillBillCode("YS", day, ++serials[day.toJulianDay()]), i});
        row.run();
    }
    RaiseKeyCounters(*c, {"xt_log"});
    tx.commit();
    return QStringLiteral("%1 log rows").arg(count);
}

} // namespace arap::bench
