#include "printing/exposuretable.h"

#include "app/fileaccess.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace ExposureTable {

namespace {
// GUI thread only: the layer test runs there.
LayerTestTiming& layerTestTiming()
{
    static LayerTestTiming timing;
    return timing;
}
} // namespace

LayerTestTiming LayerTestTiming::current()
{
    return layerTestTiming();
}

void LayerTestTiming::setCurrent(const LayerTestTiming& value)
{
    layerTestTiming() = value;
}

int layerTestMilliseconds(int layers)
{
    const LayerTestTiming timing = LayerTestTiming::current();
    if (layers <= 0)
        return timing.layerMs;
    return std::clamp(timing.totalMs / layers, std::min(timing.minMs, timing.layerMs),
                      timing.layerMs);
}

Map* read(const QVector<Row>& rows)
{
    // Owns the map until release(), so the early returns for invalid rows free what was built so
    // far.
    auto map = std::make_unique<Map>();
    for (const Row& row : rows) {
        const int present =
            int(row[0].has_value()) + int(row[1].has_value()) + int(row[2].has_value());
        if (present == 0)
            continue;
        if (present < 3)
            return nullptr;
        const int first = row[0]->toInt();
        const int last = row[1]->toInt();
        const int time = row[2]->toInt();
        // After a row 1 to 3, a row 3 to 5 is refused because frame 3 is taken, and so is a repeat
        // of the same row.
        if (first > last || map->contains(first) || map->contains(last))
            return nullptr;
        for (int n = first; n <= last; ++n)
            map->insert(n, time);
    }
    return map.release();
}

QVector<int> layerTestFrames(int frameCount, bool withBase)
{
    QVector<int> frames;
    if (withBase)
        frames.append(0);
    for (int n = 1; n <= frameCount; ++n)
        frames.append(n);
    return frames;
}

bool writeRedCopy(const QString& svg, const QString& preview, QString& error)
{
    QString reason;
    if (!isRegularFileForReading(svg, reason)) { // a named pipe would block the copy for ever
        error = QStringLiteral("%1: %2").arg(svg, reason);
        return false;
    }
    QFile in(svg);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("%1: %2").arg(svg, in.errorString());
        return false;
    }
    // Written under a temporary name and renamed once whole: a failed copy leaves no red file
    // that a later test would take as complete.
    QSaveFile out(preview);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = QStringLiteral("%1: %2").arg(preview, out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        line.replace("white", "red");
        if (out.write(line) != line.size()) {
            error = QStringLiteral("%1: %2").arg(preview, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        error = QStringLiteral("%1: %2").arg(preview, out.errorString());
        return false;
    }
    return true;
}

} // namespace ExposureTable
