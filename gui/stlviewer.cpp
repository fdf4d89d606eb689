#include "gui/stlviewer.h"

#include "scene/stlmodelinstance.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTimer>
#include <QWheelEvent>

static const int REPAINT_INTERVAL_MS = 20;

STLViewer::STLViewer(QWidget* parent)
    : QOpenGLWidget(parent), backgroundColor(Qt::gray), m_renderer(new SceneRenderer)
{
    SceneRenderer::keepFreedMemoryForFrames();
    setViewportBounds();
    m_repaintTimer = new QTimer(this);
    m_repaintTimer->setInterval(REPAINT_INTERVAL_MS);
    connect(m_repaintTimer, &QTimer::timeout, this, &STLViewer::repaint);
    m_repaintTimer->start();
    setFocusPolicy(Qt::StrongFocus); // for the Home key
}

STLViewer::~STLViewer()
{
    // The GL resources go while the context still exists; the instances are the window's. The
    // context outlives this part of the object, so its end must not call back in here.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    releaseGL();
    delete m_renderer;
}

void STLViewer::releaseGL()
{
    if (!m_renderer->isInitialized())
        return;
    makeCurrent();
    m_renderer->releaseResources();
    doneCurrent();
}

// The widget moved to another window gets a new context: the old one's buffers go with it, the
// models' too, which the next frame uploads again into the new context.
void STLViewer::contextLost()
{
    makeCurrent();
    m_renderer->releaseResources();
    for (STLModelInstance* instance : qAsConst(instances))
        instance->vbo.destroy();
    doneCurrent();
    m_painted = SceneState();
}

void STLViewer::setViewportBounds()
{
    viewportWidth = int(width() * devicePixelRatioF());
    viewportHeight = int(height() * devicePixelRatioF());
}

// Every 20 ms; a frame is drawn only when the scene changed since the last one (the camera, the
// models, their selection or placement, the size), so that an unchanged view of a large model
// costs nothing, and the slicer's event processing between layers does not wait for frames.
void STLViewer::repaint()
{
    if (!(sceneState() == m_painted))
        update();
}

bool STLViewer::SceneState::operator==(const SceneState& o) const
{
    return camera.alpha == o.camera.alpha && camera.beta == o.camera.beta &&
           camera.gamma == o.camera.gamma && camera.distance == o.camera.distance &&
           camera.lightAngle == o.camera.lightAngle && background == o.background &&
           size == o.size && models == o.models && selected == o.selected && matrices == o.matrices;
}

STLViewer::SceneState STLViewer::sceneState() const
{
    SceneState s;
    s.camera = m_camera;
    s.background = backgroundColor;
    s.size = size();
    for (const STLModelInstance* instance : instances) {
        s.models.append(instance);
        s.selected.append(instance->selected);
        s.matrices.append(instance->modelMatrix);
    }
    return s;
}

// A change of the model list is drawn at the next pass of the event loop rather than at the
// repaint timer's next tick, so that a model just loaded shows as early as possible.
void STLViewer::addModel(STLModelInstance* instance)
{
    instances.append(instance);
    update();
}

void STLViewer::removeModel(int i)
{
    if (i >= 0 && i < instances.size()) {
        instances.removeAt(i);
        update();
    }
}

void STLViewer::selectModel(int i)
{
    if (i < 0 || i >= instances.size())
        return;
    instances[i]->selected = true;
    update();
}

void STLViewer::deSelectModel(int i)
{
    if (i < 0 || i >= instances.size())
        return;
    instances[i]->selected = false;
    update();
}

void STLViewer::moveModel(int i, QVector3D p)
{
    if (i < 0 || i >= instances.size())
        return;
    STLModelInstance* instance = instances[i];
    instance->setPosition(p); // resets the model matrix
    instance->modelMatrix.translate(instance->position);
    update();
}

// One degree about the axis r itself, on top of the present transform.
void STLViewer::rotateModel(int i, QVector3D r)
{
    if (i < 0 || i >= instances.size())
        return;
    instances[i]->modelMatrix.rotate(1.0f, r);
    update();
}

// Stored for the model page's read-out only: the drawn model is not scaled.
void STLViewer::scaleModel(int i, QVector3D s)
{
    if (i < 0 || i >= instances.size())
        return;
    instances[i]->setScale(s);
    update();
}

void STLViewer::setBackgroundColor(const QColor& color)
{
    backgroundColor = color;
    m_renderer->setBackgroundColor(color);
    update();
}

void STLViewer::setCamera(const SceneCamera& camera)
{
    m_camera = camera;
    update();
}

void STLViewer::resetView()
{
    setCamera(SceneCamera());
}

void STLViewer::setDrawingMode(SceneRenderer::DrawingMode mode)
{
    m_renderer->setDrawingMode(mode);
    update();
}

void STLViewer::setModelExpected(bool expected)
{
    if (expected && m_renderer->isInitialized()) {
        makeCurrent();
        m_renderer->setModelExpected(true);
        doneCurrent();
    } else {
        m_renderer->setModelExpected(expected);
    }
    if (!expected)
        update();
}

void STLViewer::takeScreenShot()
{
    const QImage frame = grabFramebuffer();
    emit sgnSendScreenShot(frame.copy());
}

void STLViewer::mousePressEvent(QMouseEvent* e)
{
    lastMousePosition = e->localPos().toPoint();
    e->accept();
}

void STLViewer::mouseReleaseEvent(QMouseEvent*) {}

void STLViewer::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->localPos().toPoint();
    if (e->buttons() & Qt::RightButton)
        m_camera.orbit(p.x() - lastMousePosition.x(), p.y() - lastMousePosition.y());
    lastMousePosition = p;
    e->accept();
}

void STLViewer::mouseDoubleClickEvent(QMouseEvent* e)
{
    resetView();
    e->accept();
}

void STLViewer::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Home && e->modifiers() == Qt::NoModifier) {
        resetView();
        e->accept();
        return;
    }
    QOpenGLWidget::keyPressEvent(e);
}

void STLViewer::wheelEvent(QWheelEvent* e)
{
    // Vertical when the vertical part is at least as large as the horizontal one.
    const QPoint delta = e->angleDelta();
    if (qAbs(delta.y()) >= qAbs(delta.x()))
        m_camera.zoom(delta.y());
    e->accept();
}

void STLViewer::initializeGL()
{
    initializeOpenGLFunctions();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &STLViewer::contextLost,
            Qt::UniqueConnection);
    QString error;
    if (!m_renderer->initialize(backgroundColor, viewportWidth, viewportHeight, &error))
        qWarning("%s", qPrintable(error));
}

void STLViewer::resizeGL(int w, int h)
{
    m_renderer->resize(w, h);
}

void STLViewer::paintGL()
{
    m_painted = sceneState();
    m_renderer->paint(m_camera, instances);
}

#include "moc_stlviewer.cpp"
