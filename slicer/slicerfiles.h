#pragma once
// What the slicing run (slicer/slicer.cpp) shares with the code of its output folder, layer
// files and package (slicer/slicerfiles.cpp, the rest of class Slicer).

#include "model/stlreader.h"
#include "slicer/svgtext.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace SlicerFiles {

// The model's footprint on the plate, as the layer files' header and rectangles give it.
SvgText::Footprint footprintOf(const STLReader& reader);
// Writes all of `text` to `file`; false with the file and the system's reason in `error`. A
// short write is retried, so that the write that fails reports why.
bool writeAll(QFile& file, const QByteArray& text, QString& error);

} // namespace SlicerFiles
