#include "tests/support/printrig.h"

#include "printer/commands.h"
#include "printer/printer.h"
#include "slicer/layerpackage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsView>
#include <QThread>
#include <QTimer>

namespace {

// One element per layer and a base, each a white square at another place.
QByteArray jobSvg(int frames)
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">\n";
    svg +=
        "<g id=\"base\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"white\"/></g>\n";
    for (int n = 1; n <= frames; ++n) {
        // The offset stays between 0 and 170, so the 20 wide square never leaves the 200 wide
        // picture. Positions repeat after 18 layers: layer 18 is at 0 and layer 19 at 10 again.
        svg += QByteArray("<g id=\"") + QByteArray::number(n) + "\"><rect x=\"" +
               QByteArray::number(n * 10 % 180) +
               "\" y=\"10\" width=\"20\" height=\"20\" "
               "fill=\"white\"/></g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace

PrintRig::PrintRig()
{
    clock.start();
    thread.addPrintModel(&model);
    // The main window's connections.
    connect(&thread, &PrintThread::sgnChangeFrameID, &thread, &PrintThread::on_sltChangeFrameID);
    connect(&thread, &PrintThread::sgnHideFrame, &thread, &PrintThread::on_sltHideFrame);
    // Connected after the main window's connections, so they run once the switch is done.
    connect(&thread, &PrintThread::sgnChangeFrameID, this, [this]() { record(switchesDone, 1); });
    connect(&thread, &PrintThread::sgnHideFrame, this, [this]() { record(switchesDone, 0); });
    // Finishing and aborting count alike, as waitForEnd() only needs to know that the print is
    // over.
    connect(&thread, &PrintThread::sgnPrintFinished, this, [this]() { ++ended; });
    connect(&thread, &PrintThread::sgnPrintAborted, this, [this]() { ++ended; });
    // Quarter ends are recorded in the print thread, when they happen.
    connect(
        &thread, &PrintThread::sgnChangeProgBarFrame, this,
        [this](int k) { record(quarterEnds, k); }, Qt::DirectConnection);
}

PrintRig::~PrintRig()
{
    if (thread.isRunning())
        thread.abortPrinting();
    if (projector) {
        projector->loadImage(nullptr, 0); // the model deletes its item
        projector.reset();                // its view reports to eventFilter() until then
    }
    // The printer is a child of the rig, but QObject deletes children only after the rig's members
    // are gone. Deleting it here keeps the serial port it was given alive until it has finished
    // with it.
    delete printer;
    printer = nullptr;
}

bool PrintRig::start(QString* error)
{
    if (!dir.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    if (!sim.start(dir.filePath("trellion"), error))
        return false;
    sim.setObserver([this](BoardSimulator::Direction direction, quint8 byte, qint64 ms) {
        if (direction == BoardSimulator::Direction::Received)
            emit received(byte, ms);
        if (acknowledgeLeds && direction == BoardSimulator::Direction::Received &&
            ((byte >= quint8(CMD_LEDS_001.at(0)) && byte <= quint8(CMD_LEDS_004.at(0))) ||
             byte == quint8(CMD_LEDS_OFF.at(0))))
            sim.sendBytes(ANS_RECV_LED);
    });
    return attach(sim.linkPath(), error);
}

bool PrintRig::attach(const QString& linkPath, QString* error)
{
    printer = new Printer(&serial, linkPath, this);
    if (!printer->openConnection()) {
        *error = "handshake with the simulator failed";
        return false;
    }
    projector = std::make_unique<Projector>();
    projector->showProjectorInSecondScreen();
    projector->blackImage(); // as at start-up
    projector->findChild<QGraphicsView*>()->installEventFilter(this);
    thread.addProjector(projector.get());
    thread.addPrinter(printer);
    return true;
}

// Needs a successful start(), since it uses the projector. The SVG is written under the base name
// that the model is then given without its suffix.
void PrintRig::configure(const Job& job)
{
    const QString base = dir.filePath("job");
    QFile file(base + ".svg");
    if (file.open(QIODevice::WriteOnly))
        file.write(jobSvg(job.frames));
    file.close();
    projector->loadImage(nullptr, 0); // the old item may be replaced below
    model.loadConfiguration(job.frames, job.exposureMs, job.preMs, 777, job.postMs, job.upAndDown,
                            job.addBase, job.exposureMs, job.layerThickness,
                            new PrintModel::FramesTimeMap(job.times), SVG_FILE);
    model.loadImageFile(base);
    // The logs are emptied last, so anything that loading the image caused is not counted towards
    // the coming print.
    QMutexLocker locker(&lock);
    shownHidden.clear();
    quarterEnds.clear();
    switchesDone.clear();
    ended = 0;
}

void PrintRig::startPrint()
{
    sim.clearLogs();
    thread.initThread();
    thread.start();
}

bool PrintRig::waitForEnd(int timeoutMs)
{
    // A plain event loop, as the program's: the worker's blocking calls into the GUI thread are
    // served as soon as they are posted.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    connect(&thread, &PrintThread::sgnPrintFinished, &loop, &QEventLoop::quit);
    connect(&thread, &PrintThread::sgnPrintAborted, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // Both conditions are needed, and the signals for them may arrive in either order. Each one
    // only ends the inner loop, and the test here decides whether to wait again. A timer that is
    // no longer active means that the time is up.
    while (!(ended > 0 && thread.isFinished())) {
        if (!limit.isActive())
            return false;
        loop.exec();
    }
    // Delivers what the thread had still queued for this one, so the records are complete when the
    // caller reads them.
    QCoreApplication::processEvents();
    return true;
}

QByteArray PrintRig::stepCommand(float layerThickness, bool upAndDown)
{
    // The factor of ten makes whole numbers of the thicknesses: 150 gives 1500, 75 gives 750 and
    // 37.5 gives 375. Any value other than the first two gets the 37 commands.
    const int step = static_cast<int>(layerThickness * 10);
    if (step == 1500)
        return upAndDown ? CMD_MTR_150D : CMD_MTR_150S;
    if (step == 750)
        return upAndDown ? CMD_MTR_075D : CMD_MTR_075S;
    return upAndDown ? CMD_MTR_037D : CMD_MTR_037S;
}

int PrintRig::liftOutSteps(const Job& job)
{
    // For 10 frames of 150 µm the height is 1500, and (1500 + 2000) / 150 + 1 = 24 steps. Both the
    // cast and the division cut off the fraction.
    const int height = static_cast<int>(job.frames * job.layerThickness);
    return (height + 2000) / 150 + 1;
}

QByteArray PrintRig::expectedBytes(const Job& job)
{
    QByteArray bytes = CMD_PRINT_START + CMD_MTR_150U.repeated(13);
    // The base is exposed like a layer, so 10 frames with a base give 11 equal sequences of LED
    // and motor commands.
    const int exposures = job.frames + (job.addBase ? 1 : 0);
    const QByteArray frame = CMD_LEDS_002 + CMD_LEDS_003 + CMD_LEDS_004 +
                             stepCommand(job.layerThickness, job.upAndDown) + CMD_LEDS_OFF;
    bytes += frame.repeated(exposures);
    bytes += CMD_MTR_150U.repeated(liftOutSteps(job));
    bytes += CMD_PRINT_FINISHED;
    return bytes;
}

QVector<PrintRig::Event> PrintRig::visibility() const
{
    QMutexLocker locker(&lock);
    return shownHidden;
}

// Works in two passes, as the view can be lit during a movement in two ways. The first finds the
// moments it was shown inside a movement, whose end no longer counts. The second finds movements
// that began while it was already lit.
QVector<PrintRig::Event> PrintRig::shownWhileMoving() const
{
    const QVector<BoardSimulator::Motion> motions = sim.motionLog();
    QVector<Event> found;
    bool shown = false;
    for (const Event& e : visibility()) {
        shown = e.value == 1;
        if (!shown)
            continue;
        for (const BoardSimulator::Motion& m : motions)
            if (e.ms >= m.startMs && e.ms < m.endMs)
                found.append(e);
    }
    // Lit when a movement began.
    for (const BoardSimulator::Motion& m : motions) {
        bool lit = false;
        // The last event up to the start of the movement decides. With none before it the view
        // counts as dark.
        for (const Event& e : visibility()) {
            if (e.ms > m.startMs)
                break;
            lit = e.value == 1;
        }
        // This entry stands for the movement and not for a recorded event, so it has no time on
        // the rig's own clock and its frame is -1.
        if (lit)
            found.append(Event{m.startMs, 0, 1, -1});
    }
    return found;
}

QVector<PrintRig::Event> PrintRig::quarters() const
{
    QMutexLocker locker(&lock);
    return quarterEnds;
}

QVector<PrintRig::Event> PrintRig::switches() const
{
    QMutexLocker locker(&lock);
    return switchesDone;
}

void PrintRig::record(QVector<Event>& list, int value)
{
    // The times are taken before the lock, so waiting for the mutex does not delay them.
    const Event e{sim.elapsedMs(), clock.nsecsElapsed(), value, model.getCurrentFrame()};
    QMutexLocker locker(&lock);
    list.append(e);
}

bool PrintRig::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        record(shownHidden, 1);
    else if (event->type() == QEvent::Hide)
        record(shownHidden, 0);
    // The filter only watches: the base class lets the event go on to the view.
    return QObject::eventFilter(watched, event);
}
