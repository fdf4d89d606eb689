#include "printing/layertimings.h"

#include <algorithm>
#include <cmath>

namespace {
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + long(mid)) + upper) / 2;
}

QString ms(double value)
{
    return QString::number(std::llround(value));
}

QString layerName(int frame)
{
    return frame == 0 ? QStringLiteral("Base") : QStringLiteral("Layer %1").arg(frame);
}
} // namespace

void LayerTimings::clear()
{
    m_layers.clear();
    m_movements.clear();
}

double LayerTimings::medianMovement() const
{
    return median(m_movements);
}

QString LayerTimings::layerLine(const Layer& l)
{
    QString line = QStringLiteral("%1: light on %2 ms (asked %3 ms)")
                       .arg(layerName(l.frame), ms(l.lightOnMs), QString::number(l.askedMs));
    if (l.movementMs >= 0)
        line += QStringLiteral(", step %1 ms").arg(ms(l.movementMs));
    return line;
}

QStringList LayerTimings::add(const Layer& l)
{
    QStringList lines{layerLine(l)};
    const double off = l.lightOnMs - l.askedMs;
    if (std::fabs(off) > LIGHT_TOLERANCE_MS)
        lines << QStringLiteral("WARNING %1: light on %2 ms instead of %3 ms (%4%5 ms)")
                     .arg(layerName(l.frame), ms(l.lightOnMs), QString::number(l.askedMs),
                          off > 0 ? QStringLiteral("+") : QString(), ms(off));
    if (l.movementMs >= 0) {
        // Against the steps before it, so that the first slow one stands out.
        const double usual = medianMovement();
        if (!m_movements.empty() && l.movementMs > 2 * usual)
            lines << QStringLiteral("WARNING %1: the step took %2 ms, over twice the median %3 ms")
                         .arg(layerName(l.frame), ms(l.movementMs), ms(usual));
        m_movements.push_back(l.movementMs);
    }
    m_layers.push_back(l);
    return lines;
}

QString LayerTimings::durationText(qint64 t)
{
    const qint64 h = t / 3600000;
    const qint64 m = (t - h * 3600000) / 60000;
    const qint64 s = (t - h * 3600000 - m * 60000) / 1000;
    return QStringLiteral("%1h %2m %3s").arg(h).arg(m).arg(s);
}

QString LayerTimings::errorText(qint64 estimateMs, qint64 actualMs)
{
    if (actualMs <= 0)
        return QStringLiteral("unknown");
    const double percent = 100.0 * double(estimateMs - actualMs) / double(actualMs);
    return (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent, 'f', 2) +
           QStringLiteral(" %");
}

QStringList LayerTimings::summary(qint64 before, qint64 afterLifts, qint64 actual) const
{
    QStringList lines{
        QStringLiteral("Estimated %1 before the start, %2 after the start lifts: error %3 "
                       "(after the start lifts %4)")
            .arg(durationText(before), durationText(afterLifts), errorText(before, actual),
                 errorText(afterLifts, actual))};
    if (m_layers.empty())
        return lines;
    std::vector<double> errors;
    for (const Layer& l : m_layers)
        errors.push_back(l.lightOnMs - l.askedMs);
    const auto [lo, hi] = std::minmax_element(errors.begin(), errors.end());
    lines << QStringLiteral("Light on minus asked: min %1 ms, median %2 ms, max %3 ms over %4 "
                            "layers")
                 .arg(ms(*lo), ms(median(errors)), ms(*hi))
                 .arg(errors.size());
    return lines;
}
