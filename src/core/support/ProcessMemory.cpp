#include "ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

bool keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // A fixed trim threshold also stops the allocator from moving it by itself.
    return mallopt(M_TRIM_THRESHOLD, int(kKeptFreeBytes)) == 1;
#else
    return false;
#endif
}

} // namespace ProcessMemory
