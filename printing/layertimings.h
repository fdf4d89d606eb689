#pragma once
// Every layer's real timing for printing.log: per layer one short line (its index, the light-on
// time as shown, from the projector showing the frame to its going dark, against the asked
// exposure, and the layer step's time from sent to end answer), a WARNING line when the light-on
// time is more than 10 ms off the asked or a step takes over twice the median step, and at the
// end the estimate with its error and the light-on error's min, median and max. Plain object;
// the print loop measures, the run writes the lines. Not thread-safe.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class LayerTimings
{
public:
    static constexpr int LIGHT_TOLERANCE_MS = 10;

    struct Layer
    {
        int frame = 0;          // 0: the base
        double lightOnMs = 0;   // shown to dark
        int askedMs = 0;        // the exposure asked
        double movementMs = -1; // the layer step, sent to end answer; -1: none (an abort)
    };

    void clear();
    // The lines of this layer: its timing, then any WARNING.
    QStringList add(const Layer& layer);
    int count() const { return int(m_layers.size()); }

    // "Estimated 0h 2m 55s before the start, 0h 2m 57s after the start lifts; error +0.57 %
    // (after the start lifts: -0.12 %)" and "Light on minus asked: min -1 ms, median 0 ms,
    // max 3 ms over 40 layers" (the second only when a layer was timed).
    QStringList summary(qint64 estimateBeforeMs, qint64 estimateAfterLiftsMs,
                        qint64 actualMs) const;

    static QString layerLine(const Layer& layer);
    // The error of an estimate against the actual time, in % of the actual ("+0.57 %").
    static QString errorText(qint64 estimateMs, qint64 actualMs);
    static QString durationText(qint64 ms); // "1h 2m 3s"

private:
    double medianMovement() const;

    std::vector<Layer> m_layers;
    std::vector<double> m_movements; // of the layers so far, for the median
};
