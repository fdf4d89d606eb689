#include "cli/headlessprint.h"

#include "app/constants.h"
#include "app/logger.h"
#include "cli/printserve.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printresume.h"
#include "printing/printruncontrol.h"
#include "printing/printsession.h"
#include "projector/keepalive.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Cli {

namespace {
// Written by the GUI thread while no loop runs; read by the stop signals' handler.
char g_runningJournal[4096] = {};

// The end stops and the print area are answered within the board's 50 s; a little more here.
constexpr int BOARD_STEP_TIMEOUT_MS = Printer::END_STOP_TIMEOUT_MS + 2000;

QString oneLine(const QString& text)
{
    return text.simplified();
}
} // namespace

const char* runningJournalPath()
{
    return g_runningJournal;
}

HeadlessPrint::HeadlessPrint(const PrintOptions& options, const PrintJob& job, PrintOutput& output,
                             const PrintJournal* resumed)
    : m_options(options), m_job(job), m_output(output), m_keepAlive(new KeepAlive(this))
{
    if (resumed) {
        m_journal = *resumed;
        m_resuming = true;
    }
    m_projector = std::make_unique<Projector>();
    m_thread.addProjector(m_projector.get());
    m_thread.addPrintModel(&m_model);
    m_session = std::make_unique<PrintSession>(&m_thread, &m_model, m_projector.get());
    connect(m_session.get(), &PrintSession::printEvent, this,
            [this](const PrintEvent& e) { m_output.show(e); });
    connect(m_session.get(), &PrintSession::sgnFinished, this, [this]() { m_end = End::Finished; });
    connect(m_session.get(), &PrintSession::sgnAborted, this, [this]() { m_end = End::Aborted; });
    // Nobody is there to resume: a print that paused itself is aborted, after the pause's own
    // handling (the loop may have paused from inside the printer's state change).
    // The journal stays for a resume: the print did not end by the user's will.
    connect(m_session.get(), &PrintSession::sgnFaultPaused, this, [this](const QString& why) {
        if (m_fault.isEmpty()) {
            m_fault = why;
            m_selfAbort = !m_stopSignal && !(m_serve && m_serve->abortedFromPage());
        }
        QTimer::singleShot(0, this, [this]() { m_session->abort(); });
    });
}

HeadlessPrint::~HeadlessPrint()
{
    m_serve.reset();
    m_session.reset();
    m_thread.wait();
    m_thread.addPrinter(nullptr);
    m_projector->loadImage(nullptr, 0); // the model owns its item
    m_projector.reset();
    delete m_printer;
}

void HeadlessPrint::stop(int signal)
{
    if (m_stopSignal == 0)
        m_stopSignal = signal;
    if (m_session->isRunning())
        m_session->abort();
}

int HeadlessPrint::run()
{
    QString error;
    QString port;
    if (!loadImages(error) || !placeProjector(error)) {
        m_output.fail(error);
        return 1;
    }
    m_serve = servePrint(m_options, m_session.get(), &m_thread, m_job, error);
    if (!m_serve && !error.isEmpty()) {
        m_output.fail(error);
        return 1;
    }
    // A resume asks once the carriage is up at its end stops, where the vat can be checked;
    // whether it can ask is known before anything moves.
    if (m_resuming && !m_options.yes && isatty(STDIN_FILENO) != 1) {
        m_output.fail(QStringLiteral("not resumed: stdin is not a terminal to confirm the vat "
                                     "check on; --yes resumes without asking (the journal is "
                                     "kept)"));
        return 2;
    }
    if (const int refused = m_resuming ? 0 : confirmStart()) {
        QCoreApplication::processEvents(); // a signal that interrupted the question
        return m_stopSignal ? stopCode() : refused;
    }
    const bool ready =
        findPort(port, error) &&
        (m_resuming ? prepareResume(port, error) : connectBoard(port, error) && calibrate(error));
    if (!ready) {
        if (m_stopSignal) {
            releaseBoard();
            return stopCode();
        }
        m_output.fail(error);
        releaseBoard();
        return 1;
    }
    if (m_stopSignal) { // during the resume's connection, which runs to its end
        releaseBoard();
        return stopCode();
    }
    if (const int refused = m_resuming ? confirmVat() : 0) {
        QCoreApplication::processEvents();
        releaseBoard();
        return m_stopSignal ? stopCode() : refused;
    }
    const int code = print();
    releaseBoard();
    return code;
}

bool HeadlessPrint::loadImages(QString& error)
{
    configureModel(m_job, m_model);
    m_model.loadImageFile(m_job.imageFolder + DIR_SEP + m_job.imageBaseName);
    if (m_model.checkFrameImages(error))
        return true;
    error = oneLine(PrintRunControl::unloadableImagesText(error));
    return false;
}

bool HeadlessPrint::placeProjector(QString& error)
{
    const int screens = QGuiApplication::screens().size();
    if (m_options.screen >= screens) {
        error =
            oneLine(PrintRunControl::startRefusalText(PrintRunControl::StartRefusal::NoProjector)) +
            QStringLiteral(" (there is no screen %1: this display has %2)")
                .arg(m_options.screen)
                .arg(screens);
        return false;
    }
    // As the window: the print area's calibration, the window full screen and dark.
    const PrintArea* area = PrintAreas::byId(m_job.area);
    m_projector->setScaleFactor(area->scale);
    m_projector->setOffset(area->offsetX, area->offsetY);
    m_projector->setRotation(area->rotation);
    m_projector->showProjectorOnScreen(m_options.screen);
    m_projector->blackImage();
    return true;
}

int HeadlessPrint::confirm(const QString& question, const QString& refusal,
                           const QString& yesDoes) const
{
    if (m_options.yes)
        return 0;
    if (isatty(STDIN_FILENO) != 1) {
        m_output.fail(QStringLiteral("%1: stdin is not a terminal to ask on; --yes %2 without "
                                     "asking")
                          .arg(refusal, yesDoes));
        return 2;
    }
    std::fprintf(stderr, "%s [y/N] ", qPrintable(question));
    std::fflush(stderr);
    char answer[16] = {};
    if (std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y'))
        return 0;
    m_output.fail(refusal);
    return 1;
}

int HeadlessPrint::confirmStart() const
{
    return confirm(QStringLiteral("Print %1 (%2 layers of %3 um, print area %4) on screen %5?")
                       .arg(m_job.imageBaseName)
                       .arg(m_job.frames)
                       .arg(double(m_job.layerThicknessUm))
                       .arg(PrintAreas::byId(m_job.area)->name)
                       .arg(m_options.screen),
                   QStringLiteral("not started"), QStringLiteral("starts"));
}

// As the window's vat box, answered on the terminal.
int HeadlessPrint::confirmVat() const
{
    const QString question =
        m_journal.onlyLiftOutLeft()
            ? QStringLiteral("Every layer was printed: the carriage goes back to where it "
                             "stopped and lifts the object out of the resin. Continue?")
            : QStringLiteral("Check the vat: a partly cured layer may float in the resin. Remove "
                             "it, then answer y to resume the print at layer %1 (the layers "
                             "before it are replayed with the light off).")
                  .arg(std::min(m_journal.resumeFrame(), m_journal.totalFrames));
    return confirm(question, QStringLiteral("not resumed: the journal is kept"),
                   QStringLiteral("resumes"));
}

bool HeadlessPrint::findPort(QString& port, QString& error)
{
    if (!m_options.port.isEmpty()) {
        port = m_options.port;
        return true;
    }
    const QStringList found = Printer::scanForPrinters(&m_serial, this);
    if (found.size() == 1) {
        port = found.first();
        return true;
    }
    error = found.isEmpty() ? QStringLiteral("No printer detected!")
                            : QStringLiteral("%1 printers found (%2): choose one with --port.")
                                  .arg(found.size())
                                  .arg(found.join(QStringLiteral(", ")));
    return false;
}

// The window's connection: the handshake, the motor board, the end stops and their answer.
bool HeadlessPrint::connectBoard(const QString& port, QString& error)
{
    if (m_stopSignal)
        return false;
    m_printer = new Printer(&m_serial, port);
    if (!m_printer->openConnection()) {
        error = QStringLiteral("Printer NOT connected! Something gone wrong. (%1)").arg(port);
        return false;
    }
    m_session->setPrinter(m_printer);
    m_session->announce(m_session->makeEvent(PrintEvent::Kind::Connected, port));
    m_printer->sendData(CMD_ENABLE_MOTORBOARD, true, ANS_OK, QString());
    m_printer->goUpUntilEnd();
    if (waitFor([this]() { return m_printer->getStatus() == READY_TO_CALIBRATE; },
                BOARD_STEP_TIMEOUT_MS))
        return true;
    error = m_printer->isReady()
                ? QStringLiteral("The board did not report its end stops within %1 s.")
                      .arg(Printer::END_STOP_TIMEOUT_MS / 1000)
                : QStringLiteral("The printer was lost while going to its end stops.");
    return false;
}

// Auto Calibration: the area's calibration on the projector, its byte, the board's acceptance.
bool HeadlessPrint::calibrate(QString& error)
{
    if (m_stopSignal)
        return false;
    const PrintArea* area = PrintAreas::byId(m_job.area);
    m_projector->setOffset(area->offsetX, area->offsetY);
    m_projector->setScaleFactor(area->scale);
    m_projector->setRotation(area->rotation);
    m_printer->sendPrintArea(area->command); // the board's answer makes it the accepted one
    if (waitFor([this]() { return m_printer->isReadyToPrint(); }, BOARD_STEP_TIMEOUT_MS)) {
        m_session->announce(m_session->makeEvent(PrintEvent::Kind::Calibrated, area->name));
        return true;
    }
    error =
        oneLine(PrintRunControl::startRefusalText(PrintRunControl::StartRefusal::NotCalibrated)) +
        QStringLiteral(" (the board did not accept the print area %1)").arg(area->name);
    return false;
}

// The window's resume: connected, at the end stops, the journaled print area accepted; the
// projector takes the journaled calibration (set on the area by prepareResumeJob).
bool HeadlessPrint::prepareResume(const QString& port, QString& error)
{
    if (m_stopSignal)
        return false;
    m_printer = new Printer(&m_serial, port);
    if (!m_printer->openConnection()) {
        error = QStringLiteral("Printer NOT connected! Something gone wrong. (%1) The journal is "
                               "kept.")
                    .arg(port);
        return false;
    }
    m_session->setPrinter(m_printer);
    m_session->announce(m_session->makeEvent(PrintEvent::Kind::Connected, port));
    QString why;
    if (!PrintResume::prepareBoard(*m_printer, m_journal.printAreaCommand, BOARD_STEP_TIMEOUT_MS,
                                   why)) {
        error = QStringLiteral("The print cannot be resumed: %1. The journal is kept.").arg(why);
        return false;
    }
    const PrintArea* area = PrintAreas::byId(m_job.area);
    m_projector->setOffset(area->offsetX, area->offsetY);
    m_projector->setScaleFactor(area->scale);
    m_projector->setRotation(area->rotation);
    m_session->announce(m_session->makeEvent(PrintEvent::Kind::Calibrated, area->name));
    return true;
}

QString HeadlessPrint::startJournal()
{
    m_journalFailed = false;
    if (m_resuming) {
        ++m_journal.resumes;
    } else {
        m_journal = PrintJournal();
        QString error;
        if (!m_journal.recordPackage(m_job.zylPath, error)) {
            m_thread.setPhaseObserver({});
            return QStringLiteral("No print journal: the package cannot be read (") + error +
                   QStringLiteral(")");
        }
        m_journal.recordSettings(m_model);
        m_journal.recordArea(*PrintAreas::byId(m_job.area));
        m_journal.printAreaCommand = m_printer->acceptedPrintArea();
        m_journal.startedAt = QDateTime::currentDateTimeUtc();
    }
    const QByteArray path = QFile::encodeName(PrintJournal::defaultPath());
    if (size_t(path.size()) < sizeof g_runningJournal)
        std::memcpy(g_runningJournal, path.constData(), size_t(path.size()) + 1);
    // Called in the loop's thread; a failed write is said once, in the GUI thread.
    m_thread.setPhaseObserver(
        PrintResume::reportingJournalKeeper(&m_journal, m_printer, PrintJournal::defaultPath(),
                                            &m_journalFailed, this, [this](const QString& text) {
                                                m_output.fail(text);
                                                m_session->logger()->write(text);
                                            }));
    return QString();
}

void HeadlessPrint::endJournal()
{
    m_thread.wait(); // the observer is the loop's until its thread has returned
    m_thread.setPhaseObserver({});
    g_runningJournal[0] = '\0';
    if (m_end == End::Finished || !m_selfAbort)
        PrintJournal::remove(PrintJournal::defaultPath());
}

int HeadlessPrint::print()
{
    const PrintRunControl::StartRefusal refusal = m_session->startRefusal(true, true, true);
    if (refusal != PrintRunControl::StartRefusal::None) {
        m_output.fail(oneLine(PrintRunControl::startRefusalText(refusal)));
        return 1;
    }
    PrintSession::Start start;
    start.configuration.frameDelayMs = m_job.exposureMs;
    start.configuration.upDown = m_job.upDown;
    start.configuration.engineTimeMs = m_job.engineMs;
    start.configuration.projector = m_job.projector;
    start.configuration.resin = m_job.resin;
    start.imageFolder = m_job.imageFolder;
    start.imageBaseName = m_job.imageBaseName;
    start.frames = m_job.frames;
    start.layerThicknessUm = m_job.layerThicknessUm;
    start.stopServo = m_job.stopServo;
    start.board = estimateBoard(m_printer->getPortName());
    if (m_resuming) {
        // The layer exposed again (its cure unknown) takes the settings' factor.
        m_thread.setResumeFrame(
            m_journal.resumeFrame(),
            m_journal.reexposesLayer() ? PrintResume::exposureFactor(SETTINGS_PATH) : 1.0);
        start.resumeEntries = QStringList{
            PrintResume::interruptionEntry(m_journal),
            PrintResume::resumeEntry(m_journal, PrintResume::replayedHeight(m_journal))};
    }
    // The journal's keeper is in place before the loop starts; its note goes into the block.
    const QString journalNote = startJournal();
    m_keepAlive->start(); // the projector's screen must not blank in a long print
    if (!m_session->start(start))
        m_output.fail(QStringLiteral("printing.log cannot be written (%1): this print has no log.")
                          .arg(m_session->logError()));
    if (!journalNote.isEmpty())
        m_session->logger()->write(journalNote);
    if (m_stopSignal) // a signal during the start's own events
        m_session->abort();
    waitFor([this]() { return m_end != End::None; }, -1);
    m_keepAlive->stop();
    endJournal();
    if (m_end == End::Finished)
        return 0;
    if (!m_fault.isEmpty()) {
        const bool kept = m_selfAbort && QFileInfo::exists(PrintJournal::defaultPath());
        m_output.fail(m_fault +
                      QStringLiteral(" The print was aborted: nobody is here to resume it.") +
                      (kept ? QStringLiteral(" Its journal is kept: strativa-cli print --resume %1 "
                                             "resumes it.")
                                  .arg(m_job.zylPath)
                            : QString()));
        return 1;
    }
    if (m_serve && m_serve->abortedFromPage() && !m_stopSignal) {
        m_output.fail(QStringLiteral("The print was aborted from the remote page."));
        return 1;
    }
    return stopCode();
}

bool HeadlessPrint::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever
                                                : QDeadlineTimer(timeoutMs));
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    connect(&tick, &QTimer::timeout, &loop, [&]() {
        if (done() || deadline.hasExpired() || (m_stopSignal && !m_session->isRunning()))
            loop.quit();
    });
    tick.start();
    if (!done())
        loop.exec();
    return done();
}

void HeadlessPrint::releaseBoard()
{
    if (!m_printer)
        return;
    if (m_session->isRunning())
        m_session->abort();
    m_projector->blackImage();
    if (m_printer->isReady()) {
        // As the window's quit, without waiting out an answer the board never gives: the close
        // is an awaited exchange queued behind the byte, so its end means the byte has been
        // written (the serial thread carries requests out in order, and a command nobody waits
        // for yields to the next one).
        m_printer->sendData(CMD_PRJ_HIDE, false, QByteArray(), QString());
        m_printer->closeConnection();
    }
}

} // namespace Cli
