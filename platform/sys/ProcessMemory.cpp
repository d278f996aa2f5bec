#include "platform/sys/ProcessMemory.h"

#include <malloc.h>

namespace arap {

void SetUpProcessMemory() {
    // A window's large table (tens of thousands of lines) is freed when the next one replaces
    // it. Handed back to the system at once, its pages are faulted in again one at a time for
    // the next table, which for a large one costs about what reading its rows does: the freed
    // memory stays for the next table, grown in large steps.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    // Large blocks (a table's array of rows) come from the same memory, so that they too are
    // used again rather than mapped and faulted in anew.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace arap
