// The print journal on its own: what it keeps survives a write and a read, a damaged or cut
// short file is refused with a message, a package that is gone or changed is named, and the
// frame a resume continues from follows the phase the print was in.
#include "printing/printjournal.h"
#include "printing/printmodel.h"
#include "printing/printresume.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

PrintJournal sampleJournal(const QString& package)
{
    PrintJournal j;
    QString error;
    j.recordPackage(package, error);
    j.totalFrames = 10;
    j.frameWaitMs = 2000;
    j.preMovementMs = 1000;
    j.engineMs = 500;
    j.postMovementMs = 1000;
    j.baseAdded = true;
    j.baseWaitMs = 6000;
    j.layerThicknessUm = 75.0f;
    j.imageType = 1;
    j.framesTime = {{1, 3000}, {2, 3000}};
    j.printAreaId = 2;
    j.printAreaCommand = QByteArray(1, char(0xC3));
    j.areaScale = 1.25;
    j.areaOffsetX = -3;
    j.areaOffsetY = 7;
    j.areaRotation = 0.5;
    j.startedAt = QDateTime::currentDateTimeUtc();
    j.note(PrintJournal::Phase::PreMovement, 4, true, 12000);
    return j;
}

} // namespace

class TstPrintJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writeAndRead();
    void refused_data();
    void refused();
    void packageChanged_data();
    void packageChanged();
    void resumeFrame_data();
    void resumeFrame();
    void modelSettings();
    void exposureFactor_data();
    void exposureFactor();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString package;
    QString path;
};

void TstPrintJournal::init()
{
    dir = std::make_unique<QTemporaryDir>();
    package = dir->filePath("gear.zyl");
    path = dir->filePath("printing.journal");
    QFile f(package);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a layer package of gear\n");
}

void TstPrintJournal::writeAndRead()
{
    const PrintJournal written = sampleJournal(package);
    QString error;
    QVERIFY2(written.write(path, error), qPrintable(error));
    PrintJournal read;
    QVERIFY2(PrintJournal::read(path, read, error), qPrintable(error));
    QCOMPARE(read.toBytes(), written.toBytes());
    QCOMPARE(read.lastExposedFrame, 4);
    QCOMPARE(read.frame, 4);
    QCOMPARE(read.phase, PrintJournal::Phase::PreMovement);
    QCOMPARE(read.heightSteps, 12000);
    QCOMPARE(read.printAreaCommand, QByteArray(1, char(0xC3)));
    QCOMPARE(read.framesTime.value(2), 3000);
    QVERIFY(read.packageUnchanged(error));
    QVERIFY(read.question().startsWith("The print of gear stopped at layer 4 of 10 on "));
    QVERIFY(read.question().endsWith(". Resume, or discard?"));
    // Removed; removing what is not there is fine.
    QVERIFY(PrintJournal::remove(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(PrintJournal::remove(path));
    QVERIFY(!PrintJournal::read(path, read, error));
    QVERIFY(error.contains("cannot be read"));
}

void TstPrintJournal::refused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << "truncate"
                               << "damaged or cut short";
    QTest::newRow("empty") << "empty"
                           << "damaged or cut short";
    QTest::newRow("a digit changed") << "digit"
                                     << "checksum does not match";
    QTest::newRow("not a journal") << "other"
                                   << "not a print journal";
}

void TstPrintJournal::refused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QByteArray bytes = sampleJournal(package).toBytes();
    if (damage == "truncate")
        bytes.truncate(bytes.size() / 2);
    else if (damage == "empty")
        bytes.clear();
    else if (damage == "digit")
        bytes.replace("\"height\": 12000", "\"height\": 13000");
    else
        bytes = "{\"journal\": {\"format\": \"something else\"}}";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    PrintJournal read;
    QString error;
    QVERIFY(!PrintJournal::read(path, read, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(error.contains(path));
}

void TstPrintJournal::packageChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone") << "gone"
                          << "is gone";
    QTest::newRow("size") << "size"
                          << "(its size)";
    QTest::newRow("date") << "date"
                          << "(its date)";
    QTest::newRow("same size and date, other bytes") << "bytes"
                                                     << "(its checksum)";
}

void TstPrintJournal::packageChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const PrintJournal j = sampleJournal(package);
    const QDateTime modified = QFileInfo(package).lastModified();
    if (change == "gone") {
        QVERIFY(QFile::remove(package));
    } else {
        QFile f(package);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (change == "size")
            f.write("a longer layer package of gear\n");
        else if (change == "bytes")
            f.write("A");
        QVERIFY(f.flush()); // written before the date is set back, not at close
        if (change == "bytes")
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        if (change == "date")
            QVERIFY(f.setFileTime(modified.addSecs(-60), QFileDevice::FileModificationTime));
    }
    QString why;
    QVERIFY(!j.packageUnchanged(why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void TstPrintJournal::resumeFrame_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("base");
    QTest::addColumn<int>("resume");
    using P = PrintJournal::Phase;
    QTest::newRow("starting") << int(P::Starting) << 0 << false << 1;
    QTest::newRow("starting, base") << int(P::Starting) << -1 << true << 0;
    QTest::newRow("exposing 4") << int(P::Exposing) << 4 << false << 4;
    QTest::newRow("pre-movement 4") << int(P::PreMovement) << 4 << false << 4;
    QTest::newRow("post-movement 4") << int(P::PostMovement) << 4 << false << 5;
    QTest::newRow("post-movement of the base") << int(P::PostMovement) << 0 << true << 1;
    QTest::newRow("post-movement of the last") << int(P::PostMovement) << 10 << false << 11;
    QTest::newRow("lifting out") << int(P::LiftingOut) << 10 << false << 11;
}

void TstPrintJournal::resumeFrame()
{
    QFETCH(int, phase);
    QFETCH(int, frame);
    QFETCH(bool, base);
    QFETCH(int, resume);
    PrintJournal j = sampleJournal(package);
    j.baseAdded = base;
    j.lastExposedFrame = -2;
    j.note(PrintJournal::Phase(phase), frame, true, 0);
    QCOMPARE(j.resumeFrame(), resume);
    QCOMPARE(j.onlyLiftOutLeft(), resume > 10);
    // Only a frame past its exposure counts as exposed.
    QCOMPARE(j.lastExposedFrame,
             PrintJournal::Phase(phase) == PrintJournal::Phase::PreMovement ||
                     PrintJournal::Phase(phase) == PrintJournal::Phase::PostMovement
                 ? frame
                 : -2);
    QString error;
    QVERIFY2(j.write(path, error), qPrintable(error));
    PrintJournal read;
    QVERIFY2(PrintJournal::read(path, read, error), qPrintable(error));
    QCOMPARE(read.resumeFrame(), resume);
}

void TstPrintJournal::modelSettings()
{
    PrintModel model;
    model.loadConfiguration(12, 2500, 800, 3500, 900, true, true, 7000, 37.5f,
                            new PrintModel::FramesTimeMap{{3, 4000}}, 2);
    PrintJournal j;
    j.recordSettings(model);
    PrintModel again;
    j.configureModel(again);
    QCOMPARE(again.getTotalFrames(), 12);
    QCOMPARE(again.getFrameWaitTime(), 2500);
    QCOMPARE(again.getPreMovementWaitTime(), 800);
    QCOMPARE(again.getEngineWaitTime(), 3500);
    QCOMPARE(again.getPostMovementWaitTime(), 900);
    QVERIFY(again.isUpAndDownEnabled());
    QVERIFY(again.isBaseAdded());
    QCOMPARE(again.getBaseWaitTime(), 7000);
    QCOMPARE(again.getStep(), 375);
    QCOMPARE(again.getImageType(), 2);
    QCOMPARE(again.framesTimeMap().value(3), 4000);
    QCOMPARE(again.calcPrintTime(), model.calcPrintTime());
}

void TstPrintJournal::exposureFactor_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<double>("factor");
    QTest::newRow("unset") << QByteArray("[PrintSettings]\n") << 1.0;
    QTest::newRow("1.5") << QByteArray("[PrintSettings]\nresume_exposure_factor=1.5\n") << 1.5;
    QTest::newRow("too large") << QByteArray("[PrintSettings]\nresume_exposure_factor=40\n") << 1.0;
    QTest::newRow("not a number") << QByteArray("[PrintSettings]\nresume_exposure_factor=much\n")
                                  << 1.0;
}

void TstPrintJournal::exposureFactor()
{
    QFETCH(QByteArray, ini);
    QFETCH(double, factor);
    const QString settings = dir->filePath("settings.ini");
    QFile f(settings);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    QCOMPARE(PrintResume::exposureFactor(settings), factor);
}

QTEST_GUILESS_MAIN(TstPrintJournal)
#include "tst_printjournal.moc"
