#pragma once
// The worker thread's own display connection and OpenGL context (GLX), and the GL library's
// calls that build a program and buffers on process memory in it (SceneWorker). Included only
// by scene/ sources that define GL_GLEXT_PROTOTYPES first.

#include "scene/scenedraw.h"

#include <QByteArray>

// Xlib's and GLX's types, without their headers' macros (which clash with Qt's names).
struct _XDisplay;
struct __GLXcontextRec;

// A display connection of the thread's own with a context current on a 1 × 1 off-screen surface
// (the worker draws into its framebuffer object). Not valid where there is no X server, the
// renderer is not the one named or it cannot draw from process memory.
class WorkerContext
{
public:
    explicit WorkerContext(const QByteArray& renderer);
    ~WorkerContext();
    WorkerContext(const WorkerContext&) = delete;
    WorkerContext& operator=(const WorkerContext&) = delete;
    bool isValid() const { return m_current; }
    bool isCurrent() const { return m_made; }

private:
    _XDisplay* m_display = nullptr;       // Display
    unsigned long m_surface = 0;          // GLXPbuffer
    __GLXcontextRec* m_context = nullptr; // GLXContext
    bool m_made = false;                  // made and current on this thread
    bool m_current = false;               // and usable
};

namespace WorkerGL {

// The scene's program in the current context; 0 where it does not build.
GLuint buildProgram(const SceneDrawing::ProgramSources& sources);

// A buffer of the current context on `bytes` of process memory, which must outlive it.
GLuint bufferOnMemory(const void* memory, qint64 bytes);

} // namespace WorkerGL
