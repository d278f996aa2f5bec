#pragma once
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace arap {

/// Values registered under names from any thread (windows of commands, record windows of
/// kinds): a later registration replaces an earlier one; an unknown name gives an empty value.
template <typename T> class NamedRegistry {
public:
    void add(const QString& name, T value) {
        QMutexLocker lock(&mutex_);
        values_.insert(name, std::move(value));
    }
    T find(const QString& name) const {
        QMutexLocker lock(&mutex_);
        return values_.value(name);
    }
    /// Every name registered, in no order.
    QStringList names() const {
        QMutexLocker lock(&mutex_);
        return values_.keys();
    }

private:
    mutable QMutex mutex_;
    QHash<QString, T> values_;
};

} // namespace arap
