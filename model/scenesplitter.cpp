#include "model/scenesplitter.h"

#include "model/sceneworker.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QThread>

static const int MAX_PARTS = 8;

// Texture units from this one on hold the workers' colour and depth textures, in pairs.
static const int FIRST_UNIT = 0;

SceneSplitter::SceneSplitter() = default;

SceneSplitter::~SceneSplitter() = default;

// Measured with Mesa's llvmpipe on 15 cores: 8 parts draw a 1.1 M-triangle model in about a
// third of the time of one draw, more parts gain nothing (the cores also rasterise).
int SceneSplitter::partsForThisMachine()
{
    const int cores = QThread::idealThreadCount();
    return cores < 4 ? 1 : std::min(MAX_PARTS, (cores + 1) / 2);
}

bool SceneSplitter::start(int parts, const SceneDrawing::ProgramSources& sources, const QSize& size)
{
    release();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (parts < 2 || !context)
        return false;
    initializeOpenGLFunctions();
    if (!buildComposite(parts - 1)) {
        release();
        return false;
    }
    for (int k = 1; k < parts; ++k)
        m_workers.emplace_back(new SceneWorker(context, sources, size));
    return true;
}

void SceneSplitter::prepare(const QSize& size)
{
    for (const auto& worker : m_workers)
        worker->prepare(size);
}

void SceneSplitter::release()
{
    m_workers.clear();
    m_composite.reset();
    if (m_corners) {
        glDeleteBuffers(1, &m_corners);
        m_corners = 0;
    }
    m_checked = false;
    m_usable = false;
}

// One fragment stage for all the workers' textures: the nearest of their depths, if any is
// nearer than the cleared 1, with its colour; the depth test then compares it with the bed and
// the first part. Drawn once on 1 × 1 textures of the workers' formats, so that the renderer
// builds its code for it now rather than at the first split frame.
bool SceneSplitter::buildComposite(int workers)
{
    QByteArray fragment = "#version 120\n"
                          "uniform vec2 pixelSize;\n";
    QByteArray body;
    for (int k = 0; k < workers; ++k) {
        const QByteArray n = QByteArray::number(k);
        fragment += "uniform sampler2D colour" + n + ";\nuniform sampler2D depth" + n + ";\n";
        body += "    d = texture2D(depth" + n +
                ", at).r;\n"
                "    if (d < nearest) {\n"
                "        nearest = d;\n"
                "        colour = texture2D(colour" +
                n + ", at);\n    }\n";
    }
    fragment += "void main(void)\n{\n"
                "    vec2 at = gl_FragCoord.xy * pixelSize;\n"
                "    float nearest = 1.0;\n"
                "    vec4 colour = vec4(0.0);\n"
                "    float d;\n" +
                body +
                "    if (nearest >= 1.0)\n        discard;\n"
                "    gl_FragDepth = nearest;\n"
                "    gl_FragColor = colour;\n}\n";
    const QByteArray vertex = "#version 120\n"
                              "attribute vec2 corner;\n"
                              "void main(void)\n{\n"
                              "    gl_Position = vec4(corner, 0.0, 1.0);\n}\n";
    m_composite.reset(new QOpenGLShaderProgram);
    if (!m_composite->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
        !m_composite->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) ||
        !m_composite->link())
        return false;
    const GLfloat corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1}; // counter-clockwise
    glGenBuffers(1, &m_corners);
    glBindBuffer(GL_ARRAY_BUFFER, m_corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    const GLubyte clearColour[4] = {0, 0, 0, 0};
    const GLfloat noDepth = 1.0f;
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clearColour);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 &noDepth);
    for (GLuint t : textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        SceneDrawing::sampleTexelForTexel(*this);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    composite(QSize(1, 1), QRect(0, 0, 1, 1), std::vector<GLuint>(size_t(workers), textures[0]),
              std::vector<GLuint>(size_t(workers), textures[1]));
    glFinish();
    glDeleteTextures(2, textures);
    return glGetError() == GL_NO_ERROR;
}

bool SceneSplitter::workersUsable()
{
    if (!m_checked) {
        m_usable = !m_workers.empty();
        for (const auto& worker : m_workers)
            m_usable = worker->waitUntilReady() && m_usable;
        m_checked = true;
    }
    return m_usable;
}

bool SceneSplitter::draw(QOpenGLShaderProgram& program, const QVector<SceneDraw>& draws,
                         const QSize& size)
{
    if (!workersUsable())
        return false;
    // The models' buffers (and the bed) reach the renderer before the workers read them.
    glFlush();
    // The workers clear, draw and hand over only the pixels the models can cover.
    const QRect area = SceneDrawing::screenArea(draws, size);
    const int parts = int(m_workers.size()) + 1;
    for (int k = 1; k < parts; ++k)
        m_workers[size_t(k - 1)]->start(draws, k, parts, size, area);
    program.bind(); // again: starting the splitter in this frame used its own program
    SceneDrawing::drawPart(program, *this, draws, 0, parts);
    std::vector<GLuint> colour, depth;
    bool drawn = true;
    for (const auto& worker : m_workers) {
        drawn = worker->finish() && drawn;
        colour.push_back(worker->colourTexture());
        depth.push_back(worker->depthTexture());
    }
    if (drawn) {
        program.release();
        composite(size, area, colour, depth);
        program.bind();
    }
    return drawn;
}

void SceneSplitter::composite(const QSize& size, const QRect& area,
                              const std::vector<GLuint>& colour, const std::vector<GLuint>& depth)
{
    if (area.isEmpty())
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x(), area.y(), area.width(), area.height());
    m_composite->bind();
    m_composite->setUniformValue("pixelSize", 1.0f / size.width(), 1.0f / size.height());
    for (size_t k = 0; k < colour.size(); ++k) {
        const int unit = FIRST_UNIT + 2 * int(k);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, colour[k]);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit + 1));
        glBindTexture(GL_TEXTURE_2D, depth[k]);
        const QByteArray n = QByteArray::number(int(k));
        m_composite->setUniformValue(("colour" + n).constData(), unit);
        m_composite->setUniformValue(("depth" + n).constData(), unit + 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_corners);
    m_composite->setAttributeBuffer("corner", GL_FLOAT, 0, 2, 0);
    m_composite->enableAttributeArray("corner");
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    m_composite->disableAttributeArray("corner");
    for (size_t k = 0; k < 2 * colour.size(); ++k) {
        glActiveTexture(GLenum(GL_TEXTURE0 + FIRST_UNIT + int(k)));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    m_composite->release();
    glDisable(GL_SCISSOR_TEST);
}
