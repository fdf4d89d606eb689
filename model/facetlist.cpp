#include "model/facetlist.h"

#include "meshcore/hugepages.h"

// QVector has no public way to get a sized list without first writing every element:
// QVector::resize zeroes the whole list on the calling thread, which for a large model costs
// about as much again as reading it on all cores. So the array is taken from QTypedArrayData,
// Qt 5's internal array API behind QVector (no compatibility promise across Qt versions); this
// is the only place that uses it. Facet is a primitive type (Q_DECLARE_TYPEINFO), so memory that
// is written before it is read is a valid list.
QVector<Mesh::Facet> unfilledFacets(int count)
{
    using Data = QTypedArrayData<Mesh::Facet>;
    if (count <= 0)
        return {};
    Data* d = Data::allocate(size_t(count));
    if (!d)
        return {};
    d->size = count;
    // Not written yet: the reading's threads fault it in (on 2 MB pages where the system has them).
    MeshCore::adviseHugePages(d->data(), size_t(count) * sizeof(Mesh::Facet));
    return QVector<Mesh::Facet>(QArrayDataPointerRef<Mesh::Facet>{d});
}

bool FacetVectorStore::resizeUnfilled(int count)
{
    m_facets = unfilledFacets(count);
    return m_facets.size() == count;
}

void FacetVectorStore::append(const Mesh::Facet* facets, int count)
{
    for (int i = 0; i < count; ++i)
        m_facets.append(facets[i]);
}
