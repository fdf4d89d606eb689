#include "cli/printserve.h"

#include "app/constants.h"
#include "cli/printjob.h"
#include "printing/printcontrols.h"
#include "printing/printevent.h"
#include "printing/printsession.h"
#include "printing/printthread.h"
#include "remote/remotetoken.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace Cli {

namespace {
constexpr int PUBLISH_MS = 1000;
constexpr qint64 MAX_TOKEN_FILE = 4096; // bytes read of a --token-file
} // namespace

bool parseServeAddress(const QString& text, QHostAddress& address, quint16& port, QString& error)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = colon > 0 ? text.left(colon) : QString();
    const bool bracketed =
        host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')) && host.size() > 2;
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint number = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    QHostAddress parsed;
    // A bare IPv6 address would be read with its last group as the port: brackets are needed.
    if (colon <= 0 || !ok || number > 65535 || !parsed.setAddress(host) ||
        (parsed.protocol() == QAbstractSocket::IPv6Protocol) != bracketed ||
        // inet_aton's short forms ("1.2.3" is 1.2.0.3) are not taken: four numbers or none.
        (!bracketed && parsed.toString() != host)) {
        error = QStringLiteral("--serve takes ADDRESS:PORT, an IP address of this machine and a "
                               "port 0..65535 (e.g. 127.0.0.1:8765, [::1]:8765), not '%1'")
                    .arg(text);
        return false;
    }
    address = parsed;
    port = quint16(number);
    return true;
}

bool serveToken(const QString& tokenFile, QByteArray& token, QString& error)
{
    if (tokenFile.isEmpty()) {
        token = SETTINGS_REMOTE_TOKEN.toLatin1();
        if (RemoteToken::isUsable(token))
            return true;
        error = QStringLiteral("the remote page has no token in settings.ini: switch the page on "
                               "once in the window's settings (it makes one), or give "
                               "--token-file");
        return false;
    }
    QFile file(tokenFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the token file %1 cannot be read").arg(tokenFile);
        return false;
    }
    const QByteArray bytes = file.read(MAX_TOKEN_FILE);
    token = bytes.left(bytes.indexOf('\n')).trimmed(); // the whole text when there is no '\n'
    if (RemoteToken::isUsable(token))
        return true;
    error = QStringLiteral("the token file %1 holds no usable token (its first line: 32 or more "
                           "of the characters A-Z a-z 0-9 - _)")
                .arg(tokenFile);
    return false;
}

std::unique_ptr<PrintServe> servePrint(const PrintOptions& options, PrintSession* session,
                                       const PrintThread* thread, const PrintJob& job,
                                       QString& error)
{
    if (options.serve.isEmpty())
        return nullptr;
    RemoteServer::Config config;
    if (!parseServeAddress(options.serve, config.address, config.port, error) ||
        !serveToken(options.tokenFile, config.token, error))
        return nullptr;
    config.controlAllowed = SETTINGS_REMOTE_CONTROL;
    auto serve = std::make_unique<PrintServe>(session, thread, job);
    QString why;
    if (!serve->start(config, &why)) {
        error = QStringLiteral("The remote page cannot be served: %1").arg(why);
        return nullptr;
    }
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const QString link =
        RemoteServer::link(config.address, serve->port(), terminal ? config.token : QByteArray());
    if (terminal)
        std::fprintf(stderr, "Remote page: %s\n", qPrintable(link));
    else
        std::fprintf(stderr, "Remote page: %s (add the token of %s)\n",
                     qPrintable(link.left(link.indexOf(QLatin1Char('?')))),
                     options.tokenFile.isEmpty() ? "settings.ini" : "the token file");
    std::fflush(stderr);
    return serve;
}

PrintServe::PrintServe(PrintSession* session, const PrintThread* thread, const PrintJob& job,
                       QObject* parent)
    : QObject(parent), m_session(session), m_thread(thread), m_job(job), m_timer(new QTimer(this))
{
    m_timer->setInterval(PUBLISH_MS);
    connect(m_timer, &QTimer::timeout, this, &PrintServe::publish);
    connect(m_session, &PrintSession::printEvent, this, &PrintServe::publish);
    connect(m_session, &PrintSession::sgnLogWritten, this, [this](const QString& line) {
        m_log.append(line);
        while (m_log.size() > REMOTE_LOG_LINES)
            m_log.removeFirst();
    });
    // Queued from the server's thread into this one.
    connect(&m_server, &RemoteServer::sgnPauseRequested, this, &PrintServe::onPauseRequested);
    connect(&m_server, &RemoteServer::sgnResumeRequested, this, &PrintServe::onResumeRequested);
    connect(&m_server, &RemoteServer::sgnAbortRequested, this, &PrintServe::onAbortRequested);
}

PrintServe::~PrintServe() = default; // the server stops with its member

bool PrintServe::start(const RemoteServer::Config& config, QString* error)
{
    if (!m_server.start(config, error))
        return false;
    m_server.setThumbnail(LayerPackage::thumbnailFileName(m_job.imageFolder, m_job.imageBaseName));
    publish();
    m_timer->start();
    return true;
}

RemoteStatus PrintServe::status() const
{
    using RunState = PrintControls::RunState;
    const PrintEvent e = m_session->makeEvent(PrintEvent::Kind::LayerStarted);
    const RunState state = m_thread->runState();
    RemoteStatus s;
    s.state = PrintControls::stateText(state, e.layer, e.layers, 0, 0);
    s.package = m_job.imageBaseName;
    s.layer = m_session->isRunning() ? e.layer : 0;
    s.layers = m_job.frames;
    s.height = m_session->heightWords();
    s.elapsedMs = e.elapsedMs;
    s.remainingMs = e.remainingMs;
    if (e.remainingMs >= 0)
        s.finish = e.expectedFinish();
    s.log = m_log;
    // The window's own table of what the run's state offers (there is no Extract here).
    const PrintControls::Enabled enabled = PrintControls::enabledIn(state);
    s.canPause = enabled.pauseResume && state == RunState::Printing;
    s.canResume = enabled.pauseResume && state == RunState::Paused;
    s.canAbort = enabled.abort && m_session->isRunning();
    return s;
}

// Copies only: the server draws the layer image in its own thread.
void PrintServe::publish()
{
    if (!m_server.isRunning())
        return;
    const RemoteStatus s = status();
    RemoteLayerImage::Source layer;
    if (m_session->isRunning())
        layer = {m_job.imageType, m_job.imageFolder + DIR_SEP + m_job.imageBaseName, s.layer};
    m_server.setLayer(layer);
    m_server.publish(s);
}

void PrintServe::onPauseRequested()
{
    if (m_thread->runState() == PrintControls::RunState::Printing)
        m_session->pause();
    publish();
}

void PrintServe::onResumeRequested()
{
    if (m_thread->runState() == PrintControls::RunState::Paused)
        m_session->resume(); // a refusal is logged (and so on the page)
    publish();
}

// The page asked for its own confirmation.
void PrintServe::onAbortRequested()
{
    if (m_session->isRunning() && PrintControls::enabledIn(m_thread->runState()).abort) {
        m_abortedFromPage = true;
        m_session->abort();
    }
    publish();
}

} // namespace Cli
