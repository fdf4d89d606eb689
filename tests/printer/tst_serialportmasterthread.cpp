// The serial transaction thread against the board simulator, through the real QSerialPort.
// The functions run in order and share one open port where they can (each open costs 1500 ms).
// Lower bounds on the waits the thread must keep are exact; upper bounds only tell "did not wait
// at all" from "waited", so they leave a loaded machine plenty of room and sit well below the
// wait a fault would add (another settle, a whole waitTimeout).

#include "printer/commands.h"
#include "printer/serialportmasterthread.h"
#include "tests/printer/serialoutcomes.h"
#include "tools/boardsim/boardsimulator.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

class TstSerialPortMasterThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unopenablePortIsReportedAndRetried();
    void sameModeDoesNotReopen();
    void modeOpenReopens();
    void emptyRequestTimesOutAtOnce();
    void splitAnswers_data();
    void splitAnswers();
    void exchangeNumbers();
    void requestsHandedOverMeanwhileAllArriveInOrder();

private:
    // Hands over one request and waits for its outcome; returns the ms from the call until the
    // board received the request's byte (-1 if it received nothing, -2 without an outcome).
    qint64 exchange(const QByteArray& request, const QString& mode, int waitTimeout = 450);
    // Waits until the board has sent everything, and lets an exchange set aside what no
    // exchange has taken.
    bool flush();

    QTemporaryDir dir;
    QString link;
    BoardSimulator sim;
    SerialPortMasterThread thread;
    SerialOutcomes outcomes{&thread};
    int reported = 0; // answer bytes reported by the thread so far
};

void TstSerialPortMasterThread::initTestCase()
{
    QVERIFY(dir.isValid());
    link = dir.filePath(QStringLiteral("board"));
}

qint64 TstSerialPortMasterThread::exchange(const QByteArray& request, const QString& mode,
                                           int waitTimeout)
{
    outcomes.clear();
    const int before = sim.receivedLog().size();
    const qint64 t0 = sim.elapsedMs();
    thread.transaction(link, waitTimeout, request, mode);
    if (!QTest::qWaitFor([&] { return outcomes.count() > 0; }, 5000))
        return -2;
    for (const QByteArray& r : outcomes.responses)
        reported += r.size();
    const auto log = sim.receivedLog();
    return log.size() > before ? log.at(before).ms - t0 : -1;
}

bool TstSerialPortMasterThread::flush()
{
    // Bytes the board sent after an exchange had ended are set aside by the next exchange.
    if (!sim.waitForIdle(5000))
        return false;
    if (reported < sim.sentLog().size() && exchange(CMD_SEND_ACK, QString()) < 0)
        return false;
    reported = sim.sentLog().size();
    return true;
}

void TstSerialPortMasterThread::unopenablePortIsReportedAndRetried()
{
    // Nothing at the path yet.
    QCOMPARE(exchange(CMD_SEND_ACK, QString()), qint64(-1));
    QCOMPARE(outcomes.errors.size(), 1);
    QCOMPARE(QString::fromLocal8Bit(outcomes.errors.first()),
             QStringLiteral("Can't open %1, error code %2")
                 .arg(link)
                 .arg(int(QSerialPort::DeviceNotFoundError)));
    QTRY_VERIFY(thread.isFinished());

    // The board appears: the next transaction starts the worker again and opens the port, which
    // is also the first open of this thread, so the write waits for the board to settle, once.
    // The long waitTimeout makes any wait on it before the write (stale bytes, a second try)
    // land far above the bound.
    QString why;
    QVERIFY2(sim.start(link, &why), qPrintable(why));
    const int waitTimeout = 2000;
    const qint64 delay = exchange(CMD_SEND_ACK, QString(), waitTimeout);
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    QVERIFY2(delay >= SerialPortMasterThread::SETTLE_MS - 1, qPrintable(QString::number(delay)));
    QVERIFY2(delay < SerialPortMasterThread::SETTLE_MS + 1000, qPrintable(QString::number(delay)));
}

// A reopen costs at least SETTLE_MS before the write (checked above), so an exchange whose byte
// reaches the board well within that did not reopen.
void TstSerialPortMasterThread::sameModeDoesNotReopen()
{
    const qint64 noReopen = SerialPortMasterThread::SETTLE_MS - 500;
    const qint64 delay = exchange(CMD_SEND_MDL, QString());
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_MDL});
    QVERIFY2(delay >= 0 && delay < noReopen, qPrintable(QString::number(delay)));
    // "close" is not "open" either.
    const qint64 closeDelay = exchange(CMD_SEND_ACK, QStringLiteral("close"));
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    QVERIFY2(closeDelay >= 0 && closeDelay < noReopen, qPrintable(QString::number(closeDelay)));
}

void TstSerialPortMasterThread::modeOpenReopens()
{
    const qint64 delay = exchange(CMD_SEND_ACK, QStringLiteral("open"));
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    QVERIFY2(delay >= SerialPortMasterThread::SETTLE_MS - 1, qPrintable(QString::number(delay)));
}

void TstSerialPortMasterThread::emptyRequestTimesOutAtOnce()
{
    // Waiting out the 3000 ms waitTimeout would be far above the bound.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(exchange(QByteArray(), QStringLiteral("close"), 3000), qint64(-1));
    QCOMPARE(outcomes.timeouts, 1);
    QVERIFY(outcomes.responses.isEmpty());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void TstSerialPortMasterThread::splitAnswers_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("next"); // the next exchange's answer
    const QByteArray two("\x0D\x42", 2);
    // Gaps under the 10 ms collection slice join; longer ones split, and the late byte, which
    // came outside any exchange, is set aside: the next exchange gets its own answer only.
    QTest::newRow("5 ms apart: one answer") << 5 << two << ANS_RECV_ACK;
    QTest::newRow("20 ms apart: the late byte set aside") << 20 << two.left(1) << ANS_RECV_ACK;
}

// Which answer a gap gives depends on two threads being scheduled within a few ms of the bytes,
// which a loaded machine does not promise. An attempt only counts when its timing was as meant:
// for joining, the board's log must show the bytes less than a slice apart (the simulator never
// sends them closer than gapMs, but may send them later); for splitting, a join means the worker
// was held up for more than a slice, so another attempt is made, a little later each time so that
// one burst of load does not cover them all. A thread that gets the rule wrong fails every attempt.
void TstSerialPortMasterThread::splitAnswers()
{
    QFETCH(int, gapMs);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, next);
    const bool join = gapMs < SerialPortMasterThread::SLICE_MS;
    QString last;
    for (int attempt = 0; attempt < 8; ++attempt) {
        QTest::qWait(50 * attempt);
        QVERIFY(flush());
        const int sentBefore = sim.sentLog().size();
        sim.setSplitAnswer(quint8(CMD_SEND_MDL.at(0)), QByteArray("\x0D\x42", 2), gapMs, 1);
        QVERIFY(exchange(CMD_SEND_MDL, QString()) >= 0);
        const QList<QByteArray> gotFirst = outcomes.responses;
        QVERIFY(sim.waitForIdle(5000));                  // the second byte has been sent
        QVERIFY(exchange(CMD_SEND_ACK, QString()) >= 0); // takes what is left
        const QList<QByteArray> gotNext = outcomes.responses;
        const auto sent = sim.sentLog();
        QVERIFY(sent.size() >= sentBefore + 2);
        const qint64 gap = sent.at(sentBefore + 1).ms - sent.at(sentBefore).ms;
        QVERIFY2(gap >= gapMs, qPrintable(QString::number(gap)));
        if (gotFirst == QList<QByteArray>{first} && gotNext == QList<QByteArray>{next}) {
            reported = sim.sentLog().size(); // the set-aside byte is accounted for
            return;
        }
        last = QStringLiteral("bytes %1 ms apart gave %2 then %3")
                   .arg(gap)
                   .arg(QString::fromLatin1(gotFirst.value(0).toHex()),
                        QString::fromLatin1(gotNext.value(0).toHex()));
        // Logged milliseconds are whole: 8 ms or less is surely under the 10 ms slice.
        if (join && gap <= SerialPortMasterThread::SLICE_MS - 2)
            QFAIL(qPrintable(last));
    }
    QFAIL(qPrintable(last));
}

// Each request gets the next number; exchangeEnded names the ending exchange right before its
// outcome, also in a queued receiver; every request is carried out and reported.
void TstSerialPortMasterThread::exchangeNumbers()
{
    QVERIFY(flush());
    QStringList events;
    QObject receiver;
    connect(&thread, &SerialPortMasterThread::exchangeEnded, &receiver,
            [&](quint64 n) { events << QStringLiteral("ended %1").arg(n); });
    connect(&thread, &SerialPortMasterThread::response, &receiver, [&](const QByteArray& s) {
        events << QStringLiteral("response ") + QString::fromLatin1(s.toHex());
    });
    connect(&thread, &SerialPortMasterThread::timeout, &receiver,
            [&] { events << QStringLiteral("timeout"); });
    outcomes.clear();
    const int before = sim.receivedLog().size();
    // The board does not answer an LED level: the worker waits out the whole 450 ms.
    const quint64 led = thread.transaction(link, 450, CMD_LEDS_001, QString());
    QVERIFY(sim.waitForReceived(before + 1, 5000));
    const quint64 replaced = thread.transaction(link, 450, CMD_SEND_ACK, QString());
    const quint64 mdl = thread.transaction(link, 450, CMD_SEND_MDL, QString());
    QCOMPARE(replaced, led + 1);
    QCOMPARE(mdl, led + 2);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 3, 5000);
    QTest::qWait(20); // nothing else follows
    const QStringList expected{
        QStringLiteral("ended %1").arg(led),      QStringLiteral("timeout"),
        QStringLiteral("ended %1").arg(replaced), QStringLiteral("response 0b"),
        QStringLiteral("ended %1").arg(mdl),      QStringLiteral("response 0d")};
    QCOMPARE(events, expected);
    QCOMPARE(sim.receivedBytes().mid(before), CMD_LEDS_001 + CMD_SEND_ACK + CMD_SEND_MDL);
    reported += 2;
}

// Four requests handed over while the worker waits out an unanswered one are all written, in
// the order they were handed over, each answered in its own exchange.
void TstSerialPortMasterThread::requestsHandedOverMeanwhileAllArriveInOrder()
{
    QVERIFY(flush());
    outcomes.clear();
    const int before = sim.receivedLog().size();
    thread.transaction(link, 450, CMD_LEDS_002, QString()); // not answered: waits 450 ms
    QVERIFY(sim.waitForReceived(before + 1, 5000));
    const QByteArray four = CMD_SEND_ACK + CMD_ENABLE_MOTORBOARD + CMD_SEND_MDL + CMD_SEND_ACK;
    for (char c : four)
        thread.transaction(link, 450, QByteArray(1, c), QString());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.count(), 5, 5000);
    QCOMPARE(outcomes.timeouts, 1);
    QCOMPARE(outcomes.responses,
             (QList<QByteArray>{ANS_RECV_ACK, ANS_OK, ANS_RECV_MDL, ANS_RECV_ACK}));
    QCOMPARE(sim.receivedBytes().mid(before), CMD_LEDS_002 + four);
    reported += 4;
}

QTEST_GUILESS_MAIN(TstSerialPortMasterThread)
#include "tst_serialportmasterthread.moc"
