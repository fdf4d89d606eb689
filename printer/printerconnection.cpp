// The printer's connection: opening the port with the handshake, the connection test with its
// second try, closing, and the scan of the candidate ports for a board that answers.

#include "printer/printer.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printerports.h"
#include "printer/printtimings.h"
#include "printer/serialportmasterthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

bool Printer::openConnection()
{
    if (portName.isEmpty())
        return false;
    connected = openSerialPort();
    if (!connected)
        return false;
    setState(CONNECTED);
    return true;
}

bool Printer::handshake()
{
    if (!sendData(CMD_SEND_ACK, true, ANS_RECV_ACK, QStringLiteral("open")))
        return false;
    return sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString());
}

bool Printer::openSerialPort()
{
    return handshake();
}

bool Printer::checkPrinter()
{
    return handshake();
}

// A board that answers later than the time-out would end the second try with its answer to the
// first (the same byte). Before the second try the first's answer is given one more time-out to
// come; the next exchange sets aside whatever came meanwhile, so the second try is answered by
// the board's answer to it or not at all. The GUI thread keeps processing events while it waits.
void Printer::waitOutLateAnswer()
{
    const int answerTimeout = PrintTimings::current().answerTimeoutMs;
    if (QThread::currentThread() != thread()) {
        QThread::msleep(ulong(answerTimeout));
        return;
    }
    const QDeadlineTimer until(answerTimeout);
    QTimer tick;
    tick.start(POLL_MS);
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        int(std::max<qint64>(1, until.remainingTime())));
}

bool Printer::testConnection()
{
    bool ok = sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString());
    if (!ok) {
        waitOutLateAnswer();
        ok = sendData(CMD_SEND_MDL, true, ANS_RECV_MDL, QString());
    }
    connected = ok;
    return ok;
}

bool Printer::closeConnection()
{
    // An empty command: the serial thread writes nothing and keeps the port open.
    sendData(QByteArray(), true, QByteArrayLiteral("CLOSED"), QStringLiteral("close"));
    QThread::msleep(150);
    setState(ONLINE);
    return true;
}

QStringList Printer::scanForPrinters(SerialPortMasterThread* serialThread, const QStringList& ports,
                                     QObject* parent)
{
    QStringList found;
    for (const QString& port : ports) {
        auto* probe = new Printer(serialThread, port, parent);
        if (probe->checkPrinter())
            found.append(port);
        delete probe; // before the next port
    }
    return found;
}

QStringList Printer::scanForPrinters(SerialPortMasterThread* serialThread, QObject* parent)
{
    return scanForPrinters(serialThread, PrinterPorts::candidatePorts(SETTINGS_PATH), parent);
}
