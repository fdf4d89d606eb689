// Whole prints against the plain board simulator (it answers no LED byte): the exact bytes the
// board receives, the light being off whenever the carriage moves, the exposure quarters, the
// engine time and the final Z, on a fast board and on realistic boards of 300 ms and 1 s per
// movement. One row runs against a board that acknowledges the LED levels.
//
// The program is built three times: without STRATIVA_BOARD_MS it runs the fast rows, with 300 or
// 1000 only the rows of that board, so that ctest runs the slow boards beside the rest.
#include "printer/commands.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#ifndef STRATIVA_BOARD_MS
#define STRATIVA_BOARD_MS 0 // the fast board
#endif

namespace {

// How late a single timed event may be when the machine starves the test of CPU (seen: 99 ms
// on two cores under a full parallel suite). A missing or extra wait is caught by the median
// check and by the counts, not by this bound.
const qint64 SLACK_MS = 150;

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// True when the projector was dark at time ms (the last change at or before ms was a hide).
bool darkAt(const QVector<PrintRig::Event>& visibility, qint64 ms)
{
    bool shown = false;
    for (const PrintRig::Event& e : visibility) {
        if (e.ms > ms)
            break;
        shown = e.value == 1;
    }
    return !shown;
}

bool isMovement(quint8 b)
{
    for (const QByteArray& cmd : {CMD_MTR_150U, CMD_MTR_150S, CMD_MTR_150D, CMD_MTR_075S,
                                  CMD_MTR_075D, CMD_MTR_037S, CMD_MTR_037D})
        if (b == quint8(cmd.at(0)))
            return true;
    return false;
}

} // namespace

class TstPrintThreadSequence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholePrint_data();
    void wholePrint();

private:
    std::unique_ptr<PrintRig> rig;
};

void TstPrintThreadSequence::initTestCase()
{
    TestSupport::initResources();
    rig = std::make_unique<PrintRig>();
    QString error;
    QVERIFY2(rig->start(&error), qPrintable(error));
}

void TstPrintThreadSequence::wholePrint_data()
{
    QTest::addColumn<float>("thickness");
    QTest::addColumn<bool>("upAndDown");
    QTest::addColumn<bool>("addBase");
    QTest::addColumn<int>("frame2ExposureMs"); // 0: the default exposure
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("exposureMs");
    QTest::addColumn<int>("moveMs"); // the board's time per movement; 0: the fast board
    QTest::addColumn<bool>("acknowledgeLeds");

    struct Row
    {
        const char* name;
        float thickness;
        bool upAndDown, addBase;
        int frame2ExposureMs, frames, exposureMs, moveMs;
        bool acknowledgeLeds;
    };
    const Row rows[] = {
        {"150 um, no base, LEDs acknowledged, 200 ms exposure", 150.0f, false, false, 0, 3, 200, 0,
         true},
        {"150 um, no base", 150.0f, false, false, 0, 3, 400, 0, false},
        {"150 um, up/down, base", 150.0f, true, true, 0, 3, 400, 0, false},
        {"75 um, base, frame 2 at 523 ms", 75.0f, false, true, 523, 3, 400, 0, false},
        {"75 um, up/down, no base", 75.0f, true, false, 0, 3, 400, 0, false},
        {"37.5 um, no base, frame 2 at 403 ms", 37.5f, false, false, 403, 3, 400, 0, false},
        {"37.5 um, up/down, base", 37.5f, true, true, 0, 3, 400, 0, false},
        {"4 layers, 300 ms per movement", 150.0f, false, false, 0, 4, 400, 300, false},
        {"1 s per movement, base", 150.0f, false, true, 0, 1, 400, 1000, false},
    };
    for (const Row& r : rows) {
        if (r.moveMs != STRATIVA_BOARD_MS) // only the rows of this build's board
            continue;
        QTest::newRow(r.name) << r.thickness << r.upAndDown << r.addBase << r.frame2ExposureMs
                              << r.frames << r.exposureMs << r.moveMs << r.acknowledgeLeds;
    }
}

void TstPrintThreadSequence::wholePrint()
{
    QFETCH(float, thickness);
    QFETCH(bool, upAndDown);
    QFETCH(bool, addBase);
    QFETCH(int, frame2ExposureMs);
    QFETCH(int, frames);
    QFETCH(int, exposureMs);
    QFETCH(int, moveMs);
    QFETCH(bool, acknowledgeLeds);

    const PrintSpeed speed = moveMs ? PrintSpeed::realistic(moveMs) : PrintSpeed::fast();
    speed.apply(rig->sim);
    moveMs = speed.boardMoveMs;
    rig->acknowledgeLeds = acknowledgeLeds;
    PrintRig::Job job;
    job.frames = frames;
    job.exposureMs = exposureMs;
    job.layerThickness = thickness;
    job.upAndDown = upAndDown;
    job.addBase = addBase;
    if (frame2ExposureMs)
        job.times.insert(2, frame2ExposureMs);
    rig->configure(job);
    const QByteArray step = PrintRig::stepCommand(thickness, upAndDown);
    // The first layer movement of the job is slow: the engine time shows which one was measured.
    rig->sim.setLateAnswer(quint8(step.at(0)), 400, 1);
    const qint32 z0 = rig->sim.zPosition();
    QSignalSpy finished(&rig->thread, &PrintThread::sgnPrintFinished);
    QSignalSpy aborted(&rig->thread, &PrintThread::sgnPrintAborted);
    QSignalSpy views(&rig->thread, &PrintThread::updatePrintingView);

    rig->startPrint();
    QVERIFY(rig->waitForEnd(120000));
    QVERIFY(rig->sim.waitForIdle(2000));

    // The bytes, in order.
    const QByteArray expected = PrintRig::expectedBytes(job);
    QCOMPARE(hex(rig->sim.receivedBytes()), hex(expected));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(aborted.count(), 0);
    QVERIFY(!rig->thread.isPrinting());

    // Z: 13 lifts up, one step down per exposure, the lift-out up.
    const int exposures = job.frames + (addBase ? 1 : 0);
    const int stepTenths = static_cast<int>(thickness * 10);
    QCOMPARE(rig->sim.zPosition() - z0,
             13 * 1500 - exposures * stepTenths + PrintRig::liftOutSteps(job) * 1500);

    // The frames shown, and the frame counter at the end.
    QCOMPARE(views.count(), exposures);
    for (int i = 0; i < exposures; ++i)
        QCOMPARE(views.at(i).at(0).toInt(), (addBase ? 0 : 1) + i);
    QCOMPARE(rig->model.getCurrentFrame(), job.frames);

    // The light is off at every movement byte, and the next image is shown only after the
    // movement ended (the board's end-of-step answer).
    const QVector<PrintRig::Event> visibility = rig->visibility();
    // Never lit while the board's carriage moves, by the board's own account of its movements
    // (the 13 lifts, every layer step and the whole lift-out).
    QCOMPARE(rig->sim.motionLog().size(), 13 + exposures + PrintRig::liftOutSteps(job));
    for (const PrintRig::Event& e : rig->shownWhileMoving())
        QFAIL(qPrintable(QString("lit at %1 ms while the carriage moved").arg(e.ms)));
    const QVector<BoardSimulator::LoggedByte> received = rig->sim.receivedLog();
    const QVector<BoardSimulator::LoggedByte> sent = rig->sim.sentLog();
    for (const BoardSimulator::LoggedByte& b : received) {
        if (!isMovement(b.byte))
            continue;
        QVERIFY2(darkAt(visibility, b.ms),
                 qPrintable(QString("light on at byte %1 at %2 ms").arg(b.byte, 2, 16).arg(b.ms)));
        if (b.byte != quint8(step.at(0)))
            continue;
        qint64 eos = -1;
        for (const BoardSimulator::LoggedByte& a : sent) {
            if (a.ms >= b.ms && a.byte == quint8(ANS_RECV_EOS.at(0))) {
                eos = a.ms;
                break;
            }
        }
        QVERIFY(eos >= 0);
        for (const PrintRig::Event& e : visibility) {
            if (e.ms > b.ms && e.value == 1) {
                QVERIFY2(
                    e.ms >= eos,
                    qPrintable(QString("shown at %1, movement ended at %2").arg(e.ms).arg(eos)));
                break;
            }
        }
    }

    // Each exposure: shown (the frame painted), four quarters of exposure/4 each, hidden right
    // after the fourth.
    QVector<PrintRig::Event> shows, hides;
    for (const PrintRig::Event& e : visibility)
        (e.value ? shows : hides).append(e);
    QCOMPARE(shows.size(), 1 + exposures); // initThread shows the loaded image, then darkens it
    shows.clear();
    for (const PrintRig::Event& e : rig->switches())
        if (e.value == 1)
            shows.append(e);
    const QVector<PrintRig::Event> quarters = rig->quarters();
    QCOMPARE(quarters.size(), 4 * exposures);
    QCOMPARE(shows.size(), exposures);
    // Each quarter ends on an absolute schedule from the frame being shown: never early (the
    // exposure is never cut short, and the LED calls do not add up), typically (the median)
    // within 10 ms. The precise figures are bench_printloop's.
    QVector<qint64> lateness;
    for (int i = 0; i < exposures; ++i) {
        const int frame = (addBase ? 0 : 1) + i;
        const int quarter = job.times.value(frame, job.exposureMs) / 4;
        const PrintRig::Event& shown = shows.at(i);
        QCOMPARE(shown.frame, frame);
        qint64 fourth = -1;
        for (int k = 1; k <= 4; ++k) {
            const PrintRig::Event& q = quarters.at(4 * i + k - 1);
            QCOMPARE(q.value, k);
            QCOMPARE(q.frame, frame);
            const qint64 late = q.ms - shown.ms - k * quarter;
            QVERIFY2(late >= -1 && late <= SLACK_MS,
                     qPrintable(QString("frame %1 quarter %2 ends %3 ms off its schedule")
                                    .arg(frame)
                                    .arg(k)
                                    .arg(late)));
            lateness.append(late);
            fourth = q.ms;
        }
        // Dark right after the fourth quarter.
        qint64 hidden = -1;
        for (const PrintRig::Event& h : hides) {
            if (h.ms >= fourth) {
                hidden = h.ms;
                break;
            }
        }
        QVERIFY(hidden >= 0);
        QVERIFY2(hidden - fourth <= SLACK_MS, qPrintable(QString::number(hidden - fourth)));
    }
    std::sort(lateness.begin(), lateness.end());
    QVERIFY2(lateness.at(lateness.size() / 2) <= 10,
             qPrintable(QString("median lateness %1 ms").arg(lateness.at(lateness.size() / 2))));

    // The engine time is the duration of the first frame's movement: slow only without a base,
    // where that movement is the job's first.
    const int engine = rig->model.getEngineWaitTime();
    QVERIFY2(engine != 777, "engine time not measured");
    if (addBase)
        QVERIFY2(engine < moveMs + 400, qPrintable(QString::number(engine)));
    else
        QVERIFY2(engine >= moveMs + 400, qPrintable(QString::number(engine)));
    rig->sim.clearFaults();
    rig->acknowledgeLeds = false;
}

QTEST_MAIN(TstPrintThreadSequence)
#include "tst_printthread_sequence.moc"
