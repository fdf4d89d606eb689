// The projector on a second screen of 1920 x 1200: extended, but not the expected resolution.
#include "projector/projector.h"
#include "tests/support/testsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// A second screen exists but has the wrong height, so isExtended() and hasRightResolution() must
// give different answers.
class TstProjectorWrongResolution : public QObject
{
    Q_OBJECT
private slots:
    void wrongResolution()
    {
        TestSupport::initResources();
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens().at(1)->size(), QSize(1920, 1200));
        QVERIFY(Projector::isExtended());
        Projector projector;
        QVERIFY(!projector.hasRightResolution());
        // A wrong resolution does not stop the placing: the window still takes the whole second
        // screen, all 1200 lines of it.
        projector.showProjectorInSecondScreen();
        QCOMPARE(projector.geometry(), QGuiApplication::screens().at(1)->geometry());
    }
};

QTEST_MAIN(TstProjectorWrongResolution)
#include "tst_projector_wrongres.moc"
