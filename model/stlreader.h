#pragma once
// Reads one ASCII or binary STL file completely into memory, centres it on the origin in X and Y
// with its lowest point on Z = 0, and answers questions about it (bounds in mm, area in cm²,
// volume in cm³, mass in kg, resin costs in euro). Built once per file; not changed afterwards.
// The reading and the measures are the core's (meshcore/stlparse.h, meshcore/measures.h), run
// on the engine's thread pool; this class keeps the facets in a QVector and speaks QString.

#include "meshcore/resinprices.h"
#include "model/facet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <QVector>

class STLReader : public QObject
{
    Q_OBJECT
public:
    // The facet types, declared in model/facet.h.
    using Vertex = Mesh::Vertex;
    using Facet = Mesh::Facet;

    explicit STLReader(QString path);
    // A reader of the same file with the same facets (shared, not copied) and bounds, made
    // without reading the file again: for a second user of a model already read (the
    // thumbnail drawn while the model is sliced). The caller owns it.
    static STLReader* sharing(const STLReader& other);
    // The same with `facets` in place of the other's (its bounds kept): a part of a model read,
    // drawn where the rest would not show.
    static STLReader* sharing(const STLReader& other, QVector<Facet> facets);

    // The most threads that reading a large binary model and centring a model may use, for every
    // reader made after the call; 0 (the default) is one per core, 1 keeps all work on the
    // constructing thread. The results are the same bit for bit whatever the number. It is the
    // limit of the engine's one thread pool (CoreThreads), so the slicer keeps to it too.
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
    STLReader() = default;
    // Runs step(parser, source) with the core's parser on this reader's facets and bounds and,
    // when readsFile, its file.
    template <typename Step> auto withParser(bool readsFile, const Step& step);

    QString m_filePath;
    bool m_valid = true;
    QString m_error; // why not valid
    QVector<Facet> m_facets;
    float m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0, m_zMin = 0, m_zMax = 0;
};
