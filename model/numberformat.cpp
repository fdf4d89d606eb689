/*
 * Writes floats as fixed-point text, alone or per vector component: 1.5 with two decimals gives
 * 1.50.
 */
#include "model/numberformat.h"

QString numberFormat(float value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString vectorFormat(QVector3D v, int decimals)
{
    return QStringLiteral("x: %1 y: %2 z: %3")
        .arg(numberFormat(v.x(), decimals), numberFormat(v.y(), decimals),
             numberFormat(v.z(), decimals));
}
