#pragma once
// Records the outcomes a SerialPortMasterThread reports, in the test's (GUI) thread: the
// connections are queued, as they are for the program's own Printer objects.

#include "printer/serialportmasterthread.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class SerialOutcomes : public QObject
{
    Q_OBJECT
public:
    explicit SerialOutcomes(SerialPortMasterThread* thread)
    {
        connect(thread, &SerialPortMasterThread::response, this,
                [this](const QByteArray& s) { responses.append(s); });
        connect(thread, &SerialPortMasterThread::timeout, this, [this] { ++timeouts; });
        connect(thread, &SerialPortMasterThread::error, this,
                [this](const QByteArray& s) { errors.append(s); });
    }
    int count() const { return responses.size() + timeouts + errors.size(); }
    void clear()
    {
        responses.clear();
        timeouts = 0;
        errors.clear();
    }

    QList<QByteArray> responses;
    int timeouts = 0;
    QList<QByteArray> errors;
};
