#include "scene/scenerenderer.h"

#include "model/stlreader.h"
#include "scene/scenedraw.h"
#include "scene/scenesplitter.h"
#include "scene/stlmodelinstance.h"

#include <QOpenGLShaderProgram>
#include <QVector>

#include <cstring>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// The bed plate and the shaders live in the scene's own resource collection, which a static
// library does not register by itself.
static void initSceneResources()
{
    static std::once_flag once;
    std::call_once(once, []() { Q_INIT_RESOURCE(scene); });
}

const int SceneRenderer::FRAME_MEMORY_KEPT = 256 * 1024 * 1024;
static const int FRAME_MMAP_THRESHOLD = 32 * 1024 * 1024;
static const int WORKER_EXIT_TRIM = 128 * 1024; // the C library's default

void SceneRenderer::keepFreedMemoryForFrames()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, []() {
        mallopt(M_MMAP_THRESHOLD, FRAME_MMAP_THRESHOLD);
        mallopt(M_TRIM_THRESHOLD, FRAME_MEMORY_KEPT);
    });
#endif
}

const float SceneRenderer::FIELD_OF_VIEW = 60.0f;
const float SceneRenderer::NEAR_PLANE = 1.0f;
const float SceneRenderer::FAR_PLANE = 1000.0f;

// Measured on Mesa's llvmpipe (15 cores, 8 parts, 600 × 500 pixels): a frame of 2.4 k triangles
// takes 3.7 ms in one draw and 6.4 ms in parts (the compositing and the hand-over cost about
// 3 ms), one of 69 k triangles 18.5 ms and 11.8 ms, one of 1.1 M 90 ms and 33 ms. The two meet
// at about 20 k triangles.
const int SceneRenderer::SPLIT_MIN_TRIANGLES = 32768;

static const char* const BED_RESOURCE = ":/stl/bed.stl";

// Lighting of the plate and of the models (RGBA 0..255); the specular part is SceneDrawing's.
static const QColor BED_AMBIENT(32, 32, 32, 255);
static const QColor BED_DIFFUSE(128, 128, 128, 255);
static const QColor MODEL_AMBIENT(0, 100, 255, 255);
static const QColor MODEL_SELECTED_AMBIENT(255, 0, 0, 255);
static const QColor MODEL_DIFFUSE(0, 255, 0, 255);

const double SceneCamera::ALPHA_LOWEST = -89.0;
const double SceneCamera::ALPHA_HIGHEST = -1.0;

void SceneCamera::orbit(int dx, int dy)
{
    alpha = qBound(ALPHA_LOWEST, alpha - dy, ALPHA_HIGHEST);
    beta -= dx;
    if (beta < 0.0)
        beta += 360.0;
    if (beta >= 360.0)
        beta -= 360.0;
}

void SceneCamera::zoom(int delta)
{
    if (delta > 0)
        distance *= 0.9;
    else if (delta < 0)
        distance *= 1.1;
}

// The start eye C x (0, 0, distance) with C = Rz(beta) Rx(alpha) Rz(gamma): tilted by alpha
// about X, then turned by beta about the world's Z axis, so that beta never tilts the eye.
QVector3D SceneCamera::eyePosition() const
{
    QMatrix4x4 c;
    c.rotate(float(beta), 0, 0, 1);
    c.rotate(float(alpha), 1, 0, 0);
    c.rotate(float(gamma), 0, 0, 1);
    return c * QVector3D(0, 0, float(distance));
}

QMatrix4x4 SceneCamera::viewMatrix() const
{
    QMatrix4x4 v;
    v.lookAt(eyePosition(), QVector3D(0, 0, 0), QVector3D(0, 0, 1)); // world Z up on screen
    return v;
}

QVector3D SceneCamera::lightPosition() const
{
    QMatrix4x4 l;
    l.rotate(float(lightAngle), 0, 1, 0);
    return l * QVector3D(0, 1, float(distance + 300.0));
}

SceneRenderer::SceneRenderer() : backgroundColor(Qt::gray), bedBuffer(QOpenGLBuffer::VertexBuffer)
{
}

SceneRenderer::~SceneRenderer()
{
    releaseResources();
}

void SceneRenderer::releaseResources()
{
    if (m_splitter)
        m_splitter->release();
    m_splitter.reset();
    if (vao.isCreated())
        vao.destroy();
    if (bedBuffer.isCreated())
        bedBuffer.destroy();
    shaderProgram.reset();
    bedVertexCount = 0;
    m_initialized = false;
}

bool SceneRenderer::initialize(const QColor& background, int viewportWidth, int viewportHeight,
                               QString* error)
{
    releaseResources();
    initSceneResources();
    backgroundColor = background;
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE); // counter-clockwise front faces: a facet shows from its normal's side
    glViewport(0, 0, viewportWidth, viewportHeight);
    glClearColor(backgroundColor.redF(), backgroundColor.greenF(), backgroundColor.blueF(),
                 backgroundColor.alphaF());

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_softwareRenderer =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));

    shaderProgram.reset(new QOpenGLShaderProgram);
    if (!SceneDrawing::buildProgram(*shaderProgram, SceneDrawing::programSources(), error)) {
        shaderProgram.reset();
        return false;
    }
    vao.create();
    vao.bind();
    const bool bedOk = setupBedVertices(error);
    vao.release();
    shaderProgram->release();
    m_initialized = true;
    return bedOk;
}

bool SceneRenderer::startSplitter()
{
    if (!m_splitter) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        m_splitter.reset(new SceneSplitter);
        const int parts = SceneSplitter::partsForThisMachine();
        if (parts >= 2 && !m_splitter->start(parts, SceneDrawing::programSources(),
                                             QSize(viewport[2], viewport[3])))
            qWarning("The scene is drawn in one part: the compositing program does not build");
    }
    return m_splitter->isStarted();
}

void SceneRenderer::setModelExpected(bool expected)
{
    m_modelExpected = expected;
    if (expected && m_initialized && m_mode != DrawingMode::Single &&
        (m_mode == DrawingMode::Split || m_softwareRenderer))
        startSplitter();
}

bool SceneRenderer::splitWorkersRunning() const
{
    return m_splitter && m_splitter->isStarted();
}

// The workers, their threads and display connections go; the next frame that splits starts new
// ones. The context must be current. The memory their frames took (the renderer's buffers and
// bins, freed but kept in the heap parts of their threads for the next frame: see
// keepFreedMemoryForFrames) goes back to the system too; left there, about 55 MB a worker stays
// with the process after benchy5 or the workers' set-up.
void SceneRenderer::stopSplitter()
{
    if (!m_splitter)
        return;
#ifdef __GLIBC__
    // Kept freed memory goes back while the workers' threads end: their heap parts are not used
    // again by the threads that remain.
    mallopt(M_TRIM_THRESHOLD, WORKER_EXIT_TRIM);
#endif
    m_splitter->release();
    m_splitter.reset();
#ifdef __GLIBC__
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, FRAME_MEMORY_KEPT);
#endif
}

// The plate is read like any model (centred, lowest point on Z = 0) and lowered by its height,
// so that its top face lies at Z = 0, where the models stand.
bool SceneRenderer::setupBedVertices(QString* error)
{
    STLReader reader{QString::fromLatin1(BED_RESOURCE)};
    const QVector<STLReader::Facet> facets = reader.getFacets();
    if (!reader.isValid() || facets.isEmpty()) {
        if (error)
            *error = QStringLiteral("The bed plate %1 cannot be read").arg(BED_RESOURCE);
        return false;
    }
    const float h = reader.getObjectHeight();
    QVector<QVector3D> positions;
    QVector<QVector3D> normals;
    positions.reserve(facets.size() * 3);
    normals.reserve(facets.size() * 3);
    for (const STLReader::Facet& f : facets) {
        for (const STLReader::Vertex& v : {f.a(), f.b(), f.c()})
            positions.append(QVector3D(v.x, v.y, v.z - h));
        const QVector3D n = toVector3D(f.n());
        normals << n << n << n;
    }
    bedVertexCount = positions.size();
    const int half = bedVertexCount * int(sizeof(QVector3D));
    if (!bedBuffer.create() || !bedBuffer.bind()) {
        bedVertexCount = 0;
        if (error)
            *error = QStringLiteral("The bed plate's vertex buffer cannot be made");
        return false;
    }
    bedBuffer.allocate(2 * half);
    bedBuffer.write(0, positions.constData(), half);
    bedBuffer.write(half, normals.constData(), half);
    bedBuffer.release();
    return true;
}

void SceneRenderer::resize(int w, int h)
{
    if (h == 0)
        h = 1;
    pMatrix.setToIdentity();
    pMatrix.perspective(FIELD_OF_VIEW, float(w) / float(h), NEAR_PLANE, FAR_PLANE);
    glViewport(0, 0, w, h);
    if (m_splitter && m_splitter->isStarted())
        m_splitter->prepare(QSize(w, h));
}

SceneDraw SceneRenderer::bedDraw(const QMatrix4x4& mv, const QMatrix3x3& normalMatrix,
                                 const QVector3D& light) const
{
    SceneDraw d;
    d.buffer = bedBuffer.bufferId();
    d.vertexCount = bedVertexCount;
    d.mvp = pMatrix * mv;
    d.mv = mv;
    d.normalMatrix = normalMatrix;
    d.lightPosition = light;
    d.ambient = BED_AMBIENT;
    d.diffuse = BED_DIFFUSE;
    return d;
}

// The instances to draw, in list order. A model read while no context was current gets its one
// upload here; one whose buffer cannot be bound ends the list (later ones are not drawn); a
// buffer the model did not fit into (see STLModelInstance::bindBuffer) is not drawn from, as
// reading past its end is undefined.
QVector<SceneDraw> SceneRenderer::modelDraws(const QMatrix4x4& v, const QMatrix3x3& normalMatrix,
                                             const QVector3D& light,
                                             const QList<STLModelInstance*>& instances)
{
    QVector<SceneDraw> draws;
    for (STLModelInstance* instance : instances) {
        if (!instance)
            continue;
        if (!instance->vbo.isCreated())
            instance->bindBuffer();
        if (!instance->vbo.bind())
            break;
        const bool fits =
            instance->vbo.size() >= qint64(instance->vertexCount) * 2 * int(sizeof(QVector3D));
        instance->vbo.release();
        if (!fits)
            continue;
        SceneDraw d;
        d.buffer = instance->vbo.bufferId();
        d.vertexCount = instance->vertexCount;
        d.memory = instance->bufferMemory();
        d.mv = v * instance->modelMatrix;
        d.mvp = pMatrix * d.mv;
        d.normalMatrix = normalMatrix; // the scene's, not the model's
        d.lightPosition = light;
        d.ambient = instance->selected ? MODEL_SELECTED_AMBIENT : MODEL_AMBIENT;
        d.diffuse = MODEL_DIFFUSE;
        d.bounded = instance->bounds.isFinite();
        d.low = instance->bounds.low;
        d.high = instance->bounds.high;
        draws.append(d);
    }
    return draws;
}

// In parts where the mode, the renderer and the frame call for it and the framebuffer is one the
// workers' textures match (24-bit depth, one sample per pixel, the viewport at its origin).
// The workers are started by the first frame that splits and stopped by the first automatic one
// that would not (no model large enough is left), so that a scene without one keeps no threads or
// display connections for them.
bool SceneRenderer::drawSplit(const QVector<SceneDraw>& draws)
{
    if (m_mode == DrawingMode::Single)
        return false;
    qint64 triangles = 0;
    for (const SceneDraw& d : draws)
        triangles += d.triangleCount();
    const bool wanted =
        !draws.isEmpty() &&
        (m_mode == DrawingMode::Split || (m_softwareRenderer && triangles >= SPLIT_MIN_TRIANGLES));
    if (!wanted) {
        if (!m_modelExpected)
            stopSplitter();
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    GLint depthBits = 0;
    GLint samples = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_SAMPLES, &samples);
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] < 1 || viewport[3] < 1 ||
        depthBits != 24 || samples != 0 || !startSplitter())
        return false;
    return m_splitter->draw(*shaderProgram, draws, QSize(viewport[2], viewport[3]));
}

void SceneRenderer::paint(const SceneCamera& camera, const QList<STLModelInstance*>& instances)
{
    m_lastFrameSplit = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(backgroundColor.redF(), backgroundColor.greenF(), backgroundColor.blueF(),
                 backgroundColor.alphaF());
    if (!m_initialized || !shaderProgram)
        return;

    const QMatrix4x4 v = camera.viewMatrix();
    mMatrix.setToIdentity();
    const QMatrix4x4 mv = v * mMatrix;
    const QMatrix3x3 nm = mv.normalMatrix();
    const QVector3D light = v * camera.lightPosition();

    if (!vao.isCreated())
        vao.create();
    vao.bind();
    shaderProgram->bind();
    if (bedVertexCount > 0)
        SceneDrawing::draw(*shaderProgram, *this, bedDraw(mv, nm, light), 0, bedVertexCount / 3);
    const QVector<SceneDraw> draws = modelDraws(v, nm, light, instances);
    m_lastFrameSplit = drawSplit(draws);
    if (!m_lastFrameSplit) {
        for (const SceneDraw& d : draws)
            SceneDrawing::draw(*shaderProgram, *this, d, 0, d.triangleCount());
    }
    shaderProgram->release();
    vao.release();
}
