#pragma once
// A pick list's rows, which come from a worker: the load asked for is started and waited for.
#include "masterdata/PickListFrame.h"
#include "tests/support/UiDriver.h"

namespace arap::test {

/// Starts the load `list` has asked for (a set-up, a search, a page) and answers, within the
/// bound, once its rows are shown.
inline bool PickListLoaded(PickListFrame& list) {
    list.RunPendingLoad();
    return ProcessUntil([&] { return !list.isLoadPending(); });
}

} // namespace arap::test
