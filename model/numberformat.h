#pragma once
// Number formatting shared by the read-outs of the program.

#include <QString>
#include <QVector3D>

// The value in fixed notation with exactly `decimals` decimals.
QString numberFormat(float value, int decimals);

// "x: %1 y: %2 z: %3", each component by numberFormat with the same decimals.
QString vectorFormat(QVector3D v, int decimals);
