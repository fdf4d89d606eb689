#include "model/scenerenderer.h"

#include "model/stlmodelinstance.h"
#include "model/stlreader.h"

#include <QOpenGLShaderProgram>
#include <QVector>

#include <mutex>

// The bed plate and the shaders live in the engine's own resource collection, which a static
// library does not register by itself.
static void initSceneResources()
{
    static std::once_flag once;
    std::call_once(once, []() { Q_INIT_RESOURCE(scene); });
}

const float SceneRenderer::FIELD_OF_VIEW = 60.0f;
const float SceneRenderer::NEAR_PLANE = 0.001f;
const float SceneRenderer::FAR_PLANE = 1000.0f;

static const char* const BED_RESOURCE = ":/stl/bed.stl";
static const char* const VERTEX_SHADER_RESOURCE = ":/lightingVertexShader.vsh";
static const char* const FRAGMENT_SHADER_RESOURCE = ":/lightingFragmentShader.fsh";

// Lighting of the plate and of the models (RGBA 0..255).
static const QColor BED_AMBIENT(32, 32, 32, 255);
static const QColor BED_DIFFUSE(128, 128, 128, 255);
static const QColor MODEL_AMBIENT(0, 100, 255, 255);
static const QColor MODEL_SELECTED_AMBIENT(255, 0, 0, 255);
static const QColor MODEL_DIFFUSE(0, 255, 0, 255);
static const QColor SPECULAR(255, 255, 255, 255);
static const float SHININESS = 100.0f;

void SceneCamera::orbit(int dx, int dy)
{
    alpha -= dy;
    while (alpha < 0.0)
        alpha += 180.0;
    while (alpha >= 180.0)
        alpha -= 180.0;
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

QMatrix4x4 SceneCamera::viewMatrix() const
{
    QMatrix4x4 c;
    c.rotate(float(alpha), 1, 0, 0);
    c.rotate(float(beta), 0, 1, 0);
    c.rotate(float(gamma), 0, 0, 1);
    const QVector3D eye = c * QVector3D(0, 0, float(distance));
    QMatrix4x4 v;
    v.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 0, 1)); // world Z is always up on screen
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

    shaderProgram.reset(new QOpenGLShaderProgram);
    if (!shaderProgram->addShaderFromSourceFile(QOpenGLShader::Vertex, VERTEX_SHADER_RESOURCE) ||
        !shaderProgram->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                                FRAGMENT_SHADER_RESOURCE) ||
        !shaderProgram->link()) {
        if (error)
            *error = QStringLiteral("The scene shaders do not build: ") + shaderProgram->log();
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
        const QVector3D n = f.n().toVector3D();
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
}

void SceneRenderer::setLighting(const QMatrix4x4& mv, const QMatrix3x3& normalMatrix,
                                const QVector3D& lightPosition)
{
    shaderProgram->setUniformValue("mvpMatrix", pMatrix * mv);
    shaderProgram->setUniformValue("mvMatrix", mv);
    shaderProgram->setUniformValue("normalMatrix", normalMatrix);
    shaderProgram->setUniformValue("lightPosition", lightPosition);
}

// Binds "vertex" at offset 0 and "normal" at vertexCount × 12 of a buffer laid out as all
// positions then all normals, and draws its triangles. The buffer is bound already.
void SceneRenderer::drawArrays(QOpenGLBuffer& buffer, int vertexCount)
{
    shaderProgram->setAttributeBuffer("vertex", GL_FLOAT, 0, 3, 0);
    shaderProgram->enableAttributeArray("vertex");
    shaderProgram->setAttributeBuffer("normal", GL_FLOAT, vertexCount * int(sizeof(QVector3D)), 3,
                                      0);
    shaderProgram->enableAttributeArray("normal");
    buffer.release();
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    shaderProgram->disableAttributeArray("vertex");
    shaderProgram->disableAttributeArray("normal");
}

void SceneRenderer::paint(const SceneCamera& camera, const QList<STLModelInstance*>& instances)
{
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

    if (bedVertexCount > 0) {
        setLighting(mv, nm, light);
        shaderProgram->setUniformValue("ambientColor", BED_AMBIENT);
        shaderProgram->setUniformValue("diffuseColor", BED_DIFFUSE);
        shaderProgram->setUniformValue("specularColor", SPECULAR);
        shaderProgram->setUniformValue("ambientReflection", 1.0f);
        shaderProgram->setUniformValue("diffuseReflection", 1.0f);
        shaderProgram->setUniformValue("specularReflection", 1.0f);
        shaderProgram->setUniformValue("shininess", SHININESS);
        bedBuffer.bind();
        drawArrays(bedBuffer, bedVertexCount);
        shaderProgram->release();
        shaderProgram->bind();
    }

    for (STLModelInstance* instance : instances) {
        if (!instance)
            continue;
        // A model read while no context was current gets its one upload here.
        if (!instance->vbo.isCreated())
            instance->bindBuffer();
        const QMatrix4x4 mvi = v * instance->modelMatrix;
        setLighting(mvi, nm, light); // the scene's normal matrix, not the model's
        shaderProgram->setUniformValue("ambientColor",
                                       instance->selected ? MODEL_SELECTED_AMBIENT : MODEL_AMBIENT);
        shaderProgram->setUniformValue("diffuseColor", MODEL_DIFFUSE);
        shaderProgram->setUniformValue("specularColor", SPECULAR);
        shaderProgram->setUniformValue("ambientReflection", 1.0f);
        shaderProgram->setUniformValue("diffuseReflection", 1.0f);
        shaderProgram->setUniformValue("specularReflection", 1.0f);
        shaderProgram->setUniformValue("shininess", SHININESS);
        if (!instance->vbo.bind()) {
            shaderProgram->release();
            vao.release();
            return;
        }
        // A buffer the model did not fit into (see STLModelInstance::bindBuffer) is not drawn
        // from: reading past its end is undefined.
        if (instance->vbo.size() < qint64(instance->vertexCount) * 2 * int(sizeof(QVector3D))) {
            instance->vbo.release();
            continue;
        }
        drawArrays(instance->vbo, instance->vertexCount);
    }
    shaderProgram->release();
    vao.release();
}
