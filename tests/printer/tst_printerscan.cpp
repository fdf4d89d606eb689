// Finding printers: the scan over an explicit port list (two boards and a silent one on the
// simulator; system ports are never probed here), the ports that the settings add, and which of
// the system's ports look like a printer board.

#include "printer/commands.h"
#include "printer/printer.h"
#include "printer/printerports.h"
#include "printer/serialportmasterthread.h"
#include "tools/boardsim/boardsimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
    void portFilter_data();
    void portFilter();
    void portPatternsSetting();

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

void TstPrinterScan::portFilter_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("patterns"); // empty: the default ones
    QTest::addColumn<bool>("probed");
    const QStringList none;
    QTest::newRow("USB serial adapter") << "/dev/ttyUSB0" << none << true;
    QTest::newRow("CDC ACM board") << "/dev/ttyACM1" << none << true;
    QTest::newRow("by-id link") << "/dev/serial/by-id/usb-Trellion_Board_42-if00" << none << true;
    QTest::newRow("USB serial, other driver") << "/dev/ttyCH341USB0" << none << true;
    QTest::newRow("built-in UART") << "/dev/ttyS1" << none << false;
    QTest::newRow("built-in UART, the console") << "/dev/ttyS0" << none << false;
    QTest::newRow("ARM UART") << "/dev/ttyAMA0" << none << false;
    QTest::newRow("console") << "/dev/console" << none << false;
    QTest::newRow("virtual console") << "/dev/tty1" << none << false;
    QTest::newRow("Bluetooth") << "/dev/rfcomm0" << none << false;
    QTest::newRow("case matters") << "/dev/ttyusb0" << none << false;
    QTest::newRow("own pattern") << "/dev/ttyS1" << QStringList{"ttyS1"} << true;
    QTest::newRow("own patterns replace the default")
        << "/dev/ttyUSB0" << QStringList{"ttyS1"} << false;
    QTest::newRow("path pattern") << "/dev/ttyS2" << QStringList{"/dev/ttyS[23]"} << true;
    QTest::newRow("path pattern, other folder")
        << "/tmp/ttyS2" << QStringList{"/dev/ttyS[23]"} << false;
    QTest::newRow("console, though a pattern takes it")
        << "/dev/ttyS0" << QStringList{"ttyS*"} << false;
    QTest::newRow("virtual console, though a pattern takes it")
        << "/dev/tty2" << QStringList{"tty*"} << false;
}

void TstPrinterScan::portFilter()
{
    QFETCH(QString, port);
    QFETCH(QStringList, patterns);
    QFETCH(bool, probed);
    PrinterPorts::PortFilter filter;
    if (!patterns.isEmpty())
        filter.patterns = patterns;
    filter.usbSerialDevices = {QStringLiteral("/dev/ttyCH341USB0")};
    filter.consoles = QStringList{"tty0", "ttyS0"};
    QCOMPARE(filter.accepts(port), probed);
}

void TstPrinterScan::portPatternsSetting()
{
    const QString own = writeSettings("[PrintSettings]\nscan_port_patterns=ttyS1, rfcomm*\n");
    QCOMPARE(PrinterPorts::systemPortFilter(own).patterns, (QStringList{"ttyS1", "rfcomm*"}));
    const QString plain = writeSettings("[PrintSettings]\naudio_enabled=false\n");
    QCOMPARE(PrinterPorts::systemPortFilter(plain).patterns, PrinterPorts::defaultPortPatterns());
    QCOMPARE(PrinterPorts::defaultPortPatterns(), (QStringList{"ttyUSB*", "ttyACM*"}));
    // This machine's own UARTs (ttyS0 here) are listed by the system but not scanned (listing
    // writes nothing).
    for (const QString& port : PrinterPorts::candidatePorts(plain))
        QVERIFY2(!QFileInfo(port).fileName().startsWith(QLatin1String("ttyS")), qPrintable(port));
}

QTEST_GUILESS_MAIN(TstPrinterScan)
#include "tst_printerscan.moc"
