#pragma once
// The bound on a slicing run's work, checked before anything is allocated for it: a model must
// give at least one layer and at most MAX_LAYERS (100 000 layers are 3.75 m at 37.5 µm, far
// above any resin printer's travel), and its height must be a finite number.

#include <QString>

class STLReader;

namespace LayerCount {

constexpr double MAX_LAYERS = 100000;
// The widest and longest a model may be (mm): 10 m, far beyond any print area. A model of 1e30 mm
// would be cut into outlines whose coordinates no longer say anything.
constexpr double MAX_SIDE_MM = 10000;

// The number of planes the run cuts for a model from zMin to zMax (mm) at zIncrement (mm):
// the heights zMin + k × zIncrement (k ≥ 1) up to zMax, as floor((zMax − zMin) / zIncrement).
double expectedLayers(double zMin, double zMax, double zIncrement);

// True when the run may go ahead; otherwise error says why in a sentence (no trailing newline).
bool check(double zMin, double zMax, double zIncrement, QString& error);

// True when a model of width × length (mm) is within MAX_SIDE_MM both ways (and neither is NaN);
// otherwise error says why in a sentence.
bool checkFootprint(double width, double length, QString& error);

// The slicing run's check of its model before it makes anything: readable (else the reader's
// reason after the file name) and within the bounds above. error is the run's text with the
// signature of Slicer::engage.
bool checkModel(const STLReader* reader, double zIncrement, QString& error);

} // namespace LayerCount
