#pragma once
// How the terminal's process holds on to memory it has freed.
//
// Reading a long account statement or the login data allocates a hundred megabytes or more in
// small pieces and frees it all at the end. By default the allocator hands the freed top of the
// heap back to the kernel at once, and the next such read takes every page again through a page
// fault; on a virtual machine a fault costs as much as reading a few rows. The terminal reads
// these again and again over a session, so it keeps up to `kKeptFreeBytes` of freed memory for
// reuse instead.
#include <cstddef>

namespace ProcessMemory {

inline constexpr size_t kKeptFreeBytes = size_t(256) << 20;

// Applies the setting to the whole process; called once at start, before the first large read.
// Returns false where the allocator has no such setting (another C library, a sanitizer's
// allocator), which changes nothing else.
bool keepFreedMemoryForReuse();

} // namespace ProcessMemory
