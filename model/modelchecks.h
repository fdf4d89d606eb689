#pragma once
// The check on a model that the reader's figures do not show: whether it is wound inside out,
// and the warning for it: the window warns when such a model is loaded, `strativa-cli slice`
// before its run (`info` takes the same words from meshcore directly).

#include "model/stlreader.h"

#include <QString>

namespace ModelChecks {

// Signed enclosed volume in cm³: positive for a closed mesh whose normals point outwards,
// negative for one wound inside out (getObjectVolume gives its absolute value).
double signedVolume(const QVector<STLReader::Facet>& facets);

// True when the model encloses a negative volume: its facets are wound the wrong way round, so
// every layer it slices to would be inverted. The figures stay valid (the volume is the same).
bool isInsideOut(const QVector<STLReader::Facet>& facets);

// The warning for such a model, the words `strativa-cli info` prints.
QString insideOutWarning();

} // namespace ModelChecks
