// A print tells the truth about its printer: the board unplugged at the first layer step of a
// 4-layer print (the plain simulator vanishing when the step byte arrives). The print goes on to
// its end, the state turns OFFLINE at once, every failed exchange is written to printing.log with
// its frame and command, and the finished box's sentence counts them. A print without failures
// adds no sentence.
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
    int finished = 0;
    const QString log = printWithLog(&finished);

    QCOMPARE(finished, 1); // the print went on to its end
    QVERIFY(rig->sim.hasVanished());
    QCOMPARE(rig->printer->getStatus(), OFFLINE);
    QVERIFY(status.count() >= 1);
    const QString stepHex = QString::fromLatin1(step.toHex());
    // The step that lost the board, the steps of frames 2 to 4, every lift out and the finish.
    QVERIFY2(
        log.contains(
            QStringLiteral("] Frame 1: layer step 0x%1 failed: the port was lost").arg(stepHex)),
        qPrintable(log));
    for (int frame = 2; frame <= 4; ++frame)
        QVERIFY2(log.contains(QStringLiteral("] Frame %1: layer step 0x%2 failed: not sent: the "
                                             "printer is OFFLINE")
                                  .arg(frame)
                                  .arg(stepHex)),
                 qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("] Frame 4: lift out 0x")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("] Frame 4: print finished 0x")), qPrintable(log));
    const int failed = rig->thread.failedExchanges();
    QCOMPARE(log.count(QLatin1String(" failed: ")), failed);
    QCOMPARE(failed, 4 + PrintRig::liftOutSteps(job) + 1);
    QCOMPARE(PrintThread::failureSentence(failed),
             QStringLiteral("%1 exchanges with the printer failed during this print; printing.log "
                            "lists them with their frame and command.")
                 .arg(failed));
}

QTEST_MAIN(TstPrintTruth)
#include "tst_printtruth.moc"
