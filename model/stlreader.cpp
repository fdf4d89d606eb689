#include "model/stlreader.h"

#include "app/fileaccess.h"
#include "model/facetlist.h"
#include "model/modelchecks.h"
#include "model/readerchunks.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <utility>

namespace {

// The core's view of a file: a plain file by its name's bytes, a file of the program's built-in
// resources by its bytes (read whole here; the core cannot open them).
struct ReaderSource
{
    QByteArray bytes;
    MeshCore::StlSource source;

    ReaderSource(const QString& path, bool open)
    {
        if (!open)
            return; // a step that does not read the file
        if (isResourcePath(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            // Set even when the resource did not open: the core then gets an empty block of
            // memory.
            source.inMemory = true;
            // Borrowed from the member above, which has to stay alive and unchanged while the core
            // reads.
            source.bytes = bytes.constData();
            source.size = bytes.size();
        } else {
            source.path = QFile::encodeName(path).toStdString();
        }
    }
};

} // namespace

// The return type is deduced, so this definition has to stand above its callers.
template <typename Step> auto STLReader::withParser(bool readsFile, const Step& step)
{
    const ReaderSource file(m_filePath, readsFile);
    FacetVectorStore store(m_facets);
    ReaderChunks::PoolRunner runner;
    // Minimum and maximum in turn for X, Y and Z; the copy back below relies on the same order. It
    // runs whatever step returns, so a failed read can move the bounds too.
    float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    MeshCore::StlParser parser(file.source, store, runner, b);
    const auto result = step(parser, file.source);
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
    return result;
}

STLReader::STLReader(QString path) : m_filePath(path)
{
    m_valid = true;
    m_facets.clear();
    // Only a plain file (or a built-in resource) is opened: a named pipe would block for ever.
    if (!isRegularFileForReading(m_filePath, m_error)) {
        m_valid = false;
        return;
    }
    std::string reason;
    m_valid =
        withParser(true, [&reason](MeshCore::StlParser& parser, const MeshCore::StlSource& s) {
            // Local to the read: whichFileType tests the file again instead of using a remembered
            // type.
            int type = 2;
            return MeshCore::readModel(parser, s, reason, &type);
        });
    if (!m_valid)
        m_error = QString::fromLocal8Bit(reason.c_str());
}

STLReader* STLReader::sharing(const STLReader& other)
{
    auto* reader = new STLReader;
    reader->m_filePath = other.m_filePath;
    reader->m_valid = other.m_valid;
    reader->m_error = other.m_error;
    reader->m_facets = other.m_facets;
    reader->m_xMin = other.m_xMin;
    reader->m_xMax = other.m_xMax;
    reader->m_yMin = other.m_yMin;
    reader->m_yMax = other.m_yMax;
    reader->m_zMin = other.m_zMin;
    reader->m_zMax = other.m_zMax;
    return reader;
}

STLReader* STLReader::sharing(const STLReader& other, QVector<Facet> facets)
{
    STLReader* reader = sharing(other);
    reader->m_facets = std::move(facets);
    return reader;
}

STLReader::~STLReader() = default;

bool STLReader::isValid() const
{
    return m_valid;
}

// Not const, because an invalid reader drops its facets here. The vector returned is implicitly
// shared, so the facets are copied only when one side changes them.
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
    // Cut at the first dot: "part.v2.stl" gives "part".
    return QFileInfo(m_filePath).baseName();
}
QString STLReader::getModelFilePath() const
{
    return QFileInfo(m_filePath).filePath();
}

int STLReader::whichFileType()
{
    return withParser(true, [](MeshCore::StlParser& parser, const MeshCore::StlSource&) {
        return parser.whichFileType();
    });
}

// The outcome goes only to the caller: m_valid and m_error keep what the constructor set.
bool STLReader::parseASCIIFile(QString& error)
{
    std::string text;
    // Taken outside the lambda, where it would name the lambda instead of this method.
    const char* signature = Q_FUNC_INFO;
    const bool ok = withParser(
        true, [&text, signature](MeshCore::StlParser& parser, const MeshCore::StlSource&) {
            return parser.parseAscii(text, signature);
        });
    error = QString::fromLocal8Bit(text.c_str());
    return ok;
}

bool STLReader::parseBinaryFile(QString& error)
{
    std::string text;
    const char* signature = Q_FUNC_INFO;
    const bool ok = withParser(
        true, [&text, signature](MeshCore::StlParser& parser, const MeshCore::StlSource&) {
            return parser.readBinary(text, signature, false, nullptr);
        });
    error = QString::fromLocal8Bit(text.c_str());
    return ok;
}

void STLReader::addFacetFromStruct(STLStruct& s)
{
    withParser(false, [&s](MeshCore::StlParser& parser, const MeshCore::StlSource&) {
        parser.appendFacet(s);
        // withParser stores the step's result in a variable, so the lambda cannot return void.
        return true;
    });
}

void STLReader::normalizeAxes()
{
    withParser(false, [](MeshCore::StlParser& parser, const MeshCore::StlSource&) {
        return parser.centre();
    });
}

void STLReader::setMaxThreads(int count)
{
    ReaderChunks::setMaxThreads(count);
}

#include "moc_stlreader.cpp"
