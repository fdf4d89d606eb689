#pragma once
// Whether a model fits any print area, and the warning when it fits none. A model fits an area
// when its width (Y extent) is strictly less than the area's width and its length (X extent)
// strictly less than the area's length, unturned: the rule by which the model page chooses the
// smallest area that holds a model. Plain functions on the process-wide print areas.

#include <QString>

struct PrintArea;

namespace PrintAreaFit {

// True when at least one print area holds a model of length × width mm.
bool fitsSomeArea(float length, float width);

// The largest print area (by width, then length; the first of equal ones), or nullptr.
const PrintArea* largestArea();

// Empty when some area holds the model; otherwise one translated sentence saying which of its
// sizes exceeds the largest area's, e.g. "bunny.stl is larger than every print area: its length
// 155.0 mm exceeds the 97.0 mm of the largest area (7.20 X 9.70), so it will not be printed
// whole." `name` is the file name shown.
QString oversizeWarning(const QString& name, float length, float width);

} // namespace PrintAreaFit
