// The per-port movement times of settings.ini: found by port, the last measured first, kept
// through the settings store's own file.

#include "settings/movementtimes.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"
#include "settings/settingsstore.h"

#include <QTemporaryDir>
#include <QtTest>

class TstMovementTimes : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void storedThroughTheFile();
};

void TstMovementTimes::find_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("port");
    QTest::addColumn<double>("ms");
    const QStringList two{"/dev/ttyACM0=312.5", "/dev/ttyUSB0=1001.0"};
    QTest::newRow("first port") << two << "/dev/ttyACM0" << 312.5;
    QTest::newRow("second port") << two << "/dev/ttyUSB0" << 1001.0;
    QTest::newRow("unknown port") << two << "/dev/ttyUSB9" << -1.0;
    QTest::newRow("no port: the last measured") << two << "" << 312.5;
    QTest::newRow("nothing stored") << QStringList() << "/dev/ttyACM0" << -1.0;
    QTest::newRow("not a number") << QStringList{"/dev/ttyACM0=fast"} << "/dev/ttyACM0" << -1.0;
    QTest::newRow("out of range") << QStringList{"/dev/ttyACM0=-3"} << "/dev/ttyACM0" << -1.0;
    QTest::newRow("'=' in the path") << QStringList{"/tmp/a=b=20.0"} << "/tmp/a=b" << 20.0;
    QTest::newRow("with the lift's time")
        << QStringList{"/dev/ttyACM0=312.5/280.0"} << "/dev/ttyACM0" << 312.5;
}

void TstMovementTimes::find()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, port);
    QFETCH(double, ms);
    QCOMPARE(MovementTimes::find(entries, port), ms);
}

void TstMovementTimes::storedThroughTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        SettingsStore store(path);
        QVERIFY(store.load());
        QStringList entries;
        for (int k = 0; k < MovementTimes::MAX_PORTS + 2; ++k)
            entries = MovementTimes::withTime(entries, QStringLiteral("/dev/pts/%1").arg(k), k);
        entries = MovementTimes::withTime(entries, QStringLiteral("/dev/pts/9"), 300.25, 280);
        store.saveParameter(SETTINGS_PARAMETER_MOVEMENT_MS, entries, SETTINGS_PRINTER_SECTION);
    }
    SettingsStore again(path);
    QVERIFY(again.load());
    const QVariant value =
        again.readParameter(SETTINGS_PARAMETER_MOVEMENT_MS, SETTINGS_PRINTER_SECTION);
    QCOMPARE(MovementTimes::find(value, QStringLiteral("/dev/pts/9")), 300.3); // one decimal
    QCOMPARE(MovementTimes::find(value, QString()), 300.3);
    QCOMPARE(MovementTimes::findLift(value, QStringLiteral("/dev/pts/9")), 280.0);
    QCOMPARE(MovementTimes::findLift(value, QStringLiteral("/dev/pts/8")), -1.0); // none stored
    QCOMPARE(MovementTimes::find(value, QStringLiteral("/dev/pts/8")), 8.0);
    QCOMPARE(MovementTimes::find(value, QStringLiteral("/dev/pts/2")), 2.0);
    QCOMPARE(MovementTimes::find(value, QStringLiteral("/dev/pts/1")), -1.0); // the oldest gone
    QCOMPARE(SettingsFile::listEntries(value).size(), MovementTimes::MAX_PORTS);
    // The file's other keys are as the store made them.
    QVERIFY(again.readParameter(SETTINGS_PARAMETER_PATH_STL, SETTINGS_PRINTER_SECTION).isValid());
}

QTEST_GUILESS_MAIN(TstMovementTimes)
#include "tst_movementtimes.moc"
