#pragma once
// A frame's model triangles drawn in parts at once: worker contexts (SceneWorker) and the scene's
// own context take the parts in turn, each drawing on a canvas of its own (PartCanvas) where each
// fragment kept is marked with its part, and hand back the pixels the models can cover; of those
// the nearest fragment of every pixel is taken (on the engine's threads), and one full-screen pass
// over those pixels puts it in over the bed where it is nearer, with its depth. The parts are
// equal runs of all the models' triangles in order, a few per context, so that a context slowed
// down (or a worker still setting up) draws fewer of them. The picture is the one a single draw
// makes: every fragment is shaded as it would be, and the nearest one wins (of equal depths the
// earlier part's, as the depth test of one draw keeps the triangle drawn first). Only models drawn
// from process memory can be split (SceneDraw::memory). GUI thread only; every call needs the
// scene's context to be current.

#include "scene/scenedraw.h"

#include <QOpenGLFunctions>
#include <QSize>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class PartCanvas;
class QOpenGLShaderProgram;
class SceneWorker;

class SceneSplitter : protected QOpenGLFunctions
{
public:
    SceneSplitter();
    ~SceneSplitter(); // release() first
    SceneSplitter(const SceneSplitter&) = delete;
    SceneSplitter& operator=(const SceneSplitter&) = delete;

    // Contexts worth drawing with at once on this machine, the scene's own counted (one per core,
    // at most 8); 1 where there are too few cores to gain from it.
    static int partsForThisMachine();

    // Starts parts − 1 workers (they set up on their own threads meanwhile, with textures for
    // frames of `size` pixels), and builds the compositing program and the scene's own canvas,
    // each drawn once. False when parts < 2 or these cannot be built; the splitter then draws
    // nothing.
    bool start(int parts, const SceneDrawing::ProgramSources& sources, const QSize& size);
    // Makes the textures for frames of a new size (the workers meanwhile).
    void prepare(const QSize& size);
    bool isStarted() const { return !m_workers.empty(); }
    void release(); // stops the workers and frees the GL objects

    // Draws the models' triangles in parts (the scene's `program` is left bound) with the scene's
    // state (depth test, back-face culling, a viewport of `size` at the origin with a 24-bit depth
    // buffer; its framebuffer binding, viewport and clear colour are kept). Does not wait for
    // workers still setting up: the parts they do not take are drawn by the others. False, with
    // nothing drawn, when a worker could not be set up, a part could not be drawn or a draw has
    // no memory: the caller then draws the models itself.
    bool draw(QOpenGLShaderProgram& program, const QVector<SceneDraw>& draws, const QSize& size);

private:
    // What drawing on the scene's own canvas changes in the scene's context.
    struct SavedState
    {
        GLint framebuffer = 0;
        GLint viewport[4] = {0, 0, 0, 0};
        GLfloat clearColour[4] = {0, 0, 0, 0};
    };
    SavedState saveState();
    void restoreState(const SavedState& s);

    bool buildComposite();
    bool setUpOwnCanvas(const SceneDrawing::ProgramSources& sources, const QSize& size);
    void resizeTextures(const QSize& size);
    void nearestOfParts(const std::vector<const PartCanvas*>& drawers, const QRect& area);
    void composite(const QSize& size, const QRect& area);

    std::vector<std::unique_ptr<SceneWorker>> m_workers;
    std::unique_ptr<PartCanvas> m_canvas; // the scene's own, in its context
    std::unique_ptr<QOpenGLShaderProgram> m_composite;
    GLuint m_corners = 0; // the full-screen square's buffer
    // The nearest of the drawn fragments: the area's pixels, then the textures of the frame's
    // size they are put in.
    std::vector<quint32> m_colours;
    std::vector<float> m_depths;
    GLuint m_colourTexture = 0;
    GLuint m_depthTexture = 0;
    QSize m_textureSize;
    bool m_usable = true; // no worker has failed to set up
};
