#include "model/stlreader.h"

#include "app/fileaccess.h"
#include "model/facetmath.h"
#include "model/modelchecks.h"
#include "model/readerchunks.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace FacetMath;

STLReader::STLReader(QString path) : m_filePath(path)
{
    m_valid = true;
    m_facets.clear();
    // Only a plain file (or a built-in resource) is opened: a named pipe would block for ever.
    if (!isRegularFileForReading(m_filePath, m_error)) {
        m_valid = false;
        return;
    }
    QString error;
    bool ok = false;
    bool centred = false; // the binary reading centres the model itself
    bool normalsFinite = true;
    switch (whichFileType()) {
    case 0:
        ok = parseASCIIFile(error);
        break;
    case 1:
        ok = readBinary(error, Q_FUNC_INFO, true, &normalsFinite);
        centred = true;
        break;
    default:
        break;
    }
    if (!ok) {
        m_valid = false;
        m_error = QFileInfo(m_filePath).size() == 0 ? QStringLiteral("is empty")
                                                    : ModelChecks::reasonOfParserError(error);
        return;
    }
    // Coordinates near the float limit overflow while centring or in the normals' cross
    // products: such a model cannot be measured or drawn.
    if (!centred)
        normalsFinite = centre();
    if (!normalsFinite)
        m_valid = false;
    for (float b : {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax})
        if (!std::isfinite(b))
            m_valid = false;
    if (!m_valid)
        m_error = QStringLiteral("has coordinates too large to be measured (near the float limit)");
}

STLReader::~STLReader() = default;

bool STLReader::isValid() const
{
    return m_valid;
}

QVector<STLReader::Facet> STLReader::getFacets()
{
    if (!m_valid)
        m_facets.clear();
    return m_facets;
}

float STLReader::getXMin() const
{
    return m_xMin;
}
float STLReader::getXMax() const
{
    return m_xMax;
}
float STLReader::getYMin() const
{
    return m_yMin;
}
float STLReader::getYMax() const
{
    return m_yMax;
}
float STLReader::getZMin() const
{
    return m_zMin;
}
float STLReader::getZMax() const
{
    return m_zMax;
}
float STLReader::getObjectLength() const
{
    return std::fabs(m_xMax - m_xMin);
}
float STLReader::getObjectWidth() const
{
    return std::fabs(m_yMax - m_yMin);
}
float STLReader::getObjectHeight() const
{
    return std::fabs(m_zMax - m_zMin);
}

QString STLReader::getModelName() const
{
    return QFileInfo(m_filePath).baseName();
}
QString STLReader::getModelFilePath() const
{
    return QFileInfo(m_filePath).filePath();
}

void STLReader::seedBounds(const STLStruct& s)
{
    float b[6];
    seed(b, s);
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

void STLReader::addFacetFromStruct(STLStruct& s)
{
    appendFacet(s);
}

void STLReader::appendFacet(const STLStruct& s)
{
    const float* v = s.v;
    m_facets.append(Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]),
                          Vertex(v[6], v[7], v[8]), Vertex(v[9], v[10], v[11])));
    float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    widen(b, s);
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

void STLReader::normalizeAxes()
{
    centre();
}

void STLReader::setBounds(const float* b)
{
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

bool STLReader::centre()
{
    float bounds[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    const Centre centre = centreBounds(bounds);
    setBounds(bounds);
    const float cx = centre.cx, cy = centre.cy, z0 = centre.z0;
    // The same as setXValues(-cx), setYValues(-cy), setZValues(-z0) and recalculateNormals()
    // on every facet (adding -d is subtracting d), written out to stay inline; each facet on its
    // own, so large models are centred in chunks on several threads.
    Facet* f = m_facets.data();
    const int n = m_facets.size();
    const int chunks = ReaderChunks::chunkCount(n);
    std::vector<char> finite(static_cast<size_t>(chunks), 1);
    ReaderChunks::forEachChunk(n, chunks, [&finite, f, cx, cy, z0](int k, int begin, int end) {
        bool allFinite = true;
        for (int i = begin; i < end; ++i) {
            Vertex a = f[i].a(), b = f[i].b(), c = f[i].c();
            a = Vertex(a.x - cx, a.y - cy, a.z - z0);
            b = Vertex(b.x - cx, b.y - cy, b.z - z0);
            c = Vertex(c.x - cx, c.y - cy, c.z - z0);
            const Vertex normal = windingNormal(a, b, c);
            allFinite = allFinite && std::isfinite(normal.x + normal.y + normal.z);
            f[i] = Facet(normal, a, b, c);
        }
        finite[size_t(k)] = allFinite;
    });
    return std::all_of(finite.begin(), finite.end(), [](char ok) { return ok != 0; });
}

void STLReader::setMaxThreads(int count)
{
    ReaderChunks::setMaxThreads(count);
}

#include "moc_stlreader.cpp"
