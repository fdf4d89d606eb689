// The serial transaction thread against the board simulator, through the real QSerialPort.
// The functions run in order and share one open port where they can (each open costs 1500 ms).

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

private:
    // Hands over one request and waits for its outcome; returns the ms from the call until the
    // board received the request's byte (-1 if it received nothing, -2 without an outcome).
    qint64 exchange(const QByteArray& request, const QString& mode, int waitTimeout = 450);

    QTemporaryDir dir;
    QString link;
    BoardSimulator sim;
    SerialPortMasterThread thread;
    SerialOutcomes outcomes{&thread};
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
    const auto log = sim.receivedLog();
    return log.size() > before ? log.at(before).ms - t0 : -1;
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
    // is also the first open of this thread, so the write waits for the board to settle.
    QString why;
    QVERIFY2(sim.start(link, &why), qPrintable(why));
    const qint64 delay = exchange(CMD_SEND_ACK, QString());
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    QVERIFY2(delay >= SerialPortMasterThread::SETTLE_MS - 1, qPrintable(QString::number(delay)));
    QVERIFY2(delay < SerialPortMasterThread::SETTLE_MS + 400, qPrintable(QString::number(delay)));
}

void TstSerialPortMasterThread::sameModeDoesNotReopen()
{
    const qint64 delay = exchange(CMD_SEND_MDL, QString());
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_MDL});
    QVERIFY2(delay >= 0 && delay < 200, qPrintable(QString::number(delay)));
    // "close" is not "open" either.
    QVERIFY(exchange(CMD_SEND_ACK, QStringLiteral("close")) < 200);
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
}

void TstSerialPortMasterThread::modeOpenReopens()
{
    const qint64 delay = exchange(CMD_SEND_ACK, QStringLiteral("open"));
    QCOMPARE(outcomes.responses, QList<QByteArray>{ANS_RECV_ACK});
    QVERIFY2(delay >= SerialPortMasterThread::SETTLE_MS - 1, qPrintable(QString::number(delay)));
}

void TstSerialPortMasterThread::emptyRequestTimesOutAtOnce()
{
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(exchange(QByteArray(), QStringLiteral("close"), 450), qint64(-1));
    QCOMPARE(outcomes.timeouts, 1);
    QVERIFY(outcomes.responses.isEmpty());
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
}

void TstSerialPortMasterThread::splitAnswers_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("next");
    const QByteArray two("\x0D\x42", 2);
    // Gaps under the 10 ms collection slice join; longer ones split, and the late byte opens the
    // next exchange's answer.
    QTest::newRow("5 ms apart: one answer") << 5 << two << ANS_RECV_ACK;
    QTest::newRow("20 ms apart: two answers") << 20 << two.left(1) << two.mid(1) + ANS_RECV_ACK;
}

void TstSerialPortMasterThread::splitAnswers()
{
    QFETCH(int, gapMs);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, next);
    sim.setSplitAnswer(quint8(CMD_SEND_MDL.at(0)), QByteArray("\x0D\x42", 2), gapMs, 1);
    exchange(CMD_SEND_MDL, QString());
    QCOMPARE(outcomes.responses, QList<QByteArray>{first});
    QVERIFY(sim.waitForIdle(1000)); // the second byte has been sent
    exchange(CMD_SEND_ACK, QString());
    QCOMPARE(outcomes.responses, QList<QByteArray>{next});
}

QTEST_GUILESS_MAIN(TstSerialPortMasterThread)
#include "tst_serialportmasterthread.moc"
