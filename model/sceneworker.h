#pragma once
// A thread with an OpenGL context of its own, sharing the scene context's objects, that draws one
// part of a frame's model triangles into its own colour and depth textures, for the scene to
// composite by depth. A software renderer runs one vertex and triangle-setup pipeline per
// context: parts drawn in several contexts at once take a fraction of the time of one draw.
// Made, fed and destroyed on the GUI thread; its context is current on its own thread only.

#include "model/scenedraw.h"

#include <QMutex>
#include <QOpenGLFunctions>
#include <QSize>
#include <QVector>
#include <QWaitCondition>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

class SceneWorker
{
public:
    // Makes the surface and starts the thread, which makes the context (sharing the objects of
    // `share`, the GUI thread's context, which must outlive the worker), builds the program, makes
    // its textures of `size` and draws one triangle, so that the renderer's code for it is built
    // before the first model's frame.
    SceneWorker(QOpenGLContext* share, const SceneDrawing::ProgramSources& sources,
                const QSize& size);
    ~SceneWorker(); // stops the thread; its GL objects go in its own context
    SceneWorker(const SceneWorker&) = delete;
    SceneWorker& operator=(const SceneWorker&) = delete;

    // Blocks until the thread is set up; false when its context or program cannot be made.
    bool waitUntilReady();

    // Has the textures made for frames of `size` pixels in the background; returns at once.
    void prepare(const QSize& size);
    // Starts drawing part `part` of `parts` of every draw's triangles into textures of `size`
    // pixels, within `area` of them (cleared first; the rest is left as it was); returns at once.
    // The draws' buffers must have been flushed by the context that wrote them.
    void start(const QVector<SceneDraw>& draws, int part, int parts, const QSize& size,
               const QRect& area);
    // Waits for the part started last; false when it could not be drawn (no textures).
    bool finish();

    // Valid after a successful finish, until the next start.
    GLuint colourTexture() const { return m_colour; }
    GLuint depthTexture() const { return m_depth; }

private:
    struct Job
    {
        QVector<SceneDraw> draws;
        int part = 0;
        int parts = 1;
        QSize size;
        QRect area;
        bool draw = false; // otherwise only the textures are made
    };

    void run();
    void post(const Job& job);
    bool setUp(QOpenGLShaderProgram& program);
    bool resizeTargets(const QSize& size);
    bool drawPart(QOpenGLShaderProgram& program, const Job& job);
    void releaseTargets();

    SceneDrawing::ProgramSources m_sources;
    QOpenGLContext* m_share; // outlives the worker
    QSize m_firstSize;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QThread> m_thread;
    QOpenGLFunctions m_gl; // the worker thread's only

    // Written by the worker thread only (read by the GUI thread after finish).
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    QSize m_targetSize;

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
