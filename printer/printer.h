#pragma once
// Printer: the GUI-thread object standing for one printer on one serial port. It turns the
// program's wishes into single-byte commands, hands them to the program's one
// SerialPortMasterThread, optionally waits for an exact answer, and keeps the printer's state.
//
// Threads: the object and its serial slots live in the GUI thread. The print thread also calls
// sendData, printingMovement, changeProgBarLed and emergeFromResin; the flags of the current
// exchange are therefore kept under a mutex, and the other shared values are atomic.

#include "printer/printtimings.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>

class SerialPortMasterThread;

enum PrinterStatus
{
    OFFLINE = 0,            // never set by the controller; the label's initial text
    ONLINE = 1,             // constructed, or after closeConnection
    CONNECTED = 2,          // the handshake succeeded
    READY_TO_CALIBRATE = 3, // the end stops were reported while CONNECTED
    READY_TO_PRINT = 4      // the print area was accepted while READY_TO_CALIBRATE
};

// "OFFLINE", "ONLINE", "CONNECTED", "READY TO CALIBRATE", "READY TO PRINT" (untranslated; the
// state label translates them); empty for any other value.
QString printerStatusName(int status);

class Printer : public QObject
{
    Q_OBJECT
public:
    // The defaults of PrintTimings, which the exchanges use.
    static constexpr int DEFAULT_TIMEOUT_MS = PrintTimings{}.answerTimeoutMs;
    // A printing movement until ANS_RECV_EOS.
    static constexpr int MOVEMENT_TIMEOUT_MS = PrintTimings{}.movementTimeoutMs;
    static constexpr int END_STOP_TIMEOUT_MS = 50000;
    static constexpr int POLL_MS = 150; // sendData's wait between looks at the outcome

    Printer(SerialPortMasterThread* serialThread, const QString& portName,
            QObject* parent = nullptr);

    // The one primitive for an exchange: hands cmd to the serial thread and, if waitAnswer, waits
    // (processing events in the GUI thread) until the answer, time-out or error of this very
    // exchange, then compares the answer with `expected` byte for byte. The outcome of any other
    // exchange (one sent before, or meanwhile by the other thread) does not end the wait. True
    // without waiting when waitAnswer is false; such a command with the default time-out is one
    // nobody waits for, and does not hold the requests behind it for its whole answer wait (a
    // custom time-out, as for the end stops or the print area, keeps the whole wait, since the
    // answer it brings moves the state on).
    // With failure given, a false result puts why there ("no answer (time-out)", "the port was
    // lost", "port error: ...", "wrong answer 0x.. (expected 0x..)").
    bool sendData(const QByteArray& cmd, bool waitAnswer, const QByteArray& expected,
                  const QString& mode, bool customTimeout = false, int timeout = 0,
                  QString* failure = nullptr);

    bool isReady() const;
    bool isReadyToPrint() const;
    bool isMoving() const;
    PrinterStatus getStatus() const;
    QString getPortName() const;
    QByteArray getLastResponse() const;
    void setState(PrinterStatus status);

    // Auto Calibration: hands the print-area command (a CMD_PRINT_AREA_* byte) to the board
    // without waiting, with the end stops' 50 s time-out. The board's ANS_OK makes the printer
    // READY_TO_PRINT on that area.
    void sendPrintArea(const QByteArray& areaCommand);
    // The window's print area is now the one with this command. A printer READY_TO_PRINT on
    // another area goes back to READY_TO_CALIBRATE with printAreaChanged() true, so that no print
    // starts before the board has been given the area; true when it did so.
    bool choosePrintArea(const QByteArray& areaCommand);
    // READY_TO_CALIBRATE because the window's print area changed after the board had accepted
    // another one; false again with any other state.
    bool printAreaChanged() const { return m_printAreaChanged; }
    // The command of the print area the board accepted last; empty before the first.
    QByteArray acceptedPrintArea() const { return m_acceptedArea; }

    bool openConnection();
    bool openSerialPort(); // the two-step handshake, reopening the port first
    bool checkPrinter();   // the same handshake, used when probing ports
    // Up to two tries of CMD_SEND_MDL, the second only after a late answer to the first could
    // have come (one more time-out), so a board that answers every try too late fails.
    bool testConnection();
    bool closeConnection();
    void goUpUntilEnd();
    // One 150 µm step up (down, with the up/down movement); waits for the board's end of step,
    // up to the movement time-out. False when not ready or when the step was not reported ended.
    bool emergeFromResin(QString* failure = nullptr);
    bool subMergeIntoResin(QString* failure = nullptr);
    bool movePrinting(int direction, int step, bool upDown, QString* failure = nullptr);
    // Not sent (false, failure "not sent: the printer is OFFLINE") while the printer is not ready.
    bool printingMovement(int step, bool upDown, QString* failure = nullptr);
    // Sends the motor release without waiting; false (nothing sent) when not ready. The caller
    // gives the board PrintTimings::releaseWaitMs before the next command.
    bool abortPrint();

    // The carriage height in tenths of a micrometre (up positive), counted from the end stops:
    // 0 when the board reports them reached, then every movement step the board acknowledged
    // and every jog sent (jogs are never answered; counted at their nominal 100 µm, 1 mm, 10 mm).
    // Not known before the first end stops of this printer object.
    bool isHeightKnown() const { return m_heightKnown.load(); }
    int height() const { return m_height.load(); }
    // The height change of a movement or jog command (tenths of a micrometre); 0 for any other.
    static int heightChange(const QByteArray& cmd);

    // The movement command for a direction (> 0 up) and a step in tenths of a micrometre (1500,
    // 750, 375) with or without the up/down movement; empty when there is none.
    static QByteArray movementCommand(int direction, int step, bool upDown);

    // Probes each port in order with checkPrinter() on a temporary Printer and returns those that
    // complete the handshake. Only the listed ports are written to.
    static QStringList scanForPrinters(SerialPortMasterThread* serialThread,
                                       const QStringList& ports, QObject* parent = nullptr);
    // The same over the system's serial ports followed by the settings' additional ports.
    static QStringList scanForPrinters(SerialPortMasterThread* serialThread,
                                       QObject* parent = nullptr);

signals:
    void calibrated();
    void statusChanged();
    void heightChanged(); // any thread (queued to receivers elsewhere)

public slots:
    void serialPortExchangeEnded(quint64 number); // announces the next outcome's exchange
    void serialPortResponse(QByteArray s);
    void serialPortTimeout();
    void serialPortError(QByteArray s);
    // The serial thread lost this printer's port (unplugged board): the state turns OFFLINE at
    // once and the printer is no longer ready; it must be connected again.
    void serialPortLost(QString portName);
    void changeProgBarLed(int j);
    void releaseMtr();

private:
    struct Awaited
    {
        bool ended = false;
        QByteArray answer; // empty on a time-out, "0x00" on an error
        QString failure;   // why there is no answer: time-out, lost port, port error
    };

    void beginExchange(); // clears the flags and lastResponse
    void waitOutLateAnswer();
    void sendWithoutWaiting(const QByteArray& cmd);
    quint64 beginAwaitedExchange(const QByteArray& cmd, int waitTimeout, const QString& mode,
                                 const QByteArray& awaitedOnly);
    Awaited waitForOutcome(quint64 number); // the awaited exchange's outcome
    void recordOutcome(); // under exchangeMutex: the outcome of exchange endingExchange
    bool handshake();

    QString portName;
    SerialPortMasterThread* serialThread; // not owned
    std::atomic<bool> m_isMoving{false};

    // The current exchange's outcome, shared between the GUI thread (slots) and a waiting caller.
    mutable QMutex exchangeMutex;
    QWaitCondition outcomeArrived;
    bool responded = false;
    QByteArray lastResponse;
    bool timedOut = false;
    bool errorOccurred = false;
    bool portWasLost = false;        // set by serialPortLost until the next exchange begins
    QString outcomeFailure;          // why the exchange that is ending has no answer
    quint64 endingExchange = 0;      // the number announced by the latest exchangeEnded
    QHash<quint64, Awaited> awaited; // the exchanges waiting sendData calls wait for, by number

    void addHeight(const QByteArray& cmd);
    std::atomic<bool> m_heightKnown{false};
    std::atomic<int> m_height{0};
    std::atomic<bool> connected{false};
    std::atomic<int> status{ONLINE};

    // The print areas (GUI thread only): the one last handed to the board and the one it accepted.
    QByteArray m_sentArea;
    QByteArray m_acceptedArea;
    bool m_printAreaChanged = false;
};
