#pragma once
// The facet types of a model in standard C++ alone: one point or direction (Vertex, mm), one
// triangle (Facet) and one facet record of a binary STL (STLStruct). Their conversions to Qt's
// types are model/facet.h's.

namespace Mesh {

// One point or direction, mm.
struct Vertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vertex() = default;
    Vertex(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    bool operator==(const Vertex& o) const { return x == o.x && y == o.y && z == o.z; }
};

// One triangle: unit normal n and corners a, b, c in winding order.
class Facet
{
public:
    Facet() = default;
    Facet(const Vertex& n, const Vertex& a, const Vertex& b, const Vertex& c)
        : m_n(n), m_a(a), m_b(b), m_c(c)
    {
    }

    Vertex n() const { return m_n; }
    Vertex a() const { return m_a; }
    Vertex b() const { return m_b; }
    Vertex c() const { return m_c; }

    // Each adds d (mm) to that coordinate of the three corners; the normal stays.
    void setXValues(float d);
    void setYValues(float d);
    void setZValues(float d);
    void recalculateNormals(); // the unit normal of the winding a, b, c
    float getArea() const;     // mm²
    float getVolume() const;   // signed volume of the tetrahedron with the origin, mm³

private:
    Vertex m_n, m_a, m_b, m_c;
};

} // namespace Mesh

// One facet record as stored in a binary STL, without the attribute count: normal, vertex 1,
// vertex 2, vertex 3, each x, y, z.
struct STLStruct
{
    float v[12];
};
