/*
 * Sums per-facet areas (mm²) and volumes (mm³), scaling the totals to cm² and cm³ at the end.
 * measure() repeats the sums of the three functions above it, so a change to one belongs in both.
 */
#include "meshcore/measures.h"

#include "meshcore/facetmath.h"
#include "meshcore/resinprices.h"

#include <cmath>

namespace MeshCore {

float objectArea(const Mesh::Facet* facets, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += FacetMath::facetArea(facets[i]);
    return sum / 100.0f;
}

float objectVolume(const Mesh::Facet* facets, int count)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += FacetMath::facetVolume(facets[i]);
    // The sign goes only after summing, since tetrahedra of opposite sign must cancel first.
    return std::fabs(sum / 1000.0f);
}

double signedVolume(const Mesh::Facet* facets, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += double(FacetMath::facetVolume(facets[i]));
    return sum / 1000.0;
}

Measures measure(const Mesh::Facet* facets, int count)
{
    float area = 0.0f, volume = 0.0f;
    double signedSum = 0.0;
    for (int i = 0; i < count; ++i) {
        area += FacetMath::facetArea(facets[i]);
        const float v = FacetMath::facetVolume(facets[i]);
        volume += v;
        signedSum += double(v);
    }
    Measures m;
    m.area = area / 100.0f;
    m.volume = std::fabs(volume / 1000.0f);
    m.signedVolume = signedSum / 1000.0;
    return m;
}

float objectMass(float volume)
{
    // Grams to kg: 10 cm³ at 1.1 g/cm³ is 11 g, so 0.011.
    return volume * RESIN_DENSITY / 1000.0f;
}

} // namespace MeshCore
