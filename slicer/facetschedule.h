#pragma once
// Which facets can cross each cutting plane of a run, without scanning every facet per plane.
// Each facet's layer range is found by binary search in the list of plane heights; the facets
// of a layer come in ascending list order (the segment order of a layer follows the facet
// order). Work and memory are O(facets + segments), layers visited in ascending order.

#include "model/facet.h"

#include <QVector>

#include <memory>
#include <vector>

class FacetSchedule
{
public:
    // The heights of a run: zMin + increment, then increment added again and again (not
    // zMin + k × increment) while the height is ≤ zMax. Empty unless increment > 0 and both
    // bounds are finite.
    static std::vector<double> planeHeights(double zMin, double zMax, double increment);

    FacetSchedule(const QVector<Mesh::Facet>& facets, const std::vector<double>& heights);

    // Positions of the facets with a corner above heights[layer] and a corner not above it
    // (the only ones that can give a segment there). Call with layer = 0, 1, 2, ... in turn (the
    // same layer again gives the same list).
    const std::vector<int>& facetsAt(int layer);

    int layerCount() const { return int(m_heights.size()); }
    // Facet crossings of the whole run (the sum of facetsAt's sizes over every layer): the
    // run's work in segments.
    qint64 crossings() const { return m_crossings; }

private:
    std::vector<double> m_heights;
    std::vector<int>
        m_firstOffsets; // facets starting at layer k: m_starting[m_firstOffsets[k]..k+1)
    std::unique_ptr<int[]> m_starting;
    std::unique_ptr<int[]> m_lastLayer; // per facet, last layer it crosses (-1: none)
    std::vector<int> m_active;          // facets of m_layer
    std::vector<int> m_activeLast;      // their last layers
    std::vector<int> m_merged, m_mergedLast;
    int m_layer = -1;
    qint64 m_crossings = 0;
};
