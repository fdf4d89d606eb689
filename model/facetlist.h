#pragma once
// Facet lists too large to be filled on one thread, and the reading core's facet store on a
// QVector (what STLReader keeps).

#include "meshcore/stlparse.h"
#include "model/facet.h"

#include <QVector>

// A list of `count` facets (at most MAX_FACETS) whose contents are left for the caller to fill,
// by several threads at once; empty when the memory cannot be had.
QVector<Mesh::Facet> unfilledFacets(int count);

// The reading core's facets kept in a QVector of the caller's.
class FacetVectorStore : public MeshCore::FacetStore
{
public:
    explicit FacetVectorStore(QVector<Mesh::Facet>& facets) : m_facets(facets) {}
    int size() const override { return m_facets.size(); }
    Mesh::Facet* data() override { return m_facets.data(); }
    void reserve(int count) override { m_facets.reserve(count); }
    void append(const Mesh::Facet* facets, int count) override;
    bool resizeUnfilled(int count) override;
    void truncate(int count) override { m_facets.resize(count); }

private:
    QVector<Mesh::Facet>& m_facets;
};
