/*
 * Turns report memo texts into printed text: bracketed expressions are cut out of the text, split
 * into tokens, evaluated, and their values formatted back into place. The evaluator parses and
 * computes in one descent, from "or" down to single values, passing a live flag along; with the
 * flag off the same code only checks the grammar. Data is reached only through the
 * ReportExpressionScope handed in, which supplies fields, variables and the walk over lines.
 * Refusals raised here are thrown as ReportExpressionError, the expression ones through one helper
 * that quotes the source.
 */
#include "printing/ReportExpression.h"
#include "data/Rounding.h"
#include "platform/grid/DisplayFormat.h"
#include "printing/ReportFunctions.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>

namespace arap {

namespace {

// What an expression may hold. It is read by descent, some ten calls a level (a bracket, a sign,
// a "not", a function's call), so its nesting is bounded well inside the stack of any thread that
// prints, AddressSanitizer's larger frames included: templates nest a handful of levels, a
// hostile one thousands.
constexpr int kMaxExpressionDepth = 100;
// IntToStr writes a whole number of 64 bits.
constexpr double kMaxWrittenInteger = 9.2e18;
// A "%2.2f"-style display format: no double holds more decimals than this.
constexpr int kMaxFormatDecimals = 30;

// Words such as "and", "mod" and "true" have no kind of their own: they arrive as Name and get
// their meaning from where the parser meets them.
enum class TokenKind { End, Number, Text, Name, Field, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // name, symbol or text literal; the set of a field
    QString field; // the column of a field
    double number = 0;
};

// Each character above ASCII counts, so Chinese set and column names need no quotes. A name may
// hold digits but cannot start with one, because the tokenizer tests for digits first.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.unicode() > 0x7f;
}

// A refusal quotes the expression up to this many characters: a hostile one runs to thousands.
constexpr int kMaxQuotedExpression = 80;

// Never returns, which is why callers with a result to give can end on it without a return of
// their own.
[[noreturn]] void fail(const QString& expression, const QString& why) {
    const QString quoted = expression.size() > kMaxQuotedExpression
                               ? expression.left(kMaxQuotedExpression) + QStringLiteral("…")
                               : expression;
    // Both texts go into one arg() call on purpose. An expression often holds a format such as
    // '%2.2f', and a second chained arg() would take that "%2" for its own placeholder.
    throw ReportExpressionError(
        QStringLiteral("表达式错误 [%1]：%2").arg(quoted, why).toStdString());
}

// Splits the whole expression up front, so an open quote or a stray character is refused before
// anything is evaluated. The list ends with an End token, which the parser relies on to stop.
QVector<Token> tokenize(const QString& s) {
    QVector<Token> tokens;
    int i = 0;
    const int n = int(s.size());
    // Reads from an opening quote to its match and leaves i behind it. A doubled quote stands for
    // one: 'it''s' gives it's.
    const auto readQuoted = [&](QChar quote) {
        QString text;
        ++i;
        while (true) {
            if (i >= n)
                fail(s, QStringLiteral("引号未结束"));
            if (s.at(i) == quote) {
                if (i + 1 < n && s.at(i + 1) == quote) {
                    text += quote;
                    i += 2;
                    continue;
                }
                ++i;
                return text;
            }
            text += s.at(i++);
        }
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c.isDigit()) {
            const int start = i;
            while (i < n && (s.at(i).isDigit() || s.at(i) == u'.'))
                ++i;
            bool ok = false;
            Token t{TokenKind::Number};
            t.number = s.mid(start, i - start).toDouble(&ok);
            if (!ok)
                fail(s, QStringLiteral("数字格式不对"));
            tokens.append(t);
        } else if (c == u'\'' || c == u'"') {
            tokens.append({TokenKind::Text, readQuoted(c)});
        } else if (c == u'<' && s.indexOf(u'.', i) > i && s.indexOf(u'>', i) > s.indexOf(u'.', i) &&
                   i + 1 < n && isNameChar(s.at(i + 1))) {
            // <set."field">: the reference form templates write inside brackets.
            const int close = int(s.indexOf(u'>', i));
            const QString inner = s.mid(i + 1, close - i - 1);
            const int dot = int(inner.indexOf(u'.'));
            Token t{TokenKind::Field, inner.left(dot).trimmed()};
            t.field = inner.mid(dot + 1).trimmed();
            // The quotes around the column are optional in this form: <a."b"> and <a.b> give the
            // same token.
            if (t.field.size() >= 2 && t.field.startsWith(u'"') && t.field.endsWith(u'"'))
                t.field = t.field.mid(1, t.field.size() - 2);
            tokens.append(t);
            i = close + 1;
        } else if (isNameChar(c)) {
            const int start = i;
            while (i < n && isNameChar(s.at(i)))
                ++i;
            // A single "#" directly after a name belongs to it; anywhere else outside quotes and
            // angle-bracket references the character is refused.
            if (i < n && s.at(i) == u'#')
                ++i;
            const QString name = s.mid(start, i - start);
            // A point makes a field reference only when a quote or a name character follows, as in
            // a."b" or a.b. Otherwise the name stands alone and the point is refused on the next
            // round.
            if (i + 1 < n && s.at(i) == u'.' && (s.at(i + 1) == u'"' || isNameChar(s.at(i + 1)))) {
                ++i;
                Token t{TokenKind::Field, name};
                if (s.at(i) == u'"') {
                    t.field = readQuoted(u'"');
                } else {
                    const int fieldStart = i;
                    while (i < n && isNameChar(s.at(i)))
                        ++i;
                    t.field = s.mid(fieldStart, i - fieldStart);
                }
                tokens.append(t);
            } else {
                tokens.append({TokenKind::Name, name});
            }
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="),
                                                QStringLiteral(">=")};
            const QString pair = s.mid(i, 2);
            // Pairs are tried before single characters, or "<=" would come out as "<" and "=" and
            // the comparison would lack its right side.
            if (twoChar.contains(pair)) {
                tokens.append({TokenKind::Symbol, pair});
                i += 2;
            } else if (QStringLiteral("+-*/(),=<>").contains(c)) {
                tokens.append({TokenKind::Symbol, QString(c)});
                ++i;
            } else {
                fail(s, QStringLiteral("无法识别的字符“%1”").arg(c));
            }
        }
    }
    tokens.append({TokenKind::End});
    return tokens;
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// The numeric reading used by arithmetic, logic and function arguments. Null and blank text count
// as 0 and a yes/no as 1 or 0, while text that is no number ends the evaluation with an error.
double toNumber(const QVariant& v, const QString& expression) {
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) {
        if (isText(v) && v.toString().trimmed().isEmpty())
            return 0;
        fail(expression, QStringLiteral("“%1”不是数字").arg(v.toString()));
    }
    return d;
}

// Stricter than toNumber: text is never numeric here, even '12', and neither is null. Comparison
// uses this to choose between number order and text order.
bool isNumeric(const QVariant& v) {
    if (!v.isValid() || v.isNull() || isText(v))
        return false;
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

// Calculated numbers are all held as double, the count of COUNT included, so they meet the same
// whole-number formatting when printed: 3.0 prints as 3.
QVariant numberValue(double d) {
    return QVariant(d);
}

// Serves one evaluation of one expression. Each parsing method starts at pos_, consumes exactly
// its part of the tokens and leaves pos_ behind it, whether live or not; SUM and COUNT depend on
// that to find the end of their argument and to walk it again.
class Evaluator {
public:
    Evaluator(const QString& expression, ReportExpressionScope& scope)
        : source_(expression), tokens_(tokenize(expression)), scope_(scope) {}

    QVariant run() { return whole(true); }
    void check() { whole(false); }

private:
    // An expression must use up all its tokens: "1 2" parses the 1 and is then refused for what is
    // left over.
    QVariant whole(bool live) {
        const QVariant value = expression(live);
        if (peek().kind != TokenKind::End)
            fail(source_, QStringLiteral("多余的内容"));
        return value;
    }
    // Stays within the list because no method steps past the End token; each advance follows a
    // check that the current token is something else.
    const Token& peek() const { return tokens_.at(pos_); }
    bool isSymbol(const char* symbol) const {
        return peek().kind == TokenKind::Symbol && peek().text == QLatin1String(symbol);
    }
    bool isWord(const char* word) const {
        return peek().kind == TokenKind::Name &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void expect(const char* symbol) {
        if (!isSymbol(symbol))
            fail(source_, QStringLiteral("缺少“%1”").arg(QLatin1String(symbol)));
        ++pos_;
    }

    /// Counts a level of nesting while it is read; refuses one past the bound.
    struct Nesting {
        explicit Nesting(Evaluator& e) : evaluator(e) {
            if (++evaluator.depth_ > kMaxExpressionDepth) {
                // The destructor does not run for an object whose constructor throws, so the count
                // is taken back here by hand.
                --evaluator.depth_;
                fail(evaluator.source_,
                     QStringLiteral("嵌套超过%1层（括号、正负号、not或函数调用）")
                         .arg(kMaxExpressionDepth));
            }
        }
        ~Nesting() { --evaluator.depth_; }
        Evaluator& evaluator;
    };

    QVariant expression(bool live) { return logical(live, "or"); }

    /// "or" over "and" over comparisons; both sides are read whatever the left gave.
    QVariant logical(bool live, const char* word) {
        // One method covers two levels: "or" takes "and" chains as operands, and "and" takes
        // comparisons. So 1 or 0 and 0 reads as 1 or (0 and 0), which is true.
        const bool isOr = qstrcmp(word, "or") == 0;
        const auto operand = [&] { return isOr ? logical(live, "and") : comparison(live); };
        QVariant left = operand();
        while (isWord(word)) {
            ++pos_;
            const QVariant right = operand();
            // The left value is replaced only when an operator was found; an expression without
            // "or" or "and" passes through with its own type, text or number.
            if (live) {
                const bool x = toNumber(left, source_) != 0, y = toNumber(right, source_) != 0;
                left = isOr ? (x || y) : (x && y);
            }
        }
        return left;
    }
    QVariant comparison(bool live) {
        QVariant left = sum(live);
        static const QStringList operators = {"=", "<>", "<", ">", "<=", ">="};
        // Comparisons chain from the left: 3 > 2 > 1 first gives true, then compares 1 > 1 and
        // ends as false.
        while (peek().kind == TokenKind::Symbol && operators.contains(peek().text)) {
            const QString op = tokens_.at(pos_++).text;
            const QVariant right = sum(live);
            if (!live)
                continue;
            int order;
            // One text or null operand is enough to compare both as text. 10 > 9 is true, but '10'
            // > 9 compares "10" with "9" and is false, since "1" sorts before "9".
            if (isNumeric(left) && isNumeric(right)) {
                const double x = toNumber(left, source_), y = toNumber(right, source_);
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                order = QString::compare(left.toString(), right.toString());
                order = order < 0 ? -1 : (order > 0 ? 1 : 0);
            }
            left = op == u"="    ? order == 0
                   : op == u"<>" ? order != 0
                   : op == u"<"  ? order < 0
                   : op == u">"  ? order > 0
                   : op == u"<=" ? order <= 0
                                 : order >= 0;
        }
        return left;
    }
    QVariant sum(bool live) {
        QVariant left = product(live);
        while (isSymbol("+") || isSymbol("-")) {
            const bool plus = tokens_.at(pos_++).text == u"+";
            const QVariant right = product(live);
            if (!live)
                continue;
            // With text on either side "+" joins, working from the left: 1 + 2 + 'x' gives 3x,
            // while 'x' + 1 + 2 gives x12. "-" has no text meaning and converts both sides, so '5'
            // - 2 is 3.
            if (plus && (isText(left) || isText(right)) && !(isNumeric(left) && isNumeric(right)))
                left = left.toString() + right.toString();
            else
                left = numberValue(plus ? toNumber(left, source_) + toNumber(right, source_)
                                        : toNumber(left, source_) - toNumber(right, source_));
        }
        return left;
    }
    QVariant product(bool live) {
        QVariant left = unary(live);
        while (isSymbol("*") || isSymbol("/") || isWord("mod") || isWord("div")) {
            const QString op = tokens_.at(pos_++).text.toLower();
            const QVariant right = unary(live);
            if (!live)
                continue;
            const double x = toNumber(left, source_), y = toNumber(right, source_);
            if (op == u"*") {
                left = numberValue(x * y);
                continue;
            }
            // Null and blank text were read as 0 above, so an empty column used as divisor ends
            // here too instead of printing an infinity.
            if (y == 0)
                fail(source_, QStringLiteral("除数为零"));
            // "div" cuts toward zero, so -7 div 2 is -3. "mod" drops the decimals of both sides
            // first: 7.9 mod 3.2 is 7 mod 3, which is 1.
            if (op == u"/")
                left = numberValue(x / y);
            else if (op == u"div")
                left = numberValue(std::trunc(x / y));
            else
                left = numberValue(std::fmod(std::trunc(x), std::trunc(y)));
        }
        return left;
    }
    QVariant unary(bool live) {
        if (isSymbol("-")) {
            ++pos_;
            const Nesting level(*this);
            const QVariant v = unary(live);
            return live ? numberValue(-toNumber(v, source_)) : QVariant();
        }
        if (isSymbol("+")) {
            ++pos_;
            const Nesting level(*this);
            return unary(live);
        }
        // "not" binds tighter than any comparison: not 1 = 2 reads as (not 1) = 2 and is false,
        // whereas not (1 = 2) is true.
        if (isWord("not")) {
            ++pos_;
            const Nesting level(*this);
            const QVariant v = unary(live);
            return live ? QVariant(toNumber(v, source_) == 0) : QVariant();
        }
        return primary(live);
    }
    QVariant primary(bool live) {
        const Token token = peek();
        switch (token.kind) {
        case TokenKind::Number:
            ++pos_;
            return numberValue(token.number);
        case TokenKind::Text:
            ++pos_;
            return token.text;
        case TokenKind::Field:
            ++pos_;
            return live ? scope_.field(token.text, token.field) : QVariant();
        case TokenKind::Symbol:
            if (token.text == u"(") {
                ++pos_;
                const Nesting level(*this);
                const QVariant v = expression(live);
                expect(")");
                return v;
            }
            break;
        case TokenKind::Name:
            ++pos_;
            // The bracket decides first, so a name followed by "(" is a call even when a variable
            // or column shares it.
            if (isSymbol("("))
                return call(token.text, live);
            if (token.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (token.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            if (!live)
                return {};
            // A bare name is looked up as a variable first and then as a field with an empty set
            // name, so a valid variable hides a column of the same name.
            if (const QVariant v = scope_.variable(token.text); v.isValid())
                return v;
            return scope_.field(QString(), token.text);
        case TokenKind::End:
            break;
        }
        // Reached at the end of the tokens or at a symbol that cannot start a value, as in "1 +"
        // or "* 2".
        fail(source_, QStringLiteral("表达式不完整"));
    }

    // Entered with pos_ on the "(" after the name. Ordinary functions get their arguments
    // evaluated beforehand; SUM and COUNT keep theirs unevaluated, because it has to run again for
    // each line.
    QVariant call(const QString& name, bool live) {
        expect("(");
        const Nesting level(*this);
        const QString upper = name.toUpper();
        if (upper == u"SUM" || upper == u"COUNT") {
            // The argument runs once per line: remember where it starts and walk it again.
            const int start = pos_;
            // A value already worked out for this place is returned by jumping behind its ")". In
            // SUM(SUM(x)) with x = 1, 2, 3 the inner sum is worked out as 6 on the first outer
            // line and reused on the other two, giving 18.
            if (live)
                if (const auto known = aggregates_.constFind(start); known != aggregates_.cend()) {
                    pos_ = known->end + 1;
                    return known->value;
                }
            // A pass with the live flag off only finds where the argument ends. It is needed even
            // when there are no lines, since the walk below would then never move pos_.
            if (!isSymbol(")"))
                expression(false);
            const int end = pos_;
            expect(")");
            if (!live)
                return {};
            double total = 0;
            int count = 0;
            // COUNT adds one per line without looking at its argument, so null values are counted
            // as well. With no lines both functions give 0.
            scope_.forEachLine([&] {
                ++count;
                if (upper == u"SUM" && end > start) {
                    pos_ = start;
                    total += toNumber(expression(true), source_);
                }
            });
            // The walk leaves pos_ behind the argument after some lines and at its start after
            // none, so it is set explicitly.
            pos_ = end + 1;
            const QVariant value = upper == u"SUM" ? numberValue(total) : numberValue(count);
            aggregates_.insert(start, {end, value});
            return value;
        }
        QVariantList arguments;
        if (!isSymbol(")")) {
            arguments.append(expression(live));
            while (isSymbol(",")) {
                ++pos_;
                arguments.append(expression(live));
            }
        }
        expect(")");
        if (!live)
            return {};
        try {
            QVariant value;
            // Report functions are asked first; the built-in ones are tried only when that call
            // reports that it did not handle the name.
            if (CallReportFunction(name, arguments, scope_.dataSets(), &value))
                return value;
            return builtIn(upper, arguments);
        } catch (const std::invalid_argument& e) {
            fail(source_, QString::fromStdString(e.what()));
        }
    }

    // Missing arguments are refused when a function asks for them; surplus ones are ignored by the
    // built-in functions.
    QVariant arg(const QVariantList& arguments, int i) const {
        if (i >= arguments.size())
            fail(source_, QStringLiteral("函数参数不够"));
        return arguments.at(i);
    }

    /// An argument that a function takes as a whole number (WholeArgument).
    qint64 wholeArgument(const QVariantList& arguments, int i, const QString& function,
                         double limit = MaxWholeArgument) const {
        return WholeArgument(toNumber(arg(arguments, i), source_), function, i + 1, limit);
    }

    QVariant builtIn(const QString& upper, const QVariantList& a) {
        // Only chooses between finished values: both branches were evaluated with the other
        // arguments, so IIF(x = 0, 0, 1 / x) still ends in the division error when x is 0.
        if (upper == u"IIF")
            return toNumber(arg(a, 0), source_) != 0 ? arg(a, 1) : arg(a, 2);
        // The format comes first and the value second, the reverse of FormatReportValue's order.
        if (upper == u"FORMATFLOAT" || upper == u"FORMATDATETIME")
            return FormatReportValue(arg(a, 1), arg(a, 0).toString());
        // Positions count from 1 while mid() counts from 0: COPY('abcdef', 2, 3) becomes mid(1, 3)
        // and gives bcd.
        if (upper == u"COPY")
            return arg(a, 0).toString().mid(qsizetype(wholeArgument(a, 1, upper)) - 1,
                                            qsizetype(wholeArgument(a, 2, upper)));
        if (upper == u"TRIM")
            return arg(a, 0).toString().trimmed();
        if (upper == u"LENGTH")
            return numberValue(arg(a, 0).toString().size());
        if (upper == u"UPPERCASE")
            return arg(a, 0).toString().toUpper();
        if (upper == u"LOWERCASE")
            return arg(a, 0).toString().toLower();
        // Uses its own limit, which lies just under the largest 64-bit integer, about 9.22e18, so
        // large document numbers can still be written.
        if (upper == u"INTTOSTR")
            return QString::number(wholeArgument(a, 0, upper, kMaxWrittenInteger));
        if (upper == u"FLOATTOSTR")
            return FormatReportValue(numberValue(toNumber(arg(a, 0), source_)), QString());
        if (upper == u"ROUND")
            return numberValue(RoundToDecimals(toNumber(arg(a, 0), source_),
                                               a.size() > 1 ? int(wholeArgument(a, 1, upper)) : 0));
        if (upper == u"ABS")
            return numberValue(std::fabs(toNumber(arg(a, 0), source_)));
        if (upper == u"INT")
            return numberValue(std::trunc(toNumber(arg(a, 0), source_)));
        fail(source_, QStringLiteral("未知函数%1").arg(upper));
    }

    QString source_;
    QVector<Token> tokens_;
    ReportExpressionScope& scope_;
    // Index into tokens_ of the next token to read; SUM and COUNT also move it backwards.
    int pos_ = 0;
    int depth_ = 0;
    /// An aggregate walks the current bill's lines, whichever line an aggregate around it has
    /// reached, so its value holds for the whole evaluation: each is worked out once, by the
    /// place of its argument, and read again where an enclosing one walks it. Otherwise
    /// aggregates nested in aggregates cost the lines to the power of their depth (24 SUMs
    /// over 3 lines never end).
    struct Aggregate {
        int end = 0; ///< the index of its ")"
        QVariant value;
    };
    // Keyed by the token index where the argument starts. The evaluator lives for one evaluation,
    // so no value carries over to another row or bill.
    QHash<int, Aggregate> aggregates_;
};

/// The end of the expression opened at `open` (the index of its "]"), skipping quoted texts and
/// field references; -1 when it is not closed.
int closingBracket(const QString& text, int open) {
    QChar quote;
    int depth = 0;
    for (int i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes brackets do not count, so ['a]b'] closes at the last one. A doubled quote
        // closes and reopens at once, which leads to the same result.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

/// Walks a memo text: `plain` gets each stretch outside the expressions (an unclosed "[" and what
/// follows it included), `bracketed` each [expression] without its brackets.
template <typename Plain, typename Bracketed>
void walkReportText(const QString& text, const Plain& plain, const Bracketed& bracketed) {
    // "Sum [1+2] ok" gives plain "Sum ", bracketed "1+2", plain " ok". The plain callback can
    // receive an empty stretch, for instance when the text starts with a bracket.
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(u'[', i));
        const int close = open < 0 ? -1 : closingBracket(text, open);
        if (close < 0) {
            plain(text.mid(i));
            return;
        }
        plain(text.mid(i, open - i));
        bracketed(text.mid(open + 1, close - open - 1));
        i = close + 1;
    }
}

/// A number, as a memo prints it: not a yes/no.
bool isFigure(const QVariant& value) {
    // The yes/no test is needed because isNumeric accepts a bool, which converts to 1 or 0.
    return value.typeId() != QMetaType::Bool && isNumeric(value);
}

/// Whether the expression calls a function that writes a number out as text.
bool writesFigure(const QString& expression) {
    static const QStringList functions = {
        QStringLiteral("AMTTOCN"),     QStringLiteral("NUMTOCN"),    QStringLiteral("AMTTONUM"),
        QStringLiteral("FORMATFLOAT"), QStringLiteral("FLOATTOSTR"), QStringLiteral("INTTOSTR")};
    // These functions return text, which isFigure cannot recognise. Searching tokens rather than
    // the raw string keeps a quoted 'FORMATFLOAT(' from matching.
    const QVector<Token> tokens = tokenize(expression);
    for (int i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Name && tokens[i + 1].kind == TokenKind::Symbol &&
            tokens[i + 1].text == u"(" && functions.contains(tokens[i].text.toUpper()))
            return true;
    return false;
}

// Delphi patterns write months as m and minutes as n, Qt as M and m. Months must be changed first,
// or the new minutes would become months too. The last step restores minutes written as mm after
// hours: hh:mm turns into hh:MM and back into hh:mm.
QString delphiToQtDatePattern(QString pattern) {
    pattern.replace(u'm', u'M');
    pattern.replace(u'n', u'm');
    pattern.replace(QLatin1String("hh:MM"), QLatin1String("hh:mm"));
    return pattern;
}

} // namespace

QVariant EvaluateReportExpression(const QString& expression, ReportExpressionScope& scope) {
    return Evaluator(expression, scope).run();
}

void CheckReportExpression(const QString& expression) {
    // Read without running: no field, variable or function is looked at.
    class NoScope : public ReportExpressionScope {
    public:
        QVariant field(const QString&, const QString&) const override { return {}; }
        QVariant variable(const QString&) const override { return {}; }
        void forEachLine(const std::function<void()>&) override {}
        ReportDataSets* dataSets() override { return nullptr; }
    } none;
    // Finds syntax errors, open quotes and too deep nesting. An unknown function or a missing
    // argument shows only when the expression runs.
    Evaluator(expression, none).check();
}

void CheckReportText(const QString& text) {
    walkReportText(
        text, [](const QString&) {}, [](const QString& e) { CheckReportExpression(e); });
}

// The order of the tests matters: null prints as nothing under any format, a date format wins over
// the value's type, and a yes/no is written out before the numeric branches could turn it into 1
// or 0.
QString FormatReportValue(const QVariant& value, const QString& displayFormat) {
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool dateFormat = displayFormat.contains(QLatin1String("yy"), Qt::CaseInsensitive) ||
                            displayFormat.contains(QLatin1String("hh"), Qt::CaseInsensitive);
    if (dateFormat) {
        QDateTime moment = value.toDateTime();
        // Text is read as a full date and time first, then by its first ten characters as a date
        // at midnight. If both fail, the text prints unchanged.
        if (isText(value)) {
            const QString text = value.toString();
            moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!moment.isValid())
                moment = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
        }
        return moment.isValid() ? moment.toString(delphiToQtDatePattern(displayFormat))
                                : value.toString();
    }
    if (type == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Text that reads as a number counts here, so a numeric string also takes the display format.
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    if (!displayFormat.isEmpty() && numeric && !displayFormat.contains(u'%'))
        return FormatFloat(displayFormat, number);
    if (!displayFormat.isEmpty() && numeric) {
        // "%2.2f"-style patterns: the decimals after the point.
        static const QRegularExpression printf(QStringLiteral("%[0-9]*\\.?([0-9]*)[fn]"));
        const auto match = printf.match(displayFormat);
        if (match.hasMatch()) {
            // With no digits captured, as in "%f", two decimals are used; "%.0f" captures 0 and
            // prints none.
            const int decimals = match.captured(1).isEmpty() ? 2 : match.captured(1).toInt();
            // The length test catches digit runs too long for an int, for which toInt() returns 0
            // and would slip under the limit.
            if (decimals > kMaxFormatDecimals || decimals < 0 || match.captured(1).size() > 9)
                throw ReportExpressionError(
                    QStringLiteral("显示格式“%1”的小数位数超过%2位")
                        .arg(displayFormat, QString::number(kMaxFormatDecimals))
                        .toStdString());
            QString pattern = QStringLiteral("0");
            if (decimals > 0)
                pattern += u'.' + QString(decimals, u'0');
            // A trailing "n" adds thousands grouping: "%2.2n" builds the pattern #,##0.00.
            if (displayFormat.endsWith(u'n'))
                pattern.prepend(QLatin1String("#,##"));
            // Only the matched part is replaced, so wording around it in the display format is
            // printed along with the number.
            QString text = displayFormat;
            return text.replace(match.capturedStart(), match.capturedLength(),
                                FormatFloat(pattern, number));
        }
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // The finite and 1e15 tests keep the cast to qint64 within range. Other values print with
        // 15 significant digits, which hides binary remainders: 0.1 + 0.2 prints as 0.3.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return value.toString();
}

QString ExpandReportText(const QString& text, ReportExpressionScope& scope,
                         const QString& displayFormat, bool* holdsFigure) {
    // Cleared first, so a text without expressions reports false; after that one figure among
    // several expressions is enough to set it for the whole text.
    if (holdsFigure)
        *holdsFigure = false;
    QString out;
    walkReportText(
        text, [&](const QString& plain) { out += plain; },
        [&](const QString& expression) {
            const QVariant value = EvaluateReportExpression(expression, scope);
            if (holdsFigure && (isFigure(value) || writesFigure(expression)))
                *holdsFigure = true;
            out += FormatReportValue(value, displayFormat);
        });
    return out;
}

} // namespace arap
