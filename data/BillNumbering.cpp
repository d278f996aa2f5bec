#include "data/BillNumbering.h"

#include "data/CodeColumns.h"
#include "data/Globals.h"
#include "data/KeptSerial.h"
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
/// read by the same rule as today's. It also says which of its characters are digits the layout
/// fixes (a mark's or a separator's, never the date's): only those tell two codes of the same
/// head apart by whether they match the layout.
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
        for (const char32_t c : text.toUcs4())
            fixedDigits_.push_back(c >= U'0' && c <= U'9');
    }
    void datePart(const QString& digits) {
        text_ += digits;
        shape_ += QStringLiteral("[0-9]").repeated(digits.size());
        fixedDigits_.append(QList<bool>(digits.size(), false));
    }
    void prepend(const Prefix& front) {
        text_ = front.text_ + text_;
        shape_ = front.shape_ + shape_;
        fixedDigits_ = front.fixedDigits_ + fixedDigits_;
    }
    const QString& text() const { return text_; }
    const QString& shape() const { return shape_; }
    /// One flag a character of text(): whether it is a digit the layout fixes.
    const QList<bool>& fixedDigits() const { return fixedDigits_; }

private:
    QString text_;
    QString shape_;
    QList<bool> fixedDigits_;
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

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

/// Where the serial that code_serial reads in the UTF-8 code [code, end) begins (`end` when
/// there is none; it ends at `end`). The tail is everything after the first `plen` characters
/// when `shape` is null or the code matches it (a GLOB pattern of the prefix layout), else the
/// last `width` characters; the serial is the run of digits that ends the tail.
const unsigned char* serialRun(const unsigned char* code, const unsigned char* end, qint64 plen,
                               qint64 width, const char* shape) {
    const unsigned char* tail = code;
    if (!shape || sqlite3_strglob(shape, reinterpret_cast<const char*>(code)) == 0) {
        tail = skipChars(code, end, plen);
    } else {
        qint64 chars = 0;
        for (const unsigned char* p = code; p < end; ++p)
            chars += (*p & 0xC0) != 0x80;
        tail = skipChars(code, end, chars - std::max<qint64>(0, width));
    }
    const unsigned char* run = end;
    while (run > tail && isDigit(run[-1]))
        --run;
    return run;
}

/// The serial the digit run [run, end) makes; none when it is empty or too long to be one.
std::optional<qint64> serialValue(const unsigned char* run, const unsigned char* end) {
    if (run == end || end - run > kMaxSerialDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const unsigned char* p = run; p < end; ++p)
        value = value * 10 + (*p - '0');
    return value;
}

/// code_serial(code, prefix length, width, shape): the serial a stored code carries, as
/// serialRun reads it, or NULL when it has none.
void codeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* code = sqlite3_value_text(argv[0]);
    if (!code) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* end = code + sqlite3_value_bytes(argv[0]);
    const auto* shape = reinterpret_cast<const char*>(sqlite3_value_text(argv[3]));
    const std::optional<qint64> serial = serialValue(
        serialRun(code, end, sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]), shape),
        end);
    if (serial)
        sqlite3_result_int64(ctx, *serial);
    else
        sqlite3_result_null(ctx);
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

/// How the serials of a rule are read from its stored codes, as code_serial(code, plen, width,
/// shape) reads them; `shape` null reads every code after the prefix.
struct SerialReading {
    qint64 plen = 0;
    int width = 0;
    QByteArray shape;
    QList<bool> fixedDigits;
};

/// A stored code as the walk reads it: its UTF-8 text, its length in characters (as SQLite's
/// length() counts them) and the count of digits that end it.
struct StoredCode {
    QByteArray text;
    qint64 length = 0;
    qsizetype digits = 0;

    static StoredCode of(const QVariant& code) { return of(code.toString().toUtf8()); }
    static StoredCode of(const QByteArray& code) {
        StoredCode c{code, 0, 0};
        for (const char byte : std::as_const(c.text))
            c.length += (byte & 0xC0) != 0x80;
        while (c.digits < c.text.size() &&
               isDigit(static_cast<unsigned char>(c.text.at(c.text.size() - 1 - c.digits))))
            ++c.digits;
        return c;
    }
    /// The code's head as written: the code without the digits that end it.
    QByteArray head() const { return text.left(text.size() - digits); }
    /// The lowest code of the same head, length and all but the last `count` digits.
    QByteArray lowestSharing(qsizetype count) const {
        return text.left(text.size() - count) + QByteArray(count, '0');
    }
};

/// The walk of one code serial index (factory/datacfg/129_code_serials_by_length.sql): each code
/// by its head (the code without the digits that end it, in NOCASE order, as codes are
/// compared), its length and the code itself, the bill tables' by the bill kind first. The codes
/// of one head and one length end in the same count of digits, and among those of one head as
/// written (one letter case) they lie in the order of those digits, leading zeros included. Every
/// statement seeks the index at one entry (or two, one where the other finds none); SQLite takes
/// the index's order only for its own expressions, spelt as the index spells them, and the
/// partial index only for a statement that names its condition. Under a rule of one bill kind
/// every seek stays within that kind's entries.
class SerialIndex {
public:
    SerialIndex(db::Connection& connection, const QString& table, const QString& column,
                std::optional<int> billType)
        : connection_(connection), table_(table), column_(column), billType_(billType) {}

    /// The first head after `from` (or from `from` on, when `withFrom`) in NOCASE order, whether
    /// it begins with `within` in any letter case, and its lowest entry (the shortest codes
    /// first); none when there is no such head.
    struct NextHead {
        QVariant head;
        bool within = false;
        StoredCode lowest;
    };
    std::optional<NextHead> nextHead(const QVariant& from, bool withFrom, const QString& within) {
        db::Statement st = prepare(
            QStringLiteral("select %1,substr(%1,1,:wlen)=:within collate nocase,%3 from %4 where "
                           "%5%1%6:from collate nocase order by %1 collate nocase,%2,%3 limit 1")
                .arg(head(), length(), column_, quotedTable(), scope(),
                     withFrom ? QStringLiteral(">=") : QStringLiteral(">")));
        st.bind(QStringLiteral(":from"), from);
        st.bind(QStringLiteral(":wlen"), qint64(within.toUcs4().size()));
        st.bind(QStringLiteral(":within"), within);
        if (!st.step())
            return std::nullopt;
        return NextHead{st.value(0), st.value(1).toLongLong() != 0, StoredCode::of(st.value(2))};
    }
    /// The highest entry of `head` among its codes of at least `least` characters: the top of
    /// the longest of those lengths.
    std::optional<StoredCode> top(const QVariant& head, qint64 least) {
        db::Statement st = prepare(
            QStringLiteral("select %3 from %4 where %5%1=:head collate nocase and %2>:tooShort "
                           "order by %2 desc,%3 desc limit 1")
                .arg(this->head(), length(), column_, quotedTable(), scope()));
        st.bind(QStringLiteral(":head"), head);
        st.bind(QStringLiteral(":tooShort"), least - 1);
        if (!st.step() || st.value(0).isNull())
            return std::nullopt;
        return StoredCode::of(st.value(0));
    }
    /// The entry of `head` that follows `code` downwards once the codes from `bound` up are
    /// read: the highest of the length of `code` below `bound` (byte order), else the top of the
    /// longest shorter length of at least `least` characters. One statement seeks the second
    /// only where the first finds nothing.
    std::optional<StoredCode> next(const QVariant& head, const StoredCode& code,
                                   const QByteArray& bound, qint64 least) {
        db::Statement st = prepare(
            QStringLiteral("select coalesce((select %3 from %4 where %5%1=:head collate nocase and "
                           "%2=:length and %3<:below order by %3 desc limit 1),(select %3 from %4 "
                           "where %5%1=:head collate nocase and %2<:length and %2>:tooShort "
                           "order by %2 desc,%3 desc limit 1))")
                .arg(this->head(), length(), column_, quotedTable(), scope()));
        st.bind(QStringLiteral(":head"), head);
        st.bind(QStringLiteral(":length"), code.length);
        st.bind(QStringLiteral(":below"), QString::fromUtf8(bound));
        st.bind(QStringLiteral(":tooShort"), least - 1);
        if (!st.step() || st.value(0).isNull())
            return std::nullopt;
        StoredCode next = StoredCode::of(st.value(0));
        // A stored text that is no valid UTF-8 comes back changed: the walk goes on only
        // downwards, never to a code it has read.
        if (next.length == code.length ? !(next.text < bound) : next.length > code.length)
            return std::nullopt;
        return next;
    }

    /// The top code of the block of `stem` and `chars` characters (serialBlockOf): the highest
    /// of the codes of that length that are the stem followed by digits; none when there is none.
    std::optional<StoredCode> blockTop(const QByteArray& stem, qint64 chars) {
        const StoredCode front = StoredCode::of(stem);
        const qsizetype count = chars - front.length;
        if (count <= 0)
            return std::nullopt;
        db::Statement st = prepare(
            QStringLiteral("select %3 from %4 where %5%1=:head collate nocase and %2=:length and "
                           "%3>=:low and %3<=:high order by %3 desc limit 1")
                .arg(head(), length(), column_, quotedTable(), scope()));
        st.bind(QStringLiteral(":head"), QString::fromUtf8(front.head()));
        st.bind(QStringLiteral(":length"), chars);
        st.bind(QStringLiteral(":low"), QString::fromUtf8(stem + QByteArray(count, '0')));
        st.bind(QStringLiteral(":high"), QString::fromUtf8(stem + QByteArray(count, '9')));
        if (!st.step() || st.value(0).isNull())
            return std::nullopt;
        return StoredCode::of(st.value(0));
    }

private:
    QString head() const { return QStringLiteral("rtrim(%1,'0123456789')").arg(column_); }
    QString length() const { return QStringLiteral("length(%1)").arg(column_); }
    QString quotedTable() const { return db::quotedIdentifier(table_); }
    /// The conditions every statement of the index starts with: the index's own (it holds only
    /// the codes that end in a digit, the others having no serial), and the index's first term
    /// under a rule of one bill kind, put before the head's.
    QString scope() const {
        return QStringLiteral("%1 glob '*[0-9]' and %2")
            .arg(column_, billType_ ? QStringLiteral("billtype=:billtype and ") : QString());
    }
    db::Statement prepare(const QString& sql) {
        db::Statement st = connection_.prepare(sql);
        if (billType_)
            st.bind(QStringLiteral(":billtype"), *billType_);
        return st;
    }

    db::Connection& connection_;
    QString table_;
    QString column_;
    std::optional<int> billType_;
};

/// The highest serial found so far and a code that carries it (empty while it is 0).
struct BestSerial {
    qint64 serial = 0;
    QByteArray code;
    void offer(qint64 candidate, const QByteArray& carrier) {
        if (candidate > serial) {
            serial = candidate;
            code = carrier;
        }
    }
};

/// The count of digits of the number after `best`: a run of fewer digits is no serial above it.
qint64 digitsAbove(qint64 best) {
    qint64 digits = 1;
    for (qint64 above = best + 1; above >= 10; above /= 10)
        ++digits;
    return digits;
}

/// The block of `code` under `reading`: how many of its closing digits its block's codes do not
/// share, and the serial it carries. The codes that share the rest with it share the head as
/// written, the length and the digits at the places where the layout fixes one (a mark's, never
/// the date's), so they all match the layout or none does, and their serials are read from the
/// same places; they also share every digit before the serial, so their serials grow with the
/// codes and the highest of them carries the block's highest. Under a prefix that ends in the
/// date's digits these are a day's codes. A code without a serial (nothing after the prefix,
/// more than 18 digits) stands for every code that shares with it the digits that decide where
/// the serial is read.
struct CodeInBlock {
    qsizetype unshared = 0;
    std::optional<qint64> serial;
};
CodeInBlock blockOfCode(const StoredCode& code, const SerialReading& reading) {
    const auto* text = reinterpret_cast<const unsigned char*>(code.text.constData());
    const auto* end = text + code.text.size();
    const unsigned char* run =
        serialRun(text, end, reading.plen, reading.width,
                  reading.shape.isNull() ? nullptr : reading.shape.constData());
    // The digits of the code at the places where the layout fixes one (a code shorter than the
    // prefix never matches it).
    qsizetype fixedFront = 0;
    const qint64 headChars = code.length - code.digits;
    if (!reading.shape.isNull() && code.length >= reading.plen)
        for (qint64 at = headChars; at < reading.plen; ++at)
            if (reading.fixedDigits.value(at))
                fixedFront = at - headChars + 1;
    const qsizetype shared = code.digits - fixedFront;
    const std::optional<qint64> serial = serialValue(run, end);
    return CodeInBlock{serial ? std::min<qsizetype>(end - run, shared) : shared, serial};
}

/// The block of `code` as numbering keeps it (KeptSerial), none when the code has no serial.
std::optional<SerialBlock> serialBlockOf(const StoredCode& code, const SerialReading& reading) {
    const CodeInBlock in = blockOfCode(code, reading);
    if (!in.serial)
        return std::nullopt;
    return SerialBlock{code.text.left(code.text.size() - in.unshared), code.length, *in.serial,
                       code.text};
}

/// Reads into `best` the serial of `code`, the highest entry of its head and length not read
/// yet, and answers the lowest code of its block (blockOfCode), which the next step seeks below.
/// The block is noted in `walked` when given.
QByteArray readBlock(const StoredCode& code, const SerialReading& reading, BestSerial& best,
                     WalkedBlocks* walked) {
    const CodeInBlock in = blockOfCode(code, reading);
    if (in.serial) {
        best.offer(*in.serial, code.text);
        if (walked)
            walked->blocks.push_back(*serialBlockOf(code, reading));
    }
    return code.lowestSharing(in.unshared);
}

/// Where a walk over the heads of a serial index starts and how far it goes: the heads from
/// `from` on (`from` itself only when `withFrom`), in NOCASE order, as long as they begin with
/// `within` (in any letter case; every head when it is empty).
struct HeadRange {
    QString from;
    bool withFrom = false;
    QString within;
};

/// The highest serial (as `reading` reads it) of the codes whose heads lie in `range`, or `best`
/// when none is higher. Each head is read from its longest codes down, each length from its top
/// down in steps of readBlock, each step one entry of the index: a head whose codes end in their
/// serials (as numbering makes them after a separator) costs its head's seek and one entry a
/// length and letter case; a head shared by the codes of many days (a prefix that ends in a
/// digit) one entry a day. Codes read by their last width characters that hold more digits than
/// that cost one entry for each run of the digits before those. With `walked` each block read
/// is noted there, with the floor of the serials of the codes passed over.
BestSerial highestSerialByHeads(SerialIndex& index, const HeadRange& range,
                                const SerialReading& reading, BestSerial best,
                                WalkedBlocks* walked = nullptr) {
    QVariant from = range.from;
    for (bool withFrom = range.withFrom;; withFrom = false) {
        const std::optional<SerialIndex::NextHead> next =
            index.nextHead(from, withFrom, range.within);
        if (!next || !next->within) {
            if (walked) {
                // Every code passed over has fewer digits than the number above the best serial.
                walked->floor = 0;
                for (qint64 d = digitsAbove(best.serial); d > 1; --d)
                    walked->floor = walked->floor * 10 + 9;
            }
            return best;
        }
        from = next->head;
        // A code's serial is a run of its closing digits, so codes with fewer digits than the
        // number above the best serial found are passed over.
        const qint64 headChars = next->lowest.length - next->lowest.digits;
        for (std::optional<StoredCode> entry =
                 index.top(from, headChars + digitsAbove(best.serial));
             entry;) {
            const QByteArray lowest = readBlock(*entry, reading, best, walked);
            const qint64 least = headChars + digitsAbove(best.serial);
            // The lowest entry of the head is the last one of its shortest length.
            if (entry->length < least ||
                (entry->length == next->lowest.length && lowest <= next->lowest.text))
                break;
            entry = index.next(from, *entry, lowest, least);
        }
    }
}

/// The highest serial among the codes that are `prefix` followed by digits alone, for a prefix
/// that ends in a digit: such a code's head is the prefix without its closing digits, shared
/// with the codes of other days, and its digits are the prefix's followed by the serial's. Among
/// the codes of that head, one length and one letter case, those of the prefix lie in one range
/// of the index; one search below its top, and one below the letter case, finds its highest.
BestSerial highestDigitSerialOfPrefix(SerialIndex& index, const QString& prefix, qint64 plen,
                                      qint64 width) {
    qsizetype digits = 0;
    while (digits < prefix.size() && prefix.at(prefix.size() - 1 - digits) >= QLatin1Char('0') &&
           prefix.at(prefix.size() - 1 - digits) <= QLatin1Char('9'))
        ++digits;
    const QVariant head = prefix.left(prefix.size() - digits);
    const QByteArray front = prefix.right(digits).toUtf8();
    // Only codes with more digits after the prefix than the best serial found has are read.
    BestSerial best;
    for (std::optional<StoredCode> entry = index.top(head, plen + digitsAbove(best.serial));
         entry;) {
        const QByteArray written = entry->head();
        const QByteArray entryFront = entry->text.mid(written.size(), digits);
        QByteArray bound = written;
        if (entryFront == front) {
            const auto* text = reinterpret_cast<const unsigned char*>(entry->text.constData());
            const auto* end = text + entry->text.size();
            best.offer(serialValue(serialRun(text, end, plen, width, nullptr), end).value_or(0),
                       entry->text);
        } else if (entryFront > front) {
            // Above the prefix's range: its top is the highest entry below the range's end.
            bound = written + front + ':';
        }
        entry = index.next(head, *entry, bound, plen + digitsAbove(best.serial));
    }
    return best;
}

/// Whether the first `plen` characters of the UTF-8 code [code, end) are `prefix` (UTF-8) as
/// NOCASE compares texts: ASCII letters in either case, every other character as it is.
bool beginsWithNocase(const unsigned char* code, const unsigned char* end, qint64 plen,
                      const QByteArray& prefix) {
    const unsigned char* front = skipChars(code, end, plen);
    return front - code == prefix.size() &&
           sqlite3_strnicmp(reinterpret_cast<const char*>(code), prefix.constData(),
                            int(prefix.size())) == 0;
}

/// How the serials of a rule are read from its codes: with `notype` a code counts only when it
/// begins with the prefix and is read after it; without, every code counts, read after the
/// prefix when it has the prefix's layout, else from its last width characters. `name` tells
/// two readings apart for the serials numbering keeps.
struct RuleReading {
    bool perPrefix = false;
    QByteArray prefix;
    qint64 plen = 0;
    int width = 0;
    SerialReading layout;
    QString name;

    /// The serial `code` carries under the reading, as code_serial reads it over the rule's
    /// codes; none when it carries none.
    std::optional<qint64> serialOf(const QByteArray& code) const {
        const auto* text = reinterpret_cast<const unsigned char*>(code.constData());
        const auto* end = text + code.size();
        if (perPrefix)
            return beginsWithNocase(text, end, plen, prefix)
                       ? serialValue(serialRun(text, end, plen, width, nullptr), end)
                       : std::nullopt;
        return serialValue(serialRun(text, end, layout.plen, layout.width,
                                     layout.shape.isNull() ? nullptr : layout.shape.constData()),
                           end);
    }
};

RuleReading readingOf(const NumberingRule& rule, const NumberedTable& table, const Prefix& prefix,
                      int width) {
    RuleReading r;
    const QString& text = prefix.text();
    r.plen = text.toUcs4().size();
    r.width = width;
    r.perPrefix = rule.noType && !text.isEmpty();
    if (r.perPrefix) {
        r.prefix = text.toUtf8();
        r.layout = SerialReading{r.plen, width, QByteArray(), {}};
    } else {
        r.layout = SerialReading{r.plen, width,
                                 text.isEmpty() ? QByteArray() : (prefix.shape() + '*').toUtf8(),
                                 prefix.fixedDigits()};
    }
    r.name = QStringLiteral("%1.%2 kind %3 width %4 %5 %6")
                 .arg(table.table, table.codeColumn,
                      table.billType ? QString::number(*table.billType) : QStringLiteral("any"))
                 .arg(width)
                 .arg(r.perPrefix ? QStringLiteral("after the prefix") : QStringLiteral("layout"))
                 .arg(r.perPrefix ? text : QString::fromUtf8(r.layout.shape));
    return r;
}

/// The highest serial of the codes read as `reading` takes them, read from the code serial
/// index in steps that do not grow with the count of a day's codes; the blocks read noted in
/// `walked` for a reading without `notype`.
BestSerial highestSerialOfCodes(SerialIndex& index, const RuleReading& reading,
                                const QString& prefix, WalkedBlocks* walked) {
    if (reading.perPrefix) {
        // The codes that begin with the prefix: those whose head is the prefix or begins with it
        // (typed codes), every code read after the prefix; and where the prefix ends in a digit,
        // those whose head is the prefix without its closing digits.
        const QChar last = prefix.back();
        const BestSerial bare =
            last >= QLatin1Char('0') && last <= QLatin1Char('9')
                ? highestDigitSerialOfPrefix(index, prefix, reading.plen, reading.width)
                : BestSerial{};
        return highestSerialByHeads(index, HeadRange{prefix, true, prefix}, reading.layout, bare);
    }
    // Without `notype` the serial runs on over every code of the table, and without a prefix
    // every code is a serial: every head of the table is read. Codes of today's prefix layout
    // are read after the prefix, any other by its last width characters.
    return highestSerialByHeads(index, HeadRange{QStringLiteral(""), true, QStringLiteral("")},
                                reading.layout, BestSerial{}, walked);
}

/// The highest serial stored under the rule, 0 when there is none. For a code that begins with
/// today's prefix (with `notype`), or that has today's prefix layout (without it), the serial is
/// read from everything after the prefix, so a serial wider than the rule's width counts in
/// full; any other code is read from its last `width` characters, as codes made under an
/// earlier layout of the rule. The result is the plain maximum of code_serial over the rule's
/// codes: the one kept from the last code's reading brought up to the rows added since, else
/// read from the codes in steps that do not grow with the count of a day's codes, and kept.
/// Without `notype` every day's codes count, so the reading is kept block by block: after
/// another program's change only the blocks of the codes it changed are read again.
qint64 highestSerial(db::Connection& connection, const NumberingRule& rule, int ruleId,
                     const Prefix& prefix, int width) {
    const QString column = rule.tableName.left(3) == QStringLiteral("aa_")
                               ? QStringLiteral("tablecode")
                               : QStringLiteral("billcode");
    // A table that is not there has no columns: one read of the schema tells both.
    if (rule.tableName.isEmpty() || !connection.hasColumn(rule.tableName, column))
        throw std::runtime_error(QStringLiteral("编号规则%1的表无编号列：%2")
                                     .arg(ruleId)
                                     .arg(rule.tableName)
                                     .toStdString());
    ensureCodeSerialFunction(connection);

    const NumberedTable table{rule.tableName, column, ruleBillType(ruleId)};
    const RuleReading reading = readingOf(rule, table, prefix, width);
    SerialIndex index(connection, rule.tableName, column, table.billType);
    const SerialBlocks blocks{
        [&reading](const QByteArray& code) {
            return serialBlockOf(StoredCode::of(code), reading.layout);
        },
        [&index, &reading](const QByteArray& stem, qint64 length) -> std::optional<SerialBlock> {
            const std::optional<StoredCode> top = index.blockTop(stem, length);
            if (!top)
                return std::nullopt;
            return serialBlockOf(*top, reading.layout);
        }};
    KeptSerial kept(connection, table, reading.name, reading.perPrefix ? nullptr : &blocks);
    if (const std::optional<qint64> serial = kept.serialUpToDate(
            [&reading](const QByteArray& code) { return reading.serialOf(code); }))
        return *serial;
    WalkedBlocks walked;
    const BestSerial best =
        highestSerialOfCodes(index, reading, prefix.text(), reading.perPrefix ? nullptr : &walked);
    kept.keep(best.serial, best.code, reading.perPrefix ? nullptr : &walked);
    return best.serial;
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

QStringList WidestBillCodes(db::Connection& connection, int ruleId, bool twoYear,
                            const QString& operatorDept) {
    const QString next = MakeBillCode(connection, ruleId, twoYear, operatorDept);
    QStringList codes{next};
    const NumberingRule rule = readRule(connection, ruleId);
    if (!rule.departmentLimit)
        return codes;
    const Prefix own = buildPrefix(connection, rule, twoYear, operatorDept);
    db::Statement widest = connection.prepare(
        QStringLiteral("select name from aa_department where useflag=0 order by %1 desc,"
                       "departmentid limit %2")
            .arg(DrawnWidthEstimate(QStringLiteral("billmark")))
            .arg(WidestCodeCandidates));
    while (widest.step()) {
        const Prefix other = buildPrefix(connection, rule, twoYear, widest.value(0).toString());
        const QString code = other.text() + next.mid(own.text().size());
        if (!codes.contains(code))
            codes << code;
    }
    return codes;
}

} // namespace arap
