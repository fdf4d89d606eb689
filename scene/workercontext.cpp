// The worker's context is not one of Qt's, so its GL calls go to the GL library's own entry
// points.
#define GL_GLEXT_PROTOTYPES 1

#include "scene/workercontext.h"

#ifdef STRATIVA_HAVE_X11
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

#include <cstring>

static const GLenum PROCESS_MEMORY_BUFFER = 0x9160; // GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD

WorkerContext::WorkerContext(const QByteArray& renderer)
{
#ifdef STRATIVA_HAVE_X11
    // Qt's connection goes to $DISPLAY too; the server only hands out the surface (the software
    // renderer draws in this process).
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              None};
    int count = 0;
    GLXFBConfig* configs =
        glXChooseFBConfig(m_display, DefaultScreen(m_display), attributes, &count);
    if (!configs || count < 1) {
        if (configs)
            XFree(configs);
        return;
    }
    const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    m_surface = glXCreatePbuffer(m_display, configs[0], size);
    m_context = glXCreateNewContext(m_display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    m_made =
        m_surface && m_context && glXMakeContextCurrent(m_display, m_surface, m_surface, m_context);
    if (!m_made)
        return;
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_current =
        name && renderer == name && extensions && std::strstr(extensions, "GL_AMD_pinned_memory");
#endif
}

WorkerContext::~WorkerContext()
{
#ifdef STRATIVA_HAVE_X11
    if (!m_display)
        return;
    glXMakeContextCurrent(m_display, None, None, nullptr);
    if (m_context)
        glXDestroyContext(m_display, m_context);
    if (m_surface)
        glXDestroyPbuffer(m_display, m_surface);
    XCloseDisplay(m_display);
#endif
}

static GLuint compileStage(GLenum stage, const QByteArray& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.constData();
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint WorkerGL::buildProgram(const SceneDrawing::ProgramSources& sources)
{
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, sources.vertex);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, sources.fragment);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vertex); // goes with the program
    glDeleteShader(fragment);
    return program;
}

GLuint WorkerGL::bufferOnMemory(const void* memory, qint64 bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(PROCESS_MEMORY_BUFFER, buffer);
    glBufferData(PROCESS_MEMORY_BUFFER, GLsizeiptr(bytes), const_cast<void*>(memory),
                 GL_STATIC_DRAW);
    glBindBuffer(PROCESS_MEMORY_BUFFER, 0);
    return buffer;
}
