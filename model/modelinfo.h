#pragma once
// The figures of the model page's information box, for one model or summed over the bed, and
// the placement editors' rules. Plain functions, no widgets (the smallest print area that holds a
// model is printer/printareas.h's).

#include "model/resincosts.h"

#include <QList>
#include <QString>
#include <QVector3D>

class STLReader;

// What the information box shows, in the reader's units.
struct ModelFigures
{
    float length = 0.0f;    // mm, X extent of the file (scale not applied)
    float width = 0.0f;     // mm, Y extent
    float height = 0.0f;    // mm, Z extent
    float mass = 0.0f;      // kg
    float volume = 0.0f;    // cm³
    float area = 0.0f;      // cm²
    float triangles = 0.0f; // facet count
    ResinCosts costs;       // euro
};

ModelFigures modelFigures(const STLReader& model);

// The bed summary: the largest length, width and height (from 0, replaced only by a strictly
// larger value) and the sums of everything else, in single precision. No models: all 0.
ModelFigures bedFigures(const QList<const STLReader*>& models);

// The read-out texts: sizes, volume and area with 2 decimals, mass in grams with 2 decimals, the
// facet count in 'g' notation with 6 significant digits (12, 1.23457e+06).
struct ModelReadouts
{
    QString length, width, height, mass, volume, area, triangles;
};

ModelReadouts readoutTexts(const ModelFigures& figures);

// The hidden placement editors of the model page.

// The new position for editor code axe: 0, 1, 2 take x, y or z of `typed` into `current`, 3 takes
// all three; any other code gives (0, 0, 0). mm.
QVector3D positionForAxe(int axe, QVector3D current, QVector3D typed);

// The new rotation for editor code axe (degrees): 0, 1, 2 take one typed angle, 3 all three,
// 4 X and Y, 5 X and Z, 6 Y and Z; any other code gives (0, 0, 0).
QVector3D rotationForAxe(int axe, QVector3D current, QVector3D typed);

// The spin angle typed into the Z editor brought into 0..360 (degrees): 360 is added while it is
// below 0 and subtracted while it is above 360, so 360 itself stays.
int wrapSpinAngle(int degrees);
