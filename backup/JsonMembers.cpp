/*
 * Splits a JSON object into its top-level members and gives each value as text: strings decoded,
 * other values as the input spells them, so 1.50 stays "1.50". QJsonDocument checks the whole text
 * first, and the scanner depends on that, since it steps over braces and colons without testing
 * them.
 */
#include "backup/JsonMembers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace arap {

namespace {

/// Walks a text that QJsonDocument has already accepted, so every token is well formed.
class MemberScanner {
public:
    explicit MemberScanner(const QByteArray& text) : t_(text) {}

    QHash<QString, QString> members() {
        QHash<QString, QString> out;
        skipBlanks();
        ++i_; // '{'
        for (;;) {
            skipBlanks();
            if (t_[i_] == '}')
                return out;
            if (t_[i_] == ',') {
                ++i_;
                continue;
            }
            const QString key = decodeString(stringToken());
            skipBlanks();
            ++i_; // ':'
            skipBlanks();
            // The value's type is lost: "12" and 12 give the same text, and null gives "null". A
            // repeated key keeps its last value.
            if (t_[i_] == '"')
                out.insert(key, decodeString(stringToken()));
            else
                out.insert(key, QString::fromUtf8(valueToken()));
        }
    }

private:
    void skipBlanks() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }

    QByteArray stringToken() {
        const qsizetype start = i_++;
        // A backslash takes the character after it along, so the inner quote of "a\"b" does not
        // end the token.
        while (t_[i_] != '"')
            i_ += t_[i_] == '\\' ? 2 : 1;
        ++i_;
        return t_.mid(start, i_ - start);
    }

    /// A number, a word, or a whole array or object.
    QByteArray valueToken() {
        const qsizetype start = i_;
        int depth = 0;
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == '"') {
                // Strings are passed over whole, so a bracket inside one does not change the
                // depth.
                stringToken();
                continue;
            }
            if (c == '[' || c == '{')
                ++depth;
            else if (c == ']' || c == '}') {
                // At depth 0 this bracket closes the enclosing object: in {"n":5} the value ends
                // at 5 and members() finds the brace.
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'))
                break;
            ++i_;
            if (depth == 0 && (c == ']' || c == '}'))
                break;
        }
        return t_.mid(start, i_ - start);
    }

    static QString decodeString(const QByteArray& token) {
        // Wrapping the token in an array gives QJsonDocument a root it can parse, and it resolves
        // the escapes.
        return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
    }

    const QByteArray& t_;
    qsizetype i_ = 0;
};

} // namespace

std::optional<QHash<QString, QString>> ReadJsonMembers(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return MemberScanner(text).members();
}

} // namespace arap
