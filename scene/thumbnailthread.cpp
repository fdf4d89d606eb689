#include "scene/thumbnailthread.h"

#include "model/stlreader.h"
#include "scene/offscreenscene.h"
#include "scene/stlmodelinstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QThread>

ThumbnailThread::ThumbnailThread(const QSize& size, const QColor& background)
    : m_size(size), m_background(background)
{
    // The surface belongs to the GUI thread (a platform may make it as an invisible window);
    // the context made on the thread below is made current on it there.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_surface.reset(new QOffscreenSurface);
        m_surface->setFormat(OffscreenScene::contextFormat());
        m_surface->create();
    }
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

ThumbnailThread::~ThumbnailThread()
{
    {
        QMutexLocker lock(&m_lock);
        m_given = true;
        m_modelGiven.wakeAll();
    }
    m_thread->wait();
}

void ThumbnailThread::setModel(STLReader* reader)
{
    QMutexLocker lock(&m_lock);
    if (m_given) {
        delete reader;
        return;
    }
    m_reader.reset(reader);
    m_given = true;
    m_modelGiven.wakeAll();
}

void ThumbnailThread::whenDone(QObject* context, const std::function<void()>& handler)
{
    QObject::connect(m_thread.get(), &QThread::finished, context, handler, Qt::QueuedConnection);
    if (m_thread->isFinished()) // ended before the connection: no signal to come
        QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
}

QImage ThumbnailThread::result(QString* reason)
{
    m_thread->wait();
    if (reason)
        *reason = m_reason;
    return m_image;
}

// Everything GL is made, used and destroyed here, with the scene's context current.
void ThumbnailThread::run()
{
    OffscreenScene scene;
    QString reason;
    if (!m_surface) {
        if (!scene.create(m_size, m_background, &reason)) // says why it cannot draw
            m_reason = reason;
        return;
    }
    const bool created = scene.create(m_size, m_background, &reason, m_surface.get());
    std::unique_ptr<STLReader> reader;
    {
        QMutexLocker lock(&m_lock);
        while (!m_given)
            m_modelGiven.wait(&m_lock);
        reader = std::move(m_reader);
    }
    if (!created) {
        m_reason = reason;
        return;
    }
    if (!reader) {
        m_reason = QStringLiteral("no model to draw");
        return;
    }
    if (!scene.makeCurrent()) {
        m_reason = QStringLiteral("the OpenGL context cannot be made current");
        return;
    }
    STLModelInstance instance(reader.release()); // uploads into the scene's context
    scene.doneCurrent();
    m_image = scene.render({&instance});
    scene.makeCurrent(); // the instance's buffer goes with the context current
}
