// Tests of the thumbnail that "strativa-cli slice" draws: where an X server is reachable it is the
// viewer's own picture of the model on the bed, at the window's thumbnail size; where no OpenGL
// context can be made the package is made without it and one line on stderr says so.

#include "gui/mainwindow.h"
#include "gui/stlviewer.h"
#include "scene/offscreenscene.h"
#include "scene/stlmodelinstance.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor BACKGROUND(236, 239, 241);

struct Run
{
    int code = -1;
    QString out, err;
};

// Runs the slice command with the environment changed as given ("NAME=value" sets, "NAME="
// removes).
Run slice(const QStringList& args, const QStringList& environment = QStringList())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : environment) {
        const int eq = e.indexOf(QLatin1Char('='));
        const QString name = e.left(eq), value = e.mid(eq + 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(STRATIVA_CLI), QStringList(QStringLiteral("slice")) + args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

int modelPixels(const QImage& image)
{
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Blue ambient at least half lit, green diffuse, no red: the model.
            if (qBlue(c) >= 120 && qRed(c) <= 40 && qAbs(qBlue(c) - qGreen(c)) > 4)
                ++n;
        }
    return n;
}

} // namespace

class TstCliThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void thumbnailIsTheViewersPicture();
    void windowThumbnailHasTheSameSize();
    void platforms_data();
    void platforms();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_windowDir;
    QString m_model;
};

void TstCliThumbnail::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_dir.isValid());
    m_model = m_dir.filePath(QStringLiteral("tower.stl"));
    QVERIFY(MeshBuilder::writeBinary(m_model, MeshBuilder::box(0, 0, 0, 16, 12, 30)));
}

void TstCliThumbnail::thumbnailIsTheViewersPicture()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        QSKIP("No OpenGL context under this display");
    context.doneCurrent();

    const QString out = m_dir.filePath(QStringLiteral("gl"));
    const Run r = slice({m_model, QStringLiteral("--out"), out});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.startsWith(QStringLiteral("Resin volume: ")) && r.err.endsWith(" ml\n") &&
                 r.err.count('\n') == 1,
             qPrintable(r.err)); // nothing but the volume
    const QString folder = out + QStringLiteral("/tower_Z1500");
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({"tower.png", "tower.svg", "tower.zyl", "tower_preview.svg"}));
    const QImage thumbnail(folder + QStringLiteral("/tower.png"));
    QVERIFY(!thumbnail.isNull());
    QCOMPARE(thumbnail.size(), OffscreenScene::THUMBNAIL_SIZE);
    QVERIFY2(modelPixels(thumbnail) > 500, qPrintable(QString::number(modelPixels(thumbnail))));

    // The window's viewer at that size, on the window's colour, with the same model: the same
    // picture (the same renderer; a few pixels may round differently between the two buffers).
    STLViewer viewer;
    viewer.resize(OffscreenScene::THUMBNAIL_SIZE);
    viewer.setBackgroundColor(BACKGROUND);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.makeCurrent();
    auto* instance = new STLModelInstance(new STLReader(m_model));
    viewer.doneCurrent();
    viewer.addModel(instance);
    QSignalSpy shots(&viewer, &STLViewer::sgnSendScreenShot);
    viewer.takeScreenShot();
    QCOMPARE(shots.count(), 1);
    const QImage window = shots.at(0).at(0).value<QImage>().convertToFormat(QImage::Format_RGB32);
    const QImage cli = thumbnail.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.size(), cli.size());
    int differing = 0;
    for (int y = 0; y < cli.height(); ++y)
        for (int x = 0; x < cli.width(); ++x) {
            const QRgb a = cli.pixel(x, y), b = window.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2 ||
                qAbs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
        }
    QVERIFY2(differing < cli.width() * cli.height() / 1000, qPrintable(QString::number(differing)));
    viewer.makeCurrent();
    viewer.removeModel(0);
    delete instance;
    viewer.doneCurrent();
}

// The window's thumbnail is its viewer's frame at the viewer's size in a window of the start size:
// the command line's has that size, as laid out with the reference fonts. The panel beside the
// viewer follows the machine's font metrics (a newer FreeType moved it by 2 pixels), so the
// window's may differ by a few pixels.
void TstCliThumbnail::windowThumbnailHasTheSameSize()
{
    QVERIFY(m_windowDir.isValid());
    QVERIFY(WindowFixture::prepareFolders(m_windowDir));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* viewer = window.findChild<STLViewer*>(QStringLiteral("viewer"));
    QVERIFY(viewer);
    const QSize cli = OffscreenScene::THUMBNAIL_SIZE;
    // The layout settles after the window is first exposed (on a busy machine a resize may come
    // some events later): the shot is taken once the viewer has its size.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(viewer->width() - cli.width()) <= 8 &&
                                 qAbs(viewer->height() - cli.height()) <= 8,
                             10000);
    QSignalSpy shots(viewer, &STLViewer::sgnSendScreenShot);
    viewer->takeScreenShot();
    QCOMPARE(shots.count(), 1);
    const QSize shot = shots.at(0).at(0).value<QImage>().size();
    QVERIFY2(qAbs(shot.width() - cli.width()) <= 8 && qAbs(shot.height() - cli.height()) <= 8,
             qPrintable(QStringLiteral("%1 x %2").arg(shot.width()).arg(shot.height())));
}

// Which platforms draw the thumbnail: those that reach the X server (xcb, and offscreen, which
// then makes its context through GLX); without one, or on minimal, the package is made without a
// thumbnail and stderr holds exactly one line about it.
void TstCliThumbnail::platforms_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("skippedOn"); // empty: a thumbnail is made

    QTest::newRow("none chosen") << QStringList({"QT_QPA_PLATFORM="}) << QString();
    QTest::newRow("xcb") << QStringList({"QT_QPA_PLATFORM=xcb"}) << QString();
    QTest::newRow("offscreen with display")
        << QStringList({"QT_QPA_PLATFORM=offscreen"}) << QString();
    QTest::newRow("offscreen without display")
        << QStringList({"QT_QPA_PLATFORM=offscreen", "DISPLAY="}) << QStringLiteral("offscreen");
    QTest::newRow("minimal") << QStringList({"QT_QPA_PLATFORM=minimal"})
                             << QStringLiteral("minimal");
    QTest::newRow("no display, none chosen")
        << QStringList({"QT_QPA_PLATFORM=", "DISPLAY="}) << QStringLiteral("offscreen");
    QTest::newRow("display not there, none chosen")
        << QStringList({"QT_QPA_PLATFORM=", "DISPLAY=:59"}) << QStringLiteral("offscreen");
}

void TstCliThumbnail::platforms()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, skippedOn);
    const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const Run r = slice({m_model, QStringLiteral("--out"), out}, environment);
    QCOMPARE(r.code, 0);
    const QString folder = out + QStringLiteral("/tower_Z1500");
    QCOMPARE(r.out.trimmed(), folder + QStringLiteral("/tower.zyl"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("tower.svg")));
    QVERIFY(files.contains(QStringLiteral("tower.zyl")));
    if (skippedOn.isEmpty()) {
        QCOMPARE(r.err.count(QStringLiteral("thumbnail skipped")), 0);
        const QImage thumbnail(folder + QStringLiteral("/tower.png"));
        QCOMPARE(thumbnail.size(), OffscreenScene::THUMBNAIL_SIZE);
        QVERIFY(modelPixels(thumbnail) > 500);
        return;
    }
    QVERIFY(!files.contains(QStringLiteral("tower.png")));
    const QString note = QStringLiteral("strativa-cli slice: thumbnail skipped: no OpenGL context "
                                        "can be made on the '%1' platform\n")
                             .arg(skippedOn);
    QCOMPARE(r.err.count(QStringLiteral("thumbnail skipped")), 1);
    // The note, then only the resin volume (the last line of every successful run).
    QVERIFY2(QRegularExpression(QRegularExpression::escape(note) +
                                QStringLiteral("Resin volume: \\d+\\.\\d{3} ml\n$"))
                 .match(r.err)
                 .hasMatch(),
             qPrintable(r.err));
}

QTEST_MAIN(TstCliThumbnail)
#include "tst_clithumbnail.moc"
