#include "masterdata/RecordOpen.h"

#include <QHash>
#include <QMutex>

namespace arap {
namespace {

struct Openers {
    QMutex mutex;
    QHash<QString, RecordWindowOpener> byKind;
};

Openers& openers() {
    static Openers o;
    return o;
}

} // namespace

void RegisterRecordWindow(const QString& kind, RecordWindowOpener opener) {
    Openers& o = openers();
    QMutexLocker lock(&o.mutex);
    o.byKind.insert(kind, std::move(opener));
}

RecordWindowOpener RecordWindowFor(const QString& kind) {
    Openers& o = openers();
    QMutexLocker lock(&o.mutex);
    return o.byKind.value(kind);
}

} // namespace arap
