#pragma once
// Reads one ASCII or binary STL file completely into memory, centres it on the origin in X and Y
// with its lowest point on Z = 0, and answers questions about it (bounds in mm, area in cm²,
// volume in cm³, mass in kg, resin costs in euro). Built once per file; not changed afterwards.

#include <QList>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <QVector>

extern const float RESIN_DENSITY; // g/cm³, one density for every resin
extern const float COSTO_HVL_SB;  // euro per kg, Tenmora standard
extern const float COSTO_HVL_IB;  // Tenmora industrial
extern const float COSTO_HVL_CB;  // Tenmora castable
extern const float COSTO_DRX_HS;  // duravex hs
extern const float COSTO_DRX_CB;  // duravex castable

// One facet record as stored in a binary STL, without the attribute count: normal, vertex 1,
// vertex 2, vertex 3, each x, y, z.
struct STLStruct
{
    float v[12];
};

class STLReader : public QObject
{
    Q_OBJECT
public:
    // One point or direction, mm.
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;

        Vertex() = default;
        Vertex(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
        explicit Vertex(const QVector3D& v) : x(v.x()), y(v.y()), z(v.z()) {}
        QVector3D toVector3D() const { return QVector3D(x, y, z); }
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

        void setXValues(float d);
        void setYValues(float d);
        void setZValues(float d);
        void recalculateNormals();
        float getArea() const;
        float getVolume() const;
        QString printFacet() const;

    private:
        Vertex m_n, m_a, m_b, m_c;
    };

    explicit STLReader(QString path);

    // Most threads that reading a large binary model and centring a model may use, for every
    // reader from now on; 0 (the default) is one per core, 1 keeps all work on the constructing
    // thread. The results are the same bit for bit whatever the number.
    static void setMaxThreads(int count);
    ~STLReader() override;

    bool isValid() const;
    // Why the reader is not valid, in a few words after the file name ("is a folder", "is
    // truncated: ..."); empty while it is valid.
    QString errorString() const { return m_error; }
    QVector<Facet> getFacets();

    float getXMin() const;
    float getXMax() const;
    float getYMin() const;
    float getYMax() const;
    float getZMin() const;
    float getZMax() const;
    float getObjectLength() const;
    float getObjectWidth() const;
    float getObjectHeight() const;

    QString getModelName() const;
    QString getModelFilePath() const;

    float getObjectTriangles() const;
    float getObjectArea() const;
    float getObjectVolume() const;
    float getObjectMass() const;
    float getObjectCostHVL_SB() const;
    float getObjectCostHVL_IB() const;
    float getObjectCostHVL_CB() const;
    float getObjectCostDRX_HS() const;
    float getObjectCostDRX_CB() const;

    QVector<QVector3D> getVertices() const;
    QVector<QVector3D> getNormals() const;

    int whichFileType(); // 0 ASCII, 1 binary, 2 unreadable
    bool parseASCIIFile(QString& error);
    bool parseBinaryFile(QString& error);
    void addFacetFromStruct(STLStruct& s);
    void normalizeAxes();

private:
    void seedBounds(const STLStruct& s);  // bounds of the first facet's corners
    void appendFacet(const STLStruct& s); // what addFacetFromStruct does
    bool centre();                        // normalizeAxes; false when a new normal is not finite
    bool readBinary(QString& error, const char* signature, bool centred, bool* normalsFinite);
    void setBounds(const float* b); // x min, x max, y min, y max, z min, z max

    QString m_filePath;
    bool m_valid = true;
    QString m_error; // why not valid
    QVector<Facet> m_facets;
    float m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0, m_zMin = 0, m_zMax = 0;
};

Q_DECLARE_TYPEINFO(STLReader::Vertex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(STLReader::Facet, Q_PRIMITIVE_TYPE);
