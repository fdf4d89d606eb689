#include "slicer/layerpipeline.h"

#include "slicer/layerslicer.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>

// Consecutive layers in flight. A block is free (sequence -1), or holds the block of that
// sequence number: given to a task, done once its texts are made, freed when both files have
// them. Guarded by m_lock except for the layers and positions (written by the calling thread
// while the block is free, read by the one task) and the texts (written by the task before
// `done`, read by the writers after it).
struct LayerPipeline::Block
{
    int sequence = -1;
    bool done = false;
    bool written[2] = {false, false};
    int first = 0;              // first layer
    int count = 0;              // layers
    qint64 bytes = 0;           // memory it takes while in flight, estimated (inFlightBytes)
    size_t largest = 0;         // crossings of its largest layer
    std::vector<int> positions; // the facets of every layer, one after the other
    std::vector<int> offsets;   // layer k's in positions[offsets[k] .. offsets[k + 1])
    SvgText::LayerText text;    // the layers' groups, one after the other
};

LayerPipeline::LayerPipeline(const QVector<STLReader::Facet>& facets,
                             const std::vector<double>& heights,
                             const SvgText::Footprint& footprint, bool hollow, int threads,
                             QThreadPool& pool, Sink mainSink, Sink previewSink)
    : LayerPipeline(facets, heights, footprint, hollow, threads, pool, std::move(mainSink),
                    std::move(previewSink), Blocking())
{
}

LayerPipeline::LayerPipeline(const QVector<STLReader::Facet>& facets,
                             const std::vector<double>& heights,
                             const SvgText::Footprint& footprint, bool hollow, int threads,
                             QThreadPool& pool, Sink mainSink, Sink previewSink,
                             const Blocking& blocking)
    : m_facets(facets), m_heights(heights), m_schedule(facets, heights), m_footprint(footprint),
      m_hollow(hollow), m_threads(std::max(1, threads)),
      m_maxInFlightBytes(std::max<qint64>(1, blocking.maxInFlightBytes)),
      m_pool(pool), m_sinks{std::move(mainSink), std::move(previewSink)},
      m_areas(heights.size(), 0.0)
{
    const qint64 work = m_schedule.crossings() + qint64(LAYER_COST) * qint64(heights.size());
    if (work < blocking.serialBelow)
        m_threads = 1;
    m_blockCost = std::clamp(work / (qint64(m_threads) * BLOCKS_PER_THREAD), blocking.minCost,
                             std::max(blocking.minCost, blocking.maxCost));
    // Half as many blocks again as threads, and two, keep every thread busy while the writers
    // catch up or a thread the system has put aside holds up the next block due; one thread
    // cuts and writes on the calling thread, one block at a time.
    const int ring = m_threads == 1 ? 1 : m_threads + m_threads / 2 + 2;
    for (int k = 0; k < ring; ++k)
        m_blocks.push_back(std::make_unique<Block>());
}

LayerPipeline::~LayerPipeline()
{
    stop();
}

int LayerPipeline::layersWritten() const
{
    QMutexLocker lock(&m_lock);
    return std::min(m_layersDone[MainFile], m_layersDone[PreviewFile]);
}

bool LayerPipeline::failed() const
{
    QMutexLocker lock(&m_lock);
    return m_failed;
}

QString LayerPipeline::error() const
{
    QMutexLocker lock(&m_lock);
    return m_error;
}

// The idle slicer whose buffers fit a layer of `crossings` most closely (the smallest that
// holds it, else the largest), so that large buffers stay with as few slicers as there are
// large layers in flight at once instead of growing in every slicer in turn.
std::unique_ptr<LayerSlicer> LayerPipeline::takeSlicer(size_t crossings)
{
    {
        QMutexLocker lock(&m_lock);
        if (!m_idleSlicers.empty()) {
            size_t best = 0;
            for (size_t k = 1; k < m_idleSlicers.size(); ++k) {
                const size_t held = m_idleSlicers[k]->capacity();
                const size_t bestHeld = m_idleSlicers[best]->capacity();
                const bool fits = held >= crossings, bestFits = bestHeld >= crossings;
                if (fits ? !bestFits || held < bestHeld : !bestFits && held > bestHeld)
                    best = k;
            }
            std::unique_ptr<LayerSlicer> slicer = std::move(m_idleSlicers[best]);
            m_idleSlicers[best] = std::move(m_idleSlicers.back());
            m_idleSlicers.pop_back();
            return slicer;
        }
    }
    return std::make_unique<LayerSlicer>();
}

void LayerPipeline::giveSlicer(std::unique_ptr<LayerSlicer> slicer)
{
    QMutexLocker lock(&m_lock);
    m_idleSlicers.push_back(std::move(slicer));
}

// The next layers, while the block stays below its target (at least one layer). The schedule
// is read one layer ahead: the layer that would take the block past its target starts the
// next one.
void LayerPipeline::fillBlock(Block& block)
{
    const int layers = int(m_heights.size());
    block.first = m_nextLayer;
    block.positions.clear();
    block.offsets.assign(1, 0);
    qint64 cost = 0;
    qint64 largest = 0; // the costliest layer's cost
    while (m_nextLayer < layers) {
        const std::vector<int>& positions = m_schedule.facetsAt(m_nextLayer);
        const qint64 layerCost = qint64(positions.size()) + LAYER_COST;
        if (cost > 0 && cost + layerCost > m_blockCost)
            break;
        block.positions.insert(block.positions.end(), positions.begin(), positions.end());
        block.offsets.push_back(int(block.positions.size()));
        cost += layerCost;
        largest = std::max(largest, layerCost);
        ++m_nextLayer;
    }
    block.count = m_nextLayer - block.first;
    block.largest = size_t(std::max<qint64>(0, largest - LAYER_COST));
    block.bytes = BYTES_PER_CROSSING * cost + SLICER_BYTES_PER_CROSSING * largest;
}

void LayerPipeline::step(int seen, int timeoutMs)
{
    const int layers = int(m_heights.size());
    QMutexLocker lock(&m_lock);
    const auto written = [this] {
        return std::min(m_layersDone[MainFile], m_layersDone[PreviewFile]);
    };
    if (m_threads == 1) {
        if (written() > seen || m_stopped || m_nextLayer >= layers)
            return;
        const int sequence = placeBlock(lock);
        lock.unlock();
        runBlock(sequence);
        return;
    }
    handOut(lock);
    if (!m_stopped && written() <= seen && written() < layers)
        m_changed.wait(&m_lock, ulong(std::max(0, timeoutMs)));
}

void LayerPipeline::start()
{
    QMutexLocker lock(&m_lock);
    if (m_threads > 1)
        handOut(lock);
}

// Fills the next block of the ring (free) with the next layers and gives it its sequence
// number; called under the lock, which it lets go while it reads the schedule.
int LayerPipeline::placeBlock(QMutexLocker& lock)
{
    Block& block = *m_blocks[size_t(m_handedOut % int(m_blocks.size()))];
    lock.unlock();
    fillBlock(block);
    lock.relock();
    const int sequence = m_handedOut++;
    block.sequence = sequence;
    m_inFlightBytes += block.bytes;
    block.done = false;
    block.written[MainFile] = block.written[PreviewFile] = false;
    if (!m_spareTexts.empty()) {
        block.text = std::move(m_spareTexts.back());
        m_spareTexts.pop_back();
    }
    ++m_tasks;
    return sequence;
}

// Starts a task for every free block of the ring, unless another thread does so already. Called
// under the lock by the calling thread and by every task that ends, so the blocks keep being
// handed out while the calling thread is busy elsewhere (drawing the thumbnail). The check for
// a free block and the hand-back of the role happen under one hold of the lock, so that a block
// freed meanwhile is either seen here or finds the role free.
void LayerPipeline::handOut(QMutexLocker& lock)
{
    if (m_handingOut)
        return;
    m_handingOut = true;
    const int layers = int(m_heights.size());
    while (!m_stopped && m_nextLayer < layers &&
           m_blocks[size_t(m_handedOut % int(m_blocks.size()))]->sequence == -1 &&
           m_inFlightBytes < m_maxInFlightBytes) {
        const int sequence = placeBlock(lock);
        m_pool.start([this, sequence] { runBlock(sequence); });
    }
    m_handingOut = false;
}

void LayerPipeline::stop()
{
    QMutexLocker lock(&m_lock);
    m_stopped = true;
    m_cancel.store(true, std::memory_order_relaxed);
    while (m_tasks > 0)
        m_changed.wait(&m_lock);
}

void LayerPipeline::runBlock(int sequence)
{
    Block& block = *m_blocks[size_t(sequence % int(m_blocks.size()))];
    block.text.clear();
    block.text.previewLater = true; // made by the preview's writer (writeDue)
    if (!m_cancel.load(std::memory_order_relaxed)) {
        std::unique_ptr<LayerSlicer> slicer = takeSlicer(block.largest);
        const int* positions = block.positions.data();
        for (int k = 0; k < block.count && !m_cancel.load(std::memory_order_relaxed); ++k) {
            const int layer = block.first + k;
            slicer->appendLayer(m_facets, positions + block.offsets[size_t(k)],
                                positions + block.offsets[size_t(k) + 1], m_heights[size_t(layer)],
                                layer + 1, m_footprint, m_hollow, block.text);
            m_areas[size_t(layer)] = slicer->filledArea(); // this task's own entry
        }
        giveSlicer(std::move(slicer));
    }
    {
        QMutexLocker lock(&m_lock);
        block.done = true;
    }
    writeDue(MainFile);
    writeDue(PreviewFile);
    QMutexLocker lock(&m_lock);
    if (m_threads > 1)
        handOut(lock); // lets the lock go while it fills a block
    // Counted off only once it is done with the pipeline: stop() (and so the destructor) waits
    // for the count, and handOut() above may have let the lock go.
    --m_tasks;
    m_changed.wakeAll();
}

// Writes the blocks due in `file` that are done, in order, unless another task does so already.
// The check for the next block and the hand-back of the writer's role happen under one hold of
// the lock, so that a block finished meanwhile is either seen by the writer or finds the role
// free.
void LayerPipeline::writeDue(File file)
{
    QMutexLocker lock(&m_lock);
    if (m_writing[file])
        return;
    m_writing[file] = true;
    while (!m_stopped) {
        Block& block = *m_blocks[size_t(m_nextDue[file] % int(m_blocks.size()))];
        if (block.sequence != m_nextDue[file] || !block.done)
            break;
        lock.unlock();
        QString error;
        bool ok;
        if (file == MainFile) {
            ok = m_sinks[file](block.text.main, error);
        } else {
            SvgText::makePreview(block.text, m_previewText);
            ok = m_sinks[file](m_previewText, error);
        }
        lock.relock();
        if (!ok) {
            if (!m_failed)
                m_error = error;
            m_failed = true;
            m_stopped = true;
            m_cancel.store(true, std::memory_order_relaxed);
            break;
        }
        block.written[file] = true;
        ++m_nextDue[file];
        m_layersDone[file] += block.count;
        if (block.written[MainFile] && block.written[PreviewFile]) {
            m_spareTexts.push_back(std::move(block.text));
            block.text = SvgText::LayerText();
            block.sequence = -1;
            m_inFlightBytes -= block.bytes;
        }
        m_changed.wakeAll();
    }
    m_writing[file] = false;
}
