#include "data/BillNumbering.h"

#include "app/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <algorithm>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

namespace arap {

namespace {

// A serial is zero-filled to its width, but never beyond the length of this mask.
const QString kSerialMask = QStringLiteral("000000000000000");
// Longer digit runs are not serials this routine could have issued; casting them would overflow.
constexpr int kMaxSerialDigits = 18;

struct NumberingRule {
    QString mark;
    QString codeType;
    QString separator;
    QString startNo;
    QString tableName;
    bool dateSeparator = false;
    bool noType = false;
    bool departmentLimit = false;
};

bool isSet(const QVariant& flag) {
    return !flag.isNull() && flag.toLongLong() != 0;
}

NumberingRule readRule(db::Connection& connection, int ruleId) {
    db::Statement st = connection.prepare(
        QStringLiteral("select billmark,codetype,separator,startno,tablename,dateseparator,"
                       "notype,departmentlimit from xt_billconfig where billconfigid=?"));
    st.bind(1, ruleId);
    if (!st.step())
        throw std::runtime_error(QStringLiteral("编号规则不存在：%1").arg(ruleId).toStdString());
    NumberingRule rule;
    rule.mark = st.value(0).toString();
    rule.codeType = st.value(1).toString();
    rule.separator = st.value(2).toString();
    rule.startNo = st.value(3).toString();
    rule.tableName = st.value(4).toString();
    rule.dateSeparator = isSet(st.value(5));
    rule.noType = isSet(st.value(6));
    rule.departmentLimit = isSet(st.value(7));
    return rule;
}

/// The bill kind whose rows a rule counts; none for rules that count every row.
std::optional<int> ruleBillType(int ruleId) {
    switch (ruleId) {
    case 4:
    case 6:
    case 8:
        return 0;
    case 5:
    case 7:
    case 9:
        return 1;
    default:
        return std::nullopt;
    }
}

/// The prefix of today's codes, and a GLOB pattern that matches the prefix of any day's code
/// under the same rule (the date digits left open), so that older codes of the same layout are
/// read by the same rule as today's.
class Prefix {
public:
    void literal(const QString& text) {
        text_ += text;
        for (const QChar c : text) {
            if (c == '*' || c == '?' || c == '[')
                shape_ += '[' + QString(c) + ']';
            else
                shape_ += c;
        }
    }
    void datePart(const QString& digits) {
        text_ += digits;
        shape_ += QStringLiteral("[0-9]").repeated(digits.size());
    }
    void prepend(const Prefix& front) {
        text_ = front.text_ + text_;
        shape_ = front.shape_ + shape_;
    }
    const QString& text() const { return text_; }
    const QString& shape() const { return shape_; }

private:
    QString text_;
    QString shape_;
};

Prefix buildPrefix(db::Connection& connection, const NumberingRule& rule, bool twoYear,
                   const QString& dept) {
    const QString joint = rule.dateSeparator ? rule.separator : QString();

    Prefix prefix;
    prefix.literal(rule.mark);
    prefix.literal(rule.separator);
    const QStringList dates = CodeDateParts(rule.codeType, Clock::today(), twoYear);
    for (int i = 0; i < dates.size(); ++i) {
        if (i > 0)
            prefix.literal(joint);
        prefix.datePart(dates[i]);
    }
    if (!dates.isEmpty())
        prefix.literal(rule.separator);

    if (rule.departmentLimit && !dept.isEmpty()) {
        const QVariant mark = connection.scalar(
            QStringLiteral("select billmark from aa_department where useflag=0 and "
                           "name=? collate ZH order by departmentid limit 1"),
            {dept});
        Prefix front;
        front.literal(mark.toString());
        front.literal(joint);
        prefix.prepend(front);
    }
    return prefix;
}

/// Advances over `count` UTF-8 characters of `text` (at most to its end).
const unsigned char* skipChars(const unsigned char* text, const unsigned char* end, qint64 count) {
    while (text < end && count > 0) {
        ++text;
        while (text < end && (*text & 0xC0) == 0x80)
            ++text;
        --count;
    }
    return text;
}

/// code_serial(code, prefix length, width, shape): the serial a stored code carries, or NULL.
/// The tail is everything after the first `prefix length` characters when `shape` is NULL or
/// the code matches it (a GLOB pattern of the prefix layout), else the last `width` characters.
/// The serial is the run of digits that ends the tail; NULL when the tail does not end in a
/// digit or the run is too long to be a serial.
void codeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* code = sqlite3_value_text(argv[0]);
    if (!code) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* end = code + sqlite3_value_bytes(argv[0]);
    const auto* shape = sqlite3_value_text(argv[3]);
    const unsigned char* tail = code;
    if (!shape || sqlite3_strglob(reinterpret_cast<const char*>(shape),
                                  reinterpret_cast<const char*>(code)) == 0) {
        tail = skipChars(code, end, sqlite3_value_int64(argv[1]));
    } else {
        qint64 chars = 0;
        for (const unsigned char* p = code; p < end; ++p)
            chars += (*p & 0xC0) != 0x80;
        tail = skipChars(code, end, chars - std::max<qint64>(0, sqlite3_value_int64(argv[2])));
    }
    const unsigned char* run = end;
    while (run > tail && run[-1] >= '0' && run[-1] <= '9')
        --run;
    if (run == end || end - run > kMaxSerialDigits) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 value = 0;
    for (const unsigned char* p = run; p < end; ++p)
        value = value * 10 + (*p - '0');
    sqlite3_result_int64(ctx, value);
}

/// Registers code_serial on the connection unless it is there already. Registering only when
/// missing never disturbs statements the caller has running on the connection.
void ensureCodeSerialFunction(db::Connection& connection) {
    sqlite3_stmt* probe = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), "select code_serial(null,0,0,null)", -1,
                                      &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK)
        return;
    if (sqlite3_create_function_v2(connection.handle(), "code_serial", 4,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, codeSerial, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(connection.handle())));
}

/// The statements of one code serial index: its two expressions spelt as the index spells them
/// ("AS INTEGER" in capitals), since SQLite matches an expression in an index only so. The bill
/// tables' indexes lead with the bill kind (factory/datacfg/129_code_serials_by_kind.sql), so a
/// rule of one kind seeks within its own kind's codes; the others' hold the code alone
/// (128_code_serials.sql).
struct SerialIndex {
    QString table;
    QString column;
    std::optional<int> billType;

    QString head() const { return QStringLiteral("rtrim(%1,'0123456789')").arg(column); }
    QString serialOrder() const {
        return QStringLiteral("CAST(substr(%1,length(%2)+1) AS INTEGER)").arg(column, head());
    }
    /// The index's first term under a rule of one bill kind, put before the head's.
    QString kind() const {
        return billType ? QStringLiteral("billtype=:billtype and ") : QString();
    }
    void bindKind(db::Statement& st) const {
        if (billType)
            st.bind(QStringLiteral(":billtype"), *billType);
    }
    /// The first column of the first row of `sql` with the bound values and the bill kind, as a
    /// number; 0 when there is no row.
    qint64 first(db::Connection& connection, const QString& sql,
                 const std::initializer_list<std::pair<const char*, QVariant>>& values) const {
        db::Statement st = connection.prepare(sql);
        bindKind(st);
        for (const auto& [name, value] : values)
            st.bind(QString::fromLatin1(name), value);
        return st.step() ? st.value(0).toLongLong() : 0;
    }
};

// A serial index's second column is exact up to 18 digits; longer runs may be clamped by the cast.
constexpr int kExactOrderDigits = 18;

qint64 powerOfTen(int digits) {
    qint64 power = 1;
    for (int d = 0; d < digits; ++d)
        power *= 10;
    return power;
}

/// The highest serial among the codes that are `prefix` followed by digits alone, for a prefix
/// that ends in a digit: such a code's head is the prefix without its closing digits
/// (`prefixDigits`), and the number its own closing digits make is the prefix's digits followed
/// by the serial's. Serials of k digits therefore lie in one range of that number, and within it
/// a code of k digits after the prefix is one of the prefix; one search per serial width, from
/// the range's top, finds the highest whatever the count of the day's codes. Digit runs too long
/// for the index's number are read as code_serial reads them (none that this routine makes).
qint64 highestDigitSerialOfPrefix(db::Connection& connection, const SerialIndex& index,
                                  const QString& prefix, int width) {
    qsizetype digits = 0;
    while (digits < prefix.size() && prefix.at(prefix.size() - 1 - digits) >= QLatin1Char('0') &&
           prefix.at(prefix.size() - 1 - digits) <= QLatin1Char('9'))
        ++digits;
    const QString head = prefix.left(prefix.size() - digits);
    const QString prefixDigits = prefix.right(digits);
    const qint64 prefixChars = prefix.toUcs4().size();
    const QString inRange =
        QStringLiteral("select %1 from \"%2\" where %5%3=:head collate nocase and %1 between "
                       ":low and :high and length(%4)=:length order by %1 desc limit 1")
            .arg(index.serialOrder(), index.table, index.head(), index.column, index.kind());
    // Serials of k digits lie in [front·10^k, (front+1)·10^k); up to `exactWidths` digits the
    // index's number is exact. Longer runs start at front·10^(exactWidths+1), or at 0 for prefix
    // digits that are no number of the index at all.
    const int exactWidths = kExactOrderDigits - int(digits);
    const qint64 front = exactWidths > 0 ? prefixDigits.toLongLong() : 0;
    qint64 highest = 0;
    for (int k = 1; k <= exactWidths; ++k) {
        const qint64 low = front * powerOfTen(k);
        const qint64 top = index.first(connection, inRange,
                                       {{":head", head},
                                        {":low", low},
                                        {":high", low + powerOfTen(k) - 1},
                                        {":length", prefixChars + k}});
        if (top >= low)
            highest = std::max(highest, top - low);
    }
    const qint64 longRuns =
        exactWidths > 0 ? qint64(std::min<__int128>(__int128(front) * powerOfTen(exactWidths + 1),
                                                    std::numeric_limits<qint64>::max()))
                        : 0;
    const QString beyond =
        QStringLiteral("select max(code_serial(%4,:plen,:width,null)) from \"%2\" where "
                       "%5%3=:head collate nocase and %1>=:beyond and substr(%4,1,:plen)=:prefix "
                       "collate nocase")
            .arg(index.serialOrder(), index.table, index.head(), index.column, index.kind());
    return std::max(highest, index.first(connection, beyond,
                                         {{":head", head},
                                          {":beyond", longRuns},
                                          {":plen", prefixChars},
                                          {":width", width},
                                          {":prefix", prefix}}));
}

/// Where a walk over the heads of a serial index starts and how far it goes: the heads from
/// `from` on (`from` itself only when `withFrom`), in NOCASE order, as long as they begin with
/// `within` (in any letter case; every head when it is empty).
struct HeadRange {
    QString from;
    bool withFrom = false;
    QString within;
};

/// The highest code_serial(code, `plen`, `width`, `shape`) of the codes whose heads lie in
/// `range`, or `best` when none is higher. A code's serial is a run of the digits that end it,
/// so it is never above the index's number of them (the whole run, clamped where it is too long
/// to be one), and the codes of a head lie in the index in the order of that number: each head
/// is read from its top down, each code by code_serial itself, until the number is no higher
/// than the best serial found. A head whose codes all read their closing digits (as numbering
/// makes them) costs one entry, whatever its count of codes; the walk reads further only where
/// the index cannot tell a code's serial from its number: a serial read from fewer digits than
/// the run (a code of another layout read by its last width characters, or whose layout opens
/// with digits of the head's number), a run too long to be a serial, a letter case that the
/// layout does not take. Under a rule of one bill kind the seeks and the walk stay within that
/// kind's entries.
qint64 highestSerialByHeads(db::Connection& connection, const SerialIndex& index,
                            const HeadRange& range, qint64 plen, int width, const QVariant& shape,
                            qint64 best) {
    const QString next =
        QStringLiteral("select %1,substr(%1,1,:wlen)=:within collate nocase from \"%2\" where "
                       "%3%1%4:from collate nocase order by %1 collate nocase limit 1")
            .arg(index.head(), index.table, index.kind());
    const QString serial = QStringLiteral("code_serial(%1,:plen,:width,:shape)").arg(index.column);
    db::Statement first = connection.prepare(next.arg(range.withFrom ? ">=" : ">"));
    db::Statement after = connection.prepare(next.arg(">"));
    // The order goes by the index's own expression, named in the select list: SQLite takes the
    // index's order only so.
    db::Statement walk = connection.prepare(
        QStringLiteral("select %1,%2 as serial_order from \"%3\" where %5%4=:head collate "
                       "nocase and serial_order>:best order by serial_order desc")
            .arg(serial, index.serialOrder(), index.table, index.head(), index.kind()));
    const qint64 withinChars = range.within.toUcs4().size();
    QVariant head = range.from;
    for (db::Statement* seek = &first;; seek = &after) {
        seek->reset();
        index.bindKind(*seek);
        seek->bind(QStringLiteral(":from"), head);
        seek->bind(QStringLiteral(":wlen"), withinChars);
        seek->bind(QStringLiteral(":within"), range.within);
        if (!seek->step() || seek->value(1).toLongLong() == 0)
            return best;
        head = seek->value(0);
        walk.reset();
        index.bindKind(walk);
        walk.bind(QStringLiteral(":head"), head);
        walk.bind(QStringLiteral(":best"), best);
        walk.bind(QStringLiteral(":plen"), plen);
        walk.bind(QStringLiteral(":width"), width);
        walk.bind(QStringLiteral(":shape"), shape);
        while (walk.step() && walk.value(1).toLongLong() > best)
            best = std::max(best, walk.value(0).toLongLong());
    }
}

/// The highest serial among the codes that begin with `prefix` (in any letter case), read from
/// the code serial index in steps that do not grow with the codes of the prefix that numbering
/// made: a code of a prefix that does not end in a digit, whose rest is all digits, has the
/// prefix as its head (the code without its closing digits), so the highest of those is the last
/// entry under that head whose digits are a serial; one of a prefix that ends in a digit is read
/// as highestDigitSerialOfPrefix says. The codes of the prefix with something else after it
/// (typed codes) have longer heads that begin with the prefix, each read as highestSerialByHeads
/// reads it, so their cost follows the count of such heads. Each serial is read as code_serial
/// reads it, so the result is the one the plain maximum over the prefix gives.
qint64 highestSerialOfPrefix(db::Connection& connection, const SerialIndex& index,
                             const QString& prefix, int width) {
    const QChar last = prefix.back();
    const bool endsInDigit = last >= QLatin1Char('0') && last <= QLatin1Char('9');
    const qint64 prefixChars = prefix.toUcs4().size();
    const QString serial = QStringLiteral("code_serial(%1,:plen,:width,null)").arg(index.column);
    // The order goes by the index's own expression, named in the select list: SQLite takes the
    // index's order only so.
    const qint64 bare =
        endsInDigit
            ? highestDigitSerialOfPrefix(connection, index, prefix, width)
            : index.first(connection,
                          QStringLiteral("select %3,%1 as serial_order from \"%2\" where "
                                         "%5%4=:prefix collate nocase and %3 is not null order "
                                         "by serial_order desc limit 1")
                              .arg(index.serialOrder(), index.table, serial, index.head(),
                                   index.kind()),
                          {{":plen", prefixChars}, {":width", width}, {":prefix", prefix}});
    return highestSerialByHeads(connection, index, HeadRange{prefix, false, prefix}, prefixChars,
                                width, QVariant(), bare);
}

/// The highest serial stored under the rule, 0 when there is none. For a code that begins with
/// today's prefix (with `notype`), or that has today's prefix layout (without it), the serial is
/// read from everything after the prefix, so a serial wider than the rule's width counts in
/// full; any other code is read from its last `width` characters, as codes made under an
/// earlier layout of the rule.
qint64 highestSerial(db::Connection& connection, const NumberingRule& rule, int ruleId,
                     const Prefix& prefix, int width) {
    const QString column = rule.tableName.left(3) == QStringLiteral("aa_")
                               ? QStringLiteral("tablecode")
                               : QStringLiteral("billcode");
    if (rule.tableName.isEmpty() || !connection.hasTable(rule.tableName) ||
        !connection.hasColumn(rule.tableName, column))
        throw std::runtime_error(QStringLiteral("编号规则%1的表无编号列：%2")
                                     .arg(ruleId)
                                     .arg(rule.tableName)
                                     .toStdString());
    ensureCodeSerialFunction(connection);

    const SerialIndex index{rule.tableName, column, ruleBillType(ruleId)};
    if (rule.noType && !prefix.text().isEmpty())
        return highestSerialOfPrefix(connection, index, prefix.text(), width);
    // Without `notype` the serial runs on over every code of the table, and without a prefix
    // every code is a serial: every head of the table is read. Codes of today's prefix layout
    // are read after the prefix, any other by its last width characters.
    return highestSerialByHeads(
        connection, index, HeadRange{QStringLiteral(""), true, QStringLiteral("")},
        prefix.text().toUcs4().size(), width,
        prefix.text().isEmpty() ? QVariant() : QVariant(prefix.shape() + '*'), 0);
}

} // namespace

QString PadCodeNumber(const QString& mask, qint64 number) {
    const QString digits = QString::number(number);
    if (digits.size() >= mask.size())
        return digits;
    return mask.left(mask.size() - digits.size()) + digits;
}

QStringList CodeDateParts(const QString& codeType, const QDate& date, bool twoYear) {
    const QString year = date.toString(twoYear ? QStringLiteral("yy") : QStringLiteral("yyyy"));
    const QString month = date.toString(QStringLiteral("MM"));
    const QString day = date.toString(QStringLiteral("dd"));
    if (codeType == QStringLiteral("年"))
        return {year};
    if (codeType == QStringLiteral("年月"))
        return {year, month};
    if (codeType == QStringLiteral("月年"))
        return {month, year};
    if (codeType == QStringLiteral("年月日"))
        return {year, month, day};
    if (codeType == QStringLiteral("月日年"))
        return {month, day, year};
    return {};
}

QString MakeBillCode(db::Connection& connection, int ruleId, bool twoYear,
                     const QString& operatorDept) {
    const NumberingRule rule = readRule(connection, ruleId);
    const Prefix prefix = buildPrefix(connection, rule, twoYear, operatorDept);
    const int width = int(rule.startNo.size());
    const qint64 highest = highestSerial(connection, rule, ruleId, prefix, width);
    const qint64 next = highest > 0 ? highest + 1 : 1;

    const QString digits = QString::number(next);
    const QString serial = digits.size() > width
                               ? digits
                               : PadCodeNumber(kSerialMask, next)
                                     .right(std::min<qsizetype>(width, kSerialMask.size()));
    return prefix.text() + serial;
}

} // namespace arap
