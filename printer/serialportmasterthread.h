#pragma once
// SerialPortMasterThread: the program's one serial worker. It owns the open port to the board and
// performs one blocking write-then-read exchange (a transaction) at a time on behalf of the GUI
// thread and the print thread, reporting the outcome by signal from the worker thread.
//
// Requests wait in a queue guarded by one mutex and are carried out one after another in the
// order they were handed over; none is dropped. The port is opened (and PrintTimings::portSettleMs,
// 1500 ms by default, allowed for the board to settle) on the first exchange after a thread start,
// on a change of port name and on mode "open".
//
// An answer belongs to its exchange: bytes already waiting when an exchange starts arrived
// outside any exchange (a late answer, noise) and are set aside (logged) rather than taken as
// this exchange's answer. An answer is every byte that arrives within waitTimeout and then with
// gaps under 10 ms, bounded: the collection ends at the latest MAX_ANSWER_BYTES bytes or
// waitTimeout after its first byte, so a port that keeps sending makes exchanges fail rather than
// hang. A request handed over with yieldToNext (a command nobody waits for) keeps its whole
// answer wait only while no other request is queued; once one is, it waits YIELD_GRACE_MS more at
// most, so it never holds the requests behind it for its whole time-out.
//
// Every request gets the next exchange number when it is handed over. Immediately before each
// outcome signal the worker emits exchangeEnded() with the number of the exchange that ends, from
// the same thread, so a queued receiver sees the number first and can tell the outcome of its own
// exchange from that of another. Numbers only grow, and every request gets exactly one outcome,
// in the order the requests were handed over (requests still queued when the thread is destroyed
// end with timeout() without being written).

#include "printer/printtimings.h"

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class QElapsedTimer;
class QSerialPort;

class SerialPortMasterThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = PrintTimings{}.portSettleMs; // the default settle time
    static constexpr int SLICE_MS = 10;         // answer collection: a quiet slice ends the answer
    static constexpr int MAX_ANSWER_BYTES = 64; // far beyond any answer of the board's protocol
    static constexpr int YIELD_GRACE_MS = 20;   // see yieldToNext

    explicit SerialPortMasterThread(QObject* parent = nullptr);
    // Waits for the exchange in progress to end (it is bounded, see above).
    ~SerialPortMasterThread() override;

    // Any thread. Queues the request and starts or wakes the worker; never blocks on serial I/O.
    // mode "open" reopens the port first; any other mode leaves it as it is. Returns the
    // request's exchange number (1 for the first request, then one more each time).
    // With awaitedAnswer given, the exchange ends only on that answer (or its time-out): any
    // other bytes that arrive meanwhile (a late answer to an earlier command, noise) are set
    // aside and logged, so they never end it.
    quint64 transaction(const QString& portName, int waitTimeout, const QByteArray& request,
                        const QString& mode, bool yieldToNext = false,
                        const QByteArray& awaitedAnswer = QByteArray());

signals:
    void exchangeEnded(quint64 number); // right before the outcome signal of exchange `number`
    void response(QByteArray s);        // every byte read in the exchange
    void timeout();                     // not written, or no byte within waitTimeout
    // "Can't open <port>, error code <n>", or "Can't start the serial thread for <port>" when
    // the worker thread could not be made (local 8-bit).
    void error(QByteArray s);
    // The open port failed mid-exchange (a read or resource error: the board was unplugged);
    // emitted before that exchange's exchangeEnded. The port is reopened on the next exchange.
    void sgnPortLost(QString portName);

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
        bool yieldToNext = false;
        QByteArray awaited; // empty: the first answer ends the exchange
    };
    bool takeRequest(Request* out); // waits for a request; false on quit
    void serve();                   // exchanges until quit or an open failure
    bool openStep(QSerialPort& serial, const Request& r, QString* currentPortName);
    void exchange(QSerialPort& serial, const Request& r, QString* currentPortName);
    bool waitForFirstByte(QSerialPort& serial, const Request& r, qint64 deadlineMs,
                          const QElapsedTimer& clock);
    // Answers until the awaited one (false: the time-out passed without it).
    bool awaitAnswer(QSerialPort& serial, const Request& r, QByteArray* answer);
    QByteArray collect(QSerialPort& serial, int bound);
    void setAside(QSerialPort& serial); // bytes that arrived outside an exchange
    bool settle(); // sleeps PrintTimings::portSettleMs; false when quit was set meanwhile
    bool queueWaiting();
    void endUnserved(); // on quit: the requests still queued end without being written

    // Guarded by mutex.
    QQueue<Request> queue;
    quint64 lastNumber = 0; // the number given to the latest request
    bool quit = false;
    bool workerActive = false; // run() is serving or about to; cleared as its last step

    QMutex mutex;
    QWaitCondition requestCondition;
};
