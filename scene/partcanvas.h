#pragma once
// Where parts of a split frame are drawn (SceneSplitter): a framebuffer with an RGBA colour
// texture and a float depth texture whose 8-bit stencil marks each fragment kept with its part,
// the scene's program built anew, buffers made on the models' own memory, and the drawn area read
// back for the compositing. A worker thread draws on one in its own context, the scene's context
// on one of its own for the parts it takes itself. Its GL calls go to the GL library's entry
// points, which act on the context current on the calling thread: every call needs the context it
// was set up in to be current there.

#include "scene/scenedraw.h"

#include <QRect>
#include <QSize>
#include <QVector>

#include <vector>

class PartCanvas
{
public:
    PartCanvas() = default;
    ~PartCanvas() = default; // release() first, in the canvas's context
    PartCanvas(const PartCanvas&) = delete;
    PartCanvas& operator=(const PartCanvas&) = delete;

    // Builds the program and makes the textures for frames of `size`; false where either fails.
    bool setUp(const SceneDrawing::ProgramSources& sources, const QSize& size);
    // The textures made anew where the size differs; false where the framebuffer is not complete.
    bool resize(const QSize& size);
    void release(); // the GL objects, in the canvas's context

    // Binds the framebuffer (textures of `size`), sets the scene's drawing state with the stencil
    // marking, clears `area` to no depth (1) and binds the program: the context's framebuffer,
    // viewport, clear colour and scissor box are changed.
    bool begin(const QSize& size, const QRect& area);
    // Part `part` of `parts` of the draws' triangles (SceneDrawing::drawPartWith), marked with it.
    void drawPart(const QVector<SceneDraw>& draws, int part, int parts);
    // The program unbound, the stencil and scissor tests off; with `readBack`, the area's pixels
    // read back (which finishes the drawing), else only the drawing finished.
    void end(const QRect& area, bool readBack);

    // The draws with buffers of this canvas's context on their memory, made in an earlier frame
    // or now; buffers on memory none of them has are deleted (that memory may be gone). False
    // where a draw has no memory.
    bool useBuffersOnMemory(QVector<SceneDraw>& draws);

    // The area's pixels row by row from its bottom row, as drawn: colours (RGBA bytes, cleared to
    // 0), depths (cleared to 1) and the part each pixel's fragment belongs to. Valid after an end
    // that read back, until the next begin.
    const std::vector<quint32>& colours() const { return m_colours; }
    const std::vector<float>& depths() const { return m_depths; }
    const std::vector<quint8>& partsDrawn() const { return m_parts; }

private:
    // A buffer of the canvas's context made on a model's memory.
    struct MemoryBuffer
    {
        const char* memory;
        qint64 bytes;
        GLuint buffer;
    };

    GLuint bufferOn(const char* memory, qint64 bytes, std::vector<MemoryBuffer>& kept);
    void releaseTargets();
    void readBack(const QRect& area);

    GLuint m_program = 0;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    QSize m_targetSize;
    std::vector<MemoryBuffer> m_buffers;
    std::vector<quint32> m_colours;
    std::vector<float> m_depths;
    std::vector<quint8> m_parts;
};
