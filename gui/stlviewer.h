#pragma once
// The 3D view of the model page: the printing-bed plate and every loaded model, lit by one Phong
// shader, with a right-drag orbit that stays above the bed, wheel zoom, a double-click
// or Home back to the start view and a red highlight for the selected model. The
// drawing itself is SceneRenderer's (shared with the command line's thumbnail); this widget adds
// the context, the mouse and the 20 ms repaint timer. It points to the main window's model
// instances in the window's order and never owns them. GUI thread only.

#include "scene/scenerenderer.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>
#include <QSize>
#include <QVector3D>
#include <QVector>

class QTimer;
class STLModelInstance;

class STLViewer : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit STLViewer(QWidget* parent = nullptr);
    ~STLViewer() override;

    void setViewportBounds();

    // The model list, parallel to the main window's; indices out of range are ignored.
    void addModel(STLModelInstance* instance);
    void removeModel(int i);
    void selectModel(int i);
    void deSelectModel(int i);
    void moveModel(int i, QVector3D p);   // mm
    void rotateModel(int i, QVector3D r); // degrees
    void scaleModel(int i, QVector3D s);
    int modelCount() const { return instances.size(); }

    QColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // Camera angles in degrees and distance in mm, as the mouse and the wheel leave them.
    SceneCamera camera() const { return m_camera; }
    void setCamera(const SceneCamera& camera);
    // Back to the start view (SceneCamera's defaults): a double-click or the Home key.
    void resetView();

    // How the renderer draws the models (SceneRenderer::DrawingMode; Automatic at first), and
    // whether the last frame was drawn in parts. The picture is the same either way.
    void setDrawingMode(SceneRenderer::DrawingMode mode);
    bool lastFrameWasSplit() const { return m_renderer->lastFrameWasSplit(); }
    bool splitWorkersRunning() const { return m_renderer->splitWorkersRunning(); }
    // From the moment a model's file is being chosen or read until it is added (or the loading
    // ends without one): the renderer's split-frame workers set up meanwhile where a large model's
    // frames would be split (SceneRenderer::setModelExpected). When it ends, the next frame
    // stops them unless a large model is shown.
    void setModelExpected(bool expected);

public slots:
    // Grabs the rendered frame and hands a copy to sgnSendScreenShot.
    void takeScreenShot();

signals:
    void sgnSendScreenShot(QImage image);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void repaint();
    void contextLost();

private:
    void releaseGL();

    // What a frame shows: a timer tick redraws only when this differs from the last frame's.
    struct SceneState
    {
        SceneCamera camera;
        QColor background;
        QSize size;
        QVector<const STLModelInstance*> models;
        QVector<bool> selected;
        QVector<QMatrix4x4> matrices;
        bool operator==(const SceneState& o) const;
    };
    SceneState sceneState() const;

    int viewportWidth = 0;
    int viewportHeight = 0;
    QColor backgroundColor;
    QPoint lastMousePosition;
    SceneCamera m_camera;                // alpha, beta, gamma, distance, lightAngle
    SceneRenderer* m_renderer = nullptr; // shader program, VAO, bed buffer, projection
    QList<STLModelInstance*> instances;  // not owned
    QTimer* m_repaintTimer = nullptr;
    SceneState m_painted; // the state of the last frame drawn
};
