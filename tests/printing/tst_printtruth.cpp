// A print tells the truth about its printer: the board unplugged at the first layer step of a
// 4-layer print (the plain simulator vanishing when the step byte arrives). The state turns
// OFFLINE at once and the print pauses itself with the light off, no further layer exposed; the
// failed step is written to printing.log with its frame and command. Plugged in again, the print
// resumes on the same port (the carriage homed, the layers replayed dark, frame 1 exposed again)
// and ends, and its end text says that a step was not reported ended. A print without failures
// adds nothing.
#include "app/constants.h"
#include "app/logger.h"
#include "printer/printer.h"
#include "tests/support/printrig.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstPrintTruth : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanPrintAddsNothing();
    void boardUnpluggedAtFirstStep(); // last: the board is gone afterwards

private:
    // Runs the configured print with a log of its failures; returns the log's text.
    QString printWithLog(int* finished);
    std::unique_ptr<PrintRig> rig;
    QTemporaryDir m_dir;
    QString m_link; // the simulator's path
};

void TstPrintTruth::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(m_dir.isValid());
    SLICER_WORKING_DIR = m_dir.path() + QLatin1Char('/');
    rig = std::make_unique<PrintRig>();
    QString error;
    QVERIFY2(rig->start(&error), qPrintable(error));
    PrintSpeed::fast().apply(rig->sim);
    m_link = rig->sim.linkPath();
}

QString TstPrintTruth::printWithLog(int* finished)
{
    QFile::remove(SLICER_WORKING_DIR + LOG_FILE);
    Logger log(QStringLiteral("job"), QStringLiteral("job"));
    // As the print control journals them: one entry per failed exchange.
    const QMetaObject::Connection c = connect(
        &rig->thread, &PrintThread::sgnExchangeFailed, &log,
        [&log](int, const QString& entry) { log.write(entry); }, Qt::QueuedConnection);
    QSignalSpy done(&rig->thread, &PrintThread::sgnPrintFinished);
    rig->startPrint();
    if (!rig->waitForEnd(120000))
        return QStringLiteral("(the print did not end)");
    QCoreApplication::processEvents(); // the last queued entries
    disconnect(c);
    log.stop();
    *finished = done.count();
    QFile f(SLICER_WORKING_DIR + LOG_FILE);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TstPrintTruth::cleanPrintAddsNothing()
{
    PrintRig::Job job;
    job.frames = 2;
    job.exposureMs = 200;
    rig->configure(job);
    int finished = 0;
    const QString log = printWithLog(&finished);
    QCOMPARE(finished, 1);
    QCOMPARE(rig->thread.failedExchanges(), 0);
    QVERIFY2(!log.contains(QLatin1String("failed")), qPrintable(log));
    QCOMPARE(PrintThread::failureSentence(rig->thread.failedExchanges()), QString());
    QVERIFY(rig->printer->getStatus() != OFFLINE);
}

void TstPrintTruth::boardUnpluggedAtFirstStep()
{
    PrintRig::Job job;
    job.frames = 4;
    job.exposureMs = 200;
    rig->configure(job);
    const QByteArray step = PrintRig::stepCommand(job.layerThickness, job.upAndDown);
    rig->sim.setVanishOn(quint8(step.at(0)));
    QSignalSpy status(rig->printer, &Printer::statusChanged);
    QSignalSpy faults(&rig->thread, &PrintThread::sgnFaultPaused);
    QSignalSpy views(&rig->thread, &PrintThread::updatePrintingView);
    QFile::remove(SLICER_WORKING_DIR + LOG_FILE);
    Logger log(QStringLiteral("job"), QStringLiteral("job"));
    const QMetaObject::Connection c = connect(
        &rig->thread, &PrintThread::sgnExchangeFailed, &log,
        [&log](int, const QString& entry) { log.write(entry); }, Qt::QueuedConnection);
    QSignalSpy done(&rig->thread, &PrintThread::sgnPrintFinished);
    rig->startPrint();

    QTRY_VERIFY_WITH_TIMEOUT(faults.count() >= 1, 30000);
    QVERIFY(rig->sim.hasVanished());
    QCOMPARE(rig->printer->getStatus(), OFFLINE);
    QVERIFY(status.count() >= 1);
    QVERIFY(rig->thread.isPaused());
    QVERIFY2(faults.at(0).at(0).toString().contains(QLatin1String("The printer was lost")),
             qPrintable(faults.at(0).at(0).toString()));
    // Dark, and no further layer: frame 1 was the last shown.
    QTest::qWait(1000);
    QCOMPARE(views.count(), 1);
    QCOMPARE(rig->visibility().last().value, 0);
    QCOMPARE(rig->thread.runState(), PrintControls::RunState::Paused);

    // Back on the same path: the resume connects again, homes, replays and the print ends.
    rig->sim.stop();
    QString why;
    QVERIFY2(rig->sim.start(rig->sim.linkPath().isEmpty() ? m_link : rig->sim.linkPath(), &why),
             qPrintable(why));
    rig->sim.clearFaults();
    QVERIFY2(rig->thread.resumePrinting(&why), qPrintable(why));
    QVERIFY(rig->waitForEnd(60000));
    QCoreApplication::processEvents(); // the last queued entries
    disconnect(c);
    log.stop();
    QCOMPARE(done.count(), 1);
    QCOMPARE(views.count(), 5); // frame 1, whose step was lost, once more
    QVERIFY(rig->sim.homed());
    QFile f(SLICER_WORKING_DIR + LOG_FILE);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString stepHex = QString::fromLatin1(step.toHex());
    QVERIFY2(
        text.contains(
            QStringLiteral("] Frame 1: layer step 0x%1 failed: the port was lost").arg(stepHex)),
        qPrintable(text));
    QCOMPARE(rig->thread.failedMovements(), 1);
    const int failed = rig->thread.failedExchanges();
    QCOMPARE(text.count(QLatin1String(" failed: ")), failed);
    QVERIFY2(PrintThread::endText(failed, 1).startsWith(
                 QStringLiteral("Print ended, but not every layer is known to have been exposed "
                                "at its height: 1 carriage step(s) were not reported ended.")),
             qPrintable(PrintThread::endText(failed, 1)));
    QVERIFY(!PrintThread::endText(failed, 1).contains(QLatin1String("successfully")));
    QCOMPARE(PrintThread::endText(0, 0), QStringLiteral("Print successfully completed!"));
}

QTEST_MAIN(TstPrintTruth)
#include "tst_printtruth.moc"
