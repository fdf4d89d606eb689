#include "gui/gradientrun.h"

#include "meshcore/cpucount.h"
#include "printing/printmodel.h"
#include "projector/projector.h"
#include "slicer/gradient.h"
#include "slicer/layerpackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFuture>
#include <QQueue>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

struct Saved
{
    bool ok = false;
    QString error;
    Utils::ShadeTimes times;
};

// Works on its arguments and its own result alone and touches no member of GradientRun, since
// several calls can run at once on the pool.
Saved shadeAndSave(const QImage& frame, const QString& path, const GradientRun::Job& job)
{
    Saved s;
    s.ok = Utils::saveShadedFrame(frame, path, job.distance, job.power, job.thicken, s.error,
                                  &s.times);
    return s;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

GradientRun::GradientRun(Projector* projector) : m_projector(projector) {}

int GradientRun::defaultWorkerThreads()
{
    // One core stays with the GUI thread, which shows and grabs.
    return std::clamp(MeshCore::usableCpuCount() - 1, 1, 4);
}

bool GradientRun::seriesComplete(const QString& folder, const QString& baseName, int layers)
{
    const QString svgFile = LayerPackage::svgFileName(folder, baseName);
    for (int n = 1; n <= layers; ++n) {
        QCoreApplication::processEvents();
        if (!QFileInfo::exists(LayerPackage::pngLayerFileName(svgFile, n)))
            return false;
    }
    for (int n = 1; n <= layers; ++n) {
        QCoreApplication::processEvents();
        const QString layer = LayerPackage::pngLayerFileName(svgFile, n);
        if (!QFileInfo::exists(LayerPackage::previewImageFileName(layer)))
            return false;
    }
    return true;
}

void GradientRun::run(const Job& job)
{
    m_errors.clear();
    m_timings = Timings();
    QElapsedTimer wall;
    wall.start();

    PrintModel model;
    model.loadConfiguration(job.layers, 0, 0, 0, 0, false, job.addBase, 0, job.layerThickness,
                            new PrintModel::FramesTimeMap, SVG_FILE);
    QCoreApplication::processEvents();
    model.loadImageFile(job.folder + QLatin1Char('/') + job.baseName);
    QCoreApplication::processEvents();
    m_projector->loadImage(model.getCurrentFrameImage(), SVG_FILE);

    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, m_workers));
    QQueue<QFuture<Saved>> pending;
    auto collect = [this](const Saved& s) {
        if (!s.ok)
            m_errors << s.error;
        m_timings.shading += ms(s.times.shading);
        m_timings.saving += ms(s.times.saving);
    };
    auto waitOldest = [&]() {
        QElapsedTimer clock;
        clock.start();
        pending.head().waitForFinished();
        m_timings.waiting += ms(clock.nsecsElapsed());
        collect(pending.dequeue().result());
    };

    const QString svgFile = LayerPackage::svgFileName(job.folder, job.baseName);
    auto showAndSave = [&](const QString& path) {
        QElapsedTimer clock;
        clock.start();
        model.nextFrame();
        m_projector->showImage();
        const qint64 shown = clock.nsecsElapsed();
        const QImage frame = m_projector->grabCurrentFrame();
        m_timings.showing += ms(shown);
        m_timings.grabbing += ms(clock.nsecsElapsed() - shown);
        if (m_workers <= 0) {
            collect(shadeAndSave(frame, path, job));
        } else {
            // At most one frame waits for each worker: the frames are 8 MB each.
            while (pending.size() >= 2 * m_workers)
                waitOldest();
            pending.enqueue(QtConcurrent::run(&pool, shadeAndSave, frame, path, job));
        }
        QCoreApplication::processEvents();
    };

    if (job.addBase)
        showAndSave(LayerPackage::pngBaseFileName(svgFile));
    for (int n = 1; n <= job.layers; ++n) {
        if (m_stop && m_stop())
            break;
        if (m_progress)
            m_progress(n);
        showAndSave(LayerPackage::pngLayerFileName(svgFile, n));
    }
    while (!pending.isEmpty())
        waitOldest();
    m_projector->blackImage();
    // The item goes with the temporary model: the projector lets go of it first.
    m_projector->loadImage(nullptr, SVG_FILE);
    m_timings.total = ms(wall.nsecsElapsed());
}
