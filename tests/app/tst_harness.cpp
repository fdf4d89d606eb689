// The display harness itself: two screens, the projector screen at 1920 x 1080, and OpenGL.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QtTest>

class TstHarness : public QObject
{
    Q_OBJECT
private slots:
    // QCOMPARE leaves the function on a mismatch, so at(1) is reached only when there are two
    // screens.
    void twoScreens();
    void openGL();
    void privateHome();
};

void TstHarness::twoScreens()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(1)->geometry().size(), QSize(1920, 1080));
}

void TstHarness::openGL()
{
    QOpenGLContext context;
    QVERIFY(context.create());
    QOffscreenSurface surface;
    surface.create();
    // makeCurrent needs a created surface; the offscreen one spares the test a window.
    QVERIFY(context.makeCurrent(&surface));
    QVERIFY(context.format().majorVersion() >= 2);
}

void TstHarness::privateHome()
{
    // Any string starts with an empty one, so this passes with the variable unset; the next check
    // rules that case out.
    QVERIFY(qEnvironmentVariable("HOME").startsWith(qEnvironmentVariable("STRATIVA_TEST_TMP")));
    QVERIFY(!qEnvironmentVariable("STRATIVA_TEST_TMP").isEmpty());
}

QTEST_MAIN(TstHarness)
#include "tst_harness.moc"
