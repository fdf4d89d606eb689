// Not only Qt's contexts draw on a canvas (a worker's is its own), so its GL calls go to the GL
// library's own entry points.
#define GL_GLEXT_PROTOTYPES 1

#include "scene/partcanvas.h"

#include "scene/workercontext.h"

#include <algorithm>

namespace {

// The GL library's entry points under the names QOpenGLFunctions gives them, for the drawing
// calls shared with the scene's single draws.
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

bool PartCanvas::setUp(const SceneDrawing::ProgramSources& sources, const QSize& size)
{
    m_program = WorkerGL::buildProgram(sources);
    return m_program && resize(size);
}

// A framebuffer of the given size with an RGBA colour texture (the format of the scene's own
// framebuffer) and a 32-bit float depth texture with an 8-bit stencil. The float depth is the
// fragment's depth itself, which the compositing pass writes into the scene's 24-bit buffer as its
// own fragments are written (a 24-bit depth read back as a number would be off by one step). Beyond
// 2 µm from the camera (window depths above 0.5) float depths are as fine as 24-bit ones and no
// finer, so the depth test here keeps the same fragments.
bool PartCanvas::resize(const QSize& size)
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
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        releaseTargets();
    return complete;
}

void PartCanvas::releaseTargets()
{
    if (!m_framebuffer)
        return;
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_colour);
    glDeleteTextures(1, &m_depth);
    m_framebuffer = m_colour = m_depth = 0;
    m_targetSize = QSize();
}

void PartCanvas::release()
{
    releaseTargets();
    for (const MemoryBuffer& b : m_buffers)
        glDeleteBuffers(1, &b.buffer);
    m_buffers.clear();
    if (m_program)
        glDeleteProgram(m_program);
    m_program = 0;
}

bool PartCanvas::begin(const QSize& size, const QRect& area)
{
    if (!m_program || !resize(size))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, size.width(), size.height());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Every fragment that passes the depth test leaves its part's number in the stencil.
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x(), area.y(), area.width(), area.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(m_program);
    return true;
}

void PartCanvas::drawPart(const QVector<SceneDraw>& draws, int part, int parts)
{
    LibraryGL gl;
    glStencilFunc(GL_ALWAYS, part, 0xFF);
    SceneDrawing::drawPartWith(gl, m_program, draws, part, parts);
}

void PartCanvas::end(const QRect& area, bool readBackArea)
{
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    if (readBackArea)
        readBack(area);
    else
        glFinish();
}

// The buffer made on a model's memory in an earlier frame, or a new one; moved to `kept`.
GLuint PartCanvas::bufferOn(const char* memory, qint64 bytes, std::vector<MemoryBuffer>& kept)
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

bool PartCanvas::useBuffersOnMemory(QVector<SceneDraw>& draws)
{
    std::vector<MemoryBuffer> kept;
    for (SceneDraw& d : draws) {
        if (!d.memory)
            return false;
        d.buffer = bufferOn(d.memory, qint64(d.vertexCount) * 24, kept);
    }
    for (const MemoryBuffer& b : m_buffers)
        glDeleteBuffers(1, &b.buffer);
    m_buffers = std::move(kept);
    return true;
}

void PartCanvas::readBack(const QRect& area)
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
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}
