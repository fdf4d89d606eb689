// The worker's context is not one of Qt's (Qt's platform plugin draws on one display connection
// only), so its GL calls go to the GL library's own entry points.
#define GL_GLEXT_PROTOTYPES 1

#include "scene/sceneworker.h"

#include "scene/workercontext.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/mman.h>

// The grid drawn at set-up: a worker's share of a frame of a large model (benchy5's 1.1 M
// triangles in 8 parts give each about 140 k) in the parts a frame gives it.
static const int WARM_UP_COLUMNS = 256;
static const int WARM_UP_ROWS = 256;
static const int WARM_UP_PARTS = 4;

namespace {

// The GL library's entry points under the names QOpenGLFunctions gives them, for the drawing
// calls shared with the scene's context.
struct LibraryGL
{
    GLint glGetUniformLocation(GLuint p, const char* n) { return ::glGetUniformLocation(p, n); }
    GLint glGetAttribLocation(GLuint p, const char* n) { return ::glGetAttribLocation(p, n); }
    void glUniformMatrix4fv(GLint l, GLsizei c, GLboolean t, const GLfloat* v)
    {
        ::glUniformMatrix4fv(l, c, t, v);
    }
    void glUniformMatrix3fv(GLint l, GLsizei c, GLboolean t, const GLfloat* v)
    {
        ::glUniformMatrix3fv(l, c, t, v);
    }
    void glUniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
    {
        ::glUniform4f(l, a, b, c, d);
    }
    void glUniform3f(GLint l, GLfloat a, GLfloat b, GLfloat c) { ::glUniform3f(l, a, b, c); }
    void glUniform1f(GLint l, GLfloat a) { ::glUniform1f(l, a); }
    void glBindBuffer(GLenum t, GLuint b) { ::glBindBuffer(t, b); }
    void glVertexAttribPointer(GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p)
    {
        ::glVertexAttribPointer(i, s, t, n, st, p);
    }
    void glEnableVertexAttribArray(GLuint i) { ::glEnableVertexAttribArray(i); }
    void glDisableVertexAttribArray(GLuint i) { ::glDisableVertexAttribArray(i); }
    void glDrawArrays(GLenum m, GLint f, GLsizei c) { ::glDrawArrays(m, f, c); }
};

} // namespace

SceneWorker::SceneWorker(const SceneDrawing::ProgramSources& sources, const QByteArray& renderer,
                         const QSize& size)
    : m_sources(sources), m_renderer(renderer), m_firstSize(size.isEmpty() ? QSize(1, 1) : size)
{
    m_thread.reset(QThread::create([this]() { run(); }));
    // Only where Qt itself draws on X: its platform plugin has then made Xlib safe for threads
    // (XInitThreads) and handles X errors without ending the program, for these connections too.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_setUpDone = true; // the worker is not usable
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
    post(Job{{}, nullptr, 1, size, QRect(), false});
}

void SceneWorker::start(const QVector<SceneDraw>& draws, std::atomic<int>* next, int parts,
                        const QSize& size, const QRect& area)
{
    post(Job{draws, next, parts, size, area, true});
}

bool SceneWorker::finish()
{
    QMutexLocker lock(&m_mutex);
    while (m_done < m_posted && m_thread->isRunning())
        m_changed.wait(&m_mutex);
    return m_done == m_posted && m_drawn;
}

// The worker thread: sets up, then does each job it is given until it is told to quit.
void SceneWorker::run()
{
    WorkerContext context(m_renderer);
    const bool usable = context.isValid() && setUp();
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
            drawn = job.draw ? drawPart(job) : resizeTargets(job.size);
        QMutexLocker lock(&m_mutex);
        m_drawn = drawn;
        m_done = number;
        m_changed.wakeAll();
    }
    // The GL objects go while the context is current on this thread.
    if (context.isCurrent()) {
        releaseTargets();
        for (const MemoryBuffer& b : m_buffers)
            glDeleteBuffers(1, &b.buffer);
        m_buffers.clear();
        if (m_program)
            glDeleteProgram(m_program);
        m_program = 0;
    }
}

// The program, the state the scene's context draws with and the textures; then, unless a frame
// already waits for this worker (a model opened without the file dialog: its file was read while
// the context was made), the warm-up.
bool SceneWorker::setUp()
{
    m_program = WorkerGL::buildProgram(m_sources);
    if (!m_program || !resizeTargets(m_firstSize))
        return false;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Every fragment that passes the depth test leaves its part's number in the stencil.
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(0xFF);
    return frameWaiting() || warmUp();
}

bool SceneWorker::frameWaiting()
{
    QMutexLocker lock(&m_mutex);
    return m_taken != m_posted && m_job.draw;
}

// A frame's work drawn, finished and read back: the renderer builds its code for this program and
// state, and the memory a frame of a large model takes (the vertex stages' buffers, the
// rasteriser's bins, the read-back pixels) is taken now, which the process then keeps for later
// frames (see the viewer's allocator thresholds), so that the first model frame costs what later
// ones do. That frame waits for it (about 50 ms on a busy machine) where it comes meanwhile, so the
// warm-up stops after the part it is drawing when one does.
bool SceneWorker::warmUp()
{
    // Memory laid out as a model's: a grid of counter-clockwise triangles facing the camera over
    // the whole frame, positions before normals.
    const size_t vertices = size_t(6) * WARM_UP_COLUMNS * WARM_UP_ROWS;
    // Pages of their own, which go back to the system at once afterwards rather than staying in
    // this thread's part of the heap.
    const size_t floats = 2 * 3 * vertices;
    const size_t bytes = floats * sizeof(GLfloat);
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return false;
    auto* memory = static_cast<GLfloat*>(pages);
    GLfloat* position = memory;
    GLfloat* normal = memory + 3 * vertices;
    for (int row = 0; row < WARM_UP_ROWS; ++row) {
        for (int column = 0; column < WARM_UP_COLUMNS; ++column) {
            const GLfloat x0 = -1.0f + 2.0f * column / WARM_UP_COLUMNS;
            const GLfloat x1 = -1.0f + 2.0f * (column + 1) / WARM_UP_COLUMNS;
            const GLfloat y0 = -1.0f + 2.0f * row / WARM_UP_ROWS;
            const GLfloat y1 = -1.0f + 2.0f * (row + 1) / WARM_UP_ROWS;
            const GLfloat corners[18] = {x0, y0, 0, x1, y0, 0, x1, y1, 0,
                                         x0, y0, 0, x1, y1, 0, x0, y1, 0};
            position = std::copy(corners, corners + 18, position);
            for (int k = 0; k < 6; ++k) {
                *normal++ = 0.0f;
                *normal++ = 0.0f;
                *normal++ = 1.0f;
            }
        }
    }
    SceneDraw warm;
    warm.buffer = WorkerGL::bufferOnMemory(memory, qint64(bytes));
    warm.vertexCount = int(vertices);
    warm.ambient = Qt::blue;
    warm.diffuse = Qt::green;
    const QRect area(QPoint(0, 0), m_firstSize);
    glUseProgram(m_program);
    // Cleared and drawn within the textures' area, as frames are (a clear of part of the textures
    // is drawn by the renderer with code of its own, built now too), in parts as frames are.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x(), area.y(), area.width(), area.height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    LibraryGL gl;
    const QVector<SceneDraw> draws{warm};
    bool stopped = false;
    for (int part = 0; part < WARM_UP_PARTS && !stopped; ++part) {
        glStencilFunc(GL_ALWAYS, part, 0xFF);
        SceneDrawing::drawPartWith(gl, m_program, draws, part, WARM_UP_PARTS);
        stopped = frameWaiting();
    }
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    // Reading back finishes the drawing; the grid's memory goes only after that.
    if (stopped)
        glFinish();
    else
        readBack(area);
    glDeleteBuffers(1, &warm.buffer);
    munmap(pages, bytes);
    return glGetError() == GL_NO_ERROR;
}

// A framebuffer of the given size with an RGBA colour texture (the format of the scene's own
// framebuffer) and a 32-bit float depth texture with an 8-bit stencil. The float depth is the
// fragment's depth itself, which the compositing pass writes into the scene's 24-bit buffer as its
// own fragments are written (a 24-bit depth read back as a number would be off by one step). Beyond
// 2 µm from the camera (window depths above 0.5) float depths are as fine as 24-bit ones and no
// finer, so the depth test here keeps the same fragments.
bool SceneWorker::resizeTargets(const QSize& size)
{
    if (m_framebuffer && size == m_targetSize)
        return true;
    releaseTargets();
    glGenFramebuffers(1, &m_framebuffer);
    glGenTextures(1, &m_colour);
    glGenTextures(1, &m_depth);
    const struct
    {
        GLuint texture;
        GLint internalFormat;
        GLenum format;
        GLenum type;
        GLenum attachment;
    } targets[] = {
        {m_colour, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0},
        {m_depth, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
         GL_DEPTH_STENCIL_ATTACHMENT},
    };
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    for (const auto& t : targets) {
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, t.internalFormat, size.width(), size.height(), 0, t.format,
                     t.type, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, t.attachment, GL_TEXTURE_2D, t.texture, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    m_targetSize = size;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseTargets();
        return false;
    }
    glViewport(0, 0, size.width(), size.height());
    return true;
}

void SceneWorker::releaseTargets()
{
    if (!m_framebuffer)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_colour);
    glDeleteTextures(1, &m_depth);
    m_framebuffer = m_colour = m_depth = 0;
    m_targetSize = QSize();
}

// The buffer made on a model's memory in an earlier frame, or a new one; moved to `kept`.
GLuint SceneWorker::bufferOn(const char* memory, qint64 bytes, std::vector<MemoryBuffer>& kept)
{
    const auto onIt = [&](const MemoryBuffer& b) { return b.memory == memory && b.bytes == bytes; };
    const auto taken = std::find_if(kept.begin(), kept.end(), onIt);
    if (taken != kept.end())
        return taken->buffer;
    const auto old = std::find_if(m_buffers.begin(), m_buffers.end(), onIt);
    if (old != m_buffers.end()) {
        kept.push_back(*old);
        m_buffers.erase(old);
    } else {
        kept.push_back({memory, bytes, WorkerGL::bufferOnMemory(memory, bytes)});
    }
    return kept.back().buffer;
}

// Clears the job's area to no depth (1), draws the parts it takes of the draws' triangles in it
// from buffers on their memory, each fragment marked with its part, and reads the area back.
// Buffers on memory no draw of the job has are deleted (that memory may be gone).
bool SceneWorker::drawPart(const Job& job)
{
    if (!resizeTargets(job.size))
        return false;
    std::vector<MemoryBuffer> kept;
    QVector<SceneDraw> draws = job.draws;
    for (SceneDraw& d : draws) {
        if (!d.memory)
            return false;
        d.buffer = bufferOn(d.memory, qint64(d.vertexCount) * 24, kept);
    }
    for (const MemoryBuffer& b : m_buffers)
        glDeleteBuffers(1, &b.buffer);
    m_buffers = std::move(kept);

    glEnable(GL_SCISSOR_TEST);
    glScissor(job.area.x(), job.area.y(), job.area.width(), job.area.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(m_program);
    LibraryGL gl;
    // Parts taken in increasing order: of equal depths within this worker the earlier part's
    // fragment stays, as in one draw.
    for (int part = job.next->fetch_add(1); part < job.parts; part = job.next->fetch_add(1)) {
        glStencilFunc(GL_ALWAYS, part, 0xFF);
        SceneDrawing::drawPartWith(gl, m_program, draws, part, job.parts);
    }
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    readBack(job.area);
    return glGetError() == GL_NO_ERROR;
}

void SceneWorker::readBack(const QRect& area)
{
    const size_t pixels = size_t(std::max(0, area.width())) * size_t(std::max(0, area.height()));
    m_colours.resize(pixels);
    m_depths.resize(pixels);
    m_parts.resize(pixels);
    if (pixels == 0)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                 m_colours.data());
    glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_DEPTH_COMPONENT, GL_FLOAT,
                 m_depths.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_STENCIL_INDEX,
                 GL_UNSIGNED_BYTE, m_parts.data());
}
