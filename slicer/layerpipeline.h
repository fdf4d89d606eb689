#pragma once
// The layers of one run cut on several threads and written in layer order. The facet schedule is
// walked (by the calling thread, or by a task that has just ended) and consecutive layers are
// grouped into blocks of about equal work (the facets they cut), each handed to one task on the
// thread pool; a task cuts, chains, orders and formats its block's layers into the block's two
// texts, and the task that completes the next block due in a file writes it (and any that follow
// it, already done) in one write, so the two files are written by two threads at once while the
// other blocks are cut. One wake-up of the calling thread per block, not per layer: a run of
// many cheap layers pays for its threads only once per few thousand facets. Only the facets
// (read-only) are shared between the tasks. Memory: a ring of 1.5 × threads + 2 blocks,
// each of at most Blocking::maxCost crossings (or one layer), of which only as many are in
// flight as Blocking::maxInFlightBytes allows; a block in flight holds its main text only (the
// preview's is made from it as it is written), and texts and slicers are kept for later
// blocks only as many as were in use at once.

#include "model/stlreader.h"
#include "slicer/facetschedule.h"
#include "slicer/svgtext.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class LayerSlicer;
class QThreadPool;

class LayerPipeline
{
public:
    // Writes a block of layers' text to a file; false with `error` filled when the write failed.
    // Called on a pool thread, for one file never on two threads at once, in layer order.
    using Sink = std::function<bool(const QByteArray& text, QString& error)>;

    // How the layers are grouped, in crossings (a facet cut by a layer's plane; each layer also
    // counts LAYER_COST). A block holds layers while it is below its target:
    // the run's work / (threads × BLOCKS_PER_THREAD), within [minCost, maxCost]; a layer costlier
    // than that is a block of its own. A run of less than serialBelow is cut on the calling
    // thread alone (handing it out would cost more than it saves).
    struct Blocking
    {
        qint64 minCost = 4096;
        qint64 maxCost = 8192;
        qint64 serialBelow = 65536;
        // Blocks are handed out while those not yet in both files take less than this (bytes,
        // estimated: Block::bytes), so that a run of large layers, whose writing is what holds
        // it up, keeps fewer threads' working sets alive. The block past the bound is handed
        // out, so there is always one.
        qint64 maxInFlightBytes = qint64(24) << 20;
    };
    static constexpr int LAYER_COST = 64;
    static constexpr int BLOCKS_PER_THREAD = 8;
    // Estimates for Blocking::maxInFlightBytes: a block's two texts (a point is about 20
    // characters in each file) per crossing, and the working set of the thread that cuts it
    // (segments, end-point index, chaining lists and contours, as they grow) per crossing of
    // the block's largest layer.
    static constexpr qint64 BYTES_PER_CROSSING = 48;
    static constexpr qint64 SLICER_BYTES_PER_CROSSING = 256;

    // `heights` and `facets` must outlive the pipeline. threads ≥ 1 tasks at once.
    LayerPipeline(const QVector<STLReader::Facet>& facets, const std::vector<double>& heights,
                  const SvgText::Footprint& footprint, bool hollow, int threads, QThreadPool& pool,
                  Sink mainSink, Sink previewSink);
    LayerPipeline(const QVector<STLReader::Facet>& facets, const std::vector<double>& heights,
                  const SvgText::Footprint& footprint, bool hollow, int threads, QThreadPool& pool,
                  Sink mainSink, Sink previewSink, const Blocking& blocking);
    ~LayerPipeline(); // stops and waits for the tasks still running
    LayerPipeline(const LayerPipeline&) = delete;
    LayerPipeline& operator=(const LayerPipeline&) = delete;

    // On the calling thread: hands out the blocks that fit into the ring (the tasks go on
    // handing out blocks as they end, also between calls); then, unless more than `seen` layers
    // are written already, waits at most timeoutMs for the next block (with one thread: cuts and
    // writes it here). The caller counts the layers as it reports them.
    void step(int seen, int timeoutMs);
    // Hands out the first blocks without waiting (several threads; nothing with one), so that
    // the tasks are at work while the calling thread does something else first.
    void start();
    // Stops handing out layers and waits until no task of the run is left.
    void stop();

    // Each layer's filled area in mm² (0 for a layer not cut); whole once stop() has returned.
    const std::vector<double>& layerAreas() const { return m_areas; }
    int layersWritten() const; // to both files
    bool failed() const;
    QString error() const;                    // the first failed write's error
    int threads() const { return m_threads; } // in effect (1 for a run below serialBelow)

private:
    struct Block;
    enum File
    {
        MainFile = 0,
        PreviewFile = 1
    };

    void fillBlock(Block& block);
    int placeBlock(QMutexLocker& lock);
    void handOut(QMutexLocker& lock);
    void runBlock(int sequence);
    void writeDue(File file);
    std::unique_ptr<LayerSlicer> takeSlicer(size_t crossings);
    void giveSlicer(std::unique_ptr<LayerSlicer> slicer);

    const QVector<STLReader::Facet>& m_facets;
    const std::vector<double>& m_heights;
    FacetSchedule m_schedule;
    const SvgText::Footprint m_footprint;
    const bool m_hollow;
    int m_threads;
    qint64 m_blockCost = 0; // target work of a block, crossings
    const qint64 m_maxInFlightBytes;
    QThreadPool& m_pool;
    const Sink m_sinks[2];
    std::vector<double> m_areas; // per layer; each entry written by the one task of its layer

    int m_nextLayer = 0; // next layer to place in a block (the hand-out role's)

    mutable QMutex m_lock;
    QWaitCondition m_changed; // a block written, a task ended
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<std::unique_ptr<LayerSlicer>> m_idleSlicers;
    // Texts of blocks written to both files, their capacity kept for the next blocks handed
    // out (last given back, first taken): a block holds a text only while in flight, so the
    // capacity kept is that of the most blocks in flight at once, not of every block of the
    // ring at its largest.
    std::vector<SvgText::LayerText> m_spareTexts;
    // The preview's text of the block being written to the preview file, made from the block's
    // main text there (the blocks in flight hold only that); used by the preview's writer alone.
    QByteArray m_previewText;
    int m_handedOut = 0;                // blocks given to tasks
    qint64 m_inFlightBytes = 0;         // Block::bytes of the blocks not yet in both files
    int m_nextDue[2] = {0, 0};          // next block to write, per file
    int m_layersDone[2] = {0, 0};       // layers written, per file
    bool m_writing[2] = {false, false}; // a task is writing this file
    bool m_handingOut = false;          // a thread is filling blocks
    int m_tasks = 0;                    // tasks queued or running
    bool m_stopped = false;
    std::atomic<bool> m_cancel{false}; // m_stopped, read by the tasks between layers
    bool m_failed = false;
    QString m_error;
};
