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

bool SceneWorker::failed()
{
    QMutexLocker lock(&m_mutex);
    return m_setUpDone && !m_usable;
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

void SceneWorker::start(const QVector<SceneDraw>& draws, std::shared_ptr<std::atomic<int>> next,
                        int parts, const QSize& size, const QRect& area)
{
    m_joined.store(false);
    post(Job{draws, std::move(next), parts, size, area, true});
}

bool SceneWorker::finish()
{
    QMutexLocker lock(&m_mutex);
    while (m_done < m_posted && m_thread->isRunning())
        m_changed.wait(&m_mutex);
    return m_done == m_posted && m_drawn;
}

// The worker thread: sets up (the context and the canvas, then the warm-up unless a frame already
// waits for it: a model opened without the file dialog, whose file was read while the context was
// made), then does each job it is given until it is told to quit.
void SceneWorker::run()
{
    WorkerContext context(m_renderer);
    const bool usable =
        context.isValid() && m_canvas.setUp(m_sources, m_firstSize) && (frameWaiting() || warmUp());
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
            drawn = job.draw ? drawParts(job) : m_canvas.resize(job.size);
        QMutexLocker lock(&m_mutex);
        m_drawn = drawn;
        m_done = number;
        m_changed.wakeAll();
    }
    // The GL objects go while the context is current on this thread.
    if (context.isCurrent())
        m_canvas.release();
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
    // Cleared and drawn within part of the textures, as frames are, in parts as frames are: a
    // clear of the whole textures is done without drawing, one of part of them is drawn by the
    // renderer with code of its own (for the clear's program and state), which it builds at the
    // first such clear in each context (measured on benchy5: 4 to 7 ms more for the first frame
    // when the warm-up cleared the whole textures). So a pixel's margin where the size allows.
    const QRect whole(QPoint(0, 0), m_firstSize);
    const QRect area =
        m_firstSize.width() > 2 && m_firstSize.height() > 2 ? whole.adjusted(1, 1, -1, -1) : whole;
    bool stopped = !m_canvas.begin(m_firstSize, area);
    const QVector<SceneDraw> draws{warm};
    for (int part = 0; part < WARM_UP_PARTS && !stopped; ++part) {
        m_canvas.drawPart(draws, part, WARM_UP_PARTS);
        stopped = frameWaiting();
    }
    // Reading back finishes the drawing; the grid's memory goes only after that.
    m_canvas.end(area, !stopped);
    glDeleteBuffers(1, &warm.buffer);
    munmap(pages, bytes);
    return glGetError() == GL_NO_ERROR;
}

// Takes the job's parts in turn; where it gets one, clears the job's area, draws its parts from
// buffers on the draws' memory and reads the area back. A worker that comes to a frame whose parts
// are all taken (it was still setting up) touches neither the draws nor its canvas.
bool SceneWorker::drawParts(const Job& job)
{
    m_joined.store(true);
    m_partsTaken = 0;
    int part = job.next->fetch_add(1);
    if (part >= job.parts)
        return true;
    QVector<SceneDraw> draws = job.draws;
    if (!m_canvas.useBuffersOnMemory(draws) || !m_canvas.begin(job.size, job.area))
        return false;
    // Parts taken in increasing order: of equal depths within this worker the earlier part's
    // fragment stays, as in one draw.
    for (; part < job.parts; part = job.next->fetch_add(1)) {
        m_canvas.drawPart(draws, part, job.parts);
        ++m_partsTaken;
    }
    m_canvas.end(job.area, true);
    return glGetError() == GL_NO_ERROR;
}
