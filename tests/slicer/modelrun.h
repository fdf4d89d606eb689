#pragma once
// Slices a model file with the real run into a temporary sliced-models folder and returns the
// two layer files.

#include <QByteArray>
#include <QString>

namespace ModelRun {

struct Output
{
    bool ok = false;
    QString error;
    int layers = 0;
    QByteArray main, preview;
};

Output slice(const QString& modelFile, float micrometres, bool hollow, const QString& slicedDir);

} // namespace ModelRun
