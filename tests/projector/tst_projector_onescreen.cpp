// The projector with no second screen: the "no projector" paths.
#include "projector/projector.h"
#include "tests/support/testsupport.h"

#include <QGuiApplication>
#include <QtTest>

class TstProjectorOneScreen : public QObject
{
    Q_OBJECT
private slots:
    void noProjectorScreen()
    {
        TestSupport::initResources();
        QCOMPARE(QGuiApplication::screens().size(), 1);
        QVERIFY(!Projector::isExtended());
        Projector projector;
        QVERIFY(!projector.hasRightResolution());
        // Callers check isExtended() first; placing anyway must not crash.
        projector.showProjectorInSecondScreen();
        QCOMPARE(projector.getScreenGeometry(), QRect());
    }
};

QTEST_MAIN(TstProjectorOneScreen)
#include "tst_projector_onescreen.moc"
