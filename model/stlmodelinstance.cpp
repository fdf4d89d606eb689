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

const float INSTANCE_MIN_SCALE = 0.01f;

static_assert(sizeof(QVector3D) == 12, "vertex arrays are uploaded as packed floats");

// Facets per piece of work when the vertex arrays are built and uploaded on the engine's
// threads: large enough that a piece costs far more than handing it out, small enough that a
// million-facet model keeps every core busy.
static const int FACETS_PER_PIECE = 32768;
static const qint64 PIECE_BYTES = qint64(FACETS_PER_PIECE) * 3 * qint64(sizeof(QVector3D));
static const qint64 PAGE_BYTES = 4096;

static int pieceCount(qint64 bytes)
{
    return int((bytes + PIECE_BYTES - 1) / PIECE_BYTES);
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
    // Setting up a large buffer costs the first touch of its storage's pages (by the driver, or
    // by the engine's threads where the storage is the process's memory), about as long as
    // building the arrays: the arrays are built on another thread meanwhile, then copied in.
    const int count = 3 * reader->getFacets().size();
    std::unique_ptr<QThread> builder(QThread::create([this]() { initMembers(); }));
    builder->start();
    const bool allocated = allocateBuffer(count);
    builder->wait();
    if (allocated)
        writeBuffer();
}

STLModelInstance::~STLModelInstance()
{
    vbo.destroy(); // Qt frees it later if no context of its group is current now
    delete reader;
    // m_storage goes last: a buffer whose deletion waits for a context is not drawn from again.
}

void STLModelInstance::initMembers()
{
    name = reader->getModelName();
    filePath = reader->getModelFilePath();
    facets = reader->getFacets();
    selected = false;
    const int n = facets.size();
    sizeArray(vertices, 3 * n);
    sizeArray(normals, 3 * n);
    // The pieces write disjoint ranges of the two arrays, which are sized and unshared.
    const STLReader::Facet* in = facets.constData();
    QVector3D* outVertices = vertices.data();
    QVector3D* outNormals = normals.data();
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
    });
    vertexCount = vertices.size();
    position = QVector3D(0, 0, 0);
    rotation = QVector3D(0, 0, 0);
    scale = QVector3D(1, 1, 1);
    modelMatrix.setToIdentity();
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
    const size_t size = size_t((bytes + PAGE_BYTES - 1) / PAGE_BYTES * PAGE_BYTES);
    std::unique_ptr<char, void (*)(void*)> block(
        static_cast<char*>(std::aligned_alloc(size_t(PAGE_BYTES), size)), std::free);
    if (!block)
        return false;
    char* storage = block.get();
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

bool STLModelInstance::writeBuffer()
{
    const qint64 halfBytes = qint64(vertexCount) * 12;
    const int half = int(halfBytes);
    // The arrays are copied straight into the buffer's storage, piece by piece on the engine's
    // threads; where the driver cannot map the buffer they are handed over as two writes.
    auto* storage = half > 0 ? static_cast<char*>(vbo.map(QOpenGLBuffer::WriteOnly)) : nullptr;
    if (storage) {
        const char* fromVertices = reinterpret_cast<const char*>(vertices.constData());
        const char* fromNormals = reinterpret_cast<const char*>(normals.constData());
        CoreThreads::forEach(pieceCount(halfBytes), [=](int k) {
            const qint64 at = k * PIECE_BYTES;
            const size_t bytes = size_t(std::min(PIECE_BYTES, halfBytes - at));
            std::memcpy(storage + at, fromVertices + at, bytes);
            std::memcpy(storage + half + at, fromNormals + at, bytes);
        });
        if (vbo.unmap()) {
            vbo.release();
            return true;
        }
        // Lost while mapped (the driver says so): the storage is undefined, write it again.
    }
    vbo.write(0, vertices.constData(), half);
    vbo.write(half, normals.constData(), half);
    vbo.release();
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
