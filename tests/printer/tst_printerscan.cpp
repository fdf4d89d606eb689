// Finding printers: the scan over an explicit port list (two boards and a silent one on the
// simulator; system ports are never probed here), and the ports that the settings add.

#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/printerports.h"
#include "printer/serialportmasterthread.h"
#include "tools/boardsim/boardsimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Scans simulated boards reached through links in a temporary directory, then checks the helpers
// that read extra ports from a settings file, expand wildcards and merge port lists. The functions
// share that one directory, which initTestCase checks first, so each uses file names of its own.
// Settings texts pass through writeSettings, which gives the reader a real file to open.
class TstPrinterScan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scanFindsExactlyTheBoards();
    void additionalPortEntries_data();
    void additionalPortEntries();
    void expandPortPatterns();
    void mergePortsKeepsEachDeviceOnce();

private:
    QString writeSettings(const QByteArray& text);
    QTemporaryDir dir;
};

void TstPrinterScan::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TstPrinterScan::scanFindsExactlyTheBoards()
{
    BoardSimulator first, silent, second, unlisted;
    QVERIFY(first.start(dir.filePath(QStringLiteral("first"))));
    QVERIFY(silent.start(dir.filePath(QStringLiteral("silent"))));
    QVERIFY(second.start(dir.filePath(QStringLiteral("second"))));
    QVERIFY(unlisted.start(dir.filePath(QStringLiteral("unlisted"))));
    // The silent board keeps logging what it receives, so its port opens and takes the first
    // request; just the answer is missing.
    silent.setSilent(true);
    SerialPortMasterThread thread;
    // The unlisted board runs as well but is left out here, so its empty log shows that the scan
    // keeps to the given list.
    const QStringList ports = {first.linkPath(), silent.linkPath(), second.linkPath()};
    QCOMPARE(Printer::scanForPrinters(&thread, ports, this),
             (QStringList{first.linkPath(), second.linkPath()}));
    QCOMPARE(first.receivedBytes(), CMD_SEND_ACK + CMD_SEND_MDL);
    QCOMPARE(second.receivedBytes(), CMD_SEND_ACK + CMD_SEND_MDL);
    QCOMPARE(silent.receivedBytes(), CMD_SEND_ACK); // the first step failed: no second byte
    QVERIFY(unlisted.receivedBytes().isEmpty());
    // The scan got this object as parent, so a probe left behind would show up among its children.
    QVERIFY(findChildren<Printer*>().isEmpty()); // the probes are gone
}

// Each call numbers a new file, so no data row reads the text of an earlier one. Returns an empty
// string if the file can't be opened; otherwise QFile's destructor closes it, and so flushes it,
// before the caller reads it.
QString TstPrinterScan::writeSettings(const QByteArray& text)
{
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("settings%1.ini").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(text);
    return path;
}

void TstPrinterScan::additionalPortEntries_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("absent key") << QByteArray("[PrintSettings]\naudio_enabled=false\n")
                                << QStringList();
    QTest::newRow("one path") << QByteArray("[PrintSettings]\nadditional_ports=/dev/rfcomm0\n")
                              << QStringList{"/dev/rfcomm0"};
    // The blanks around an entry and the empty piece after the last comma are dropped, while the
    // wildcard comes back unexpanded.
    QTest::newRow("list") << QByteArray(
                                 "[PrintSettings]\nadditional_ports=/dev/rfcomm*, /tmp/board ,\n")
                          << QStringList{"/dev/rfcomm*", "/tmp/board"};
    QTest::newRow("quoted list") << QByteArray(
                                        "[PrintSettings]\nadditional_ports=\"/dev/a,/dev/b\"\n")
                                 << QStringList{"/dev/a", "/dev/b"};
    QTest::newRow("other section")
        << QByteArray("[ProgramSettings]\nadditional_ports=/dev/x\n") << QStringList();
}

void TstPrinterScan::additionalPortEntries()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, entries);
    const QString path = writeSettings(ini);
    QVERIFY(!path.isEmpty());
    QCOMPARE(PrinterPorts::additionalPortEntries(path), entries);
    // Reading a file that doesn't exist gives no entries and must not create it.
    QVERIFY(PrinterPorts::additionalPortEntries(dir.filePath("missing.ini")).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("missing.ini")));
}

void TstPrinterScan::expandPortPatterns()
{
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dev")));
    const QString dev = dir.filePath(QStringLiteral("dev"));
    // rfcomm1 is created before rfcomm0, so the expected result shows sorted matches rather than
    // creation order.
    for (const char* name : {"rfcomm1", "rfcomm0", "ttyUSB0"}) {
        QFile f(dev + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The first pattern gives two ports and the plain existing path gives itself. The absent path
    // is dropped, tty[A]* needs an A where ttyUSB0 has a U, and no subdirectory holds an x.
    const QStringList got = PrinterPorts::expandPortPatterns(
        {dev + "/rfcomm*", dev + "/ttyUSB0", dev + "/absent", dev + "/tty[A]*", dev + "/*/x"});
    QCOMPARE(got, (QStringList{dev + "/rfcomm0", dev + "/rfcomm1", dev + "/ttyUSB0"}));
}

void TstPrinterScan::mergePortsKeepsEachDeviceOnce()
{
    const QString target = dir.filePath(QStringLiteral("ttyACM0"));
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString alias = dir.filePath(QStringLiteral("by-id-board"));
    QVERIFY(QFile::link(target, alias));
    // The alias is a link to target, so it counts as the same device and the first list's spelling
    // stays. The repeated /dev/ttyS0 is dropped too, which leaves /dev/rfcomm0 as the one
    // addition, at the end.
    QCOMPARE(
        PrinterPorts::mergePorts({"/dev/ttyS0", target}, {alias, "/dev/ttyS0", "/dev/rfcomm0"}),
        (QStringList{"/dev/ttyS0", target, "/dev/rfcomm0"}));
}

QTEST_GUILESS_MAIN(TstPrinterScan)
#include "tst_printerscan.moc"
