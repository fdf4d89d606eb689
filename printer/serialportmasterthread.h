#pragma once
// SerialPortMasterThread: the program's one serial worker. It owns the open port to the board and
// performs one blocking write-then-read exchange (a transaction) at a time on behalf of the GUI
// thread and the print thread, reporting the outcome by signal from the worker thread.
//
// The request is a single pending slot guarded by one mutex: a new transaction overwrites a
// request that has not been taken yet. The port is opened (and 1500 ms allowed for the board to
// settle) on the first exchange after a thread start, on a change of port name and on mode "open".
// An answer is every byte that arrives within waitTimeout and then with gaps under 10 ms.
//
// Every request gets the next exchange number when it is handed over. Immediately before each
// outcome signal the worker emits exchangeEnded() with the number of the exchange that ends, from
// the same thread, so a queued receiver sees the number first and can tell the outcome of its own
// exchange from the late outcome of an earlier one. Numbers only grow, outcomes come in their
// order; a request overwritten in the slot produces no outcome and its number is never reported.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class QSerialPort;

class SerialPortMasterThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 1500; // after opening, before the first write
    static constexpr int SLICE_MS = 10;    // answer collection: a quiet slice ends the answer

    explicit SerialPortMasterThread(QObject* parent = nullptr);
    // Waits, without limit, for the exchange in progress to end.
    ~SerialPortMasterThread() override;

    // Any thread. Stores the request in the pending slot and starts or wakes the worker; never
    // blocks on serial I/O. mode "open" reopens the port first; any other mode leaves it as it is.
    // Returns the request's exchange number (1 for the first request, then one more each time).
    quint64 transaction(const QString& portName, int waitTimeout, const QByteArray& request,
                        const QString& mode);

signals:
    void exchangeEnded(quint64 number); // right before the outcome signal of exchange `number`
    void response(QByteArray s);        // every byte read in the exchange
    void timeout();                     // not written, or no byte within waitTimeout
    void error(QByteArray s);           // "Can't open <port>, error code <n>" (local 8-bit)

protected:
    void run() override;

private:
    struct Request
    {
        QString portName;
        int waitTimeout = 0;
        QByteArray request;
        QString mode;
        quint64 number = 0;
    };
    bool takeRequest(Request* out); // waits for a request; false on quit
    void serve();                   // exchanges until quit or an open failure
    bool openStep(QSerialPort& serial, const Request& r, QString* currentPortName);
    void exchange(QSerialPort& serial, const Request& r, QString* currentPortName);
    bool settle(); // sleeps SETTLE_MS; false when quit was set meanwhile

    // Guarded by mutex.
    QString portName;
    QByteArray request;
    QString mode;
    int waitTimeout = 0;
    quint64 number = 0;     // the pending request's exchange number
    quint64 lastNumber = 0; // the number given to the latest request
    bool quit = false;
    bool requestPending = false; // the slot holds a request the worker has not taken yet
    bool workerActive = false;   // run() is serving or about to; cleared as its last step

    QMutex mutex;
    QWaitCondition requestCondition;
};
