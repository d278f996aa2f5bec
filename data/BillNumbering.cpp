#include "data/BillNumbering.h"

#include "app/Globals.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QDate>
#include <algorithm>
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

/// The highest serial among the codes that begin with `prefix` (in any letter case), for a
/// prefix that does not end in a digit, read from the code serial index
/// (factory/datacfg/128_code_serials.sql) in steps that do not grow with the codes of the prefix:
/// a code of the prefix whose rest is all digits has the prefix as its head (the code without
/// its closing digits), so the highest of those is the last entry under that head whose digits
/// are a serial; the codes of the prefix with something else after it (typed codes, rare) have
/// a longer head and are read one by one, as before. Each serial is read as code_serial reads
/// it, so the result is the one the plain maximum over the prefix gives.
qint64 highestSerialOfPrefix(db::Connection& connection, const QString& table,
                             const QString& column, std::optional<int> billType,
                             const QString& prefix, int width) {
    const QString head = QStringLiteral("rtrim(%1,'0123456789')").arg(column);
    const QString serial = QStringLiteral("code_serial(%1,:plen,:width,null)").arg(column);
    const QString kind = billType ? QStringLiteral(" and +billtype=:billtype") : QString();
    // The order goes by the index's own expression, named in the select list and spelt as the
    // index spells it ("AS INTEGER" in capitals): SQLite takes the index's order only so.
    const QString statements[] = {
        QStringLiteral("select %3,CAST(substr(%1,length(%4)+1) AS INTEGER) as serial_order from "
                       "\"%2\" where %4=:prefix collate nocase%5 and %3 is not null order by "
                       "serial_order desc limit 1")
            .arg(column, table, serial, head, kind),
        QStringLiteral("select max(%2) from \"%1\" where %3>:prefix collate nocase and "
                       "%3<:prefixend collate nocase and substr(%3,1,:plen)=:prefix collate "
                       "nocase%4")
            .arg(table, serial, head, kind),
    };
    qint64 highest = 0;
    for (const QString& sql : statements) {
        db::Statement st = connection.prepare(sql);
        if (billType)
            st.bind(QStringLiteral(":billtype"), *billType);
        st.bind(QStringLiteral(":plen"), qlonglong(prefix.toUcs4().size()));
        st.bind(QStringLiteral(":width"), width);
        st.bind(QStringLiteral(":prefix"), prefix);
        if (sql.contains(QLatin1String(":prefixend")))
            st.bind(QStringLiteral(":prefixend"), prefix + QString::fromUcs4(U"\U0010FFFF", 1));
        if (st.step())
            highest = std::max(highest, st.value(0).toLongLong());
    }
    return highest;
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

    const bool perPrefix = rule.noType && !prefix.text().isEmpty();
    // A prefix that ends in a digit runs into the serial's digits: its codes have no head of
    // their own, and are read as before.
    const QChar last = prefix.text().isEmpty() ? QChar() : prefix.text().back();
    if (perPrefix && (last < QLatin1Char('0') || last > QLatin1Char('9')))
        return highestSerialOfPrefix(connection, rule.tableName, column, ruleBillType(ruleId),
                                     prefix.text(), width);
    QString where = column + QStringLiteral(" is not null");
    const std::optional<int> billType = ruleBillType(ruleId);
    // With a prefix, the range on the code column finds the few codes of today's prefix through
    // its index; the bill kind ("+" keeps its index out) then only filters those.
    if (billType)
        where += perPrefix ? QStringLiteral(" and +billtype=:billtype")
                           : QStringLiteral(" and billtype=:billtype");
    // Codes are compared ignoring letter case, as a typed code is: in the code column's NOCASE
    // index every spelling of today's prefix, and nothing else, lies from the prefix up to the
    // prefix followed by the highest character.
    if (perPrefix)
        where += QStringLiteral(" and %1>=:prefix collate nocase and %1<:prefixend collate nocase "
                                "and substr(%1,1,:plen)=:prefix collate nocase")
                     .arg(column);
    db::Statement st = connection.prepare(
        QStringLiteral("select max(code_serial(%1,:plen,:width,:shape)) from \"%2\" where %3")
            .arg(column, rule.tableName, where));
    if (billType)
        st.bind(QStringLiteral(":billtype"), *billType);
    st.bind(QStringLiteral(":plen"), qlonglong(prefix.text().toUcs4().size()));
    st.bind(QStringLiteral(":width"), width);
    if (perPrefix) {
        st.bind(QStringLiteral(":prefix"), prefix.text());
        st.bind(QStringLiteral(":prefixend"), prefix.text() + QString::fromUcs4(U"\U0010FFFF", 1));
    }
    // Without a prefix, and with a prefix of its own day's codes, every code is read after it.
    st.bind(QStringLiteral(":shape"),
            perPrefix || prefix.text().isEmpty() ? QVariant() : QVariant(prefix.shape() + '*'));
    if (!st.step())
        return 0;
    return st.value(0).toLongLong();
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
