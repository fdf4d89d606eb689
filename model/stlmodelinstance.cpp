#include "model/stlmodelinstance.h"

#include "model/corethreads.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#ifdef __linux__
#include <sys/mman.h>
#endif

const float INSTANCE_MIN_SCALE = 0.01f;

static_assert(sizeof(QVector3D) == 12, "vertex arrays are uploaded as packed floats");

// Facets per piece of work when the vertex arrays are built and uploaded on the engine's
// threads: large enough that a piece costs far more than handing it out, small enough that a
// million-facet model keeps every core busy.
static const int FACETS_PER_PIECE = 32768;
static const qint64 PIECE_BYTES = qint64(FACETS_PER_PIECE) * 3 * qint64(sizeof(QVector3D));
static const qint64 PAGE_BYTES = 4096;
static const qint64 LARGE_PAGE_BYTES = 2 * 1024 * 1024;

static int pieceCount(qint64 bytes)
{
    return int((bytes + PIECE_BYTES - 1) / PIECE_BYTES);
}

// Asks the system to back [p, p + bytes) with 2 MiB pages where it can: one page fault then
// brings in 512 pages' worth, which makes the first touch of a large array several times
// cheaper. Only the whole 2 MiB blocks inside the range are advised; elsewhere nothing happens.
static void adviseLargePages(void* p, qint64 bytes)
{
#ifdef MADV_HUGEPAGE
    const quintptr start = (quintptr(p) + LARGE_PAGE_BYTES - 1) & ~quintptr(LARGE_PAGE_BYTES - 1);
    const quintptr end = (quintptr(p) + quintptr(bytes)) & ~quintptr(LARGE_PAGE_BYTES - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_HUGEPAGE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}

// Sizes an array to count zero entries. Memory this large comes fresh from the system and costs
// a page fault on its first touch, which dominates filling it: the engine's threads touch its
// pages together before the array zeroes it in one sweep.
static void sizeArray(QVector<QVector3D>& array, int count)
{
    array.clear();
    array.reserve(count);
    char* storage = reinterpret_cast<char*>(array.data());
    const qint64 bytes = qint64(count) * qint64(sizeof(QVector3D));
    adviseLargePages(storage, bytes);
    CoreThreads::forEach(pieceCount(bytes), [=](int k) {
        const qint64 end = std::min(bytes, (k + 1) * PIECE_BYTES);
        for (qint64 at = k * PIECE_BYTES; at < end; at += PAGE_BYTES)
            storage[at] = 0;
    });
    array.resize(count);
}

STLModelInstance::STLModelInstance(STLReader* reader_)
    : reader(reader_), vbo(QOpenGLBuffer::VertexBuffer)
{
    // Large arrays and a large buffer cost the first touch of their pages (by the driver, or by
    // the engine's threads where the storage is the process's memory), and the arrays a clearing
    // sweep on one thread each: the two arrays are sized on two threads of their own while this
    // one sets up the buffer. Then one pass on the engine's threads writes each facet's corners
    // and normals into the arrays and the buffer at once.
    setUpMembers();
    const int count = 3 * facets.size();
    std::unique_ptr<QThread> vertexSizer(
        QThread::create([this, count]() { sizeArray(vertices, count); }));
    std::unique_ptr<QThread> normalSizer(
        QThread::create([this, count]() { sizeArray(normals, count); }));
    vertexSizer->start();
    normalSizer->start();
    const bool allocated = allocateBuffer(count);
    vertexSizer->wait();
    normalSizer->wait();
    vertexCount = count;
    char* storage = allocated ? mapBuffer() : nullptr;
    fillArrays(storage);
    if (allocated)
        finishBuffer(storage);
}

STLModelInstance::~STLModelInstance()
{
    vbo.destroy(); // Qt frees it later if no context of its group is current now
    delete reader;
    // m_storage goes last: a buffer whose deletion waits for a context is not drawn from again.
}

void STLModelInstance::initMembers()
{
    setUpMembers();
    const int n = facets.size();
    sizeArray(vertices, 3 * n);
    sizeArray(normals, 3 * n);
    vertexCount = vertices.size();
    fillArrays(nullptr);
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
// then normals). The pieces write disjoint ranges of the arrays, which are sized and unshared.
void STLModelInstance::fillArrays(char* storage)
{
    const int n = facets.size();
    const STLReader::Facet* in = facets.constData();
    QVector3D* outVertices = vertices.data();
    QVector3D* outNormals = normals.data();
    QVector3D* bufferVertices = reinterpret_cast<QVector3D*>(storage);
    QVector3D* bufferNormals = storage ? bufferVertices + 3 * qint64(n) : nullptr;
    CoreThreads::forEach((n + FACETS_PER_PIECE - 1) / FACETS_PER_PIECE, [=](int k) {
        const int begin = k * FACETS_PER_PIECE;
        const int end = std::min(n, begin + FACETS_PER_PIECE);
        QVector3D* v = outVertices + 3 * begin;
        QVector3D* nv = outNormals + 3 * begin;
        for (int i = begin; i < end; ++i) {
            const STLReader::Facet& f = in[i];
            *v++ = f.a().toVector3D();
            *v++ = f.b().toVector3D();
            *v++ = f.c().toVector3D();
            const QVector3D normal = f.n().toVector3D();
            *nv++ = normal;
            *nv++ = normal;
            *nv++ = normal;
        }
        if (storage) {
            const size_t bytes = size_t(end - begin) * 3 * sizeof(QVector3D);
            std::memcpy(bufferVertices + 3 * begin, outVertices + 3 * begin, bytes);
            std::memcpy(bufferNormals + 3 * begin, outNormals + 3 * begin, bytes);
        }
    });
}

bool STLModelInstance::bindBuffer()
{
    return allocateBuffer(vertexCount) && writeBuffer();
}

bool STLModelInstance::allocateBuffer(int count)
{
    if (!vbo.create())
        return false;
    if (!vbo.bind() || !vbo.isCreated())
        return false;
    // A buffer is addressed with int byte counts: a model of more than about 29.8 M facets
    // (2 GiB of positions and normals) cannot be uploaded, and is reported as such.
    const qint64 halfBytes = qint64(count) * 12;
    if (2 * halfBytes > std::numeric_limits<int>::max()) {
        vbo.release();
        return false;
    }
    if (!allocateInProcessMemory(2 * halfBytes))
        vbo.allocate(int(2 * halfBytes));
    return true;
}

// Where the driver can draw from the process's own memory (a software renderer), the buffer's
// storage is a block of it whose pages the engine's threads fault in together; otherwise the
// driver sizes the buffer itself, and a software renderer would clear the whole storage on this
// thread first. The buffer is bound; it stays so.
bool STLModelInstance::allocateInProcessMemory(qint64 bytes)
{
    static const GLenum PROCESS_MEMORY_BUFFER = 0x9160; // GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (bytes == 0 || !context || !context->hasExtension("GL_AMD_pinned_memory"))
        return false;
    const qint64 alignment = bytes >= LARGE_PAGE_BYTES ? LARGE_PAGE_BYTES : PAGE_BYTES;
    const size_t size = size_t((bytes + alignment - 1) / alignment * alignment);
    std::unique_ptr<char, void (*)(void*)> block(
        static_cast<char*>(std::aligned_alloc(size_t(alignment), size)), std::free);
    if (!block)
        return false;
    char* storage = block.get();
    adviseLargePages(storage, qint64(size));
    CoreThreads::forEach(pieceCount(qint64(size)), [=](int k) {
        const qint64 end = std::min(qint64(size), (k + 1) * PIECE_BYTES);
        for (qint64 at = k * PIECE_BYTES; at < end; at += PAGE_BYTES)
            storage[at] = 0;
    });
    QOpenGLFunctions* gl = context->functions();
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    gl->glBindBuffer(PROCESS_MEMORY_BUFFER, vbo.bufferId());
    gl->glBufferData(PROCESS_MEMORY_BUFFER, GLsizeiptr(bytes), storage, GL_STATIC_DRAW);
    gl->glBindBuffer(PROCESS_MEMORY_BUFFER, 0);
    if (gl->glGetError() != GL_NO_ERROR)
        return false;
    m_storage = std::move(block); // the one it replaces is no longer drawn from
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
// two writes instead.
void STLModelInstance::finishBuffer(char* storage)
{
    if (!storage || !vbo.unmap()) {
        const int half = vertexCount * int(sizeof(QVector3D));
        vbo.write(0, vertices.constData(), half);
        vbo.write(half, normals.constData(), half);
    }
    vbo.release();
}

bool STLModelInstance::writeBuffer()
{
    const qint64 halfBytes = qint64(vertexCount) * 12;
    const int half = int(halfBytes);
    // The arrays are copied straight into the buffer's storage, piece by piece on the engine's
    // threads; where the driver cannot map the buffer they are handed over as two writes.
    char* storage = mapBuffer();
    if (storage) {
        const char* fromVertices = reinterpret_cast<const char*>(vertices.constData());
        const char* fromNormals = reinterpret_cast<const char*>(normals.constData());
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
