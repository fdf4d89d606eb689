// The remote page: the window's print published to the page's server (remote/), and the page's
// pause, resume and abort requests run through the printing page's own buttons' code.
#include "gui/mainwindow.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "app/logger.h"
#include "gui/settingswindow.h"
#include "printing/printcontrols.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"
#include "remote/remoteserver.h"
#include "remote/remotestatus.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QStatusBar>
#include <QTimer>

namespace {
constexpr int REMOTE_PUBLISH_MS = 1000;
} // namespace

void MainWindow::createRemote()
{
    m_remote = new RemoteServer(this);
    m_remote->setObjectName(QStringLiteral("remoteServer"));
    m_remoteTimer = new QTimer(this);
    m_remoteTimer->setInterval(REMOTE_PUBLISH_MS);
    connect(m_remoteTimer, &QTimer::timeout, this, &MainWindow::publishRemoteStatus);
    // Queued from the server's thread into this one.
    connect(m_remote, &RemoteServer::sgnPauseRequested, this, &MainWindow::on_sltRemotePause);
    connect(m_remote, &RemoteServer::sgnResumeRequested, this, &MainWindow::on_sltRemoteResume);
    connect(m_remote, &RemoteServer::sgnAbortRequested, this, &MainWindow::on_sltRemoteAbort);
    // The page shows the last lines of printing.log, each as the print session writes it.
    connect(m_printSession, &PrintSession::sgnLogWritten, this, [this](const QString& line) {
        m_remoteLog.append(line);
        while (m_remoteLog.size() > REMOTE_LOG_LINES)
            m_remoteLog.removeFirst();
    });
    connect(m_settingsWindow, &SettingsWindow::sgnRemoteSettingsSaved, this,
            &MainWindow::applyRemoteSettings);
    applyRemoteSettings();
}

// Starts, restarts or stops the server as settings.ini says; a server that cannot listen is
// said in the status bar.
void MainWindow::applyRemoteSettings()
{
    m_remote->stop();
    m_remoteTimer->stop();
    if (!SETTINGS_REMOTE_ENABLED)
        return;
    RemoteServer::Config c;
    c.address = QHostAddress(SETTINGS_REMOTE_ADDRESS);
    c.port = quint16(SETTINGS_REMOTE_PORT);
    c.token = SETTINGS_REMOTE_TOKEN.toLatin1();
    c.controlAllowed = SETTINGS_REMOTE_CONTROL;
    QString why;
    if (!m_remote->start(c, &why)) {
        ui->statusBar->showMessage(tr("The remote page cannot be served: %1").arg(why),
                                   4 * STATUSBAR_MS);
        return;
    }
    publishRemoteStatus();
    m_remoteTimer->start();
}

// The run's state in words, as the printing page shows it.
QString MainWindow::remoteStateWords() const
{
    return PrintControls::stateText(m_printThread->runState(), m_printModel->getCurrentFrame(),
                                    m_printModel->getTotalFrames(), m_liftStep, m_liftSteps);
}

RemoteStatus MainWindow::remoteStatus()
{
    RemoteStatus s;
    const bool running = printRunning();
    s.state = remoteStateWords();
    s.package = m_packageLoaded ? m_package.baseName : QString();
    s.layer = running ? qMax(0, m_printModel->getCurrentFrame()) : 0;
    s.layers = m_packageLoaded ? m_package.frameCount : 0;
    s.height = heightWords();
    if (running) {
        s.elapsedMs = m_printSession->elapsedMs();
        s.remainingMs = m_printThread->getMSecsRemaining();
        s.finish = QDateTime::currentDateTime().addMSecs(s.remainingMs);
    }
    s.log = m_remoteLog;
    // What the printing page's own buttons offer now.
    using RunState = PrintControls::RunState;
    const RunState state = m_printThread->runState();
    const PrintControls::Enabled e = PrintControls::enabledIn(state);
    s.canPause = e.pauseResume && state == RunState::Printing;
    s.canResume = e.pauseResume && state == RunState::Paused;
    s.canAbort = e.abort;
    return s;
}

// GUI thread, once a second while serving and at every change of the run's state: copies only;
// the server draws the layer image and reads the thumbnail in its own thread.
void MainWindow::publishRemoteStatus()
{
    if (!m_remote || !m_remote->isRunning())
        return;
    const RemoteStatus s = remoteStatus();
    const QString base = m_package.folder + DIR_SEP + m_package.baseName;
    m_remote->setThumbnail(
        m_packageLoaded ? LayerPackage::thumbnailFileName(m_package.folder, m_package.baseName)
                        : QString());
    RemoteLayerImage::Source layer;
    if (m_packageLoaded && printRunning())
        layer = {m_package.imageType, base, s.layer};
    m_remote->setLayer(layer);
    m_remote->publish(s);
}

void MainWindow::on_sltRemotePause()
{
    if (m_printThread->runState() == PrintControls::RunState::Printing && ui->btnPause->isEnabled())
        on_btnPause_clicked();
    publishRemoteStatus();
}

void MainWindow::on_sltRemoteResume()
{
    if (m_printThread->runState() == PrintControls::RunState::Paused && ui->btnPause->isEnabled())
        on_btnPause_clicked();
    publishRemoteStatus();
}

// The page asked for its own confirmation: the window's abort runs without its question box.
void MainWindow::on_sltRemoteAbort()
{
    if (printRunning() && ui->btnAbort->isEnabled()) {
        m_abortConfirmed = true;
        on_btnAbort_clicked();
        m_abortConfirmed = false;
    }
    publishRemoteStatus();
}
