#pragma once
// strativa-cli print --serve ADDRESS:PORT: the window's remote page for a print without the
// window. The run's state, layer, times and log lines are published to a RemoteServer at every
// print event and once a second; the page's pause, resume and abort requests (when settings.ini
// allows control) run the print session's own pause, resume and abort. The token is settings.ini's
// (RemoteSettings) or the first line of a --token-file; it is never written to the progress or a
// log. GUI thread.

#include "remote/remoteserver.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PrintSession;
class PrintThread;
class QTimer;
struct PrintEvent;

namespace Cli {

struct PrintJob;
struct PrintOptions;

// "ADDRESS:PORT" with a numeric IPv4 address or an IPv6 one in brackets ("[::1]:8765"); port 0
// takes any free port. False with what is wrong.
bool parseServeAddress(const QString& text, QHostAddress& address, quint16& port, QString& error);

// The token: the first line of tokenFile when one is given, else settings.ini's remote token
// (the settings globals, read before). False with why when there is none usable.
bool serveToken(const QString& tokenFile, QByteArray& token, QString& error);

class PrintServe;

// The options' --serve: the server started and its link said once on stderr, with the token in
// it only when stderr is a terminal (a redirected stderr is a log). nullptr without --serve (error
// left empty) or when it cannot start (why in error).
std::unique_ptr<PrintServe> servePrint(const PrintOptions& options, PrintSession* session,
                                       const PrintThread* thread, const PrintJob& job,
                                       QString& error);

class PrintServe : public QObject
{
public:
    // Nothing owned; all outlive this object.
    PrintServe(PrintSession* session, const PrintThread* thread, const PrintJob& job,
               QObject* parent = nullptr);
    ~PrintServe() override;

    // Starts serving (the status published at once); false with why.
    bool start(const RemoteServer::Config& config, QString* error);
    quint16 port() const { return m_server.port(); }
    // The page asked for the abort that ended the print.
    bool abortedFromPage() const { return m_abortedFromPage; }

    // The snapshot now (public for its test).
    RemoteStatus status() const;

private:
    void publish();
    void onPauseRequested();
    void onResumeRequested();
    void onAbortRequested();

    PrintSession* m_session;
    const PrintThread* m_thread;
    const PrintJob& m_job;
    RemoteServer m_server;
    QTimer* m_timer; // child: elapsed and remaining between the events
    QStringList m_log;
    bool m_abortedFromPage = false;
};

} // namespace Cli
