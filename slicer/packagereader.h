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
    int layerStep = 0;           // LayerPackage::layerStep(layerThickness): tenths of a µm
    int imageType = 0;           // "type", or SVG_FILE
    float width = 0.0f;          // mm, "width" (0 when missing)
    float length = 0.0f;         // mm, "length" (0 when missing)
    bool hasWidth = false;       // the key is in the file
    bool hasLength = false;      // the key is in the file
    double volumeMl = -1.0;      // "volume_ml": the resin of the layers; -1 when unknown
    bool hasVolume = false;      // the key is in the file and holds a volume
    bool complete = true;        // none of the first five values was missing
};

namespace PackageReader {

// Reads the package through `package` (open on `path`, in no group). "zcut" counts as missing
// only when it is exactly -1; 0 and other negative values are used as they are.
PackageContents read(QSettings& package, const QString& path);

// The range check of every value read before anything uses it: the frame count 1 … 100 000
// (MAX_LAYERS), the layer thickness a finite number of µm above 0 and at most 1000, the image
// type SVG_FILE or PNG_FILE, width and length finite, 0 … 10 000 mm. False with the first value
// out of range in error, naming its key in words that fit after "the package ... it": "holds
// "lastframe" = 2147483647, outside 1 … 100000 layers".
bool check(const PackageContents& contents, QString& error);

// Replaces the file at `path` with the five completed values, and width, length and the volume
// again when the package had them (a package that lacked only "type" keeps its footprint and
// with it the print-area fit), never in place (LayerPackage::writePackageFile: a failure leaves
// the file as it was); `package` then reads the new file. False with the reason appended to
// `error`.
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
