#include "model/modelchecks.h"

namespace ModelChecks {

// Accumulated in double: the sign of a nearly flat or nearly balanced mesh must not flip from
// float rounding. O(facets).
double signedVolume(const QVector<STLReader::Facet>& facets)
{
    double sum = 0.0;
    for (const STLReader::Facet& f : facets)
        sum += double(f.getVolume());
    return sum / 1000.0;
}

bool isInsideOut(const QVector<STLReader::Facet>& facets)
{
    return signedVolume(facets) < 0.0;
}

QString insideOutWarning()
{
    return QStringLiteral("Warning: the model is inside out (its facets face inwards, its volume "
                          "is negative); it would slice to inverted layers. Turn its normals "
                          "outwards in a mesh editor.");
}

QString reasonOfParserError(const QString& parserError)
{
    struct Known
    {
        const char* marker;
        const char* reason;
    };
    static const Known known[] = {
        {" ERRORE file troncato", "is truncated: it holds fewer triangles than its header counts"},
        {" ERRORE lettura numero di triangoli",
         "is truncated: too short for a binary STL (under 84 bytes) and no ASCII facet in it"},
        {" ERRORE coordinata non valida", "has coordinates that are not finite numbers"},
        {" ERRORE troppi triangoli", "has more triangles than can be held in memory"},
    };
    for (const Known& k : known)
        if (parserError.contains(QLatin1String(k.marker)))
            return QLatin1String(k.reason);
    for (const char* marker : {" ERRORE apertura file.", " ERRORE lettura file."}) {
        const int at = parserError.indexOf(QLatin1String(marker));
        if (at >= 0)
            return QStringLiteral("cannot be read: ") +
                   parserError.mid(at + int(qstrlen(marker))).trimmed();
    }
    return QStringLiteral("cannot be read");
}

} // namespace ModelChecks
