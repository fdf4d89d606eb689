#include "slicer/facetschedule.h"

#include "model/corethreads.h"

#include <algorithm>
#include <cmath>

std::vector<double> FacetSchedule::planeHeights(double zMin, double zMax, double increment)
{
    std::vector<double> heights;
    if (!(increment > 0) || !std::isfinite(zMin) || !std::isfinite(zMax))
        return heights;
    const double expected = std::floor((zMax - zMin) / increment);
    if (expected > 0)
        heights.reserve(size_t(std::min(expected + 2, 1e8)));
    for (double z = zMin + increment; z <= zMax; z = z + increment)
        heights.push_back(z);
    return heights;
}

// A facet crosses the plane at h when some corner has z > h and some corner has not (a corner
// that is not a number is never above). Its layers are therefore those with
// lowest ≤ h < highest, where lowest is the least corner z (-inf with a NaN corner) and highest
// the greatest corner z that is a number.
static void layerRange(const Mesh::Facet& f, const std::vector<double>& heights, int& first,
                       int& last)
{
    const float zs[3] = {f.a().z, f.b().z, f.c().z};
    double lowest = INFINITY, highest = -INFINITY;
    bool haveNumber = false;
    for (float z : zs) {
        if (std::isnan(z)) {
            lowest = -INFINITY;
            continue;
        }
        haveNumber = true;
        lowest = std::min(lowest, double(z));
        highest = std::max(highest, double(z));
    }
    if (!haveNumber) {
        first = 0;
        last = -1;
        return;
    }
    first = int(std::lower_bound(heights.begin(), heights.end(), lowest) - heights.begin());
    last = int(std::lower_bound(heights.begin(), heights.end(), highest) - heights.begin()) - 1;
}

// Facets per chunk of the layer-range pass, which runs on the engine's threads.
static constexpr int RANGE_CHUNK = 65536;

FacetSchedule::FacetSchedule(const QVector<Mesh::Facet>& facets, const std::vector<double>& heights)
    : m_heights(heights)
{
    const int layers = int(m_heights.size());
    const int count = facets.size();
    m_lastLayer.assign(size_t(count), -1);
    std::vector<int> first(size_t(count), layers);
    const Mesh::Facet* data = facets.constData();
    const int chunks = (count + RANGE_CHUNK - 1) / RANGE_CHUNK;
    CoreThreads::forEach(chunks, [&](int chunk) {
        const int end = std::min(count, (chunk + 1) * RANGE_CHUNK);
        for (int i = chunk * RANGE_CHUNK; i < end; ++i) {
            int lo, hi;
            layerRange(data[i], m_heights, lo, hi);
            if (lo > hi)
                continue;
            first[size_t(i)] = lo;
            m_lastLayer[size_t(i)] = hi;
        }
    });
    m_firstOffsets.assign(size_t(layers) + 1, 0);
    for (int i = 0; i < count; ++i) {
        if (first[size_t(i)] < layers) {
            ++m_firstOffsets[size_t(first[size_t(i)]) + 1];
            m_crossings += m_lastLayer[size_t(i)] - first[size_t(i)] + 1;
        }
    }
    for (int k = 0; k < layers; ++k)
        m_firstOffsets[k + 1] += m_firstOffsets[k];
    m_starting.resize(size_t(m_firstOffsets[layers]));
    std::vector<int> fill(m_firstOffsets.begin(), m_firstOffsets.end() - 1);
    for (int i = 0; i < count; ++i) {
        if (first[i] < layers)
            m_starting[fill[first[i]]++] = i; // ascending within each layer
    }
}

const std::vector<int>& FacetSchedule::facetsAt(int layer)
{
    if (layer == m_layer)
        return m_active;
    Q_ASSERT(layer == m_layer + 1);
    m_layer = layer;
    // Merge the facets still crossing with those starting here, both in ascending order. Each
    // active facet's last layer travels with it (m_activeLast), so that the pass reads two lists
    // in order instead of looking up every facet's last layer.
    m_merged.clear();
    m_mergedLast.clear();
    const int* s = m_starting.data() + m_firstOffsets[layer];
    const int* sEnd = m_starting.data() + m_firstOffsets[layer + 1];
    const auto takeStarting = [&](const int* upTo) {
        for (; s != upTo; ++s) {
            m_merged.push_back(*s);
            m_mergedLast.push_back(m_lastLayer[size_t(*s)]);
        }
    };
    const size_t active = m_active.size();
    for (size_t k = 0; k < active; ++k) {
        const int last = m_activeLast[k];
        if (last < layer)
            continue;
        const int f = m_active[k];
        if (s != sEnd && *s < f)
            takeStarting(std::lower_bound(s, sEnd, f));
        m_merged.push_back(f);
        m_mergedLast.push_back(last);
    }
    takeStarting(sEnd);
    m_active.swap(m_merged);
    m_activeLast.swap(m_mergedLast);
    return m_active;
}
