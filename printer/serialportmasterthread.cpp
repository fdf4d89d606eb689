#include "printer/serialportmasterthread.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSerialPort>
#include <QtDebug>

#include <algorithm>

namespace {

// A board unplugged mid-exchange shows as a read or resource error; the port must be reopened.
bool portLost(const QSerialPort& serial)
{
    const QSerialPort::SerialPortError e = serial.error();
    return e == QSerialPort::ReadError || e == QSerialPort::ResourceError;
}

// While a yielding exchange waits for its answer, the queue is looked at this often.
constexpr int QUEUE_LOOK_MS = 5;
// How many bytes of a set-aside run the log shows.
constexpr int LOGGED_BYTES = 32;

void logSetAside(const QByteArray& bytes, const char* why)
{
    qDebug().noquote() << QStringLiteral("Serial: %1 byte(s) %2 set aside: %3%4")
                              .arg(bytes.size())
                              .arg(QLatin1String(why))
                              .arg(QString::fromLatin1(bytes.left(LOGGED_BYTES).toHex(' ')))
                              .arg(bytes.size() > LOGGED_BYTES ? QStringLiteral(" ...")
                                                               : QString());
}

} // namespace

SerialPortMasterThread::SerialPortMasterThread(QObject* parent) : QThread(parent) {}

SerialPortMasterThread::~SerialPortMasterThread()
{
    {
        QMutexLocker lock(&mutex);
        quit = true;
        requestCondition.wakeAll();
    }
    wait();
}

quint64 SerialPortMasterThread::transaction(const QString& portName, int waitTimeout,
                                            const QByteArray& request, const QString& mode,
                                            bool yieldToNext, const QByteArray& awaitedAnswer)
{
    QMutexLocker lock(&mutex);
    const quint64 number = ++lastNumber;
    queue.enqueue(
        Request{portName, waitTimeout, request, mode, number, yieldToNext, awaitedAnswer});
    if (workerActive) {
        requestCondition.wakeAll();
        return number;
    }
    // A worker that gave up after an open failure may still be leaving run(); it takes no lock
    // on its way out, so waiting for it here is short and cannot deadlock.
    wait();
    workerActive = true;
    start();
    // The new thread cannot end before this lock is let go, so not running means not made (no
    // memory for its stack, no thread left to the process). Nobody would serve the queue: its
    // requests end at once with error(), from this object's thread, queued as every outcome.
    if (!isRunning()) {
        workerActive = false;
        QList<quint64> unserved;
        while (!queue.isEmpty())
            unserved.append(queue.dequeue().number);
        const QByteArray why =
            tr("Can't start the serial thread for %1").arg(portName).toLocal8Bit();
        QMetaObject::invokeMethod(
            this,
            [this, unserved, why] {
                for (quint64 n : unserved) {
                    emit exchangeEnded(n);
                    emit error(why);
                }
            },
            Qt::QueuedConnection);
    }
    return number;
}

void SerialPortMasterThread::run()
{
    for (;;) {
        serve();
        QMutexLocker lock(&mutex);
        if (quit) {
            endUnserved();
            workerActive = false;
            return;
        }
        // Requests queued behind an open failure, or handed over while serve() was ending, are
        // served with a fresh port, as a new thread start would.
        if (queue.isEmpty()) {
            workerActive = false;
            return;
        }
    }
}

void SerialPortMasterThread::endUnserved()
{
    // Under the mutex; the outcome signals are queued to their receivers, so nothing re-enters.
    while (!queue.isEmpty()) {
        const Request r = queue.dequeue();
        emit exchangeEnded(r.number);
        emit timeout();
    }
}

bool SerialPortMasterThread::takeRequest(Request* out)
{
    QMutexLocker lock(&mutex);
    while (queue.isEmpty() && !quit)
        requestCondition.wait(&mutex);
    if (quit)
        return false;
    *out = queue.dequeue();
    return true;
}

bool SerialPortMasterThread::queueWaiting()
{
    QMutexLocker lock(&mutex);
    return !queue.isEmpty() || quit;
}

void SerialPortMasterThread::serve()
{
    QSerialPort serial;      // lives in the worker thread; closed when serve() returns
    QString currentPortName; // empty: the first exchange after a start always opens the port
    Request r;
    if (!takeRequest(&r))
        return;
    for (;;) {
        if (!openStep(serial, r, &currentPortName))
            return;
        exchange(serial, r, &currentPortName);
        if (!takeRequest(&r))
            return;
    }
}

bool SerialPortMasterThread::openStep(QSerialPort& serial, const Request& r,
                                      QString* currentPortName)
{
    if (r.portName == *currentPortName && r.mode != QLatin1String("open"))
        return true;
    serial.close();
    serial.setPortName(r.portName);
    *currentPortName = r.portName;
    // The line settings are left alone: the library's defaults, 9600 8N1 without flow control.
    if (!serial.open(QIODevice::ReadWrite)) {
        emit exchangeEnded(r.number);
        emit error(tr("Can't open %1, error code %2")
                       .arg(r.portName)
                       .arg(int(serial.error()))
                       .toLocal8Bit());
        return false;
    }
    return settle();
}

bool SerialPortMasterThread::settle()
{
    QDeadlineTimer deadline(PrintTimings::current().portSettleMs);
    QMutexLocker lock(&mutex);
    while (!quit) {
        if (!requestCondition.wait(&mutex, deadline))
            break; // the board has had its time
    }
    return !quit;
}

void SerialPortMasterThread::setAside(QSerialPort& serial)
{
    // Bytes that came while no exchange was open: a late answer of an earlier exchange, an
    // unsolicited byte or noise. They answer nothing that is asked now. A few reads at most, so
    // a port that keeps sending cannot hold the exchange here.
    QByteArray stale = serial.readAll();
    for (int i = 0; i < 4 && serial.waitForReadyRead(0); ++i)
        stale += serial.readAll();
    if (!stale.isEmpty())
        logSetAside(stale, "outside any exchange");
}

bool SerialPortMasterThread::awaitAnswer(QSerialPort& serial, const Request& r, QByteArray* answer)
{
    QElapsedTimer clock;
    clock.start();
    while (waitForFirstByte(serial, r, r.waitTimeout, clock)) {
        const qint64 left = r.waitTimeout - clock.elapsed();
        QByteArray data = collect(serial, int(std::max<qint64>(SLICE_MS, left)));
        const int at = data.indexOf(r.awaited);
        if (at >= 0) {
            data.remove(at, r.awaited.size());
            if (!data.isEmpty())
                logSetAside(data, "beside the awaited answer");
            *answer = r.awaited;
            return true;
        }
        logSetAside(data, "while another answer was awaited");
        if (portLost(serial))
            break;
    }
    return false;
}

bool SerialPortMasterThread::waitForFirstByte(QSerialPort& serial, const Request& r,
                                              qint64 deadlineMs, const QElapsedTimer& clock)
{
    qint64 deadline = deadlineMs;
    bool yielding = false;
    for (;;) {
        if (serial.bytesAvailable() > 0)
            return true;
        if (r.yieldToNext && !yielding && queueWaiting()) {
            // Someone is waiting behind a command nobody waits for: a short grace for a board
            // that does answer it, then the next request goes out.
            yielding = true;
            deadline = std::min(deadline, clock.elapsed() + YIELD_GRACE_MS);
        }
        const qint64 left = deadline - clock.elapsed();
        if (left <= 0)
            return false;
        const qint64 slice =
            r.yieldToNext && !yielding ? std::min<qint64>(left, QUEUE_LOOK_MS) : left;
        if (serial.waitForReadyRead(int(slice)))
            return true;
        if (portLost(serial))
            return false;
    }
}

QByteArray SerialPortMasterThread::collect(QSerialPort& serial, int bound)
{
    // Bounded in bytes and in time, so a port that keeps sending ends the answer.
    QElapsedTimer clock;
    clock.start();
    QByteArray data = serial.readAll();
    while (data.size() < MAX_ANSWER_BYTES && clock.elapsed() < bound &&
           serial.waitForReadyRead(SLICE_MS))
        data += serial.readAll();
    return data;
}

void SerialPortMasterThread::exchange(QSerialPort& serial, const Request& r,
                                      QString* currentPortName)
{
    serial.clearError();
    bool answered = false;
    QByteArray data;
    if (!r.request.isEmpty()) {
        setAside(serial);
        serial.clearError(); // a quiet look leaves TimeoutError behind
        serial.write(r.request);
        QElapsedTimer clock;
        clock.start();
        if (!serial.waitForBytesWritten(r.waitTimeout))
            answered = false;
        else if (!r.awaited.isEmpty())
            answered = awaitAnswer(serial, r, &data);
        else if ((answered = waitForFirstByte(serial, r, r.waitTimeout, clock)))
            data = collect(serial, r.waitTimeout);
    }
    if (portLost(serial)) {
        // Reopen on the next exchange; if the device is gone that open fails with error().
        serial.close();
        currentPortName->clear();
        emit sgnPortLost(r.portName);
    }
    serial.clearError(); // a quiet collection slice leaves TimeoutError behind
    emit exchangeEnded(r.number);
    if (answered)
        emit response(data);
    else
        emit timeout();
}

#include "moc_serialportmasterthread.cpp"
