#include "model/stlmodelinstance.h"

#include <limits>

#include <cmath>

const float INSTANCE_MIN_SCALE = 0.01f;

static_assert(sizeof(QVector3D) == 12, "vertex arrays are uploaded as packed floats");

STLModelInstance::STLModelInstance(STLReader* reader_)
    : reader(reader_), vbo(QOpenGLBuffer::VertexBuffer)
{
    initMembers();
    bindBuffer();
}

STLModelInstance::~STLModelInstance()
{
    vbo.destroy(); // Qt frees it later if no context of its group is current now
    delete reader;
}

void STLModelInstance::initMembers()
{
    name = reader->getModelName();
    filePath = reader->getModelFilePath();
    facets = reader->getFacets();
    selected = false;
    vertices.clear();
    normals.clear();
    vertices.reserve(facets.size() * 3);
    normals.reserve(facets.size() * 3);
    for (const STLReader::Facet& f : qAsConst(facets)) {
        vertices.append(f.a().toVector3D());
        vertices.append(f.b().toVector3D());
        vertices.append(f.c().toVector3D());
        const QVector3D n = f.n().toVector3D();
        normals.append(n);
        normals.append(n);
        normals.append(n);
    }
    vertexCount = vertices.size();
    position = QVector3D(0, 0, 0);
    rotation = QVector3D(0, 0, 0);
    scale = QVector3D(1, 1, 1);
    modelMatrix.setToIdentity();
}

bool STLModelInstance::bindBuffer()
{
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
    const int half = int(halfBytes);
    vbo.allocate(2 * half);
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
