#include "scene/vertexarray.h"

#include <cstdlib>

// Cache-line aligned. Not advised onto 2 MiB pages: on a machine whose memory is fragmented (other
// programs building), the system then compacts memory inside the first touch's page faults, which
// made a million-facet model's arrays take 11 to 49 ms to fill instead of 5 to 8 ms.
static const size_t ALIGNMENT = 64;

VertexBlock::VertexBlock(size_t count) : m_count(count)
{
    const size_t bytes = 2 * count * sizeof(QVector3D);
    if (bytes == 0)
        return;
    m_data = static_cast<char*>(
        std::aligned_alloc(ALIGNMENT, (bytes + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT));
    if (!m_data) {
        m_count = 0;
        return;
    }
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
