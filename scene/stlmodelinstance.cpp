#include "scene/stlmodelinstance.h"

#include "model/corethreads.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

const float INSTANCE_MIN_SCALE = 0.01f;

static_assert(sizeof(QVector3D) == 12, "vertex arrays are uploaded as packed floats");

// Facets per piece of work when the vertex arrays are built and uploaded on the engine's
// threads: large enough that a piece costs far more than handing it out, small enough that a
// million-facet model keeps every core busy.
static const int FACETS_PER_PIECE = 32768;
static const qint64 PIECE_BYTES = qint64(FACETS_PER_PIECE) * 3 * qint64(sizeof(QVector3D));
static int pieceCount(qint64 bytes)
{
    return int((bytes + PIECE_BYTES - 1) / PIECE_BYTES);
}

STLModelInstance::STLModelInstance(STLReader* reader_)
    : reader(reader_), vbo(QOpenGLBuffer::VertexBuffer)
{
    // The arrays are sized in one block without being touched, and where the driver draws from
    // the process's memory the buffer is that block; then one pass on the engine's threads writes
    // each facet's corners and normals (into the buffer's own storage too where it is the
    // driver's), which also brings in the memory on every thread at once.
    setUpMembers();
    sizeArrays(3 * facets.size());
    const bool allocated = allocateBuffer();
    char* storage = allocated && !m_bufferIsArrays ? mapBuffer() : nullptr;
    fillArrays(storage);
    if (allocated)
        finishBuffer(storage);
}

STLModelInstance::~STLModelInstance()
{
    vbo.destroy(); // Qt frees it later if no context of its group is current now
    delete reader;
    // The block goes last, after the arrays made in it: a buffer drawn from it whose deletion
    // waits for a context is not drawn from again.
}

void STLModelInstance::initMembers()
{
    setUpMembers();
    sizeArrays(3 * facets.size());
    fillArrays(nullptr);
}

// The arrays sized to count entries each, unwritten, in a block of their own: the one they are in
// where it has their size, else a fresh one (a buffer drawn from the old block keeps it).
void STLModelInstance::sizeArrays(int count)
{
    const bool sameBlock =
        m_block && m_block->holds(vertices, normals) && vertices.size() == size_t(count);
    if (!sameBlock) {
        vertices = VertexArray();
        normals = VertexArray();
        if (m_bufferIsArrays)
            m_oldBlocks.push_back(std::move(m_block));
        m_bufferIsArrays = false;
        m_block.reset(new VertexBlock(size_t(count)));
        vertices = m_block->positions();
        normals = m_block->normals();
        vertices.reserve(size_t(count));
        normals.reserve(size_t(count));
    }
    vertices.resize(size_t(count));
    normals.resize(size_t(count));
    vertexCount = count;
}

void STLModelInstance::setUpMembers()
{
    name = reader->getModelName();
    filePath = reader->getModelFilePath();
    facets = reader->getFacets();
    selected = false;
    position = QVector3D(0, 0, 0);
    rotation = QVector3D(0, 0, 0);
    scale = QVector3D(1, 1, 1);
    modelMatrix.setToIdentity();
}

// Each facet's corners a, b, c into `vertices` and its normal three times into `normals`, sized
// for them, and where `storage` is given the same into it as the buffer holds them (positions,
// then normals); the corners' bounding box on the way. The pieces write disjoint ranges of the
// arrays, which are sized and unshared.
void STLModelInstance::fillArrays(char* storage)
{
    const int n = facets.size();
    const STLReader::Facet* in = facets.constData();
    QVector3D* outVertices = vertices.data();
    QVector3D* outNormals = normals.data();
    QVector3D* bufferVertices = reinterpret_cast<QVector3D*>(storage);
    QVector3D* bufferNormals = storage ? bufferVertices + 3 * qint64(n) : nullptr;
    const int pieces = (n + FACETS_PER_PIECE - 1) / FACETS_PER_PIECE;
    std::vector<Bounds> pieceBounds(static_cast<size_t>(pieces));
    Bounds* outBounds = pieceBounds.data();
    CoreThreads::forEach(pieces, [=](int k) {
        const int begin = k * FACETS_PER_PIECE;
        const int end = std::min(n, begin + FACETS_PER_PIECE);
        QVector3D* v = outVertices + 3 * begin;
        QVector3D* nv = outNormals + 3 * begin;
        Bounds b;
        for (int i = begin; i < end; ++i) {
            const STLReader::Facet& f = in[i];
            for (const STLReader::Vertex& corner : {f.a(), f.b(), f.c()}) {
                const QVector3D p = toVector3D(corner);
                b.include(p);
                *v++ = p;
            }
            const QVector3D normal = toVector3D(f.n());
            *nv++ = normal;
            *nv++ = normal;
            *nv++ = normal;
        }
        outBounds[k] = b;
        if (storage) {
            const size_t bytes = size_t(end - begin) * 3 * sizeof(QVector3D);
            std::memcpy(bufferVertices + 3 * begin, outVertices + 3 * begin, bytes);
            std::memcpy(bufferNormals + 3 * begin, outNormals + 3 * begin, bytes);
        }
    });
    bounds = Bounds();
    for (const Bounds& b : pieceBounds)
        bounds.include(b);
}

void STLModelInstance::Bounds::include(const QVector3D& p)
{
    numbers = numbers && p.x() == p.x() && p.y() == p.y() && p.z() == p.z();
    low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
    high =
        QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
}

void STLModelInstance::Bounds::include(const Bounds& b)
{
    numbers = numbers && b.numbers;
    if (b.low.x() > b.high.x())
        return; // no corners
    include(b.low);
    include(b.high);
}

bool STLModelInstance::Bounds::isFinite() const
{
    // An empty box still holds its infinite start.
    return numbers && std::isfinite(low.x()) && std::isfinite(low.y()) && std::isfinite(low.z()) &&
           std::isfinite(high.x()) && std::isfinite(high.y()) && std::isfinite(high.z());
}

bool STLModelInstance::bindBuffer()
{
    return allocateBuffer() && writeBuffer();
}

bool STLModelInstance::allocateBuffer()
{
    m_bufferIsArrays = false;
    if (!vbo.create())
        return false;
    if (!vbo.bind() || !vbo.isCreated())
        return false;
    // A buffer is addressed with int byte counts: a model of more than about 29.8 M facets
    // (2 GiB of positions and normals) cannot be uploaded, and is reported as such.
    const qint64 halfBytes = qint64(vertexCount) * 12;
    if (2 * halfBytes > std::numeric_limits<int>::max()) {
        vbo.release();
        return false;
    }
    if (!drawFromArrays())
        vbo.allocate(int(2 * halfBytes));
    return true;
}

// Where the driver can draw from the process's own memory (a software renderer), the buffer is
// made on the arrays' block itself: nothing is copied, and the arrays' contents are the buffer's.
// Otherwise the driver sizes the buffer itself (and a software renderer would clear the whole
// storage on this thread first). The buffer is bound; it stays so.
bool STLModelInstance::drawFromArrays()
{
    static const GLenum PROCESS_MEMORY_BUFFER = 0x9160; // GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (vertexCount == 0 || !context || !context->hasExtension("GL_AMD_pinned_memory") ||
        !m_block || !m_block->holds(vertices, normals))
        return false;
    QOpenGLFunctions* gl = context->functions();
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    gl->glBindBuffer(PROCESS_MEMORY_BUFFER, vbo.bufferId());
    gl->glBufferData(PROCESS_MEMORY_BUFFER, GLsizeiptr(m_block->bytes()),
                     const_cast<char*>(m_block->data()), GL_STATIC_DRAW);
    gl->glBindBuffer(PROCESS_MEMORY_BUFFER, 0);
    if (gl->glGetError() != GL_NO_ERROR)
        return false;
    m_bufferIsArrays = true;
    return true;
}

// The buffer's storage to write into, or null where the driver cannot map it. The buffer is bound.
char* STLModelInstance::mapBuffer()
{
    if (vertexCount == 0)
        return nullptr;
    return static_cast<char*>(vbo.map(QOpenGLBuffer::WriteOnly));
}

// Unmaps a storage written into and releases the buffer; where there was none, or it was lost
// while mapped (the driver says so: its contents are undefined), the arrays are handed over as
// two writes instead. A buffer made on the arrays holds them already.
void STLModelInstance::finishBuffer(char* storage)
{
    if (!m_bufferIsArrays && (!storage || !vbo.unmap())) {
        const int half = vertexCount * int(sizeof(QVector3D));
        vbo.write(0, vertices.data(), half);
        vbo.write(half, normals.data(), half);
    }
    vbo.release();
}

bool STLModelInstance::writeBuffer()
{
    const qint64 halfBytes = qint64(vertexCount) * 12;
    const int half = int(halfBytes);
    // The arrays are copied straight into the buffer's storage, piece by piece on the engine's
    // threads; where the driver cannot map the buffer they are handed over as two writes.
    char* storage = m_bufferIsArrays ? nullptr : mapBuffer();
    if (storage) {
        const char* fromVertices = reinterpret_cast<const char*>(vertices.data());
        const char* fromNormals = reinterpret_cast<const char*>(normals.data());
        CoreThreads::forEach(pieceCount(halfBytes), [=](int k) {
            const qint64 at = k * PIECE_BYTES;
            const size_t bytes = size_t(std::min(PIECE_BYTES, halfBytes - at));
            std::memcpy(storage + at, fromVertices + at, bytes);
            std::memcpy(storage + half + at, fromNormals + at, bytes);
        });
    }
    finishBuffer(storage);
    return true;
}

void STLModelInstance::setPosX(float x)
{
    modelMatrix.setToIdentity();
    position.setX(x);
}

void STLModelInstance::setPosY(float y)
{
    modelMatrix.setToIdentity();
    position.setY(y);
}

void STLModelInstance::setPosZ(float z)
{
    modelMatrix.setToIdentity();
    position.setZ(z);
}

void STLModelInstance::setPosition(QVector3D p)
{
    modelMatrix.setToIdentity();
    position = p;
}

void STLModelInstance::moveModel(QVector3D d)
{
    modelMatrix.setToIdentity();
    position += d;
}

// Brings an angle into 0..360 by whole turns (0 and 360 stay). Angles too large for single
// turns to change them are first reduced with fmod, and a non-finite angle becomes 0, so the
// loops always end.
static float normalizeAngle(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    if (std::fabs(a) > 360.0f * 1024.0f)
        a = std::fmod(a, 360.0f);
    while (a < 0.0f)
        a += 360.0f;
    while (a > 360.0f)
        a -= 360.0f;
    return a;
}

void STLModelInstance::normalizeRotation(QVector3D& r)
{
    r = QVector3D(normalizeAngle(r.x()), normalizeAngle(r.y()), normalizeAngle(r.z()));
}

void STLModelInstance::setRotation(QVector3D r)
{
    normalizeRotation(r);
    rotation = r;
}

void STLModelInstance::rotateModel(QVector3D d)
{
    normalizeRotation(d);
    rotation += d;
}

// A component at or below the minimum (or not a number) becomes the minimum.
static float normalizeFactor(float s)
{
    return s > INSTANCE_MIN_SCALE ? s : INSTANCE_MIN_SCALE;
}

void STLModelInstance::normalizeScale(QVector3D& s)
{
    s = QVector3D(normalizeFactor(s.x()), normalizeFactor(s.y()), normalizeFactor(s.z()));
}

void STLModelInstance::setScale(QVector3D s)
{
    normalizeScale(s);
    scale = s;
}

void STLModelInstance::setScaleX(float x)
{
    QVector3D s = scale;
    s.setX(x);
    setScale(s);
}

void STLModelInstance::setScaleY(float y)
{
    QVector3D s = scale;
    s.setY(y);
    setScale(s);
}

void STLModelInstance::setScaleZ(float z)
{
    QVector3D s = scale;
    s.setZ(z);
    setScale(s);
}

void STLModelInstance::scaleModel(QVector3D d)
{
    QVector3D s = scale + d;
    normalizeScale(s);
    scale = s;
}
