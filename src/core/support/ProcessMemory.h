#pragma once
// How the terminal's process holds on to memory it has freed.
//
// Reading a long account statement or the login data allocates a hundred megabytes or more in
// small pieces and frees it all at the end. By default the allocator hands the freed top of the
// heap back to the kernel at once, and the next such read takes every page again through a page
// fault; on a virtual machine a fault costs as much as reading a few rows. The terminal reads
// these again and again over a session, so it keeps up to `kKeptFreeBytes` of freed memory for
// reuse instead. Blocks up to `kLargestHeapBlock` (the login data's text, a statement's lists)
// come from that same heap; only larger ones are mapped on their own and unmapped when freed.
#include <cstddef>

namespace ProcessMemory {

inline constexpr size_t kKeptFreeBytes = size_t(256) << 20;
inline constexpr size_t kLargestHeapBlock = size_t(32) << 20;

// Applies the setting to the whole process; called once at start, before the first large read.
// Returns false where the allocator has no such setting (another C library, a sanitizer's
// allocator), which changes nothing else.
bool keepFreedMemoryForReuse();

} // namespace ProcessMemory
