#include "model/sceneworker.h"

#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QThread>

#include <algorithm>
#include <vector>

// Vertices of the buffer drawn at set-up: 36 KiB of positions before the normals.
static const int WARM_UP_VERTICES = 3 * 1024;

SceneWorker::SceneWorker(QOpenGLContext* share, const SceneDrawing::ProgramSources& sources,
                         const QSize& size)
    : m_sources(sources), m_share(share), m_firstSize(size.isEmpty() ? QSize(1, 1) : size)
{
    // The surface is made here (the GUI thread's business); the context, which takes a few ms
    // (the renderer's own threads start with it), on the worker's thread.
    m_surface.reset(new QOffscreenSurface);
    m_surface->setFormat(share->format());
    m_surface->create();
    m_thread.reset(QThread::create([this]() { run(); }));
    if (!m_surface->isValid()) {
        m_setUpDone = true; // nothing to start: the worker is not usable
        return;
    }
    m_thread->start();
}

SceneWorker::~SceneWorker()
{
    if (m_thread->isRunning()) {
        {
            QMutexLocker lock(&m_mutex);
            m_quit = true;
            m_changed.wakeAll();
        }
        m_thread->wait();
    }
    m_surface.reset();
}

bool SceneWorker::waitUntilReady()
{
    QMutexLocker lock(&m_mutex);
    while (!m_setUpDone)
        m_changed.wait(&m_mutex);
    return m_usable;
}

// A job not taken yet is replaced: a frame makes its own textures anyway.
void SceneWorker::post(const Job& job)
{
    QMutexLocker lock(&m_mutex);
    m_job = job;
    ++m_posted;
    m_changed.wakeAll();
}

void SceneWorker::prepare(const QSize& size)
{
    post(Job{{}, 0, 1, size, QRect(), false});
}

void SceneWorker::start(const QVector<SceneDraw>& draws, int part, int parts, const QSize& size,
                        const QRect& area)
{
    post(Job{draws, part, parts, size, area, true});
}

bool SceneWorker::finish()
{
    QMutexLocker lock(&m_mutex);
    while (m_done < m_posted && m_thread->isRunning())
        m_changed.wait(&m_mutex);
    return m_done == m_posted && m_drawn;
}

// The worker thread: sets up, then draws each part it is given until it is told to quit.
void SceneWorker::run()
{
    QOpenGLContext context;
    context.setFormat(m_share->format());
    context.setShareContext(m_share);
    std::unique_ptr<QOpenGLShaderProgram> program;
    std::unique_ptr<QOpenGLVertexArrayObject> vao;
    bool usable = context.create() && context.makeCurrent(m_surface.get());
    if (usable) {
        m_gl.initializeOpenGLFunctions();
        program.reset(new QOpenGLShaderProgram);
        vao.reset(new QOpenGLVertexArrayObject);
        usable = vao->create() && setUp(*program);
        if (usable)
            vao->bind();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_setUpDone = true;
        m_usable = usable;
        m_changed.wakeAll();
    }
    for (;;) {
        Job job;
        quint64 number = 0;
        {
            QMutexLocker lock(&m_mutex);
            while (m_taken == m_posted && !m_quit)
                m_changed.wait(&m_mutex);
            if (m_quit)
                break;
            job = m_job;
            number = m_taken = m_posted;
        }
        bool drawn = false;
        if (usable)
            drawn = job.draw ? drawPart(*program, job) : resizeTargets(job.size);
        QMutexLocker lock(&m_mutex);
        m_drawn = drawn;
        m_done = number;
        m_changed.wakeAll();
    }
    // The GL objects go while the context is current on this thread.
    if (QOpenGLContext::currentContext() == &context) {
        releaseTargets();
        program.reset();
        vao.reset();
        context.doneCurrent();
    }
}

// The program, the state the scene's context draws with, the textures, and one small triangle
// drawn and finished, which has the renderer build its code for this program and state.
bool SceneWorker::setUp(QOpenGLShaderProgram& program)
{
    if (!SceneDrawing::buildProgram(program, m_sources, nullptr) || !resizeTargets(m_firstSize))
        return false;
    m_gl.glEnable(GL_DEPTH_TEST);
    m_gl.glEnable(GL_CULL_FACE);
    // A buffer laid out as a model's, its normals as far from its positions as in any model worth
    // splitting (the renderer's code depends on that distance: within about 2 KiB Mesa binds the
    // two as one), of which one counter-clockwise triangle facing the camera is drawn.
    std::vector<GLfloat> floats(size_t(2 * 3 * WARM_UP_VERTICES), 0.0f);
    const GLfloat corners[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    std::copy(corners, corners + 9, floats.begin());
    for (size_t k = 0; k < 3; ++k)
        floats[size_t(3 * WARM_UP_VERTICES) + 3 * k + 2] = 1.0f;
    GLuint buffer = 0;
    m_gl.glGenBuffers(1, &buffer);
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    m_gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(floats.size() * sizeof(GLfloat)), floats.data(),
                      GL_STATIC_DRAW);
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    SceneDraw warm;
    warm.buffer = buffer;
    warm.vertexCount = WARM_UP_VERTICES;
    warm.ambient = Qt::blue;
    warm.diffuse = Qt::green;
    program.bind();
    // Cleared and drawn within part of the textures, as frames are (a clear of part of the
    // textures is drawn by the renderer with code of its own, built now too).
    m_gl.glEnable(GL_SCISSOR_TEST);
    m_gl.glScissor(0, 0, 1, 1);
    m_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SceneDrawing::draw(program, m_gl, warm, 0, 1);
    m_gl.glDisable(GL_SCISSOR_TEST);
    m_gl.glFinish();
    m_gl.glDeleteBuffers(1, &buffer);
    return m_gl.glGetError() == GL_NO_ERROR;
}

// A framebuffer of the given size with an RGBA colour texture (the format of the scene's own
// framebuffer) and a 32-bit float depth texture, sampled texel for texel (nearest, clamped). The
// float depth is the fragment's depth itself, which the compositing pass writes into the scene's
// 24-bit buffer as its own fragments are written (a 24-bit depth read back as a number would be
// off by one step). Beyond 2 µm from the camera (window depths above 0.5) float depths are as
// fine as 24-bit ones and no finer, so the depth test here keeps the same fragments.
bool SceneWorker::resizeTargets(const QSize& size)
{
    if (m_framebuffer && size == m_targetSize)
        return true;
    releaseTargets();
    m_gl.glGenFramebuffers(1, &m_framebuffer);
    m_gl.glGenTextures(1, &m_colour);
    m_gl.glGenTextures(1, &m_depth);
    const struct
    {
        GLuint texture;
        GLint internalFormat;
        GLenum format;
        GLenum type;
        GLenum attachment;
    } targets[] = {
        {m_colour, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0},
        {m_depth, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT},
    };
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    for (const auto& t : targets) {
        m_gl.glBindTexture(GL_TEXTURE_2D, t.texture);
        SceneDrawing::sampleTexelForTexel(m_gl);
        m_gl.glTexImage2D(GL_TEXTURE_2D, 0, t.internalFormat, size.width(), size.height(), 0,
                          t.format, t.type, nullptr);
        m_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, t.attachment, GL_TEXTURE_2D, t.texture, 0);
    }
    m_gl.glBindTexture(GL_TEXTURE_2D, 0);
    m_targetSize = size;
    if (m_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseTargets();
        return false;
    }
    m_gl.glViewport(0, 0, size.width(), size.height());
    return true;
}

void SceneWorker::releaseTargets()
{
    if (!m_framebuffer)
        return;
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_gl.glDeleteFramebuffers(1, &m_framebuffer);
    m_gl.glDeleteTextures(1, &m_colour);
    m_gl.glDeleteTextures(1, &m_depth);
    m_framebuffer = m_colour = m_depth = 0;
    m_targetSize = QSize();
}

// Clears the job's area to no depth (1) and draws the job's part of the draws' triangles in it;
// finished before it returns, so the scene's context can sample the result. Outside the area the
// renderer neither clears nor writes.
bool SceneWorker::drawPart(QOpenGLShaderProgram& program, const Job& job)
{
    if (!resizeTargets(job.size))
        return false;
    m_gl.glEnable(GL_SCISSOR_TEST);
    m_gl.glScissor(job.area.x(), job.area.y(), job.area.width(), job.area.height());
    m_gl.glClearColor(0, 0, 0, 0);
    m_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.bind();
    SceneDrawing::drawPart(program, m_gl, job.draws, job.part, job.parts);
    program.release();
    m_gl.glDisable(GL_SCISSOR_TEST);
    m_gl.glFinish();
    return true;
}
