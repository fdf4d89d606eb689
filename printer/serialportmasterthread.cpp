#include "printer/serialportmasterthread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QSerialPort>

namespace {

// A board unplugged mid-exchange shows as a read or resource error; the port must be reopened.
bool portLost(const QSerialPort& serial)
{
    const QSerialPort::SerialPortError e = serial.error();
    return e == QSerialPort::ReadError || e == QSerialPort::ResourceError;
}

} // namespace

SerialPortMasterThread::SerialPortMasterThread(QObject* parent) : QThread(parent) {}

SerialPortMasterThread::~SerialPortMasterThread()
{
    {
        QMutexLocker lock(&mutex);
        quit = true;
        requestCondition.wakeOne();
    }
    wait();
}

quint64 SerialPortMasterThread::transaction(const QString& portName, int waitTimeout,
                                            const QByteArray& request, const QString& mode)
{
    QMutexLocker lock(&mutex);
    this->portName = portName;
    this->waitTimeout = waitTimeout;
    this->request = request;
    this->mode = mode;
    number = ++lastNumber;
    requestPending = true;
    if (workerActive) {
        requestCondition.wakeOne();
        return number;
    }
    // A worker that gave up after an open failure may still be leaving run(); it takes no lock
    // on its way out, so waiting for it here is short and cannot deadlock.
    wait();
    workerActive = true;
    start();
    return number;
}

void SerialPortMasterThread::run()
{
    for (;;) {
        serve();
        QMutexLocker lock(&mutex);
        // A request handed over while serve() was ending must not be lost: serve it with a fresh
        // port, as a new thread start would.
        if (quit || !requestPending) {
            workerActive = false;
            return;
        }
    }
}

bool SerialPortMasterThread::takeRequest(Request* out)
{
    QMutexLocker lock(&mutex);
    while (!requestPending && !quit)
        requestCondition.wait(&mutex);
    if (quit)
        return false;
    *out = Request{portName, waitTimeout, request, mode, number};
    requestPending = false;
    return true;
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
    QDeadlineTimer deadline(SETTLE_MS);
    QMutexLocker lock(&mutex);
    while (!quit) {
        if (!requestCondition.wait(&mutex, deadline))
            break; // the board has had its time
    }
    return !quit;
}

void SerialPortMasterThread::exchange(QSerialPort& serial, const Request& r,
                                      QString* currentPortName)
{
    serial.clearError();
    bool answered = false;
    QByteArray data;
    if (!r.request.isEmpty()) {
        serial.write(r.request);
        // Bytes already waiting in the device are pulled in while writing; waitForReadyRead only
        // reports new data, so what is buffered counts first.
        answered = serial.waitForBytesWritten(r.waitTimeout) &&
                   (serial.bytesAvailable() > 0 || serial.waitForReadyRead(r.waitTimeout));
    }
    if (answered) {
        data = serial.readAll();
        while (serial.waitForReadyRead(SLICE_MS))
            data += serial.readAll();
        data += serial.readAll();
    }
    if (portLost(serial)) {
        // Reopen on the next exchange; if the device is gone that open fails with error().
        serial.close();
        currentPortName->clear();
    }
    serial.clearError(); // a quiet collection slice leaves TimeoutError behind
    emit exchangeEnded(r.number);
    if (answered)
        emit response(data);
    else
        emit timeout();
}

#include "moc_serialportmasterthread.cpp"
