#pragma once
// The layers of one run cut on several threads and written in layer order. The calling thread
// walks the facet schedule and hands each layer (its facet positions) to a task on the thread
// pool; a task cuts, chains, orders and formats its layer into a slot of a ring of a few layers
// per thread, and the task that completes the next layer due in a file writes it (and any that
// follow it, already done), so the two files are written by two threads at once while the other
// layers are cut. Only the facets (read-only) are shared between the tasks. Memory: the ring,
// never more than `slots` layers of text at once.

#include "model/stlreader.h"
#include "slicer/facetschedule.h"
#include "slicer/svgtext.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

class LayerSlicer;
class QThreadPool;

class LayerPipeline
{
public:
    // Writes one layer's text to a file; false with `error` filled when the write failed.
    // Called on a pool thread, for one file never on two threads at once, in layer order.
    using Sink = std::function<bool(const QByteArray& text, QString& error)>;

    // `heights` and `facets` must outlive the pipeline. threads ≥ 1 tasks at once.
    LayerPipeline(const QVector<STLReader::Facet>& facets, const std::vector<double>& heights,
                  const SvgText::Footprint& footprint, bool hollow, int threads, QThreadPool& pool,
                  Sink mainSink, Sink previewSink);
    ~LayerPipeline(); // stops and waits for the tasks still running
    LayerPipeline(const LayerPipeline&) = delete;
    LayerPipeline& operator=(const LayerPipeline&) = delete;

    // On the calling thread: hands out the layers that fit into the ring; then, unless more than
    // `seen` layers are written already, waits at most timeoutMs for the next one (with one
    // thread: cuts and writes it here). The caller counts the layers as it reports them.
    void step(int seen, int timeoutMs);
    // Stops handing out layers and waits until no task of the run is left.
    void stop();

    // Each layer's filled area in mm² (0 for a layer not cut); whole once stop() has returned.
    const std::vector<double>& layerAreas() const { return m_areas; }
    int layersWritten() const; // to both files
    bool failed() const;
    QString error() const; // the first failed write's error

private:
    struct Slot;
    enum File
    {
        MainFile = 0,
        PreviewFile = 1
    };

    void runLayer(int layer);
    void writeDue(File file);
    std::unique_ptr<LayerSlicer> takeSlicer();
    void giveSlicer(std::unique_ptr<LayerSlicer> slicer);

    const QVector<STLReader::Facet>& m_facets;
    const std::vector<double>& m_heights;
    FacetSchedule m_schedule;
    const SvgText::Footprint m_footprint;
    const bool m_hollow;
    const int m_threads;
    QThreadPool& m_pool;
    const Sink m_sinks[2];
    std::vector<double> m_areas; // per layer; each entry written by the one task of its layer

    mutable QMutex m_lock;
    QWaitCondition m_changed; // a layer done or written, a task ended
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::unique_ptr<LayerSlicer>> m_idleSlicers;
    int m_handedOut = 0;                // layers given to tasks
    int m_nextDue[2] = {0, 0};          // next layer to write, per file
    bool m_writing[2] = {false, false}; // a task is writing this file
    int m_tasks = 0;                    // tasks queued or running
    bool m_stopped = false;
    bool m_failed = false;
    QString m_error;
};
