#include "scene/vertexarray.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

static const size_t SMALL_ALIGNMENT = 64;
static const size_t LARGE_PAGE_BYTES = 2 * 1024 * 1024;

// Asks the system to back [p, p + bytes) with 2 MiB pages where it can: one page fault then
// brings in 512 pages' worth, which makes the first touch of a large array several times cheaper.
static void adviseLargePages(void* p, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t start =
        (uintptr_t(p) + LARGE_PAGE_BYTES - 1) & ~uintptr_t(LARGE_PAGE_BYTES - 1);
    const uintptr_t end = (uintptr_t(p) + bytes) & ~uintptr_t(LARGE_PAGE_BYTES - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

VertexBlock::VertexBlock(size_t count) : m_count(count)
{
    const size_t bytes = 2 * count * sizeof(QVector3D);
    if (bytes == 0)
        return;
    const size_t alignment = bytes >= LARGE_PAGE_BYTES ? LARGE_PAGE_BYTES : SMALL_ALIGNMENT;
    m_data = static_cast<char*>(
        std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment));
    if (!m_data) {
        m_count = 0;
        return;
    }
    adviseLargePages(m_data, bytes);
    QVector3D* start = reinterpret_cast<QVector3D*>(m_data);
    m_regions[0] = VertexRegion{start, count, false};
    m_regions[1] = VertexRegion{start + count, count, false};
}

VertexBlock::~VertexBlock()
{
    std::free(m_data);
}

bool VertexBlock::holds(const VertexArray& positions, const VertexArray& normals) const
{
    return m_data && positions.size() == m_count && normals.size() == m_count &&
           positions.data() == m_regions[0].start && normals.data() == m_regions[1].start;
}
