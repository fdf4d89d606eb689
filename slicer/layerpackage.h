#pragma once
// The layer package (".zyl", an INI file with one section "SourceImage") and the names of every
// file of a package folder. Every part of the program forms these names through the functions
// below.

#include "app/packagemarkers.h" // ZYL_UNDEF_*, shared with the settings files

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

extern const QString ZYL_SECTION; // "SourceImage/"

extern const int SVG_FILE;      // 1: layers are the groups of one SVG file
extern const int PNG_FILE;      // 2: layers are a series of PNG files
extern const int DEF_FTYPE;     // 1
extern const int DEF_LASTFRAME; // 4000
extern const float DEF_ZCUT;    // 50 µm

namespace LayerPackage {
// The values of a package, each a key of section SourceImage ("lastframe") and its value, in the
// order they are set.
using Values = QVector<QPair<QString, QVariant>>;

// The layer step in tenths of a micrometre (the unit of the controller's movements and of the
// "_Z375" folder code) for a layer thickness in µm: the nearest whole tenth, halves away from
// zero, so that a thickness read back from its text (10.7 as the float 10.6999998) gives the
// step it was written from. A thickness int cannot hold gives the nearest end; NaN gives 0.
int layerStep(double micrometres);

// Writes the package file at `path` with `values`, never in place: the settings store formats
// them into a private draft (in the temporary folder) that is read back value by value, and the
// text then replaces `path` through replaceFileChecked (app/fileaccess.h). A failure leaves the
// old package, or none; false with the reason in `error` (the caller names the file).
bool writePackageFile(const QString& path, const Values& values, QString& error);

// F = package folder (no trailing "/"), B = base name, svgFile = F + "/" + B + ".svg".
QString svgFileName(const QString& folder, const QString& baseName);        // F/B.svg
QString previewSvgFileName(const QString& folder, const QString& baseName); // F/B_preview.svg
QString thumbnailFileName(const QString& folder, const QString& baseName);  // F/B.png
QString packageFileName(const QString& folder, const QString& baseName);    // F/B.zyl
QString pngLayerFileName(const QString& svgFile, int layer);                // F/B_n_.png
QString pngBaseFileName(const QString& svgFile);                            // F/B_base_.png
// A layer image name with _n_.png or _base_.png turned into its red twin _preview_n_.png.
QString previewImageFileName(const QString& layerImageFile);
} // namespace LayerPackage
