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

// The first index i with !(heights[i] < value), as std::lower_bound finds it, in constant time:
// the heights are nearly evenly spaced (accumulated, so they drift from zMin + k × increment
// by a few units in the last place), so the index the spacing gives is off by at most one or
// two places, which a few steps through the list put right. The steps alone decide, so the
// index is exact; heights spaced unevenly (more steps) are searched by halves instead.
static int firstNotBelow(const std::vector<double>& heights, double step, double value)
{
    constexpr int MAX_STEPS = 4;
    const int n = int(heights.size());
    const double guess = (value - heights.front()) / step; // NaN, ±inf and huge values clamped
    int i = guess > 0 ? (guess < double(n) ? int(std::ceil(guess)) : n) : 0;
    for (int steps = 0;; ++steps) {
        if (steps > MAX_STEPS)
            return int(std::lower_bound(heights.begin(), heights.end(), value) - heights.begin());
        if (i > 0 && !(heights[size_t(i) - 1] < value))
            --i;
        else if (i < n && heights[size_t(i)] < value)
            ++i;
        else
            return i;
    }
}

// A facet crosses the plane at h when some corner has z > h and some corner has not (a corner
// that is not a number is never above). Its layers are therefore those with
// lowest ≤ h < highest, where lowest is the least corner z (-inf with a NaN corner) and highest
// the greatest corner z that is a number.
static void layerRange(const Mesh::Facet& f, const std::vector<double>& heights, double step,
                       int& first, int& last)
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
    if (!haveNumber || heights.empty()) {
        first = 0;
        last = -1;
        return;
    }
    first = firstNotBelow(heights, step, lowest);
    last = firstNotBelow(heights, step, highest) - 1;
}

// Facets per group of the schedule's passes, which run on the engine's threads. A group counts
// the facets starting at each layer in a table of its own (one int per layer), so the groups
// are few enough that their tables stay small beside the facets.
static constexpr int GROUP_FACETS = 16384;
static constexpr int MAX_GROUPS = 64;

FacetSchedule::FacetSchedule(const QVector<Mesh::Facet>& facets, const std::vector<double>& heights)
    : m_heights(heights)
{
    const int layers = int(m_heights.size());
    const int count = facets.size();
    const double step = layers > 1 ? (m_heights.back() - m_heights.front()) / (layers - 1) : 1.0;
    // Not cleared: every entry of both lists is written by the pass below before it is read.
    m_lastLayer.reset(new int[size_t(count)]);
    const std::unique_ptr<int[]> first(new int[size_t(count)]);
    const Mesh::Facet* data = facets.constData();
    int groups = std::clamp(count / GROUP_FACETS, 1, MAX_GROUPS);
    if (qint64(groups) * (layers + 1) > count)
        groups = 1; // a table per group would outgrow the facets: one pass on this thread
    const auto groupBegin = [count, &groups](int g) { return int(qint64(count) * g / groups); };
    // Pass 1, per group: each facet's layers, the facets starting at each layer, the crossings.
    const size_t groupCount = size_t(groups);
    std::vector<std::vector<int>> starts(groupCount);
    std::vector<qint64> crossings(groupCount, 0);
    const auto rangePass = [&](int g) {
        std::vector<int>& counted = starts[size_t(g)];
        counted.assign(size_t(layers), 0);
        qint64 sum = 0;
        for (int i = groupBegin(g), end = groupBegin(g + 1); i < end; ++i) {
            int lo, hi;
            layerRange(data[i], m_heights, step, lo, hi);
            if (lo > hi) {
                first[size_t(i)] = layers;
                m_lastLayer[size_t(i)] = -1;
                continue;
            }
            first[size_t(i)] = lo;
            m_lastLayer[size_t(i)] = hi;
            ++counted[size_t(lo)];
            sum += hi - lo + 1;
        }
        crossings[size_t(g)] = sum;
    };
    // Offsets: layer k's facets from m_firstOffsets[k], group by group in facet order, so
    // that each layer's list is ascending; each group's table becomes where its next facet of
    // that layer goes.
    const auto placeGroups = [&] {
        m_firstOffsets.assign(size_t(layers) + 1, 0);
        int at = 0;
        for (int k = 0; k < layers; ++k) {
            m_firstOffsets[size_t(k)] = at;
            for (int g = 0; g < groups; ++g) {
                int& n = starts[size_t(g)][size_t(k)];
                const int here = at;
                at += n;
                n = here;
            }
        }
        m_firstOffsets[size_t(layers)] = at;
        for (qint64 c : crossings)
            m_crossings += c;
    };
    // Pass 2, per group: its facets into their layers' lists.
    const auto fillPass = [&](int g) {
        std::vector<int>& next = starts[size_t(g)];
        for (int i = groupBegin(g), end = groupBegin(g + 1); i < end; ++i) {
            if (first[size_t(i)] < layers)
                m_starting[size_t(next[size_t(first[size_t(i)])]++)] = i;
        }
    };
    if (groups == 1) {
        rangePass(0);
        placeGroups();
        m_starting.reset(new int[size_t(m_firstOffsets[size_t(layers)])]);
        fillPass(0);
        return;
    }
    CoreThreads::forEach(groups, rangePass);
    placeGroups();
    // Not cleared: the groups write every entry, each its own.
    m_starting.reset(new int[size_t(m_firstOffsets[size_t(layers)])]);
    CoreThreads::forEach(groups, fillPass);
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
    const int* s = m_starting.get() + m_firstOffsets[layer];
    const int* sEnd = m_starting.get() + m_firstOffsets[layer + 1];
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
