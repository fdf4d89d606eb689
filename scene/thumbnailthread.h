#pragma once
// The thumbnail of one model drawn on a thread of its own: the OpenGL context, the framebuffer
// and the renderer are made there from the moment the object exists, so that the GL library's
// start-up (40 to 60 ms with Mesa, whatever the model) overlaps the reading of the model and
// the cutting of its layers; the model is drawn once setModel gives it the facets, only the
// facets that can cover a pixel's centre (PixelCulling: the same picture), and encoded as the
// thumbnail file's PNG bytes there too. Made, asked and destroyed on the GUI thread (which owns
// the surface); the bytes are taken with result, as soon as they are encoded (the GL objects
// are released after that, while the caller carries on).

#include <QByteArray>
#include <QColor>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QObject;
class QOffscreenSurface;
class QThread;
class STLReader;

class ThumbnailThread
{
public:
    // Starts the thread; `size` pixels on `background`, as OffscreenScene draws them.
    ThumbnailThread(const QSize& size, const QColor& background);
    // Without a model given, the thread ends without drawing; waits for it in any case.
    ~ThumbnailThread();
    ThumbnailThread(const ThumbnailThread&) = delete;
    ThumbnailThread& operator=(const ThumbnailThread&) = delete;

    // The model to draw (owned from here on); once only.
    void setModel(STLReader* reader);
    // Calls `handler` on the thread of `context` (through its event loop) once the picture is
    // encoded or cannot be made, or at once (queued) when that is already so. Once per call.
    void whenDone(QObject* context, const std::function<void()>& handler);
    // Waits until the picture is encoded: the PNG file's bytes (as QImage::save writes them), or
    // none with the reason when this platform cannot draw (or no model was given).
    QByteArray result(QString* reason);

private:
    void run();
    void finish(const QByteArray& png, const QString& reason);

    const QSize m_size;
    const QColor m_background;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QThread> m_thread;

    QMutex m_lock;
    QWaitCondition m_modelGiven;
    QWaitCondition m_finished;
    bool m_given = false; // setModel was called (with m_reader, or null: nothing to draw)
    std::unique_ptr<STLReader> m_reader;
    bool m_done = false; // m_png or m_reason is final
    QByteArray m_png;
    QString m_reason;
    std::unique_ptr<QObject> m_ready; // signals m_done to whenDone's handlers (GUI thread's)
};
