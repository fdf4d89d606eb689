#include "scene/scenesplitter.h"

#include "meshcore/cpucount.h"
#include "model/corethreads.h"
#include "scene/partcanvas.h"
#include "scene/sceneworker.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QThread>

static const int MAX_PARTS = 8;

// A frame's triangles are cut into this many pieces per worker, which the workers take in turn
// (the stencil marks each fragment with its piece in 8 bits).
static const int PIECES_PER_WORKER = 4;
static const int MAX_PIECES = 255;

// Rows of the area taken at a time when the nearest fragments are found.
static const int ROWS_PER_TASK = 16;

SceneSplitter::SceneSplitter() = default;

SceneSplitter::~SceneSplitter() = default;

// Measured with Mesa's llvmpipe on 15 cores, a 1.1 M-triangle model: a frame drawn with 8 contexts
// takes about 60 % of the time of one with 4, with 15 about 45 %; 20 and 28 gain nothing more.
// Four parts per worker balance the workers better than one (eight gain nothing more). Every
// worker holds a display connection and the renderer's threads for it (one per core), and a
// first frame that splits before they are set up is drawn by those that are ready in time: on a
// loaded machine (load 17 to 20) benchy5's orbit frames took 18.6 ms with 8 parts and 18 to 25 ms
// with 15, 25 ms with 6 and 27 ms with 4, its first frame without set-up beforehand (when it still
// waited for every worker) 89 to 105 ms with 8 and 130 to 184 ms with 15. So at most 8, the
// scene's own context one of them.
int SceneSplitter::partsForThisMachine()
{
    const int cores = MeshCore::usableCpuCount();
    return cores < 4 ? 1 : std::min(MAX_PARTS, cores);
}

bool SceneSplitter::start(int parts, const SceneDrawing::ProgramSources& sources, const QSize& size)
{
    release();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (parts < 2 || !context)
        return false;
    initializeOpenGLFunctions();
    if (!buildComposite() || !setUpOwnCanvas(sources, size)) {
        release();
        return false;
    }
    // The workers' pictures are put in with the scene's: they must come from the same renderer.
    const QByteArray renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (int k = 1; k < parts; ++k)
        m_workers.emplace_back(new SceneWorker(sources, renderer, size));
    resizeTextures(size);
    return true;
}

// The scene's own canvas, and one triangle drawn and read back on it, so that the renderer builds
// its code for the canvas's program and state now rather than at the first split frame.
bool SceneSplitter::setUpOwnCanvas(const SceneDrawing::ProgramSources& sources, const QSize& size)
{
    m_canvas.reset(new PartCanvas);
    const SavedState saved = saveState();
    bool ok = m_canvas->setUp(sources, size.isEmpty() ? QSize(1, 1) : size);
    if (ok) {
        const GLfloat triangle[18] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        SceneDraw d;
        d.buffer = buffer;
        d.vertexCount = 3;
        const QRect area(0, 0, 1, 1);
        ok = m_canvas->begin(size.isEmpty() ? QSize(1, 1) : size, area);
        if (ok) {
            m_canvas->drawPart({d}, 0, 1);
            m_canvas->end(area, true);
        }
        glDeleteBuffers(1, &buffer);
    }
    restoreState(saved);
    return ok && glGetError() == GL_NO_ERROR;
}

SceneSplitter::SavedState SceneSplitter::saveState()
{
    SavedState s;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour);
    return s;
}

void SceneSplitter::restoreState(const SavedState& s)
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.framebuffer));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
}

void SceneSplitter::prepare(const QSize& size)
{
    for (const auto& worker : m_workers)
        worker->prepare(size);
    if (isStarted()) {
        resizeTextures(size);
        const SavedState saved = saveState();
        m_canvas->resize(size);
        restoreState(saved);
    }
}

// The colour and depth textures the nearest fragments are put in, of the frame's size (only the
// frame's area is written), sampled texel for texel.
void SceneSplitter::resizeTextures(const QSize& size)
{
    if (m_colourTexture && size == m_textureSize)
        return;
    if (!m_colourTexture) {
        glGenTextures(1, &m_colourTexture);
        glGenTextures(1, &m_depthTexture);
    }
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    SceneDrawing::sampleTexelForTexel(*this);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    SceneDrawing::sampleTexelForTexel(*this);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size.width(), size.height(), 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_textureSize = size;
}

void SceneSplitter::release()
{
    m_workers.clear();
    if (m_canvas)
        m_canvas->release();
    m_canvas.reset();
    m_composite.reset();
    if (m_corners) {
        glDeleteBuffers(1, &m_corners);
        m_corners = 0;
    }
    if (m_colourTexture) {
        glDeleteTextures(1, &m_colourTexture);
        glDeleteTextures(1, &m_depthTexture);
        m_colourTexture = m_depthTexture = 0;
    }
    m_textureSize = QSize();
    m_usable = true;
}

// The fragment stage: the nearest of the workers' fragments, if one is nearer than the cleared 1,
// with its colour; the depth test then compares it with the bed. Drawn once on
// 1 × 1 textures, so that the renderer builds its code for it now rather than at the first split
// frame.
bool SceneSplitter::buildComposite()
{
    const QByteArray fragment = "#version 120\n"
                                "uniform vec2 pixelSize;\n"
                                "uniform sampler2D colour;\n"
                                "uniform sampler2D depth;\n"
                                "void main(void)\n{\n"
                                "    vec2 at = gl_FragCoord.xy * pixelSize;\n"
                                "    float nearest = texture2D(depth, at).r;\n"
                                "    if (nearest >= 1.0)\n        discard;\n"
                                "    gl_FragDepth = nearest;\n"
                                "    gl_FragColor = texture2D(colour, at);\n}\n";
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

    resizeTextures(QSize(1, 1));
    m_colours.assign(1, 0);
    m_depths.assign(1, 1.0f);
    composite(QSize(1, 1), QRect(0, 0, 1, 1));
    glFinish();
    return glGetError() == GL_NO_ERROR;
}

bool SceneSplitter::draw(QOpenGLShaderProgram& program, const QVector<SceneDraw>& draws,
                         const QSize& size)
{
    for (const SceneDraw& d : draws) {
        if (!d.memory)
            return false;
    }
    for (const auto& worker : m_workers)
        m_usable = m_usable && !worker->failed();
    if (!m_usable || !m_canvas)
        return false;
    // Everyone clears, draws and hands back only the pixels the models can cover. The parts are
    // taken in turn by the workers and by the scene's own context, which draws on its canvas
    // meanwhile. A worker still setting up (a model opened without the file dialog) takes the
    // frame once its context is made, or none of its parts where they are all taken by then: the
    // frame waits only for the workers that joined it.
    const QRect area = SceneDrawing::screenArea(draws, size);
    const int parts = std::min(MAX_PIECES, PIECES_PER_WORKER * int(m_workers.size() + 1));
    const auto next = std::make_shared<std::atomic<int>>(0);
    for (const auto& worker : m_workers)
        worker->start(draws, next, parts, size, area);
    const SavedState saved = saveState();
    program.release();
    // The scene takes parts until none is left, also where its canvas fails (the frame then
    // fails): a worker that joins later must find none.
    int own = next->fetch_add(1);
    const bool ownParts = own < parts && m_canvas->begin(size, area);
    bool drawn = own >= parts || ownParts;
    for (; own < parts; own = next->fetch_add(1)) {
        if (ownParts)
            m_canvas->drawPart(draws, own, parts);
    }
    if (ownParts)
        m_canvas->end(area, true);
    restoreState(saved);
    // Every part is taken now: the workers that have not joined take none.
    std::vector<const PartCanvas*> drawers;
    if (ownParts)
        drawers.push_back(m_canvas.get());
    for (const auto& worker : m_workers) {
        if (!worker->joined())
            continue;
        drawn = worker->finish() && drawn;
        if (worker->partsTaken() > 0)
            drawers.push_back(&worker->canvas());
    }
    if (drawn) {
        nearestOfParts(drawers, area);
        resizeTextures(size);
        composite(size, area);
    }
    program.bind();
    return drawn;
}

// For every pixel of the area, the nearest of the fragments the drawers kept (of equal depths the
// one of the earlier part), or none (depth 1), found a band of rows at a time.
void SceneSplitter::nearestOfParts(const std::vector<const PartCanvas*>& drawers, const QRect& area)
{
    const int width = std::max(0, area.width());
    const int height = std::max(0, area.height());
    m_colours.resize(size_t(width) * size_t(height));
    m_depths.resize(m_colours.size());
    const int bands = (height + ROWS_PER_TASK - 1) / ROWS_PER_TASK;
    CoreThreads::forEach(bands, [&](int band) {
        const size_t begin = size_t(band) * ROWS_PER_TASK * size_t(width);
        const size_t end = std::min(m_colours.size(), begin + ROWS_PER_TASK * size_t(width));
        for (size_t i = begin; i < end; ++i) {
            float nearest = 1.0f;
            int part = MAX_PIECES;
            quint32 colour = 0;
            for (const PartCanvas* drawer : drawers) {
                const float d = drawer->depths()[i];
                const int p = drawer->partsDrawn()[i];
                if (d < nearest || (d == nearest && d < 1.0f && p < part)) {
                    nearest = d;
                    part = p;
                    colour = drawer->colours()[i];
                }
            }
            m_depths[i] = nearest;
            m_colours[i] = colour;
        }
    });
}

// Puts the nearest fragments (m_colours, m_depths: the area's pixels) into the textures and
// draws them over the area.
void SceneSplitter::composite(const QSize& size, const QRect& area)
{
    if (area.isEmpty())
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x(), area.y(), area.width(), area.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, m_colours.data());
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x(), area.y(), area.width(), area.height(),
                    GL_DEPTH_COMPONENT, GL_FLOAT, m_depths.data());
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x(), area.y(), area.width(), area.height());
    m_composite->bind();
    m_composite->setUniformValue("pixelSize", 1.0f / size.width(), 1.0f / size.height());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    m_composite->setUniformValue("colour", 0);
    m_composite->setUniformValue("depth", 1);
    glBindBuffer(GL_ARRAY_BUFFER, m_corners);
    m_composite->setAttributeBuffer("corner", GL_FLOAT, 0, 2, 0);
    m_composite->enableAttributeArray("corner");
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    m_composite->disableAttributeArray("corner");
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_composite->release();
    glDisable(GL_SCISSOR_TEST);
}
