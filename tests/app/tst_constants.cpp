#include "app/constants.h"

#include <QtTest>

class TstConstants : public QObject
{
    Q_OBJECT
private slots:
    void identity();
    void toUnixFormat_data();
    void toUnixFormat();
    void workingFolders();
};

void TstConstants::identity()
{
    QCOMPARE(LC_VERSION, QStringLiteral("1.0.0"));
    QCOMPARE(LC_NAME, QStringLiteral("Morvent"));
    QCOMPARE(MSGBOX_HEADER, QStringLiteral("Strativa"));
    QCOMPARE(MSGBOX_ALERT, QStringLiteral("Alert"));
    QCOMPARE(STATUSBAR_MS, 3000);
    QCOMPARE(DIR_SEP, QStringLiteral("/"));
    QCOMPARE(LOG_FILE, QStringLiteral("printing.log"));
    QCOMPARE(GRID_CROSS_SVG, QStringLiteral(":/img/gridCross.svg"));
}

void TstConstants::toUnixFormat_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("unix") << "/opt/app/" << "/opt/app/";
    QTest::newRow("empty") << "" << "";
}

void TstConstants::toUnixFormat()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(::toUnixFormat(in), out);
    QCOMPARE(::toUnixFormat(QChar('/')), QStringLiteral("/"));
}

// Must be the only test that completes the folders: it happens once per process.
void TstConstants::workingFolders()
{
    QVERIFY(Constants::applyWorkingFolders(QStringLiteral("/opt/app"),
                                           {QStringLiteral("/home/u/Documents"),
                                            QStringLiteral("/home/u/Documents"),
                                            QStringLiteral("/other")}));
    QCOMPARE(SETTINGS_PATH, QStringLiteral("/opt/app/settings.ini"));
    QCOMPARE(RESINS_PATH, QStringLiteral("/opt/app/resins.ini"));
    QCOMPARE(TRNSLT_WORKING_DIR, QStringLiteral("/opt/app/Localization/"));
    QCOMPARE(SLICER_WORKING_DIR, QStringLiteral("/home/u/Documents/Strativa/SlicedModels/"));
    QCOMPARE(STL_PATH_LOCATION, QStringLiteral("/home/u/Documents/Strativa/STL-Files/"));
    QCOMPARE(SLICER_WORKING_DIR + LOG_FILE,
             QStringLiteral("/home/u/Documents/Strativa/SlicedModels/printing.log"));
    // A second run must not prefix again.
    QVERIFY(!Constants::applyWorkingFolders(QStringLiteral("/x"), {}));
    QCOMPARE(SETTINGS_PATH, QStringLiteral("/opt/app/settings.ini"));
}

QTEST_GUILESS_MAIN(TstConstants)
#include "tst_constants.moc"
