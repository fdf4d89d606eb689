// The run control's and the connection frame's plain decisions: time format, start refusals in
// order, log entries, the scan guard, the state label texts and the connection watch's ticks.
#include "model/modelinfo.h"
#include "printer/connectioncontrol.h"
#include "printer/printer.h"
#include "printing/printruncontrol.h"

#include <QtTest>

using namespace PrintRunControl;

// Passes times, flags and counts in as plain arguments, so no test needs a device or a real clock
// and none has to wait. ConnectionWatch is the one tested type that keeps state between calls, and
// each test that steps it creates its own.
class TstPrintRunControl : public QObject
{
    Q_OBJECT
private slots:
    void formatTime_data();
    void formatTime();
    void finishedEntry_data();
    void finishedEntry();
    void startRefusal_data();
    void startRefusal();
    void logEntries();
    void movementTimes();
    void scanWait_data();
    void scanWait();
    void statusLabels();
    void watchCheck();
    void watchTicks();
    void watchRetries();
};

void TstPrintRunControl::formatTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("below a second") << qint64(999) << "00:00:00";
    QTest::newRow("1h 2m 3s") << qint64(3723000) << "01:02:03";
    // Milliseconds are cut off, not rounded: 3723500 is 1 h, 2 min and 3.5 s and shows 3 seconds.
    // In the same way 3599999 stays at 00:59:59 instead of turning into a full hour.
    QTest::newRow("1h 2m 3.5s") << qint64(3723500) << "01:02:03";
    QTest::newRow("59m 59s") << qint64(3599999) << "00:59:59";
    // Hours do not wrap into days and may grow past two digits: 360000000 / 3600000 = 100.
    QTest::newRow("100 hours") << qint64(360000000) << "100:00:00";
    // A negative time is shown as zero.
    QTest::newRow("negative") << qint64(-1000) << "00:00:00";
}

void TstPrintRunControl::formatTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    // The namespace must be written out, because inside the class the plain name finds the test
    // slot first. The same goes for finishedEntry.
    QCOMPARE(PrintRunControl::formatTime(ms), text);
}

void TstPrintRunControl::finishedEntry_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("1h 2m 3.5s") << qint64(3723500)
                                << "Printing has finished! It took 1h 2m 3s to complete.";
    // Unlike formatTime, this text has no leading zeros and keeps hours and minutes that are 0.
    // 4200 ms becomes 4s.
    QTest::newRow("short") << qint64(4200)
                           << "Printing has finished! It took 0h 0m 4s to complete.";
}

void TstPrintRunControl::finishedEntry()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(PrintRunControl::finishedEntry(ms), text);
}

void TstPrintRunControl::startRefusal_data()
{
    QTest::addColumn<int>("satisfied"); // how many of the five checks hold, in order
    QTest::addColumn<QString>("text");
    // The texts are compared character by character, line breaks and spaces included, so any
    // change of wording has to be made here as well.
    QTest::newRow("no package") << 0
                                << "Print cannot be started!\n Please specify a .zyl file to be "
                                   "printed.";
    QTest::newRow("no printer") << 1
                                << "Print cannot be started!\nPlease ensure that the printer is "
                                   "connected.";
    QTest::newRow("no projector") << 2
                                  << "Print cannot be started!\nPlease ensure that the projector "
                                     "is connected and extended.";
    QTest::newRow("not calibrated") << 3 << "Print cannot be started!\nPrinter must be calibrated.";
    QTest::newRow("table") << 4
                           << "Error in the frames time table! Check che consistency of the table";
    QTest::newRow("all") << 5 << QString();
}

void TstPrintRunControl::startRefusal()
{
    QFETCH(int, satisfied);
    QFETCH(QString, text);
    // Each row also fails every later check, so the first failing one must win.
    StartConditions c;
    bool* checks[] = {&c.packageFileExists, &c.printerReady, &c.projectorExtended,
                      &c.printerCalibrated, &c.tableValid};
    for (int i = 0; i < satisfied; ++i)
        *checks[i] = true;
    QCOMPARE(startRefusalText(firstStartRefusal(c)), text);
    QCOMPARE(firstStartRefusal(c) == StartRefusal::None, satisfied == 5);
    // Not calibrated because the print area changed: that reason, in the same place.
    c.printAreaChanged = true;
    if (satisfied == 3)
        QCOMPARE(startRefusalText(firstStartRefusal(c)),
                 QStringLiteral("Print cannot be started!\nThe print area changed after the "
                                "printer was calibrated: press Auto Calibration before printing."));
    else
        QCOMPARE(startRefusalText(firstStartRefusal(c)), text);
}

void TstPrintRunControl::logEntries()
{
    QCOMPARE(startEntry("gear", 66, 75.0f),
             QString("Printing of gear.stl (66 layers @ 75 microns) has started!"));
    // The thickness is printed without padding: 75 has no decimals, 37.5 keeps its one.
    QCOMPARE(startEntry("cube", 3, 37.5f),
             QString("Printing of cube.stl (3 layers @ 37.5 microns) has started!"));

    LogConfiguration c{2000, 3500, true, "Generic Custom", "Tenmora Standard Blend Black"};
    QCOMPARE(configurationEntries(c),
             QStringList({"CONFIGURATION Exposition Frame Time: 2000ms",
                          "CONFIGURATION Engine Movement Time: 3500ms",
                          "CONFIGURATION Double Up/Down Movement Enabled",
                          "CONFIGURATION Projector: Generic Custom",
                          "CONFIGURATION Resin: Tenmora Standard Blend Black",
                          "CONFIGURATION $Distance"}));
    // Switching this off drops its line altogether instead of logging a disabled state, so six
    // entries become five.
    c.upDown = false;
    QCOMPARE(configurationEntries(c).size(), 5);

    ModelFigures f;
    f.length = 20;
    f.width = 20.5f;
    f.height = 10;
    // The entry gives grams, so 0.0088 kg is multiplied by 1000 and printed with two decimals as
    // 8.80.
    f.mass = 0.0088f; // kg
    f.volume = 8;
    f.costs = {1, 2, 3, 4.5f, 5};
    QCOMPARE(modelEntries(f),
             QStringList({"Length: 20.00 [mm] Width: 20.50 [mm] Height: 10.00 [mm]",
                          "Mass: 8.80 [gr] Volume: 8.00 [cm³]",
                          "Cost SB: 1.00 [€] Cost IB: 2.00 [€] Cost CB: 3.00 [€] Cost DHS: "
                          "4.50 [€] Cost DCB: 5.00 [€]"}));
}

void TstPrintRunControl::movementTimes()
{
    QCOMPARE(engineTime(true), 3500);
    QCOMPARE(engineTime(false), 500);
    // -1 stands for a time that is not set and yields the default of 1000 ms. A real 0, as in the
    // last check, is kept.
    QCOMPARE(preMovementTime(-1), 1000);
    QCOMPARE(preMovementTime(200), 200);
    QCOMPARE(postMovementTime(-1), 1000);
    QCOMPARE(postMovementTime(0), 0);
}

void TstPrintRunControl::scanWait_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("wait");
    QTest::newRow("at once") << qint64(0) << 7;
    // The wait is what is left of 7 seconds: 7 - 3 = 4.
    QTest::newRow("3 s after") << qint64(3) << 4;
    QTest::newRow("6 s after") << qint64(6) << 1;
    // At exactly 7 seconds nothing is left, and the result is -1, not 0. It means that a scan may
    // start.
    QTest::newRow("start-up head start") << qint64(7) << -1;
    QTest::newRow("8 s after") << qint64(8) << -1;
    // An elapsed time below zero counts as none at all, so the user waits 7 seconds and not 7 +
    // 30.
    QTest::newRow("clock set back") << qint64(-30) << 7;
}

void TstPrintRunControl::scanWait()
{
    QFETCH(qint64, elapsed);
    QFETCH(int, wait);
    // Any start value would do, since the rows vary only the distance to it.
    const qint64 last = 1700000000;
    QCOMPARE(ConnectionControl::scanWaitSeconds(last, last + elapsed), wait);
    QCOMPARE(ConnectionControl::scanWaitMessage(4),
             QString("Must wait 4 seconds before perform another scan"));
}

void TstPrintRunControl::statusLabels()
{
    // The state value is used as the index, so the list must follow the order of the states, from
    // OFFLINE at 0 to READY_TO_PRINT at 4. The values just outside, -1 and 5, must give an empty
    // label.
    const QStringList texts = {"OFFLINE", "ONLINE", "CONNECTED", "READY TO CALIBRATE",
                               "READY TO PRINT"};
    for (int s = OFFLINE; s <= READY_TO_PRINT; ++s)
        QCOMPARE(ConnectionControl::statusLabel(s), texts.at(s));
    QVERIFY(ConnectionControl::statusLabel(-1).isEmpty());
    QVERIFY(ConnectionControl::statusLabel(5).isEmpty());
}

void TstPrintRunControl::watchCheck()
{
    using C = ConnectionWatch::Check;
    // The first flag must be set and the other two clear for a test to run. Each line below
    // changes one flag and expects a skip.
    QCOMPARE(ConnectionWatch::check(true, false, false), C::Test);
    QCOMPARE(ConnectionWatch::check(false, false, false), C::Skip);
    QCOMPARE(ConnectionWatch::check(true, true, false), C::Skip);
    QCOMPARE(ConnectionWatch::check(true, false, true), C::Skip);
}

void TstPrintRunControl::watchTicks()
{
    using T = ConnectionWatch::Tick;
    ConnectionWatch w;
    QList<int> shown;
    T t;
    // The loop ends at the first tick that is not a countdown step and leaves that result in t.
    // Seven ticks show 7 down to 1, and the eighth enables the scan.
    while ((t = w.tick()) == T::ShowCountdown)
        shown << w.shownCountdown();
    QCOMPARE(shown, QList<int>({7, 6, 5, 4, 3, 2, 1}));
    QCOMPARE(t, T::EnableScan);
    QVERIFY(w.countdownDone());
    // The counter is already back at 7 here, while the done flag makes the next tick reconnect.
    // That tick clears the flag, and the one after it shows 7 again.
    QCOMPARE(w.countdown(), 7);
    QCOMPARE(w.tick(), T::Reconnect);
    QVERIFY(!w.countdownDone());
    QCOMPARE(w.tick(), T::ShowCountdown); // a second round starts from 7 again
    QCOMPARE(w.shownCountdown(), 7);
    QCOMPARE(ConnectionWatch::waitMessage(3), QString("Printer available in  3 seconds"));
}

void TstPrintRunControl::watchRetries()
{
    using F = ConnectionWatch::Failure;
    ConnectionWatch w;
    QCOMPARE(w.reconnectFailed(), F::Retry);
    QCOMPARE(w.reconnectFailed(), F::Retry);
    QCOMPARE(w.retries(), 2);
    // The third failure in a row gives up and sets the count back to 0, so the next failure is
    // again the first of a new series.
    QCOMPARE(w.reconnectFailed(), F::GiveUp);
    QCOMPARE(w.retries(), 0);
    QCOMPARE(w.reconnectFailed(), F::Retry);
    // A success also clears the count, so only consecutive failures add up.
    w.reconnectSucceeded();
    QCOMPARE(w.retries(), 0);
}

// A plain core application is enough, because the tested functions handle text and numbers and
// need no display.
QTEST_GUILESS_MAIN(TstPrintRunControl)
#include "tst_printruncontrol.moc"
