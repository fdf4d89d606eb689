#pragma once
// The thumbnail of one model drawn on a thread of its own: the OpenGL context, the framebuffer
// and the renderer are made there from the moment the object exists, so that the GL library's
// start-up (about 100 ms with Mesa, whatever the model) overlaps the reading of the model and
// the cutting of its layers; the model is drawn once setModel gives it the facets. Made, asked
// and destroyed on the GUI thread (which owns the surface); the image is taken with result.

#include <QColor>
#include <QImage>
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
    // Calls `handler` on the thread of `context` (through its event loop) once the drawing has
    // ended, or at once (queued) when it has already ended. May come twice.
    void whenDone(QObject* context, const std::function<void()>& handler);
    // Waits for the drawing: the image, or a null one with the reason when this platform cannot
    // draw (or no model was given).
    QImage result(QString* reason);

private:
    void run();

    const QSize m_size;
    const QColor m_background;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QThread> m_thread;

    QMutex m_lock;
    QWaitCondition m_modelGiven;
    bool m_given = false; // setModel was called (with m_reader, or null: nothing to draw)
    std::unique_ptr<STLReader> m_reader;
    QImage m_image;
    QString m_reason;
};
