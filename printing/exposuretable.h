#pragma once
// The printing page's exposure table as plain data: each row (first frame, last frame, time in ms)
// gives every frame from first to last its own exposure time. Also the frames the layer test
// shows and the red copy of a layer SVG it shows them from.

#include <QMap>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace ExposureTable {

using Map = QMap<int, int>; // frame -> exposure ms (PrintModel::FramesTimeMap)
// One row's three cell texts; nullopt where the cell has no item.
using Row = std::array<std::optional<QString>, 3>;

// The table as a map (owned by the caller), or nullptr when it is invalid: a row with only some
// cells, first > last, or an end frame that an earlier row already set. Rows without cells are
// skipped; a text that is not a number counts as 0. Only a row's two end frames are checked, so
// a later row that encloses an earlier one without sharing an end overwrites its frames.
Map* read(const QVector<Row>& rows);

// The frames the layer test shows, in order: 0 (the base) first when there is one, then every
// layer 1 ... frameCount.
QVector<int> layerTestFrames(int frameCount, bool withBase);

// Each layer's time on the projector in the layer test (ms): long enough to see one layer from
// the next; a long package shares totalMs, down to minMs a layer. One process-wide set: the
// program runs on the defaults, a test may set shorter ones.
struct LayerTestTiming
{
    int layerMs = 500;
    int minMs = 100;
    int totalMs = 30000;

    static LayerTestTiming current();
    static void setCurrent(const LayerTestTiming& value);
};
// The time each of `layers` layers is shown; layerMs for 0 (no package yet).
int layerTestMilliseconds(int layers);

// Writes `preview` as a copy of `svg`, line by line, with every "white" turned "red"
// (case-sensitive). False with the reason in `error` when either file cannot be opened or
// written; a partly written copy is removed.
bool writeRedCopy(const QString& svg, const QString& preview, QString& error);

} // namespace ExposureTable
