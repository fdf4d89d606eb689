#pragma once
// A frame's model triangles drawn in parts at once: worker contexts (SceneWorker) take the parts in
// turn, each fragment they keep marked with its part, and hand back the pixels the models can
// cover; of those the nearest fragment of every pixel is taken (on the engine's threads), and one
// full-screen pass over those pixels puts it in over the bed where it is nearer, with its depth.
// The parts are equal runs of all the models' triangles in order, a few per worker, so that a
// worker slowed down draws fewer of them. The picture is the one a single draw makes: every
// fragment is shaded as it would be, and the nearest one wins (of equal depths the earlier part's,
// as the depth test of one draw keeps the triangle drawn first). Only models drawn from process
// memory can be split (SceneDraw::memory). GUI thread only; every call needs the scene's context
// to be current.

#include "scene/scenedraw.h"

#include <QOpenGLFunctions>
#include <QSize>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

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
    // frames of `size` pixels; the scene's context waits for them and composites) and builds the
    // compositing program, drawn once. False when parts < 2 or the program cannot be built; the
    // splitter then draws nothing.
    bool start(int parts, const SceneDrawing::ProgramSources& sources, const QSize& size);
    // Makes the textures for frames of a new size (the workers meanwhile).
    void prepare(const QSize& size);
    bool isStarted() const { return !m_workers.empty(); }
    void release(); // stops the workers and frees the GL objects

    // Draws the models' triangles in parts (the scene's `program` is left bound) with the scene's
    // state (depth test, back-face culling, a viewport of `size` at the origin with a 24-bit depth
    // buffer).
    // Waits for workers still setting up. False, with nothing drawn, when a worker is not usable
    // or a draw has no memory: the caller then draws the models itself.
    bool draw(QOpenGLShaderProgram& program, const QVector<SceneDraw>& draws, const QSize& size);

private:
    bool buildComposite();
    void resizeTextures(const QSize& size);
    void nearestOfWorkers(const QRect& area);
    void composite(const QSize& size, const QRect& area);
    bool workersUsable();

    std::atomic<int> m_next{0}; // the next part a worker takes (before the workers: outlives them)
    std::vector<std::unique_ptr<SceneWorker>> m_workers;
    std::unique_ptr<QOpenGLShaderProgram> m_composite;
    GLuint m_corners = 0; // the full-screen square's buffer
    // The nearest of the workers' fragments: the area's pixels, then the textures of the frame's
    // size they are put in.
    std::vector<quint32> m_colours;
    std::vector<float> m_depths;
    GLuint m_colourTexture = 0;
    GLuint m_depthTexture = 0;
    QSize m_textureSize;
    bool m_checked = false;
    bool m_usable = false;
};
