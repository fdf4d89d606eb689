#pragma once
// Checks on a model that the reader's figures do not show: whether it is wound inside out, and
// what a reader's failure means in words for the command line.

#include "model/stlreader.h"

#include <QString>

namespace ModelChecks {

// Signed enclosed volume in cm³: positive for a closed mesh whose normals point outwards,
// negative for one wound inside out (getObjectVolume gives its absolute value).
double signedVolume(const QVector<STLReader::Facet>& facets);

// True when the model encloses a negative volume: its facets are wound the wrong way round, so
// every layer it slices to would be inverted. The figures stay valid (the volume is the same).
bool isInsideOut(const QVector<STLReader::Facet>& facets);

// The warning the model page and `info` show for such a model.
QString insideOutWarning();

// A few words, to follow the file name, for a parser's error text ("… ERRORE file troncato"
// gives "is truncated: it holds fewer triangles than its header counts").
QString reasonOfParserError(const QString& parserError);

} // namespace ModelChecks
