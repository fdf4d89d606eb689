#pragma once
// Which facets of a model can show in a frame drawn by OpenGL, decided on the CPU before the
// frame: a triangle makes fragments only at the pixel centres (x + 0.5, y + 0.5) it covers, so
// one whose box on screen holds no pixel centre of the viewport, or that faces away from the eye
// while back faces are culled, changes no pixel, and leaving it out gives the same picture bit
// for bit. In a large model seen small (a 1.1 M-facet plate in a 718 × 668 thumbnail) most facets
// are such, and the renderer's vertex work on them is most of the frame.
//
// The test is conservative: every screen position is taken as uncertain by MARGIN pixels (the
// renderer's own arithmetic differs from this one by far less: rounding in float, its snapping
// to 1/256 pixel), and a facet with a corner near or behind the eye's plane, thousands of
// pixels off the viewport, or that is not a number, is kept. Single sample per pixel, viewport
// at the origin.

#include "model/stlreader.h"

#include <QMatrix4x4>
#include <QSize>
#include <QVector>

namespace PixelCulling {

// Pixels; far above the difference between two float computations of one position.
extern const float MARGIN;

// Whether a facet can make a fragment in a viewport of `viewport` pixels whose clip
// coordinates are `mvp` × corner (corners in the model's coordinates, w = 1);
// `backFacesCulled` as glEnable(GL_CULL_FACE) with the default counter-clockwise front faces.
bool mayDraw(const STLReader::Facet& facet, const QMatrix4x4& mvp, const QSize& viewport,
             bool backFacesCulled = true);

// The facets for which mayDraw holds, in their order (which decides between equal depths).
// O(n) on the calling thread.
QVector<STLReader::Facet> facetsThatDraw(const QVector<STLReader::Facet>& facets,
                                         const QMatrix4x4& mvp, const QSize& viewport,
                                         bool backFacesCulled = true);

} // namespace PixelCulling
