#include "model/modelchecks.h"

#include "meshcore/measures.h"
#include "meshcore/stlparse.h"

namespace ModelChecks {

double signedVolume(const QVector<STLReader::Facet>& facets)
{
    return MeshCore::signedVolume(facets.constData(), facets.size());
}

bool isInsideOut(const QVector<STLReader::Facet>& facets)
{
    // Strictly below zero, so a volume of exactly 0 does not count as inside out.
    return signedVolume(facets) < 0.0;
}

QString insideOutWarning()
{
    return QString::fromUtf8(MeshCore::insideOutWarning());
}

} // namespace ModelChecks
