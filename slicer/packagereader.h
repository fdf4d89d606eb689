#pragma once
// Reading a layer package for printing: every missing value replaced by its default, whether the
// package was complete, and the repair that writes the completed values back. No widgets: the
// window shows the results.

#include <QString>

class QSettings;

struct PackageContents
{
    QString folder;              // "path", or the package file's folder
    QString baseName;            // "basename", or the package file's base name
    int frameCount = 0;          // "lastframe", or 4000
    float layerThickness = 0.0f; // "zcut" in µm, or 50
    int layerStep = 0;           // layerThickness × 10 truncated: tenths of a µm
    int imageType = 0;           // "type", or SVG_FILE
    float width = 0.0f;          // mm, "width" (0 when missing)
    float length = 0.0f;         // mm, "length" (0 when missing)
    bool hasWidth = false;       // the key is in the file
    bool hasLength = false;      // the key is in the file
    bool complete = true;        // none of the first five values was missing
};

namespace PackageReader {

// Reads the package through `package` (open on `path`, in no group). "zcut" counts as missing
// only when it is exactly -1; 0 and other negative values are used as they are.
PackageContents read(QSettings& package, const QString& path);

// Empties the file at `path` and writes the five completed values through `package`, and width
// and length again when the package had them (a package that lacked only "type" keeps its
// footprint and with it the print-area fit). False with the reason appended to `error`.
bool rewrite(QSettings& package, const QString& path, const PackageContents& contents,
             QString& error);

// The object's height read-out: (frames + 1) × thickness ÷ 1000 in single precision, µm to mm,
// two decimals and " mm" ("5.03 mm" for 66 layers of 75 µm), the model page's unit.
QString objectHeightText(int frameCount, float layerThickness);

// "75 µm", "37.5 µm".
QString layerThicknessText(float layerThickness);

// The shortest decimal text that reads back as the same float ("75", "37.5", "31.004").
QString floatText(float value);

} // namespace PackageReader
