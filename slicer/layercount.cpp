#include "slicer/layercount.h"

#include "model/stlreader.h"

#include <cmath>

namespace LayerCount {

// Divides without testing zIncrement, so check rules out zero and non-finite values before calling
// it. A height of 1 mm at 0.3 mm gives floor(3.33) = 3.
double expectedLayers(double zMin, double zMax, double zIncrement)
{
    return std::floor((zMax - zMin) / zIncrement);
}

bool check(double zMin, double zMax, double zIncrement, QString& error)
{
    error.clear();
    if (!std::isfinite(zMin) || !std::isfinite(zMax) || !std::isfinite(zIncrement) ||
        !(zIncrement > 0)) {
        error = QStringLiteral("the model's height is not a finite number.");
        return false;
    }
    const double height = zMax - zMin;
    const double layers = expectedLayers(zMin, zMax, zIncrement);
    // Two finite bounds can still overflow to infinity when subtracted, so the height needs its
    // own test.
    if (!std::isfinite(height) || layers > MAX_LAYERS) {
        error = QStringLiteral("the model is %1 mm tall: %2 layers of %3 mm, more than the %4 "
                               "layers a print can have.")
                    .arg(height, 0, 'g', 6)
                    .arg(layers, 0, 'g', 6)
                    .arg(zIncrement, 0, 'g', 6)
                    .arg(MAX_LAYERS, 0, 'f', 0);
        return false;
    }
    // The first plane the run cuts is zMin + zIncrement: the same test as the run's own loop.
    if (!(zMin + zIncrement <= zMax)) {
        error = QStringLiteral("the model gives no layer: it is %1 mm tall (flat or empty), less "
                               "than one layer of %2 mm.")
                    .arg(height, 0, 'g', 6)
                    .arg(zIncrement, 0, 'g', 6);
        return false;
    }
    return true;
}

bool checkFootprint(double width, double length, QString& error)
{
    error.clear();
    for (const auto& side :
         {qMakePair(QStringLiteral("wide"), width), qMakePair(QStringLiteral("long"), length)}) {
        if (!(side.second <= MAX_SIDE_MM)) {
            error = QStringLiteral("the model is %1 mm %2: more than the %3 mm a print can "
                                   "measure across.")
                        .arg(side.second, 0, 'g', 6)
                        .arg(side.first)
                        .arg(MAX_SIDE_MM, 0, 'f', 0);
            return false;
        }
    }
    return true;
}

bool checkModel(const STLReader* reader, double zIncrement, QString& error)
{
    const QString signature = QStringLiteral("bool Slicer::engage(QString &)");
    if (!reader || !reader->isValid()) {
        error = signature + QStringLiteral(" ERROR: the model file cannot be read.");
        if (reader && !reader->errorString().isEmpty())
            error += QLatin1Char(' ') + reader->getModelFilePath() + QStringLiteral(": ") +
                     reader->errorString();
        return false;
    }
    QString why;
    if (!check(reader->getZMin(), reader->getZMax(), zIncrement, why) ||
        !checkFootprint(reader->getObjectWidth(), reader->getObjectLength(), why)) {
        error = signature + QStringLiteral(" ERROR: ") + why;
        return false;
    }
    error.clear();
    return true;
}

} // namespace LayerCount
