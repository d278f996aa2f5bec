#include "masterdata/RecordOpen.h"

#include "app/NamedRegistry.h"

namespace arap {
namespace {

NamedRegistry<RecordWindowOpener>& openers() {
    static NamedRegistry<RecordWindowOpener> registry;
    return registry;
}

} // namespace

void RegisterRecordWindow(const QString& kind, RecordWindowOpener opener) {
    openers().add(kind, std::move(opener));
}

RecordWindowOpener RecordWindowFor(const QString& kind) {
    return openers().find(kind);
}

} // namespace arap
