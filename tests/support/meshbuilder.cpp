/*
 * Builds box meshes from two corners and writes facet lists as STL files, so that tests can make
 * their models on the spot. Facets made by box() carry a zero normal, and their direction lies in
 * the order of their corners alone. The binary writer collects the whole file in memory and writes
 * it once, while the ASCII writer streams it facet by facet.
 */
#include "tests/support/meshbuilder.h"

#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <cstring>

namespace MeshBuilder {

static Facet tri(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return Facet(Vertex(0, 0, 0), a, b, c);
}

QVector<Facet> box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    // The digits of each name tell which end of x, y and z the corner takes, 0 for the low one and
    // 1 for the high one.
    const Vertex p000(x0, y0, z0), p100(x1, y0, z0), p110(x1, y1, z0), p010(x0, y1, z0);
    const Vertex p001(x0, y0, z1), p101(x1, y0, z1), p111(x1, y1, z1), p011(x0, y1, z1);
    return {
        tri(p000, p110, p100), tri(p000, p010, p110), // bottom (normal -z)
        tri(p001, p101, p111), tri(p001, p111, p011), // top (+z)
        tri(p000, p100, p101), tri(p000, p101, p001), // front (-y)
        tri(p010, p111, p110), tri(p010, p011, p111), // back (+y)
        tri(p000, p001, p011), tri(p000, p011, p010), // left (-x)
        tri(p100, p110, p111), tri(p100, p111, p101), // right (+x)
    };
}

QVector<Facet> inverted(const QVector<Facet>& facets)
{
    QVector<Facet> out;
    out.reserve(facets.size());
    // Swapping two corners reverses the winding. The stored normal is passed on unchanged.
    for (const Facet& f : facets)
        out.append(Facet(f.n(), f.a(), f.c(), f.b()));
    return out;
}

static void putFloat(QByteArray& out, float v)
{
    // The bits are copied and then stored in little-endian order, as binary STL requires whatever
    // the host's byte order.
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    char buf[4];
    qToLittleEndian(bits, buf);
    out.append(buf, 4);
}

bool writeBinary(const QString& path, const QVector<Facet>& facets, const QByteArray& header)
{
    QByteArray out = header.left(80);
    // A longer header was cut to 80 bytes above and a shorter one is filled with spaces, so the
    // count always starts at byte 80.
    out.append(QByteArray(80 - out.size(), ' '));
    char count[4];
    qToLittleEndian(quint32(facets.size()), count);
    out.append(count, 4);
    for (const Facet& f : facets) {
        for (const Vertex& v : {f.n(), f.a(), f.b(), f.c()}) {
            putFloat(out, v.x);
            putFloat(out, v.y);
            putFloat(out, v.z);
        }
        // The attribute field closes the record: 12 floats of 4 bytes and these 2 make 50.
        out.append(2, '\0');
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

bool writeAscii(const QString& path, const QVector<Facet>& facets, const QString& solidName)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream s(&file);
    auto v3 = [](const Vertex& v) {
        // Eight decimals in exponent form are nine significant digits, enough to read back the
        // same float.
        return QString::number(v.x, 'e', 8) + ' ' + QString::number(v.y, 'e', 8) + ' ' +
               QString::number(v.z, 'e', 8);
    };
    s << "solid " << solidName << "\n";
    for (const Facet& f : facets) {
        s << "  facet normal " << v3(f.n()) << "\n    outer loop\n";
        for (const Vertex& v : {f.a(), f.b(), f.c()})
            s << "      vertex " << v3(v) << "\n";
        s << "    endloop\n  endfacet\n";
    }
    s << "endsolid " << solidName << "\n";
    return true;
}

} // namespace MeshBuilder
