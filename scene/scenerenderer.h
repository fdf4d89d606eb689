#pragma once
// The drawing of the 3D scene, without any widget: the printing-bed plate and the model
// instances lit by one Phong shader program (GLSL 1.20), seen by an orbiting camera. The scene
// viewer draws with it into its widget, the command line into an offscreen framebuffer for the
// thumbnail. Every call needs the caller's OpenGL context to be current; one renderer belongs to
// one context.

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <memory>

class QOpenGLShaderProgram;
class SceneSplitter;
class STLModelInstance;
struct SceneDraw;

// Where the scene is seen from. Angles in degrees, distance in mm from the origin. The eye
// orbits the origin like a turntable: `alpha` tilts it from straight above (0) down towards the
// bed (-90), `beta` turns it about the world's Z axis, so the bed is always seen from above.
struct SceneCamera
{
    // The orbit keeps alpha in ALPHA_LOWEST..ALPHA_HIGHEST: 1 degree above the bed's plane at
    // the lowest, 1 degree off the pole at the highest (the view's up direction, world Z, is
    // undefined straight above the origin).
    static const double ALPHA_LOWEST;
    static const double ALPHA_HIGHEST;

    double alpha = -60.0;    // tilt from the vertical (rotation about X)
    double beta = 0.0;       // turn about the world's Z axis; kept in 0..360
    double gamma = 180.0;    // rotation of the start eye about Z; fixed
    double distance = 250.0; // no lower or upper limit
    double lightAngle = 0.0; // light rotation about Y; fixed

    // One mouse move by (dx, dy) pixels with the orbit button held: alpha -= dy, clamped as
    // above (an angle outside the range is brought into it first), beta -= dx wrapped once.
    void orbit(int dx, int dy);
    // One vertical wheel step: a positive delta comes 10 % closer, a negative one goes 10 %
    // farther, zero changes nothing.
    void zoom(int delta);

    QVector3D eyePosition() const;   // world coordinates, mm
    QMatrix4x4 viewMatrix() const;   // looking at the origin, world Z up on screen
    QVector3D lightPosition() const; // world coordinates, follows the distance
};

class SceneRenderer : protected QOpenGLFunctions
{
public:
    // Field of view 60° vertically, depth range 1 to 1000 mm. The near plane sets the depth
    // buffer's precision: at 1 mm a 24-bit buffer tells depths 0.004 mm apart at the start
    // view's 250 mm (a 0.001 mm near plane would give ~4 mm steps there and z-fighting).
    static const float FIELD_OF_VIEW;
    static const float NEAR_PLANE;
    static const float FAR_PLANE;

    // How the models' triangles are drawn. Automatic splits a frame into parts drawn at once in
    // several contexts (SceneSplitter) where the renderer is a software one (Mesa's llvmpipe or
    // softpipe), the machine has the cores and the frame has at least SPLIT_MIN_TRIANGLES;
    // otherwise, and always with Single, one draw per model. Split splits every frame it can.
    // The pictures are the same.
    enum class DrawingMode
    {
        Automatic,
        Single,
        Split
    };
    static const int SPLIT_MIN_TRIANGLES;

    // Mesa's software renderer allocates its vertex stages' buffers anew on every frame and frees
    // them afterwards. With the C library's default thresholds that memory goes back to the
    // system after each frame and is faulted in page by page on the next, which costs about a
    // quarter of a large model's frame. After this call the process keeps freed memory instead
    // (up to FRAME_MEMORY_KEPT at the top of its heap; blocks below 32 MiB come from the heap);
    // what the split-frame workers' threads kept goes back when they stop. For every renderer
    // of the process; any thread, once is enough.
    static void keepFreedMemoryForFrames();
    static const int FRAME_MEMORY_KEPT; // bytes

    SceneRenderer();
    ~SceneRenderer(); // releases the GL resources; the context must be current if initialised
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Depth test, back-face culling, the first viewport and clear colour, the shader program,
    // the vertex array object and the bed buffer. False with a reason when the shaders do not
    // build or the bed cannot be read; the renderer then draws only the background.
    bool initialize(const QColor& background, int viewportWidth, int viewportHeight,
                    QString* error = nullptr);
    bool isInitialized() const { return m_initialized; }
    void releaseResources();

    void setBackgroundColor(const QColor& color) { backgroundColor = color; }
    QColor getBackgroundColor() const { return backgroundColor; }

    // New projection for a drawing area of w × h pixels (h 0 counts as 1), and its viewport.
    void resize(int w, int h);
    QMatrix4x4 projection() const { return pMatrix; }

    // One frame: clears, then draws the bed and the instances in list order (the selected ones
    // with a red ambient term). An instance whose buffer was never uploaded is uploaded here,
    // once; one whose buffer cannot be bound ends the frame (later ones are not drawn).
    void paint(const SceneCamera& camera, const QList<STLModelInstance*>& instances);

    int getBedVertexCount() const { return bedVertexCount; }

    // Takes effect at the next frame. The worker contexts are started at the first frame that
    // splits (those not set up in time leave their parts to the others) or ahead of it while a
    // model is expected, and stopped at the first frame in Automatic or Split that has nothing to
    // split (in Automatic: fewer than SPLIT_MIN_TRIANGLES) while none is expected; Single keeps
    // them.
    void setDrawingMode(DrawingMode mode) { m_mode = mode; }
    // A model is about to be added (its file being chosen or read): where this renderer's frames
    // of a large model would be split, the workers start setting up now, on their own threads,
    // so that its first frame does not wait for them, and frames without one keep them until
    // the model is no longer expected. The context must be current when `expected` is true.
    void setModelExpected(bool expected);
    DrawingMode drawingMode() const { return m_mode; }
    bool lastFrameWasSplit() const { return m_lastFrameSplit; }
    bool splitWorkersRunning() const; // started, not stopped since
    bool isSoftwareRenderer() const { return m_softwareRenderer; }

private:
    bool setupBedVertices(QString* error);
    bool startSplitter();
    void stopSplitter();
    SceneDraw bedDraw(const QMatrix4x4& mv, const QMatrix3x3& normalMatrix,
                      const QVector3D& light) const;
    QVector<SceneDraw> modelDraws(const QMatrix4x4& v, const QMatrix3x3& normalMatrix,
                                  const QVector3D& light,
                                  const QList<STLModelInstance*>& instances);
    bool drawSplit(const QVector<SceneDraw>& draws);

    bool m_initialized = false;
    QColor backgroundColor;
    QMatrix4x4 pMatrix;
    QMatrix4x4 mMatrix;
    std::unique_ptr<QOpenGLShaderProgram> shaderProgram;
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer bedBuffer;
    int bedVertexCount = 0;
    DrawingMode m_mode = DrawingMode::Automatic;
    bool m_softwareRenderer = false;
    bool m_lastFrameSplit = false;
    bool m_modelExpected = false;
    std::unique_ptr<SceneSplitter> m_splitter; // while frames split
};
