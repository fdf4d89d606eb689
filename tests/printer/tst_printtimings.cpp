// The board's timings from settings.ini (PrintTimings::fromSettings, as strativa-cli reads them):
// absent keys keep the built-in values, each key is taken within its range, a value outside it
// or not a whole number of ms is refused with its key and range and changes nothing; and the
// serial thread's settle time after an open is the current one.

#include "printer/commands.h"
#include "printer/printtimings.h"
#include "printer/serialportmasterthread.h"
#include "tests/printer/serialoutcomes.h"
#include "tools/boardsim/boardsimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The six values in the order of the keys, for comparing.
QList<int> values(const PrintTimings& t)
{
    return {t.answerTimeoutMs, t.movementTimeoutMs, t.liftGapMs,
            t.pauseCheckMs,    t.releaseWaitMs,     t.portSettleMs};
}
} // namespace

class TstPrintTimings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void fromSettings_data();
    void fromSettings();
    void settleAfterOpenIsTheCurrent();

private:
    QTemporaryDir dir;
};

void TstPrintTimings::fromSettings_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("error"); // empty: read
    const QList<int> defaults = values(PrintTimings());
    QCOMPARE(defaults, QList<int>({450, 5000, 150, 1000, 1000, 1500}));

    // What was there (the lift gap set to 77 below) stays where the file says nothing.
    QList<int> kept = defaults;
    kept[2] = 77;
    QTest::newRow("no file") << QByteArray() << kept << QString();
    QTest::newRow("none of the keys")
        << QByteArray("[PrintSettings]\nscan_system_ports=false\nmovement_step_ms=a=300\n") << kept
        << QString();
    QTest::newRow("every key") << QByteArray("[PrintSettings]\nanswer_timeout_ms=900\n"
                                             "movement_timeout_ms=8000\nlift_gap_ms=5\n"
                                             "pause_check_ms=50\nrelease_wait_ms=200\n"
                                             "port_settle_ms=0\n")
                               << QList<int>({900, 8000, 5, 50, 200, 0}) << QString();
    QTest::newRow("some keys, the others kept")
        << QByteArray("[PrintSettings]\nlift_gap_ms=20\n[ProgramSettings]\nport_settle_ms=5\n")
        << QList<int>({450, 5000, 20, 1000, 1000, 1500}) << QString();
    QTest::newRow("lowest") << QByteArray("[PrintSettings]\nanswer_timeout_ms=50\n"
                                          "movement_timeout_ms=100\nlift_gap_ms=0\n"
                                          "pause_check_ms=10\nrelease_wait_ms=0\n"
                                          "port_settle_ms=0\n")
                            << QList<int>({50, 100, 0, 10, 0, 0}) << QString();
    QTest::newRow("highest") << QByteArray("[PrintSettings]\nanswer_timeout_ms=10000\n"
                                           "movement_timeout_ms=120000\nlift_gap_ms=5000\n"
                                           "pause_check_ms=10000\nrelease_wait_ms=10000\n"
                                           "port_settle_ms=10000\n")
                             << QList<int>({10000, 120000, 5000, 10000, 10000, 10000}) << QString();
    QTest::newRow("spaces around") << QByteArray("[PrintSettings]\nlift_gap_ms = 30 \n")
                                   << QList<int>({450, 5000, 30, 1000, 1000, 1500}) << QString();

    const QString range = QStringLiteral("settings.ini: %1 in [PrintSettings] is not a whole "
                                         "number of ms from %2 to %3");
    QTest::newRow("answer too short")
        << QByteArray("[PrintSettings]\nlift_gap_ms=5\nanswer_timeout_ms=49\n") << defaults
        << range.arg("answer_timeout_ms=49").arg(50).arg(10000);
    QTest::newRow("movement too long")
        << QByteArray("[PrintSettings]\nmovement_timeout_ms=120001\n") << defaults
        << range.arg("movement_timeout_ms=120001").arg(100).arg(120000);
    QTest::newRow("gap negative") << QByteArray("[PrintSettings]\nlift_gap_ms=-1\n") << defaults
                                  << range.arg("lift_gap_ms=-1").arg(0).arg(5000);
    QTest::newRow("pause check 0") << QByteArray("[PrintSettings]\npause_check_ms=0\n") << defaults
                                   << range.arg("pause_check_ms=0").arg(10).arg(10000);
    QTest::newRow("release in µs")
        << QByteArray("[PrintSettings]\nrelease_wait_ms=1000000\n") << defaults
        << range.arg("release_wait_ms=1000000").arg(0).arg(10000);
    QTest::newRow("settle a word")
        << QByteArray("[PrintSettings]\nport_settle_ms=fast\n") << defaults
        << range.arg("port_settle_ms=fast").arg(0).arg(10000);
    QTest::newRow("a fraction") << QByteArray("[PrintSettings]\nlift_gap_ms=1.5\n") << defaults
                                << range.arg("lift_gap_ms=1.5").arg(0).arg(5000);
    QTest::newRow("empty") << QByteArray("[PrintSettings]\nlift_gap_ms=\n") << defaults
                           << range.arg("lift_gap_ms=").arg(0).arg(5000);
    QTest::newRow("a list") << QByteArray("[PrintSettings]\nlift_gap_ms=5, 6\n") << defaults
                            << range.arg("lift_gap_ms=5, 6").arg(0).arg(5000);
}

void TstPrintTimings::fromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QList<int>, expected);
    QFETCH(QString, error);
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
    if (!ini.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    PrintTimings t;
    t.liftGapMs = 77; // a key the file lacks, and a refusal, leave what was there
    QString why;
    QCOMPARE(PrintTimings::fromSettings(path, t, why), error.isEmpty());
    QCOMPARE(why, error);
    if (error.isEmpty()) {
        QCOMPARE(values(t), expected);
    } else {
        expected[2] = 77;
        QCOMPARE(values(t), expected);
    }
}

// The write after an open waits PrintTimings::portSettleMs (here longer than the built-in
// 1500 ms), read when the port opens.
void TstPrintTimings::settleAfterOpenIsTheCurrent()
{
    BoardSimulator sim;
    QString why;
    const QString link = dir.filePath(QStringLiteral("board"));
    QVERIFY2(sim.start(link, &why), qPrintable(why));
    PrintTimings t;
    t.portSettleMs = 2500;
    PrintTimings::setCurrent(t);
    SerialPortMasterThread thread;
    SerialOutcomes outcomes(&thread);
    const qint64 handedOver = sim.elapsedMs();
    thread.transaction(link, 450, CMD_SEND_ACK, QStringLiteral("open"));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 1, 10000);
    PrintTimings::setCurrent(PrintTimings());
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    const qint64 delay = sim.receivedLog().value(0).ms - handedOver;
    QVERIFY2(delay >= 2500 - 1, qPrintable(QString::number(delay)));
}

QTEST_GUILESS_MAIN(TstPrintTimings)
#include "tst_printtimings.moc"
