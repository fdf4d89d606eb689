#pragma once
// A thread with an OpenGL context of its own that draws parts of a frame's model triangles (taken
// in turn with the frame's other workers) into its own colour and depth textures, the stencil
// marking each fragment kept with its part, and reads the drawn pixels back, for the scene to
// composite by depth. Mesa's software renderer runs one vertex and triangle-setup pipeline per
// context and one rasteriser per display connection (its contexts' frames are rasterised one after
// another): the worker's context is made on a display connection of its own (GLX, the X server Qt
// draws on), so that parts drawn at once are also rasterised at once. It shares nothing with the
// scene's context; it draws from the models' own memory (SceneDraw::memory), on which it makes
// buffers of its own. Made, fed and destroyed on the GUI thread; its context is current on its own
// thread only.

#include "scene/scenedraw.h"

#include <QMutex>
#include <QSize>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

class SceneWorker
{
public:
    // Starts the thread, which opens its display connection, makes the context (usable only where
    // its renderer is named `renderer`, the scene's), builds the program, makes its textures of
    // `size` and draws and reads back a grid of a large model's share of triangles, so that the
    // renderer's code for it is built and the memory a frame takes is held before the first
    // model's frame.
    SceneWorker(const SceneDrawing::ProgramSources& sources, const QByteArray& renderer,
                const QSize& size);
    ~SceneWorker(); // stops the thread; its GL objects go in its own context
    SceneWorker(const SceneWorker&) = delete;
    SceneWorker& operator=(const SceneWorker&) = delete;

    // Blocks until the thread is set up; false when its context or program cannot be made.
    bool waitUntilReady();

    // Has the textures made for frames of `size` pixels in the background; returns at once.
    void prepare(const QSize& size);
    // Starts drawing parts of `parts` of all the draws' triangles into textures of `size` pixels,
    // within `area` of them (cleared first), and reading that area back; returns at once. The
    // parts are taken in turn from `next` (shared by the workers of a frame, it must outlive the
    // job) until it reaches `parts`, so that a worker slowed down draws fewer of them. Every draw
    // must have its memory, which must stay unchanged until finish.
    void start(const QVector<SceneDraw>& draws, std::atomic<int>* next, int parts,
               const QSize& size, const QRect& area);
    // Waits for the job started last; false when it could not be drawn.
    bool finish();

    // The area's pixels row by row from its bottom row, as drawn: colours (RGBA bytes, cleared to
    // 0), depths (cleared to 1) and the part each pixel's fragment belongs to. Valid after a
    // successful finish, until the next start.
    const std::vector<quint32>& colours() const { return m_colours; }
    const std::vector<float>& depths() const { return m_depths; }
    const std::vector<quint8>& partsDrawn() const { return m_parts; }

private:
    struct Job
    {
        QVector<SceneDraw> draws;
        std::atomic<int>* next = nullptr;
        int parts = 1;
        QSize size;
        QRect area;
        bool draw = false; // otherwise only the textures are made
    };

    // A buffer of the worker's context made on a model's memory.
    struct MemoryBuffer
    {
        const char* memory;
        qint64 bytes;
        GLuint buffer;
    };

    void run();
    void post(const Job& job);
    bool setUp();
    bool warmUp();
    bool frameWaiting(); // a frame's job is posted and not yet taken
    bool resizeTargets(const QSize& size);
    bool drawPart(const Job& job);
    void readBack(const QRect& area);
    GLuint bufferOn(const char* memory, qint64 bytes, std::vector<MemoryBuffer>& kept);
    void releaseTargets();

    SceneDrawing::ProgramSources m_sources;
    QByteArray m_renderer;
    QSize m_firstSize;
    std::unique_ptr<QThread> m_thread;

    // Written by the worker thread only (the pixels are read by the GUI thread after finish).
    GLuint m_program = 0;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    QSize m_targetSize;
    std::vector<MemoryBuffer> m_buffers;
    std::vector<quint32> m_colours;
    std::vector<float> m_depths;
    std::vector<quint8> m_parts;

    // Shared between the two threads, under m_mutex.
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_setUpDone = false;
    bool m_usable = false;
    bool m_quit = false;
    Job m_job;            // the last one posted
    quint64 m_posted = 0; // jobs posted, taken and done, counted from the start
    quint64 m_taken = 0;
    quint64 m_done = 0;
    bool m_drawn = false; // the outcome of the last job done
};
