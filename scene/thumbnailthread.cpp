#include "scene/thumbnailthread.h"

#include "app/pngbytes.h"
#include "model/stlreader.h"
#include "scene/offscreenscene.h"
#include "scene/pixelculling.h"
#include "scene/stlmodelinstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QThread>

// Says, from the drawing thread, that the picture is final; its queued connections carry that to
// the handlers' threads and go with the handlers' context objects.
class ThumbnailReady : public QObject
{
    Q_OBJECT
signals:
    void ready();
};

ThumbnailThread::ThumbnailThread(const QSize& size, const QColor& background)
    : m_size(size), m_background(background), m_ready(new ThumbnailReady)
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
    // Under the lock that finish takes: either the picture is final now, or the signal is still
    // to come to this connection; never both.
    QMutexLocker lock(&m_lock);
    if (m_done)
        QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
    else
        QObject::connect(static_cast<ThumbnailReady*>(m_ready.get()), &ThumbnailReady::ready,
                         context, handler, Qt::QueuedConnection);
}

QByteArray ThumbnailThread::result(QString* reason)
{
    QMutexLocker lock(&m_lock);
    while (!m_done)
        m_finished.wait(&m_lock);
    if (reason)
        *reason = m_reason;
    return m_png;
}

void ThumbnailThread::finish(const QByteArray& png, const QString& reason)
{
    QMutexLocker lock(&m_lock);
    m_png = png;
    m_reason = reason;
    m_done = true;
    m_finished.wakeAll();
    emit static_cast<ThumbnailReady*>(m_ready.get())->ready(); // queued: only posts the calls
}

// Everything GL is made, used and destroyed here, with the scene's context current. The picture
// is handed over before the GL objects go.
void ThumbnailThread::run()
{
    OffscreenScene scene;
    QString reason;
    if (!m_surface) {
        scene.create(m_size, m_background, &reason); // says why it cannot draw
        finish(QByteArray(), reason);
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
    if (!created)
        return finish(QByteArray(), reason);
    if (!reader)
        return finish(QByteArray(), QStringLiteral("no model to draw"));
    if (!scene.makeCurrent())
        return finish(QByteArray(), QStringLiteral("the OpenGL context cannot be made current"));
    // Only the facets that reach a pixel's centre: the same picture, without the vertex work of
    // the many that are smaller than a pixel in a large model.
    const QVector<STLReader::Facet> drawn =
        PixelCulling::facetsThatDraw(reader->getFacets(), scene.modelViewProjection(), m_size);
    STLModelInstance instance(STLReader::sharing(*reader, drawn)); // uploads into the context
    reader.reset();
    scene.doneCurrent();
    const QImage image = scene.render({&instance});
    const QByteArray png = pngBytes(image);
    finish(png, png.isEmpty() ? QStringLiteral("the model cannot be drawn") : QString());
    scene.makeCurrent(); // the instance's buffer goes with the context current
}

#include "thumbnailthread.moc"
