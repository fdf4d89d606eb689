#include "meshcore/hugepages.h"

#include <cstdint>
#include <sys/mman.h>

namespace MeshCore {

void adviseHugePages(void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (!data || bytes < HUGE_PAGE_MIN_BYTES)
        return;
    constexpr std::uintptr_t page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1); // madvise takes whole pages
    const std::uintptr_t end = (begin + bytes) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // advice only
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace MeshCore
