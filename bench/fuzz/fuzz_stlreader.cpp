// libFuzzer target: one STL file (ASCII or binary) through STLReader and everything the model
// page and the command line ask of it.
#include "bench/fuzz/fuzzinput.h"
#include "model/modelchecks.h"
#include "model/stlreader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    STLReader::setMaxThreads(1);
    STLReader reader(FuzzInput::write(QStringLiteral("model.stl"), data, size));
    if (!reader.isValid()) {
        if (reader.errorString().isEmpty())
            __builtin_trap(); // an invalid reader always says why
        return 0;
    }
    const QVector<STLReader::Facet> facets = reader.getFacets();
    volatile float sink = reader.getObjectArea() + reader.getObjectVolume() +
                          reader.getObjectMass() + reader.getObjectCostDRX_CB() +
                          reader.getObjectLength() + reader.getObjectWidth() +
                          reader.getObjectHeight() + reader.getObjectTriangles();
    volatile bool insideOut = ModelChecks::isInsideOut(facets);
    (void)sink;
    (void)insideOut;
    // The invariants a valid reader promises: finite bounds, the model on Z = 0.
    for (float b : {reader.getXMin(), reader.getXMax(), reader.getYMin(), reader.getYMax(),
                    reader.getZMin(), reader.getZMax()})
        if (!std::isfinite(b))
            __builtin_trap();
    if (!facets.isEmpty() && reader.getZMin() != 0.0f)
        __builtin_trap();
    return 0;
}
