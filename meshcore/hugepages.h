#pragma once
// Large buffers backed by the system's 2 MB pages where it offers them (transparent huge pages in
// "madvise" mode, as Debian sets it). A fresh buffer costs one page fault per 4 KB page when it is
// first written (about 1.5 µs each here, more than writing the page): a model of a million facets
// is 54 MB of facets, 13 000 faults on the threads that read it, and handing the pages back at
// the end costs as much again. Backed by 2 MB pages the same buffer takes 27 faults. Only for a
// buffer whose threads each write a long stretch of their own: where many threads first write
// the same 2 MB page at once, each of them clears a page of its own and all but one are thrown
// away (the schedule's lists, written by 15 threads in stretches of 256 KB, were slower so).

#include <cstddef>

namespace MeshCore {

// Below this no whole 2 MB page fits into a buffer.
constexpr std::size_t HUGE_PAGE_MIN_BYTES = std::size_t(2) << 20;

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with huge pages when
// they are first written (only pages wholly inside the buffer: the memory taken stays that of
// the buffer). Call before writing them: a page already written stays as it is. Does nothing
// below HUGE_PAGE_MIN_BYTES or where the system has no such pages; the contents are never
// changed.
void adviseHugePages(void* data, std::size_t bytes);

} // namespace MeshCore
