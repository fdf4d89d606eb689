// Tests of model instances: arrays and vertex buffer (with a real OpenGL context under Xvfb),
// and the placement rules.

#include "scene/scenedraw.h"
#include "scene/stlmodelinstance.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A reader for a freshly written binary file of the given facets.
STLReader* readerFor(const QTemporaryDir& dir, const QVector<STLReader::Facet>& facets,
                     const QString& name = QStringLiteral("part.stl"))
{
    const QString path = dir.filePath(name);
    if (!MeshBuilder::writeBinary(path, facets))
        qFatal("cannot write %s", qPrintable(path));
    return new STLReader(path);
}

// count distinct facets along a helix, each with its own unit normal.
QVector<STLReader::Facet> helixFacets(int count)
{
    QVector<STLReader::Facet> facets;
    facets.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float t = 0.001f * float(i);
        const STLReader::Vertex a(std::cos(t) * 40, std::sin(t) * 40, 0.0005f * float(i));
        const STLReader::Vertex b(a.x + 0.5f, a.y, a.z);
        const STLReader::Vertex c(a.x, a.y + 0.5f, a.z + 0.25f);
        STLReader::Facet f(STLReader::Vertex(), a, b, c);
        f.recalculateNormals();
        facets.append(f);
    }
    return facets;
}

QVector<STLReader::Facet> twoBoxes()
{
    return MeshBuilder::box(0, 0, 0, 10, 20, 5) + MeshBuilder::box(30, 0, 0, 31, 1, 1);
}

QVector<QVector3D> asQVector(const VertexArray& array)
{
    return QVector<QVector3D>(array.begin(), array.end());
}

// The model's buffer read back: its positions and its normals, one per vertex. False when the
// buffer cannot be bound, is not exactly vertexCount × 24 bytes, or cannot be read.
bool readBuffer(STLModelInstance& model, QVector<QVector3D>* positions, QVector<QVector3D>* normals)
{
    const int v = model.vertexCount;
    if (!model.vbo.bind())
        return false;
    bool ok = model.vbo.size() == 24 * v;
    positions->resize(v);
    normals->resize(v);
    ok = ok && model.vbo.read(0, positions->data(), 12 * v) &&
         model.vbo.read(12 * v, normals->data(), 12 * v);
    model.vbo.release();
    return ok;
}

} // namespace

class TstStlModelInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void arraysFollowTheFacets();
    void bufferHoldsPositionsThenNormals();
    void largeModelArraysAndBuffer_data();
    void largeModelArraysAndBuffer();
    void emptyModelGivesEmptyBuffer();
    void noContextNoBuffer();
    void arraysStayTheirOwnWhenRebuiltOrCopied();
    void boundsHoldEveryCorner();
    void screenAreaHoldsTheProjection_data();
    void screenAreaHoldsTheProjection();
    void positionResetsTheMatrix();
    void rotationNormalisation_data();
    void rotationNormalisation();
    void rotateModelAddsWithoutRenormalising();
    void scaleNormalisation_data();
    void scaleNormalisation();
    void scaleOperations();

private:
    QTemporaryDir m_dir;
    QOffscreenSurface m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    bool makeCurrent();
};

void TstStlModelInstance::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_dir.isValid());
    m_surface.create();
    m_context = std::make_unique<QOpenGLContext>();
    if (!m_context->create())
        m_context.reset();
}

void TstStlModelInstance::cleanupTestCase()
{
    if (m_context)
        m_context->doneCurrent();
}

bool TstStlModelInstance::makeCurrent()
{
    return m_context && m_context->makeCurrent(&m_surface);
}

void TstStlModelInstance::arraysFollowTheFacets()
{
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    QCOMPARE(model.name, QStringLiteral("part"));
    QCOMPARE(model.filePath, m_dir.filePath(QStringLiteral("part.stl")));
    QCOMPARE(model.facets.size(), 24);
    QCOMPARE(model.vertexCount, 72);
    QCOMPARE(model.vertices.size(), size_t(72));
    QCOMPARE(model.normals.size(), size_t(72));
    for (size_t i = 0; i < 72; ++i) {
        const STLReader::Facet& f = model.facets[int(i / 3)];
        QCOMPARE(model.vertices[i], toVector3D(i % 3 == 0 ? f.a() : i % 3 == 1 ? f.b() : f.c()));
        QCOMPARE(model.normals[i], toVector3D(f.n()));
    }
    QCOMPARE(asQVector(model.vertices), model.reader->getVertices());
    QCOMPARE(asQVector(model.normals), model.reader->getNormals());
    QVERIFY(!model.selected);
    QVERIFY(model.modelMatrix.isIdentity());
    QCOMPARE(model.position, QVector3D(0, 0, 0));
    QCOMPARE(model.rotation, QVector3D(0, 0, 0));
    QCOMPARE(model.scale, QVector3D(1, 1, 1));
}

void TstStlModelInstance::bufferHoldsPositionsThenNormals()
{
    if (!makeCurrent())
        QSKIP("no OpenGL context on this display");
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    QVERIFY(model.vbo.isCreated());
    QCOMPARE(model.vertexCount, 3 * model.facets.size());
    QVector<QVector3D> positions, normals;
    QVERIFY(readBuffer(model, &positions, &normals));
    QCOMPARE(positions, asQVector(model.vertices));
    QCOMPARE(normals, asQVector(model.normals));
    for (const QVector3D& v : normals)
        QVERIFY(qFuzzyCompare(v.length(), 1.0f));
    QCOMPARE(m_context->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

// Models large enough to be built and uploaded in many pieces, uploaded at construction or later
// (read while no context was current): arrays and buffer hold every facet in order.
void TstStlModelInstance::largeModelArraysAndBuffer_data()
{
    QTest::addColumn<int>("facetCount");
    QTest::addColumn<bool>("uploadLater");
    QTest::newRow("one piece") << 1000 << false;
    QTest::newRow("pieces and a remainder") << 2 * 32768 + 7 << false;
    QTest::newRow("many pieces, later upload") << 200001 << true;
}

void TstStlModelInstance::largeModelArraysAndBuffer()
{
    QFETCH(int, facetCount);
    QFETCH(bool, uploadLater);
    if (!makeCurrent())
        QSKIP("no OpenGL context on this display");
    if (uploadLater)
        m_context->doneCurrent();
    STLModelInstance model(
        readerFor(m_dir, helixFacets(facetCount), QStringLiteral("helix%1.stl").arg(facetCount)));
    QCOMPARE(model.facets.size(), facetCount);
    QCOMPARE(model.vertexCount, 3 * facetCount);
    QCOMPARE(asQVector(model.vertices), model.reader->getVertices());
    QCOMPARE(asQVector(model.normals), model.reader->getNormals());
    if (uploadLater) {
        QVERIFY(!model.vbo.isCreated());
        QVERIFY(makeCurrent());
        QVERIFY(model.bindBuffer());
    }
    QVector<QVector3D> positions, normals;
    QVERIFY(readBuffer(model, &positions, &normals));
    QCOMPARE(positions, asQVector(model.vertices));
    QCOMPARE(normals, asQVector(model.normals));
    QCOMPARE(m_context->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void TstStlModelInstance::emptyModelGivesEmptyBuffer()
{
    if (!makeCurrent())
        QSKIP("no OpenGL context on this display");
    STLModelInstance model(readerFor(m_dir, {}, QStringLiteral("empty.stl")));
    QVERIFY(model.reader->isValid());
    QCOMPARE(model.vertexCount, 0);
    QVERIFY(model.vertices.empty());
    QVERIFY(model.vbo.isCreated());
    QVERIFY(model.vbo.bind());
    QCOMPARE(model.vbo.size(), 0);
    model.vbo.release();
}

void TstStlModelInstance::noContextNoBuffer()
{
    if (m_context)
        m_context->doneCurrent();
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    QVERIFY(!model.vbo.isCreated());
    QVERIFY(!model.bindBuffer());
    QCOMPARE(model.vertexCount, 72); // the arrays are there for a later upload
}

// The arrays live in one block with the buffer's layout (on Mesa the buffer is drawn from it):
// rebuilt, they keep their contents and the buffer still holds them; a copy is a vector of its
// own; an upload after the fact (a new context) holds them too.
void TstStlModelInstance::arraysStayTheirOwnWhenRebuiltOrCopied()
{
    if (!makeCurrent())
        QSKIP("no OpenGL context on this display");
    STLModelInstance model(readerFor(m_dir, helixFacets(40000), QStringLiteral("helix.stl")));
    const QVector<QVector3D> vertices = model.reader->getVertices();
    VertexArray copy = model.vertices;
    copy[0] = QVector3D(-1, -2, -3);
    copy.push_back(QVector3D(1, 2, 3));
    QCOMPARE(asQVector(model.vertices), vertices);
    QVERIFY(copy.data() != model.vertices.data());

    model.initMembers();
    QCOMPARE(asQVector(model.vertices), vertices);
    QCOMPARE(asQVector(model.normals), model.reader->getNormals());
    QVector<QVector3D> positions, normals;
    QVERIFY(readBuffer(model, &positions, &normals));
    QCOMPARE(positions, vertices);

    model.vbo.destroy();
    QVERIFY(model.bindBuffer());
    QVERIFY(readBuffer(model, &positions, &normals));
    QCOMPARE(positions, vertices);
    QCOMPARE(normals, asQVector(model.normals));
    QCOMPARE(m_context->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void TstStlModelInstance::boundsHoldEveryCorner()
{
    STLModelInstance model(readerFor(m_dir, helixFacets(70000), QStringLiteral("helix.stl")));
    QVERIFY(model.bounds.isFinite());
    QVector3D low = model.vertices.front(), high = low;
    for (const QVector3D& v : model.vertices) {
        low =
            QVector3D(std::min(low.x(), v.x()), std::min(low.y(), v.y()), std::min(low.z(), v.z()));
        high = QVector3D(std::max(high.x(), v.x()), std::max(high.y(), v.y()),
                         std::max(high.z(), v.z()));
    }
    QCOMPARE(model.bounds.low, low);
    QCOMPARE(model.bounds.high, high);

    STLModelInstance empty(readerFor(m_dir, {}, QStringLiteral("empty.stl")));
    QVERIFY(!empty.bounds.isFinite());
    STLModelInstance::Bounds b;
    b.include(QVector3D(1, 2, 3));
    QVERIFY(b.isFinite());
    b.include(QVector3D(std::nanf(""), 0, 0));
    QVERIFY(!b.isFinite());
}

// The pixels a draw can cover: around its box's projected corners, within the viewport; the whole
// viewport where the box reaches behind the eye or is not known; nothing where it is out of view.
void TstStlModelInstance::screenAreaHoldsTheProjection_data()
{
    QTest::addColumn<QVector3D>("low");
    QTest::addColumn<QVector3D>("high");
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<int>("expect"); // 0 a part of the viewport, 1 all of it, 2 nothing

    QTest::newRow("in view") << QVector3D(-10, -10, 0) << QVector3D(10, 10, 20) << true << 0;
    QTest::newRow("reaching past the edges")
        << QVector3D(-80, -10, 0) << QVector3D(80, 10, 20) << true << 0;
    QTest::newRow("around the eye")
        << QVector3D(-10, -200, 0) << QVector3D(10, 10, 20) << true << 1;
    QTest::newRow("no box") << QVector3D() << QVector3D() << false << 1;
    QTest::newRow("out of view") << QVector3D(-300, -10, 0) << QVector3D(-250, 10, 5) << true << 2;
}

void TstStlModelInstance::screenAreaHoldsTheProjection()
{
    QFETCH(QVector3D, low);
    QFETCH(QVector3D, high);
    QFETCH(bool, bounded);
    QFETCH(int, expect);
    const QSize size(600, 500);
    QMatrix4x4 projection, view;
    projection.perspective(60.0f, 600.0f / 500.0f, 0.001f, 1000.0f);
    view.lookAt(QVector3D(0, -100, 40), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    SceneDraw d;
    d.mvp = projection * view;
    d.bounded = bounded;
    d.low = low;
    d.high = high;
    SceneDraw far = d; // a second, small model farther off: the area holds both
    far.low = QVector3D(-2, 60, 0);
    far.high = QVector3D(2, 64, 4);
    const QRect viewport(QPoint(0, 0), size);
    const QRect area = SceneDrawing::screenArea({d, far}, size);
    if (expect == 1) {
        QCOMPARE(area, viewport);
        return;
    }
    QVERIFY(viewport.contains(area));
    if (expect == 2) {
        QVERIFY(SceneDrawing::screenArea({d}, size).isEmpty());
        return;
    }
    QVERIFY(area != viewport);
    for (const SceneDraw& draw : {d, far})
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D p(corner & 1 ? draw.high.x() : draw.low.x(),
                              corner & 2 ? draw.high.y() : draw.low.y(),
                              corner & 4 ? draw.high.z() : draw.low.z());
            const QVector3D ndc = draw.mvp.map(p); // divided by w
            const QPoint pixel(int(std::floor((ndc.x() + 1) * 300)),
                               int(std::floor((ndc.y() + 1) * 250)));
            if (viewport.contains(pixel))
                QVERIFY2(area.adjusted(1, 1, -1, -1).contains(pixel),
                         qPrintable(QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y())));
        }
}

void TstStlModelInstance::positionResetsTheMatrix()
{
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    const auto moved = [&model] {
        model.modelMatrix.translate(1, 2, 3);
        return !model.modelMatrix.isIdentity();
    };
    QVERIFY(moved());
    model.setPosX(4);
    QVERIFY(model.modelMatrix.isIdentity());
    QVERIFY(moved());
    model.setPosY(5);
    QVERIFY(model.modelMatrix.isIdentity());
    QVERIFY(moved());
    model.setPosZ(6);
    QVERIFY(model.modelMatrix.isIdentity());
    QCOMPARE(model.position, QVector3D(4, 5, 6));
    QVERIFY(moved());
    model.moveModel(QVector3D(1, -1, 0.5f));
    QVERIFY(model.modelMatrix.isIdentity());
    QCOMPARE(model.position, QVector3D(5, 4, 6.5f));
    QVERIFY(moved());
    model.setPosition(QVector3D(-1, 0, 2));
    QVERIFY(model.modelMatrix.isIdentity());
    QCOMPARE(model.position, QVector3D(-1, 0, 2));
    // rotation and scale leave the matrix alone
    QVERIFY(moved());
    const QMatrix4x4 before = model.modelMatrix;
    model.setRotation(QVector3D(10, 0, 0));
    model.rotateModel(QVector3D(0, 10, 0));
    model.setScale(QVector3D(2, 2, 2));
    model.scaleModel(QVector3D(1, 0, 0));
    QCOMPARE(model.modelMatrix, before);
}

void TstStlModelInstance::rotationNormalisation_data()
{
    QTest::addColumn<QVector3D>("in");
    QTest::addColumn<QVector3D>("out");
    QTest::newRow("negative") << QVector3D(-30, 0, 0) << QVector3D(330, 0, 0);
    QTest::newRow("two turns") << QVector3D(0, 725, 0) << QVector3D(0, 5, 0);
    QTest::newRow("0 and 360 stay") << QVector3D(0, 360, 360) << QVector3D(0, 360, 360);
    QTest::newRow("mixed") << QVector3D(-90, 450, 0) << QVector3D(270, 90, 0);
    QTest::newRow("minus a full turn") << QVector3D(-360, -720, -1) << QVector3D(0, 0, 359);
    // Angles beyond what single turns can change, and non-numbers, must not hang.
    QTest::newRow("not a number") << QVector3D(NAN, INFINITY, -INFINITY) << QVector3D(0, 0, 0);
    QTest::newRow("huge") << QVector3D(1e30f, -1e30f, 3600000.5f)
                          << QVector3D(std::fmod(1e30f, 360.0f), 360 - std::fmod(1e30f, 360.0f),
                                       0.5f);
}

void TstStlModelInstance::rotationNormalisation()
{
    QFETCH(QVector3D, in);
    QFETCH(QVector3D, out);
    QVector3D r = in;
    STLModelInstance::normalizeRotation(r);
    QCOMPARE(r, out);
    for (float c : {r.x(), r.y(), r.z()})
        QVERIFY(c >= 0 && c <= 360);
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    model.setRotation(in);
    QCOMPARE(model.rotation, out);
}

void TstStlModelInstance::rotateModelAddsWithoutRenormalising()
{
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    model.setRotation(QVector3D(350, 0, 10));
    model.rotateModel(QVector3D(20, -30, 0));
    QCOMPARE(model.rotation, QVector3D(370, 330, 10));
}

void TstStlModelInstance::scaleNormalisation_data()
{
    QTest::addColumn<QVector3D>("in");
    QTest::addColumn<QVector3D>("out");
    QTest::newRow("zero and negative") << QVector3D(0, 2, -1) << QVector3D(0.01f, 2, 0.01f);
    QTest::newRow("at the minimum") << QVector3D(0.01f, 1, 1) << QVector3D(0.01f, 1, 1);
    QTest::newRow("just above") << QVector3D(0.011f, 0.5f, 100) << QVector3D(0.011f, 0.5f, 100);
    QTest::newRow("not a number") << QVector3D(NAN, 1, 1) << QVector3D(0.01f, 1, 1);
}

void TstStlModelInstance::scaleNormalisation()
{
    QFETCH(QVector3D, in);
    QFETCH(QVector3D, out);
    QVector3D s = in;
    STLModelInstance::normalizeScale(s);
    QCOMPARE(s, out);
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    model.setScale(in);
    QCOMPARE(model.scale, out);
    QCOMPARE(INSTANCE_MIN_SCALE, 0.01f);
}

void TstStlModelInstance::scaleOperations()
{
    STLModelInstance model(readerFor(m_dir, twoBoxes()));
    model.setScaleX(3);
    QCOMPARE(model.scale, QVector3D(3, 1, 1));
    model.setScaleY(-2);
    QCOMPARE(model.scale, QVector3D(3, 0.01f, 1));
    model.setScaleZ(0.5f);
    QCOMPARE(model.scale, QVector3D(3, 0.01f, 0.5f));
    model.scaleModel(QVector3D(-5, 1, 0.25f));
    QCOMPARE(model.scale, QVector3D(0.01f, 1.01f, 0.75f));
}

QTEST_MAIN(TstStlModelInstance)
#include "tst_stlmodelinstance.moc"
