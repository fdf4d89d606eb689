#include "printing/printsession.h"

#include "app/logger.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printcontrols.h"
#include "printing/printmodel.h"
#include "printing/printprogress.h"
#include "printing/printthread.h"
#include "projector/projector.h"

#include <algorithm>

PrintSession::PrintSession(PrintThread* thread, PrintModel* model, Projector* projector,
                           QObject* parent)
    : QObject(parent), m_thread(thread), m_model(model), m_projector(projector),
      m_logger(new Logger(this))
{
    // The loop's object lives in this thread: its own slots run here, inside its blocking calls;
    // the frame's event follows once the frame is shown.
    connect(m_thread, &PrintThread::sgnChangeFrameID, m_thread, &PrintThread::on_sltChangeFrameID);
    connect(m_thread, &PrintThread::sgnHideFrame, m_thread, &PrintThread::on_sltHideFrame);
    connect(m_thread, &PrintThread::sgnChangeFrameID, this, &PrintSession::onFrameShown);
    connect(m_thread, &PrintThread::sgnChangeProgBarFrame, this, &PrintSession::onQuarterEnded);
    connect(m_thread, &PrintThread::sgnExchangeFailed, this,
            [this](int, const QString& entry) { onExchangeFailed(entry); });
    connect(m_thread, &PrintThread::sgnFaultPaused, this, &PrintSession::onFaultPaused);
    connect(m_thread, &PrintThread::sgnLayerTimed, this, [this](const QStringList& lines) {
        for (const QString& line : lines)
            writeLog(line);
    });
    connect(m_thread, &PrintThread::sgnEstimateRefined, this, [this](qint64 estimateMs) {
        writeLog(PrintProgress::estimateEntry(QStringLiteral("after the start lifts"), estimateMs,
                                              m_thread->measuredMovementMs()));
    });
    // After a board loss the print goes on from the end stops: the log says where it replays to
    // and the height the replay reached.
    connect(m_thread, &PrintThread::sgnBoardReplayStarted, this, [this](int frame) {
        writeLog(PrintSession::replayStartEntry(frame, m_model->getTotalFrames()));
    });
    connect(m_thread, &PrintThread::sgnBoardReplayEnded, this, [this](int) {
        writeLog(QStringLiteral("Replay ended: the carriage at ") + heightWords());
    });
    connect(m_thread, &PrintThread::sgnPrintFinished, this, &PrintSession::onLoopFinished);
    connect(m_thread, &PrintThread::sgnPrintAborted, this, &PrintSession::onLoopAborted);
}

void PrintSession::setPrinter(Printer* printer)
{
    m_printer = printer;
    m_thread->addPrinter(printer);
}

PrintRunControl::StartRefusal
PrintSession::startRefusal(bool packageFileExists, bool projectorScreen, bool tableValid) const
{
    PrintRunControl::StartConditions c;
    c.packageFileExists = packageFileExists;
    c.printerReady = m_printer && m_printer->isReady();
    c.projectorExtended = projectorScreen;
    c.printerCalibrated = m_printer && m_printer->isReadyToPrint();
    c.printAreaChanged = m_printer && m_printer->printAreaChanged();
    c.tableValid = tableValid;
    return PrintRunControl::firstStartRefusal(c);
}

bool PrintSession::printerReadyToPrint() const
{
    return m_printer && m_printer->isReadyToPrint();
}

bool PrintSession::start(const Start& s)
{
    delete m_logger;
    m_logger = new Logger(s.imageFolder, s.imageBaseName, this);
    connect(m_logger, &Logger::sgnWritten, this, &PrintSession::sgnLogWritten);
    QStringList entries = s.resumeEntries;
    if (entries.isEmpty()) {
        entries = PrintRunControl::configurationEntries(s.configuration);
        entries << PrintRunControl::startEntry(s.imageBaseName, s.frames, s.layerThicknessUm);
        entries << s.modelEntries;
    }
    for (const QString& entry : entries)
        m_logger->write(entry);

    m_printer->sendData(s.stopServo ? CMD_PRJ_STOP_SERVO : CMD_PRJ_RESTART_SERVO, false,
                        QByteArray(), QString());
    m_thread->setEstimateBoard(s.board);
    m_clock.start();
    m_lastLayer = 0;
    m_thread->initThread();
    writeLog(PrintProgress::estimateEntry(QStringLiteral("before the start"),
                                          m_thread->estimateBeforeStart(), s.board.movementMs));
    PrintEvent started = makeEvent(PrintEvent::Kind::Started);
    started.elapsedMs = 0;
    started.remainingMs = m_thread->estimateBeforeStart();
    emit printEvent(started);
    m_thread->start();
    return m_logger->isOpen();
}

QString PrintSession::logError() const
{
    return m_logger->openError();
}

void PrintSession::pause()
{
    m_thread->pausePrinting();
    writeLog(QStringLiteral("Print paused at ") + heightWords());
    emit printEvent(makeEvent(PrintEvent::Kind::Paused));
}

bool PrintSession::resume(QString* why)
{
    QString refusal;
    if (!m_thread->resumePrinting(&refusal)) {
        writeLog(QStringLiteral("Resume refused: ") + refusal);
        if (why)
            *why = refusal;
        return false;
    }
    writeLog(QStringLiteral("Print resumed at ") + heightWords());
    emit printEvent(makeEvent(PrintEvent::Kind::Resumed));
    return true;
}

void PrintSession::abort()
{
    if (!isRunning())
        return;
    if (!m_thread->isPaused())
        m_thread->pausePrinting();
    if (isRunning())
        m_thread->abortPrinting();
}

void PrintSession::noteLiftStarted(bool out)
{
    writeLog(
        (out ? QStringLiteral("Extract started at ") : QStringLiteral("Reposition started at ")) +
        heightWords());
}

void PrintSession::noteLiftEnded(bool out, bool complete)
{
    writeLog(QStringLiteral("%1 %2 at %3")
                 .arg(out ? QStringLiteral("Extract") : QStringLiteral("Reposition"),
                      complete ? QStringLiteral("ended") : QStringLiteral("stopped early"),
                      heightWords()));
}

bool PrintSession::isRunning() const
{
    return m_thread->isRunning() || m_thread->isPrinting();
}

qint64 PrintSession::elapsedMs() const
{
    return m_clock.isValid() ? m_clock.elapsed() : -1;
}

QString PrintSession::heightWords() const
{
    return PrintControls::heightText(m_printer && m_printer->isHeightKnown(),
                                     m_printer ? m_printer->height() : 0);
}

PrintEvent PrintSession::makeEvent(PrintEvent::Kind kind, const QString& text) const
{
    PrintEvent e;
    e.kind = kind;
    e.text = text;
    e.layer = std::max(0, m_model->getCurrentFrame());
    e.layers = m_model->getTotalFrames();
    e.heightKnown = m_printer && m_printer->isHeightKnown();
    e.zTenthsUm = m_printer ? m_printer->height() : 0;
    e.lit = m_projector->isLit();
    if (isRunning()) {
        e.elapsedMs = m_thread->activeMs(); // pauses left out, as the page's Elapsed
        e.remainingMs = std::max<qint64>(0, m_thread->remainingMs());
    }
    return e;
}

void PrintSession::writeLog(const QString& entry)
{
    m_logger->write(entry);
}

QString PrintSession::replayStartEntry(int frame, int frames)
{
    const QString head = QStringLiteral("The printer was connected again after it was lost: the "
                                        "carriage at its end stops, the print area accepted; ");
    if (frame > frames)
        return head + QStringLiteral("every layer was done, the layer steps are replayed with the "
                                     "light off, then the lift-out");
    return head + QStringLiteral("the print is replayed with the light off up to layer %1 of %2, "
                                 "where it goes on")
                      .arg(frame)
                      .arg(frames);
}

// ---- the loop's signals

void PrintSession::onFrameShown()
{
    m_lastLayer = m_model->getCurrentFrame();
    emit printEvent(makeEvent(PrintEvent::Kind::LayerStarted));
}

void PrintSession::onQuarterEnded(int quarter)
{
    if (quarter == 4)
        emit printEvent(makeEvent(PrintEvent::Kind::ExposureDone));
}

void PrintSession::onExchangeFailed(const QString& entry)
{
    writeLog(entry);
    emit printEvent(makeEvent(PrintEvent::Kind::Error, entry));
}

void PrintSession::onFaultPaused(const QString& why)
{
    writeLog(QStringLiteral("Print paused: ") + why);
    emit printEvent(makeEvent(PrintEvent::Kind::Paused, why));
    emit sgnFaultPaused(why);
}

void PrintSession::onLoopFinished()
{
    m_thread->wait(); // it ends right after emitting
    const int layers = m_model->getTotalFrames();
    m_model->reset();
    m_projector->blackImage();
    const QString end =
        PrintThread::endText(m_thread->failedExchanges(), m_thread->failedMovements());
    const qint64 took = m_clock.elapsed();
    writeLog(PrintRunControl::finishedEntry(took));
    for (const QString& line : m_thread->timingSummary(took))
        writeLog(line);
    writeLog(end + QStringLiteral(" The carriage at ") + heightWords());
    m_logger->stop();
    PrintEvent e = makeEvent(PrintEvent::Kind::Finished, end);
    e.layer = layers;
    e.layers = layers;
    e.elapsedMs = m_clock.elapsed();
    emit printEvent(e);
    emit sgnFinished();
}

void PrintSession::onLoopAborted()
{
    writeLog(QStringLiteral("Print has been ABORTED! The carriage at ") + heightWords());
    m_logger->stop();
    PrintEvent e = makeEvent(PrintEvent::Kind::Aborted);
    e.layer = std::max(0, m_lastLayer);
    e.elapsedMs = m_clock.elapsed();
    emit printEvent(e);
    emit sgnAborted();
}

#include "moc_printsession.cpp"
