#include "model/modelinfo.h"

#include "model/numberformat.h"
#include "model/stlreader.h"

ModelFigures modelFigures(const STLReader& model)
{
    ModelFigures f;
    f.length = model.getObjectLength();
    f.width = model.getObjectWidth();
    f.height = model.getObjectHeight();
    f.mass = model.getObjectMass();
    f.volume = model.getObjectVolume();
    f.area = model.getObjectArea();
    f.triangles = model.getObjectTriangles();
    f.costs = resinCostsOf(model);
    return f;
}

ModelFigures bedFigures(const QList<const STLReader*>& models)
{
    ModelFigures sum;
    for (const STLReader* model : models) {
        if (!model)
            continue;
        const ModelFigures f = modelFigures(*model);
        if (f.length > sum.length)
            sum.length = f.length;
        if (f.width > sum.width)
            sum.width = f.width;
        if (f.height > sum.height)
            sum.height = f.height;
        sum.mass += f.mass;
        sum.volume += f.volume;
        sum.area += f.area;
        sum.triangles += f.triangles;
        sum.costs += f.costs;
    }
    return sum;
}

ModelReadouts readoutTexts(const ModelFigures& f)
{
    ModelReadouts r;
    r.length = numberFormat(f.length, 2);
    r.width = numberFormat(f.width, 2);
    r.height = numberFormat(f.height, 2);
    r.mass = numberFormat(float(f.mass * 1000.0), 2);
    r.volume = numberFormat(f.volume, 2);
    r.area = numberFormat(f.area, 2);
    r.triangles = QString::number(double(f.triangles), 'g', 6);
    return r;
}

QVector3D positionForAxe(int axe, QVector3D current, QVector3D typed)
{
    switch (axe) {
    case 0:
        return {typed.x(), current.y(), current.z()};
    case 1:
        return {current.x(), typed.y(), current.z()};
    case 2:
        return {current.x(), current.y(), typed.z()};
    case 3:
        return typed;
    default:
        return {0, 0, 0};
    }
}

// The position codes 0..3, and the pairs of axes 4..6.
QVector3D rotationForAxe(int axe, QVector3D current, QVector3D typed)
{
    switch (axe) {
    case 4:
        return {typed.x(), typed.y(), current.z()};
    case 5:
        return {typed.x(), current.y(), typed.z()};
    case 6:
        return {current.x(), typed.y(), typed.z()};
    default:
        return positionForAxe(axe, current, typed);
    }
}

int wrapSpinAngle(int degrees)
{
    // Whole turns at once instead of one turn per step: the same result for any typed integer.
    qint64 v = degrees;
    if (v < 0)
        v += 360 * ((-v + 359) / 360);
    if (v > 360)
        v -= 360 * ((v - 1) / 360);
    return int(v);
}
