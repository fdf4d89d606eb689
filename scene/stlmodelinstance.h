#pragma once
// One loaded model as it sits in the scene: owns the reader of its file, keeps the vertex and
// normal arrays and the OpenGL vertex buffer the scene viewer draws from, and the placement that
// the model page's editors change (a preview only: slicing reads the file anew). GUI thread only.

#include "model/stlreader.h"
#include "scene/vertexarray.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <cmath>
#include <memory>
#include <vector>

extern const float INSTANCE_MIN_SCALE; // no scale component is below this

class STLModelInstance
{
public:
    // Takes ownership of the reader. The buffer upload needs the viewer's context to be current.
    explicit STLModelInstance(STLReader* reader);
    ~STLModelInstance();
    STLModelInstance(const STLModelInstance&) = delete;
    STLModelInstance& operator=(const STLModelInstance&) = delete;

    void initMembers();
    bool bindBuffer();
    // The memory the buffer is made on (the arrays' block, laid out as the buffer), where it is
    // made on process memory; null otherwise.
    const char* bufferMemory() const { return m_bufferIsArrays ? m_block->data() : nullptr; }

    // Position in mm; each of these resets modelMatrix to the identity first.
    void setPosX(float x);
    void setPosY(float y);
    void setPosZ(float z);
    void setPosition(QVector3D p);
    void moveModel(QVector3D d);

    // Rotation in degrees about X, Y, Z.
    static void normalizeRotation(QVector3D& r);
    void setRotation(QVector3D r);
    void rotateModel(QVector3D d);

    // Scale factors.
    static void normalizeScale(QVector3D& s);
    void setScale(QVector3D s);
    void setScaleX(float x);
    void setScaleY(float y);
    void setScaleZ(float z);
    void scaleModel(QVector3D d);

private:
    // bindBuffer in two steps: the buffer made, bound and sized for vertexCount vertices (it
    // stays bound), then the arrays written into it and the buffer released.
    bool allocateBuffer();
    bool drawFromArrays();
    bool writeBuffer();
    char* mapBuffer();
    void finishBuffer(char* storage);
    void setUpMembers(); // everything initMembers sets but the arrays
    void sizeArrays(int count);
    void fillArrays(char* storage);

    // The arrays' block, and earlier ones a buffer may still draw from. Declared before the arrays,
    // so they go after them.
    std::unique_ptr<VertexBlock> m_block;
    std::vector<std::unique_ptr<VertexBlock>> m_oldBlocks;
    bool m_bufferIsArrays = false; // the buffer is drawn from m_block itself

public:
    STLReader* reader;
    QString name;
    QString filePath;
    bool selected = false;
    QVector<STLReader::Facet> facets;
    int vertexCount = 0;
    QOpenGLBuffer vbo;      // positions at 0, normals at vertexCount × 12, vertexCount × 24 bytes
    QMatrix4x4 modelMatrix; // drawing transform, rebuilt by the viewer
    QVector3D position;     // mm
    QVector3D rotation;     // degrees
    QVector3D scale{1, 1, 1};

    // The box around the model's corners in its own coordinates: where its drawing can show on
    // screen. Usable only where it is finite (there are corners, and every one is a number).
    struct Bounds
    {
        QVector3D low{INFINITY, INFINITY, INFINITY};
        QVector3D high{-INFINITY, -INFINITY, -INFINITY};
        bool numbers = true; // no corner is NaN
        void include(const QVector3D& p);
        void include(const Bounds& b);
        bool isFinite() const;
    };
    Bounds bounds;

    VertexArray vertices; // corners a, b, c of every facet
    VertexArray normals;  // each facet's normal three times, parallel to vertices
};
