#include "printer/printer.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printerports.h"
#include "printer/printtimings.h"
#include "printer/serialportmasterthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

QString printerStatusName(int status)
{
    switch (status) {
    case OFFLINE:
        return QStringLiteral("OFFLINE");
    case ONLINE:
        return QStringLiteral("ONLINE");
    case CONNECTED:
        return QStringLiteral("CONNECTED");
    case READY_TO_CALIBRATE:
        return QStringLiteral("READY TO CALIBRATE");
    case READY_TO_PRINT:
        return QStringLiteral("READY TO PRINT");
    default:
        return QString();
    }
}

Printer::Printer(SerialPortMasterThread* thread, const QString& name, QObject* parent)
    : QObject(parent), portName(name), serialThread(thread)
{
    // Queued (the worker thread emits), and all from one thread: each outcome arrives after the
    // exchangeEnded that names its exchange.
    connect(serialThread, &SerialPortMasterThread::exchangeEnded, this,
            &Printer::serialPortExchangeEnded);
    connect(serialThread, &SerialPortMasterThread::response, this, &Printer::serialPortResponse);
    connect(serialThread, &SerialPortMasterThread::timeout, this, &Printer::serialPortTimeout);
    connect(serialThread, &SerialPortMasterThread::error, this, &Printer::serialPortError);
    connect(serialThread, &SerialPortMasterThread::sgnPortLost, this, &Printer::serialPortLost);
    setState(ONLINE);
}

void Printer::beginExchange()
{
    QMutexLocker lock(&exchangeMutex);
    responded = timedOut = errorOccurred = false;
    lastResponse.clear();
}

void Printer::sendWithoutWaiting(const QByteArray& cmd)
{
    if (cmd.isEmpty())
        return;
    beginExchange();
    serialThread->transaction(portName, PrintTimings::current().answerTimeoutMs, cmd, QString(),
                              true);
}

// "0x4d" for one byte; "(nothing)" for an empty answer.
static QString hexText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("(nothing)");
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
}

// A state name for the "not sent" failures.
static QString notReadyText(int status)
{
    return QStringLiteral("not sent: the printer is ") + printerStatusName(status);
}

bool Printer::sendData(const QByteArray& cmd, bool waitAnswer, const QByteArray& expected,
                       const QString& mode, bool customTimeout, int timeout, QString* failure)
{
    const int waitTimeout = customTimeout ? timeout : PrintTimings::current().answerTimeoutMs;
    if (!waitAnswer) {
        if (heightChange(cmd) != 0)
            addHeight(cmd); // a jog: never answered
        beginExchange();
        serialThread->transaction(portName, waitTimeout, cmd, mode, !customTimeout);
        return true;
    }
    // A movement ends only on its own end of step: anything else that arrives meanwhile (a late
    // answer to an earlier command, noise) is set aside by the serial thread.
    const QByteArray awaitedOnly = expected == ANS_RECV_EOS ? expected : QByteArray();
    const Awaited outcome =
        waitForOutcome(beginAwaitedExchange(cmd, waitTimeout, mode, awaitedOnly));
    const QByteArray& answer = outcome.answer;
    QMutexLocker lock(&exchangeMutex);
    responded = timedOut = errorOccurred = false;
    if (answer != expected) {
        if (failure)
            *failure = !outcome.failure.isEmpty() ? outcome.failure
                                                  : QStringLiteral("wrong answer %1 (expected %2)")
                                                        .arg(hexText(answer), hexText(expected));
        return false;
    }
    lastResponse.clear();
    lock.unlock();
    if (expected == ANS_RECV_EOS)
        addHeight(cmd); // a movement step the board reported ended
    return true;
}

quint64 Printer::beginAwaitedExchange(const QByteArray& cmd, int waitTimeout, const QString& mode,
                                      const QByteArray& awaitedOnly)
{
    QMutexLocker lock(&exchangeMutex);
    responded = timedOut = errorOccurred = false;
    lastResponse.clear();
    // Handed over under the lock, so the outcome slots (GUI thread) cannot look at the outcome
    // before its number is recorded, however fast the exchange is.
    const quint64 number =
        serialThread->transaction(portName, waitTimeout, cmd, mode, false, awaitedOnly);
    awaited.insert(number, Awaited());
    return number;
}

// The wait has no bound of its own: the serial thread ends every exchange it is handed, in order,
// with an answer, a time-out or an error, each within its own bound. The outcome slots capture
// the answer of exactly this exchange; outcomes of earlier exchanges (a command sent without
// waiting, still queued when this one was handed over) and of later ones (a command sent meanwhile
// by the other thread, which may itself be waiting for its own) do not touch it. In this
// object's own (GUI) thread the outcome comes as a queued slot call, so events are processed
// meanwhile; the timer makes each wait for events last POLL_MS at most. Any other thread (the
// print thread) sleeps on the condition, which the slots signal.
Printer::Awaited Printer::waitForOutcome(quint64 number)
{
    auto done = [this, number] { return awaited.value(number).ended; };
    QMutexLocker lock(&exchangeMutex);
    if (QThread::currentThread() == thread()) {
        QTimer tick;
        tick.start(POLL_MS);
        while (!done()) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            lock.relock();
        }
    } else {
        while (!done()) {
            outcomeArrived.wait(&exchangeMutex, POLL_MS);
            lock.unlock();
            QCoreApplication::processEvents(); // the calling thread's own events
            lock.relock();
        }
    }
    return awaited.take(number);
}

void Printer::serialPortExchangeEnded(quint64 number)
{
    QMutexLocker lock(&exchangeMutex);
    endingExchange = number;
}

void Printer::recordOutcome()
{
    auto it = awaited.find(endingExchange);
    if (it != awaited.end() && !it->ended) {
        it->ended = true;
        it->answer = lastResponse; // after the state table has consumed what it takes
        it->failure = outcomeFailure;
    }
    outcomeFailure.clear();
    outcomeArrived.wakeAll();
}

void Printer::serialPortResponse(QByteArray s)
{
    PrinterStatus next = getStatus();
    {
        QMutexLocker lock(&exchangeMutex);
        lastResponse = s;
        // The two unsolicited answers advance the state by one step and are consumed.
        if (lastResponse == ANS_ALL_END_STOP && next == CONNECTED) {
            next = READY_TO_CALIBRATE;
            lastResponse.clear();
            m_height = 0;
            m_heightKnown = true;
            QMetaObject::invokeMethod(this, &Printer::heightChanged, Qt::QueuedConnection);
        } else if (lastResponse == ANS_OK && next == READY_TO_CALIBRATE) {
            next = READY_TO_PRINT;
            lastResponse.clear();
        }
        responded = true;
        outcomeFailure.clear();
        recordOutcome();
    }
    if (next != getStatus()) {
        if (next == READY_TO_PRINT)
            m_acceptedArea = m_sentArea; // the area this ANS_OK accepts
        setState(next);
        if (next == READY_TO_PRINT)
            emit calibrated();
    }
}

void Printer::serialPortTimeout()
{
    QMutexLocker lock(&exchangeMutex);
    timedOut = true;
    lastResponse.clear();
    outcomeFailure = portWasLost ? QStringLiteral("the port was lost (board unplugged?)")
                                 : QStringLiteral("no answer (time-out)");
    portWasLost = false;
    recordOutcome();
}

void Printer::serialPortError(QByteArray s)
{
    QMutexLocker lock(&exchangeMutex);
    errorOccurred = true;
    outcomeFailure = QStringLiteral("port error: ") + QString::fromLocal8Bit(s);
    lastResponse = QByteArrayLiteral("0x00");
    recordOutcome();
}

void Printer::serialPortLost(QString lostPort)
{
    if (lostPort != portName)
        return; // another port of a scan
    {
        QMutexLocker lock(&exchangeMutex);
        portWasLost = true;
    }
    connected = false;
    setState(OFFLINE);
}

bool Printer::isReady() const
{
    return connected && status >= CONNECTED;
}

bool Printer::isReadyToPrint() const
{
    return status == READY_TO_PRINT;
}

bool Printer::isMoving() const
{
    return m_isMoving;
}

PrinterStatus Printer::getStatus() const
{
    return PrinterStatus(status.load());
}

QString Printer::getPortName() const
{
    return portName;
}

QByteArray Printer::getLastResponse() const
{
    QMutexLocker lock(&exchangeMutex);
    return lastResponse;
}

void Printer::setState(PrinterStatus s)
{
    status = s;
    if (s != READY_TO_CALIBRATE)
        m_printAreaChanged = false;
    emit statusChanged();
}

void Printer::sendPrintArea(const QByteArray& areaCommand)
{
    m_sentArea = areaCommand;
    sendData(areaCommand, false, QByteArray(), QString(), true, END_STOP_TIMEOUT_MS);
}

bool Printer::choosePrintArea(const QByteArray& areaCommand)
{
    if (getStatus() != READY_TO_PRINT || areaCommand == m_acceptedArea)
        return false;
    m_printAreaChanged = true;
    setState(READY_TO_CALIBRATE);
    return true;
}

void Printer::goUpUntilEnd()
{
    // ANS_ALL_END_STOP, when the end stops are reached, is taken by serialPortResponse.
    sendData(CMD_ALL_END_STOP, false, QByteArray(), QString(), true, END_STOP_TIMEOUT_MS);
}

int Printer::heightChange(const QByteArray& cmd)
{
    struct Row
    {
        const QByteArray* command;
        int tenths;
    };
    static const Row rows[] = {{&CMD_MTR_150U, 1500},         {&CMD_MTR_150S, -1500},
                               {&CMD_MTR_150D, -1500},        {&CMD_MTR_075U, 750},
                               {&CMD_MTR_075S, -750},         {&CMD_MTR_075D, -750},
                               {&CMD_MTR_037U, 375},          {&CMD_MTR_037S, -375},
                               {&CMD_MTR_037D, -375},         {&CMD_MTR_ALL_UP_S, 1000},
                               {&CMD_MTR_ALL_UP_M, 10000},    {&CMD_MTR_ALL_UP_L, 100000},
                               {&CMD_MTR_ALL_DOWN_S, -1000},  {&CMD_MTR_ALL_DOWN_M, -10000},
                               {&CMD_MTR_ALL_DOWN_L, -100000}};
    for (const Row& r : rows)
        if (*r.command == cmd)
            return r.tenths;
    return 0;
}

void Printer::addHeight(const QByteArray& cmd)
{
    m_height += heightChange(cmd);
    emit heightChanged();
}

QByteArray Printer::movementCommand(int direction, int step, bool upDown)
{
    struct Row
    {
        int step;
        const QByteArray* up;
        const QByteArray* down;
        const QByteArray* downUpDown;
    };
    const Row rows[] = {{1500, &CMD_MTR_150U, &CMD_MTR_150S, &CMD_MTR_150D},
                        {750, &CMD_MTR_075U, &CMD_MTR_075S, &CMD_MTR_075D},
                        {375, &CMD_MTR_037U, &CMD_MTR_037S, &CMD_MTR_037D}};
    for (const Row& r : rows) {
        if (r.step != step || direction == 0)
            continue;
        return direction > 0 ? *r.up : (upDown ? *r.downUpDown : *r.down);
    }
    return QByteArray();
}

// Each step waits for its own end: the next one is only handed over once the carriage has
// stopped, so none is lost and the caller knows where the carriage is when the call returns.
bool Printer::emergeFromResin(QString* failure)
{
    if (!isReady()) {
        if (failure)
            *failure = notReadyText(getStatus());
        return false;
    }
    m_isMoving = true;
    const bool ended = sendData(movementCommand(1, 1500, false), true, ANS_RECV_EOS, QString(),
                                true, PrintTimings::current().movementTimeoutMs, failure);
    m_isMoving = false;
    return ended;
}

bool Printer::subMergeIntoResin(QString* failure)
{
    if (!isReady()) {
        if (failure)
            *failure = notReadyText(getStatus());
        return false;
    }
    m_isMoving = true;
    const bool ended = sendData(movementCommand(-1, 1500, true), true, ANS_RECV_EOS, QString(),
                                true, PrintTimings::current().movementTimeoutMs, failure);
    m_isMoving = false;
    return ended;
}

bool Printer::movePrinting(int direction, int step, bool upDown, QString* failure)
{
    m_isMoving = true;
    // An unknown step gives an empty command, which ends in a time-out.
    const bool ended =
        sendData(movementCommand(direction, step, upDown), true, ANS_RECV_EOS, QString(), true,
                 PrintTimings::current().movementTimeoutMs, failure);
    // The step's exchange is over (its end reported, or its time-out passed): no movement is
    // pending any more, so the connection watch may test the board again after a print.
    m_isMoving = false;
    return ended;
}

bool Printer::printingMovement(int step, bool upDown, QString* failure)
{
    if (!isReady()) {
        if (failure)
            *failure = notReadyText(getStatus());
        return false;
    }
    return movePrinting(-1, step, upDown, failure);
}

void Printer::changeProgBarLed(int j)
{
    const QByteArray* levels[] = {&CMD_LEDS_001, &CMD_LEDS_002, &CMD_LEDS_003, &CMD_LEDS_004};
    if (isReady() && j >= 0 && j <= 3)
        sendWithoutWaiting(*levels[j]);
}

void Printer::releaseMtr()
{
    sendWithoutWaiting(CMD_MTR_RLSE);
    m_isMoving = false;
}

bool Printer::abortPrint()
{
    if (!isReady())
        return false;
    sendWithoutWaiting(CMD_MTR_RLSE);
    return true;
}

#include "moc_printer.cpp"
