#include "ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

bool keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Either setting stops the allocator from moving both by itself: left alone, the size above
    // which blocks are mapped apart would stay at its small default, and every large block would
    // be faulted in afresh each time.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock)) == 1;
    const bool kept = mallopt(M_TRIM_THRESHOLD, int(kKeptFreeBytes)) == 1;
    return mapped && kept;
#else
    return false;
#endif
}

} // namespace ProcessMemory
