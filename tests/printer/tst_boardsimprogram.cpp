// The trellion-boardsim program: runs the simulator at a link, prints and logs each byte, applies
// --fault, and removes its link when stopped.

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built simulator as a child process and judges it from outside: by the symlink it
// creates, the bytes it returns on a serial port, its exit code, its output streams and its log
// file. One test follows a run from the appearance of the link to its removal after termination;
// the others start runs that end by themselves. The tests share no state, so each starts its own
// process and their order does not matter.
class TstBoardSimProgram : public QObject
{
    Q_OBJECT
private slots:
    void answersPrintsAndLogs();
    void badArguments_data();
    void badArguments();
    void helpSaysWhatItAnswers();
};

// Returns what has arrived by the first read, or an empty array after 1000 ms of silence.
// bytesAvailable is asked first because waitForReadyRead waits for new data and would miss an
// answer already taken in while the write was being waited for.
static QByteArray exchange(QSerialPort& port, char byte)
{
    port.write(QByteArray(1, byte));
    port.waitForBytesWritten(100);
    QByteArray got;
    if (port.bytesAvailable() > 0 || port.waitForReadyRead(1000))
        got = port.readAll();
    return got;
}

void TstBoardSimProgram::answersPrintsAndLogs()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("board"));
    const QString log = dir.filePath(QStringLiteral("bytes.log"));
    QProcess sim;
    sim.start(QStringLiteral(BOARDSIM_PROGRAM), {"--link", link, "--move-ms", "10", "--fault",
                                                 "wrong:CMD_SEND_MDL=0x42", "--log", log});
    QVERIFY(sim.waitForStarted());
    // A started process has not necessarily made its link yet, so the port can be opened only
    // after this wait.
    QTRY_VERIFY(QFileInfo(link).isSymLink());
    QSerialPort port(link);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    QCOMPARE(exchange(port, 0x0A), QByteArray("\x0B"));
    // The fault puts 0x42 in place of the usual 0x0D, while 0x0A above is still answered normally.
    QCOMPARE(exchange(port, 0x0C), QByteArray("\x42"));
    port.close();

    sim.terminate();
    // On Unix terminate() sends SIGTERM, which by default would count as a crash exit; a normal
    // exit with code 0 needs the program to handle the signal.
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
    const QString out = QString::fromLocal8Bit(sim.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String("<- 0x0a  CMD_SEND_ACK")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("-> 0x0b  ANS_RECV_ACK")), qPrintable(out));
    // 0x42 has a name as a command, but none as an answer, hence the question mark.
    QVERIFY2(out.contains(QLatin1String("-> 0x42  ?")), qPrintable(out));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // Two exchanges make two received and two sent bytes, one line each, so index 2 is the second
    // command. Without trimmed() the final newline would add an empty fifth entry.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(2).contains("CMD_SEND_MDL"));
}

void TstBoardSimProgram::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no link") << QStringList{} << "--link PATH is required";
    QTest::newRow("bad fault") << QStringList{"--link", "x", "--fault", "loud"} << "bad fault";
    QTest::newRow("bad time") << QStringList{"--link", "x", "--move-ms", "soon"} << "--move-ms";
}

void TstBoardSimProgram::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess sim;
    sim.start(QStringLiteral(BOARDSIM_PROGRAM), args);
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(QString::fromLocal8Bit(sim.readAllStandardError()).contains(message));
    // The relative path x is looked up in the working directory, which the child process inherits
    // from the test.
    QVERIFY(!QFileInfo::exists(QStringLiteral("x")));
}

// The help names the commands answered and not answered, and the default movement time.
void TstBoardSimProgram::helpSaysWhatItAnswers()
{
    QProcess sim;
    sim.start(QStringLiteral(BOARDSIM_PROGRAM), {"--help"});
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    for (const char* text :
         {"CMD_SEND_ACK with ANS_RECV_ACK", "ANS_RECV_EOS when the movement ends",
          "(300 ms by default)", "It does not answer: the LED levels", "--move-ms"})
        QVERIFY2(help.contains(QLatin1String(text)), qPrintable(help));
}

QTEST_GUILESS_MAIN(TstBoardSimProgram)
#include "tst_boardsimprogram.moc"
