#pragma once
// Meshes made in code for the slicer tests, with unit normals (b - a) x (c - a) as the reader
// computes them, and the footprint the reader would report for them.

#include "model/facet.h"
#include "slicer/svgtext.h"

#include <QVector>

#include <random>

namespace SlicerMeshes {

using Facet = Mesh::Facet;
using Vertex = Mesh::Vertex;

// Every facet's normal set to normalised((b - a) x (c - a)).
QVector<Facet> withNormals(const QVector<Facet>& facets);
// Bounding box of the corners as the footprint rectangle (x min, y min, X and Y extent).
SvgText::Footprint footprint(const QVector<Facet>& facets);
float zMax(const QVector<Facet>& facets);

QVector<Facet> box(float x0, float y0, float z0, float x1, float y1, float z1);
// A square frame: outer square of side `outer`, square hole of side `inner`, centred.
QVector<Facet> squareTube(float outer, float inner, float z0, float z1);
// A cylinder tube (n sides), radii r0 < r1.
QVector<Facet> roundTube(float r0, float r1, int sides, float z0, float z1);
// A UV sphere of radius r centred at (0, 0, r).
QVector<Facet> sphere(float r, int slices, int stacks);
// A square pyramid: base side `side` at z0, apex at z1.
QVector<Facet> pyramid(float side, float z0, float z1);

// Each facet split into four at its edge midpoints (watertight), `levels` times.
QVector<Facet> subdivided(const QVector<Facet>& facets, int levels);
// Every distinct corner moved by up to `amount` in each axis (the same for every use of it,
// so a closed mesh stays closed), facets shuffled and their corners rotated.
QVector<Facet> jittered(const QVector<Facet>& facets, float amount, std::mt19937& rng);

QVector<Facet> concat(const QVector<Facet>& a, const QVector<Facet>& b);

} // namespace SlicerMeshes
