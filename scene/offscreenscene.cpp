#include "scene/offscreenscene.h"

#include "model/stlreader.h"
#include "scene/stlmodelinstance.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QSurfaceFormat>

// The model page's viewer in the window at its start size of 1028 × 720 (the window grabs the
// viewer at whatever size it has then).
const QSize OffscreenScene::THUMBNAIL_SIZE(718, 668);
const QColor OffscreenScene::BACKGROUND(236, 239, 241);

OffscreenScene::OffscreenScene() = default;

OffscreenScene::~OffscreenScene()
{
    if (m_context && makeCurrent()) {
        m_renderer.reset();
        m_fbo.reset();
        doneCurrent();
    }
}

QSurfaceFormat OffscreenScene::contextFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(32);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(2, 1);
    return format;
}

bool OffscreenScene::create(const QSize& size, const QColor& background, QString* reason,
                            QOffscreenSurface* surface)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(QStringLiteral("drawing needs a GUI application"));
    m_context.reset(new QOpenGLContext);
    m_context->setFormat(contextFormat());
    if (!m_context->create()) {
        m_context.reset();
        return fail(QStringLiteral("no OpenGL context can be made on the '%1' platform")
                        .arg(QGuiApplication::platformName()));
    }
    m_surface = surface;
    if (!m_surface) {
        m_ownSurface.reset(new QOffscreenSurface);
        m_ownSurface->setFormat(m_context->format());
        m_ownSurface->create();
        m_surface = m_ownSurface.get();
    }
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface)) {
        m_context.reset();
        return fail(QStringLiteral("the OpenGL context cannot be made current"));
    }
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    m_fbo.reset(new QOpenGLFramebufferObject(size, fboFormat));
    if (!m_fbo->isValid()) {
        m_fbo.reset();
        doneCurrent();
        m_context.reset();
        return fail(QStringLiteral("no framebuffer of %1 × %2 pixels can be made")
                        .arg(size.width())
                        .arg(size.height()));
    }
    m_fbo->bind();
    m_renderer.reset(new SceneRenderer);
    // One frame does not repay starting the worker contexts that split a frame.
    m_renderer->setDrawingMode(SceneRenderer::DrawingMode::Single);
    QString error;
    const bool ok = m_renderer->initialize(background, size.width(), size.height(), &error);
    m_renderer->resize(size.width(), size.height());
    m_fbo->release();
    doneCurrent();
    if (!ok) {
        m_renderer.reset();
        return fail(error);
    }
    return true;
}

bool OffscreenScene::makeCurrent()
{
    return m_context && m_context->makeCurrent(m_surface);
}

void OffscreenScene::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

QMatrix4x4 OffscreenScene::modelViewProjection(const SceneCamera& camera) const
{
    if (!m_renderer)
        return QMatrix4x4();
    // The renderer's own product for an instance: projection × (view × model).
    return m_renderer->projection() * (camera.viewMatrix() * QMatrix4x4());
}

QImage OffscreenScene::render(const QList<STLModelInstance*>& instances, const SceneCamera& camera)
{
    if (!m_renderer || !makeCurrent())
        return QImage();
    m_fbo->bind();
    // The viewport again: a platform may reset it to its surface's size when the context is
    // made current (the offscreen platform's surface is 1 × 1).
    m_renderer->resize(m_fbo->width(), m_fbo->height());
    m_renderer->paint(camera, instances);
    m_fbo->release();
    // The window's grab has no alpha channel either.
    QImage image = m_fbo->toImage().convertToFormat(QImage::Format_RGB32);
    doneCurrent();
    return image;
}

QImage OffscreenScene::renderModel(const QString& stlPath, const QSize& size, QString* reason)
{
    OffscreenScene scene;
    if (!scene.create(size, BACKGROUND, reason))
        return QImage();
    auto* reader = new STLReader(stlPath);
    if (!reader->isValid()) {
        delete reader;
        if (reason)
            *reason = QStringLiteral("the model cannot be read");
        return QImage();
    }
    if (!scene.makeCurrent()) {
        delete reader;
        if (reason)
            *reason = QStringLiteral("the OpenGL context cannot be made current");
        return QImage();
    }
    STLModelInstance instance(reader); // uploads into the scene's context
    scene.doneCurrent();
    const QImage image = scene.render({&instance});
    scene.makeCurrent(); // the instance's buffer goes with the context current
    return image;
}
