#pragma once
// A thread with an OpenGL context of its own that draws parts of a frame's model triangles (taken
// in turn with the frame's other workers and the scene's own context) on a PartCanvas, for the
// scene to composite by depth. Mesa's software renderer runs one vertex and triangle-setup
// pipeline per context and one rasteriser per display connection (its contexts' frames are
// rasterised one after another): the worker's context is made on a display connection of its own
// (GLX, the X server Qt draws on), so that parts drawn at once are also rasterised at once. It
// shares nothing with the scene's context; it draws from the models' own memory
// (SceneDraw::memory), on which it makes buffers of its own. Made, fed and destroyed on the GUI
// thread; its context is current on its own thread only.

#include "scene/partcanvas.h"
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
    // `size` and, unless a frame is waiting for it by then, draws and reads back a grid of a large
    // model's share of triangles, so that the renderer's code for it is built and the memory a
    // frame takes is held before the first model's frame.
    SceneWorker(const SceneDrawing::ProgramSources& sources, const QByteArray& renderer,
                const QSize& size);
    ~SceneWorker(); // stops the thread; its GL objects go in its own context
    SceneWorker(const SceneWorker&) = delete;
    SceneWorker& operator=(const SceneWorker&) = delete;

    // True once the thread is set up and its context or program could not be made; never blocks.
    bool failed();

    // Has the textures made for frames of `size` pixels in the background; returns at once.
    void prepare(const QSize& size);
    // Starts drawing parts of `parts` of all the draws' triangles into textures of `size` pixels,
    // within `area` of them (cleared first), and reading that area back; returns at once. The
    // parts are taken in turn from `next` (shared by all who draw the frame's parts) until it
    // reaches `parts`, so that a worker slowed down, or still setting up, draws fewer of them or
    // none. Every draw must have its memory, which must stay unchanged until finish (or, where
    // the worker never joins the frame, until the next start).
    void start(const QVector<SceneDraw>& draws, std::shared_ptr<std::atomic<int>> next, int parts,
               const QSize& size, const QRect& area);
    // Whether the worker has begun taking parts of the frame started last; once `next` has
    // reached its parts, a worker that has not begun takes none of them. Never blocks.
    bool joined() const { return m_joined.load(); }
    // Waits for the job started last; false when it could not be drawn.
    bool finish();
    // Parts the worker drew of the job finished last; its pixels (canvas()) only where above 0.
    int partsTaken() const { return m_partsTaken; }
    const PartCanvas& canvas() const { return m_canvas; }

private:
    struct Job
    {
        QVector<SceneDraw> draws;
        std::shared_ptr<std::atomic<int>> next;
        int parts = 1;
        QSize size;
        QRect area;
        bool draw = false; // otherwise only the textures are made
    };

    void run();
    void post(const Job& job);
    bool warmUp();
    bool frameWaiting(); // a frame's job is posted and not yet taken
    bool drawParts(const Job& job);

    SceneDrawing::ProgramSources m_sources;
    QByteArray m_renderer;
    QSize m_firstSize;
    std::unique_ptr<QThread> m_thread;

    // Written by the worker thread only (read by the GUI thread after finish).
    PartCanvas m_canvas;
    int m_partsTaken = 0;

    std::atomic<bool> m_joined{false}; // set by the worker, cleared by start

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
