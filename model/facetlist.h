#pragma once
// Facet lists too large to be filled on one thread.

#include "model/facet.h"

#include <QVector>

#include <limits>

// Qt's containers hold at most 2 GB, so a facet list cannot grow beyond this many facets; a
// larger model is refused instead of failing the allocation.
constexpr int MAX_FACETS = (std::numeric_limits<int>::max() - 64) / int(sizeof(Mesh::Facet));

// A list of `count` facets (at most MAX_FACETS) whose contents are left for the caller to fill,
// by several threads at once; empty when the memory cannot be had.
QVector<Mesh::Facet> unfilledFacets(int count);
