#pragma once
// The measures of a model's facets: area, volume, the signed volume that tells an inside-out
// model, and the mass and resin costs that follow from the volume. Each sum runs over the facets
// in their order, in the precision named, so every caller gets the same figure bit for bit.
// O(facets).

#include "meshcore/meshfacet.h"

namespace MeshCore {

float objectArea(const Mesh::Facet* facets, int count);   // cm², summed in float
float objectVolume(const Mesh::Facet* facets, int count); // cm³, |sum in float|

// Signed enclosed volume in cm³, accumulated in double (the sign of a nearly flat or nearly
// balanced mesh must not flip from float rounding): positive for a closed mesh whose normals
// point outwards, negative for one wound inside out.
double signedVolume(const Mesh::Facet* facets, int count);

// The three above from one walk over the facets.
struct Measures
{
    float area = 0.0f;         // cm²
    float volume = 0.0f;       // cm³
    double signedVolume = 0.0; // cm³
};
Measures measure(const Mesh::Facet* facets, int count);

// kg, from the volume in cm³ and the one density of every resin.
float objectMass(float volume);
// Euro, the mass in kg times the price per kg.
inline float objectCost(float mass, float pricePerKg)
{
    return mass * pricePerKg;
}

} // namespace MeshCore
