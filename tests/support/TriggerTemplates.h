#pragma once
// The triggers of a factory script written from a template, as a data file keeps them.
#include <QRegularExpression>
#include <QString>
#include <map>

namespace arap::test {

/// The triggers of `text`, each written `CREATE TRIGGER IF NOT EXISTS <name> … END;` on lines of
/// its own, by name, as SQLite keeps their text: without `IF NOT EXISTS` and the last semicolon.
inline std::map<QString, QString> TriggersOfScript(const QString& text) {
    std::map<QString, QString> triggers;
    static const QRegularExpression name("^CREATE TRIGGER IF NOT EXISTS (\\S+)");
    for (QString trigger : text.split("\nEND;\n", Qt::SkipEmptyParts)) {
        const QString triggerName = name.match(trigger).captured(1);
        triggers[triggerName] =
            trigger.replace("CREATE TRIGGER IF NOT EXISTS ", "CREATE TRIGGER ") + "\nEND";
    }
    return triggers;
}

} // namespace arap::test
