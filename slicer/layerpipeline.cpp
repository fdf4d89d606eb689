#include "slicer/layerpipeline.h"

#include "slicer/layerslicer.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>

// One layer in flight. A slot is free (layer -1), or holds layer `layer`: given to a task, done
// once its text is made, freed when both files have it. Guarded by m_lock except for the
// positions (written by the calling thread while the slot is free, read by the one task) and the
// text (written by the task before `done`, read by the writers after it).
struct LayerPipeline::Slot
{
    int layer = -1;
    bool done = false;
    bool written[2] = {false, false};
    std::vector<int> positions;
    SvgText::LayerText text;
};

LayerPipeline::LayerPipeline(const QVector<STLReader::Facet>& facets,
                             const std::vector<double>& heights,
                             const SvgText::Footprint& footprint, bool hollow, int threads,
                             QThreadPool& pool, Sink mainSink, Sink previewSink)
    : m_facets(facets), m_heights(heights), m_schedule(facets, heights), m_footprint(footprint),
      m_hollow(hollow), m_threads(std::max(1, threads)),
      m_pool(pool), m_sinks{std::move(mainSink), std::move(previewSink)},
      m_areas(heights.size(), 0.0)
{
    // Two layers per thread keep every thread busy while the writers catch up; one thread
    // cuts and writes on the calling thread, one layer at a time.
    const int ring = m_threads == 1 ? 1 : 2 * m_threads + 2;
    for (int k = 0; k < ring; ++k)
        m_slots.push_back(std::make_unique<Slot>());
}

LayerPipeline::~LayerPipeline()
{
    stop();
}

int LayerPipeline::layersWritten() const
{
    QMutexLocker lock(&m_lock);
    return std::min(m_nextDue[MainFile], m_nextDue[PreviewFile]);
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

std::unique_ptr<LayerSlicer> LayerPipeline::takeSlicer()
{
    {
        QMutexLocker lock(&m_lock);
        if (!m_idleSlicers.empty()) {
            std::unique_ptr<LayerSlicer> slicer = std::move(m_idleSlicers.back());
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

void LayerPipeline::step(int seen, int timeoutMs)
{
    const int layers = int(m_heights.size());
    QMutexLocker lock(&m_lock);
    const auto written = [this] { return std::min(m_nextDue[MainFile], m_nextDue[PreviewFile]); };
    if (m_threads == 1 && written() > seen)
        return;
    while (!m_stopped && m_handedOut < layers) {
        Slot& slot = *m_slots[size_t(m_handedOut % int(m_slots.size()))];
        if (slot.layer != -1)
            break;
        const int layer = m_handedOut++;
        lock.unlock();
        const std::vector<int>& positions = m_schedule.facetsAt(layer);
        slot.positions.assign(positions.begin(), positions.end());
        lock.relock();
        slot.layer = layer;
        slot.done = false;
        slot.written[MainFile] = slot.written[PreviewFile] = false;
        ++m_tasks;
        if (m_threads == 1) {
            lock.unlock();
            runLayer(layer);
            return;
        }
        m_pool.start([this, layer] { runLayer(layer); });
    }
    if (!m_stopped && written() <= seen && written() < layers)
        m_changed.wait(&m_lock, ulong(std::max(0, timeoutMs)));
}

void LayerPipeline::stop()
{
    QMutexLocker lock(&m_lock);
    m_stopped = true;
    while (m_tasks > 0)
        m_changed.wait(&m_lock);
}

void LayerPipeline::runLayer(int layer)
{
    Slot& slot = *m_slots[size_t(layer % int(m_slots.size()))];
    bool skip;
    {
        QMutexLocker lock(&m_lock);
        skip = m_stopped;
    }
    if (!skip) {
        std::unique_ptr<LayerSlicer> slicer = takeSlicer();
        slicer->sliceLayer(m_facets, &slot.positions, m_heights[size_t(layer)], layer + 1,
                           m_footprint, m_hollow, slot.text);
        m_areas[size_t(layer)] = slicer->filledArea(); // this task's own entry
        giveSlicer(std::move(slicer));
    }
    {
        QMutexLocker lock(&m_lock);
        slot.done = true;
    }
    writeDue(MainFile);
    writeDue(PreviewFile);
    QMutexLocker lock(&m_lock);
    --m_tasks;
    m_changed.wakeAll();
}

// Writes the layers due in `file` that are done, in order, unless another task does so already.
// The check for the next layer and the hand-back of the writer's role happen under one hold of
// the lock, so that a layer finished meanwhile is either seen by the writer or finds the role
// free.
void LayerPipeline::writeDue(File file)
{
    QMutexLocker lock(&m_lock);
    if (m_writing[file])
        return;
    m_writing[file] = true;
    while (!m_stopped) {
        Slot& slot = *m_slots[size_t(m_nextDue[file] % int(m_slots.size()))];
        if (slot.layer != m_nextDue[file] || !slot.done)
            break;
        lock.unlock();
        QString error;
        const bool ok = m_sinks[file](file == MainFile ? slot.text.main : slot.text.preview, error);
        lock.relock();
        if (!ok) {
            if (!m_failed)
                m_error = error;
            m_failed = true;
            m_stopped = true;
            break;
        }
        slot.written[file] = true;
        ++m_nextDue[file];
        if (slot.written[MainFile] && slot.written[PreviewFile])
            slot.layer = -1;
        m_changed.wakeAll();
    }
    m_writing[file] = false;
}
