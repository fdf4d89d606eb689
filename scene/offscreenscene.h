#pragma once
// The 3D scene drawn without a window, for the thumbnail of a package made from the command
// line: an OpenGL context on an offscreen surface, a framebuffer object with a depth buffer and
// the viewer's own SceneRenderer. Needs a QGuiApplication whose platform can make a GL context
// (xcb with an X server does; offscreen and minimal do not). Made, used and destroyed on one
// thread: the GUI thread, or another one when it is given a surface made on the GUI thread.

#include "scene/scenerenderer.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QSurfaceFormat;
class STLModelInstance;

class OffscreenScene
{
public:
    // The thumbnail of the model page: its viewer's size in the window at the window's start
    // size, on the window's background colour.
    static const QSize THUMBNAIL_SIZE;
    static const QColor BACKGROUND;

    OffscreenScene();
    ~OffscreenScene();
    OffscreenScene(const OffscreenScene&) = delete;
    OffscreenScene& operator=(const OffscreenScene&) = delete;

    // The format the scene's context asks for (and a surface made for it beforehand).
    static QSurfaceFormat contextFormat();

    // Makes the context, the surface and a framebuffer of `size` pixels, and sets up the
    // renderer. False with the reason when any of it cannot be made here. A `surface` given
    // (created on the GUI thread with contextFormat, outliving the scene) is used instead of
    // one of its own, so that the scene can be made on another thread.
    bool create(const QSize& size, const QColor& background, QString* reason,
                QOffscreenSurface* surface = nullptr);

    // Makes the scene's context current, for uploading model instances into it.
    bool makeCurrent();
    void doneCurrent();

    // Model coordinates (mm, an instance's model matrix the identity, as a new one has it) to
    // clip coordinates, as render draws them seen by `camera`; the identity before create.
    QMatrix4x4 modelViewProjection(const SceneCamera& camera = SceneCamera()) const;

    // One frame of the bed and the instances, seen by `camera`; a null image before create.
    QImage render(const QList<STLModelInstance*>& instances,
                  const SceneCamera& camera = SceneCamera());

    // The bed and the model of one STL file, as the viewer first shows a model it was given;
    // a null image and the reason when there is no context or the file cannot be read.
    static QImage renderModel(const QString& stlPath, const QSize& size, QString* reason);

private:
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_ownSurface;
    QOffscreenSurface* m_surface = nullptr; // m_ownSurface's, or the one given to create
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<SceneRenderer> m_renderer;
};
