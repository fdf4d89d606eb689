// strativa-cli print --serve, run as a separate process on the two-screen display against the
// plain board simulator on a fast board, asked over real HTTP on 127.0.0.1: the page's status
// follows the layers, its Pause pauses the print (the board gets the pause byte) and its Resume
// lets it finish; its Abort ends the print with exit 1; a page without control only watches;
// requests without the token, with a wrong one or with a path of the file system are refused; the
// token is never written to the program's output or printing.log; no token or a taken port refuses
// the print before a byte is sent.
#include "printer/commands.h"
#include "tests/gui/packagefixture.h"
#include "tests/remote/rawhttp.h"
#include "tests/support/clirun.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
constexpr int LAYERS = 6;
constexpr int EXPOSURE_MS = 200; // room to ask the page between two layers
constexpr int WAIT_MS = 60000;   // for a state of the print to come; never reached when sound
const QByteArray TOKEN = "Tk_test-0123456789abcdefghijABCDEFGHIJ-_xyz01";
const QByteArray OTHER_TOKEN = "Tk_test-0123456789abcdefghijABCDEFGHIJ-_xyz02";

QByteArray get(const QByteArray& path, const QByteArray& token)
{
    QByteArray r = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        r += "Authorization: Bearer " + token + "\r\n";
    return r + "Connection: close\r\n\r\n";
}

QByteArray post(const QByteArray& path, const QByteArray& token)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// One strativa-cli print --serve run: its output gathered while the test asks the page.
class ServedPrint
{
public:
    ServedPrint(const QString& program, const QStringList& args) { m_p.start(program, args); }
    ~ServedPrint()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    ServedPrint(const ServedPrint&) = delete;
    ServedPrint& operator=(const ServedPrint&) = delete;

    void read()
    {
        m_p.waitForReadyRead(20);
        out += QString::fromUtf8(m_p.readAllStandardOutput());
        err += QString::fromUtf8(m_p.readAllStandardError());
    }
    // Reads until done() or the program ended or the time-out; done().
    bool waitFor(const std::function<bool()>& done, int timeoutMs = WAIT_MS)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && m_p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
            read();
        read();
        return done();
    }
    // The port of the link said on stderr; 0 when none came.
    quint16 port()
    {
        static const QRegularExpression link(QStringLiteral("Remote page: http://127\\.0\\.0\\.1:"
                                                            "(\\d+)/ \\(add the token of "));
        waitFor([&]() { return link.match(err).hasMatch(); });
        return quint16(link.match(err).captured(1).toUInt());
    }
    // The exit code; -1 when it did not end by itself.
    int finish()
    {
        waitFor([]() { return false; }, 120000);
        if (m_p.state() != QProcess::NotRunning || m_p.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_p.exitCode();
    }

    QString out;
    QString err;

private:
    QProcess m_p;
};

QJsonObject status(quint16 port, const QByteArray& token = TOKEN)
{
    const RawHttp::Answer a = RawHttp::exchange(port, get("/api/status", token));
    return a.status == 200 ? QJsonDocument::fromJson(a.body).object() : QJsonObject();
}
} // namespace

class TstCliServe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pageFollowsPausesAndResumes();
    void pageAborts();
    void watchOnlyWithTokenFile();
    void refusedBeforeTheBoard_data();
    void refusedBeforeTheBoard();

private:
    // A program folder of its own with settings.ini (the simulator's port, the fast board's
    // timings, short waits) and `remote` as its RemoteSettings lines; returns the program.
    QString programFolder(const QString& name, const QByteArray& remote);
    QStringList printArgs(const QStringList& more) const;
    QString log() const;

    QTemporaryDir dir;
    BoardSimulator sim;
    QString zyl;
};

QString TstCliServe::programFolder(const QString& name, const QByteArray& remote)
{
    return TestSupport::printProgramFolder(QStringLiteral(STRATIVA_CLI), dir.filePath(name),
                                           {sim.linkPath()}, dir.filePath(QStringLiteral("logs")),
                                           TestSupport::cliFast().timings,
                                           "[RemoteSettings]\n" + remote);
}

void TstCliServe::initTestCase()
{
    QVERIFY(dir.isValid());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    TestSupport::applyCliFast(sim);
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                LAYERS, 150.0f);
    QVERIFY(!zyl.isEmpty());
}

QStringList TstCliServe::printArgs(const QStringList& more) const
{
    return TestSupport::printArgs(
        zyl, EXPOSURE_MS,
        QStringList{QStringLiteral("--serve"), QStringLiteral("127.0.0.1:0")} + more);
}

QString TstCliServe::log() const
{
    QFile file(dir.filePath(QStringLiteral("logs/printing.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TstCliServe::pageFollowsPausesAndResumes()
{
    const QString cli = programFolder(QStringLiteral("control"),
                                      "remote_token=" + TOKEN + "\nremote_control=true\n");
    QVERIFY(!cli.isEmpty());
    ServedPrint print(cli, printArgs({}));
    const quint16 port = print.port();
    QVERIFY2(port != 0, qPrintable(print.err));

    // Without the token, with another one, or with a path of the file system: refused.
    for (const QByteArray& token : {QByteArray(), OTHER_TOKEN}) {
        const RawHttp::Answer a = RawHttp::exchange(port, get("/api/status", token));
        QCOMPARE(a.status, 401);
        QVERIFY(a.body.isEmpty());
    }
    for (const QByteArray& path : {QByteArray("/../settings.ini"), QByteArray("/%2e%2e/cube.zyl"),
                                   QByteArray("/cube.zyl")}) {
        const RawHttp::Answer a = RawHttp::exchange(port, get(path, TOKEN));
        QVERIFY2(a.status >= 400, path.constData());
        QVERIFY(!a.body.contains("remote_token") && !a.body.contains("[Remote"));
    }

    // The page follows the layers.
    QJsonObject s;
    QVERIFY2(print.waitFor([&]() {
        s = status(port);
        return s.value(QStringLiteral("layer")).toInt() >= 1;
    }),
             qPrintable(print.err));
    QCOMPARE(s.value(QStringLiteral("package")).toString(), QStringLiteral("cube"));
    QCOMPARE(s.value(QStringLiteral("layers")).toInt(), LAYERS);
    QVERIFY(s.value(QStringLiteral("control")).toBool());
    QVERIFY(!s.value(QStringLiteral("log")).toArray().isEmpty());
    const int first = s.value(QStringLiteral("layer")).toInt();
    QVERIFY(print.waitFor([&]() {
        s = status(port);
        return s.value(QStringLiteral("layer")).toInt() > first &&
               s.value(QStringLiteral("canPause")).toBool();
    }));
    QCOMPARE(RawHttp::exchange(port, get("/layer.png", TOKEN)).status, 200);

    // Pause from the page: the session's pause, the board's pause byte.
    const int startBytes = sim.receivedBytes().count(CMD_PRINT_START.at(0));
    QCOMPARE(RawHttp::exchange(port, post("/api/pause", TOKEN)).status, 202);
    QVERIFY2(print.waitFor([&]() {
        s = status(port);
        return s.value(QStringLiteral("canResume")).toBool();
    }),
             qPrintable(print.err));
    QCOMPARE(s.value(QStringLiteral("state")).toString(), QStringLiteral("paused"));
    QVERIFY(print.waitFor(
        [&]() { return sim.receivedBytes().count(CMD_PRINT_START.at(0)) == startBytes + 1; }));
    const int paused = s.value(QStringLiteral("layer")).toInt();
    QVERIFY(paused < LAYERS);
    print.waitFor([]() { return false; }, 3 * EXPOSURE_MS); // three exposures' time
    QCOMPARE(status(port).value(QStringLiteral("layer")).toInt(), paused);

    QCOMPARE(RawHttp::exchange(port, post("/api/resume", TOKEN)).status, 202);
    QCOMPARE(print.finish(), 0);
    QVERIFY2(print.out.contains(QStringLiteral("paused")), qPrintable(print.out));
    QVERIFY2(print.out.contains(QStringLiteral("finished")), qPrintable(print.out));
    // The token is said to a terminal only.
    QVERIFY(!print.out.contains(QString::fromLatin1(TOKEN)));
    QVERIFY(!print.err.contains(QString::fromLatin1(TOKEN)));
    QVERIFY(!log().contains(QString::fromLatin1(TOKEN)));
}

void TstCliServe::pageAborts()
{
    const QString cli =
        programFolder(QStringLiteral("abort"), "remote_token=" + TOKEN + "\nremote_control=true\n");
    QVERIFY(!cli.isEmpty());
    ServedPrint print(cli, printArgs({QStringLiteral("--json")}));
    const quint16 port = print.port();
    QVERIFY2(port != 0, qPrintable(print.err));
    QVERIFY(
        print.waitFor([&]() { return status(port).value(QStringLiteral("canAbort")).toBool(); }));
    QCOMPARE(RawHttp::exchange(port, post("/api/abort", TOKEN)).status, 202);
    QCOMPARE(print.finish(), 1);
    QVERIFY2(print.out.contains(QStringLiteral("\"event\":\"aborted\"")), qPrintable(print.out));
    QVERIFY2(print.err.contains(QStringLiteral("aborted from the remote page")),
             qPrintable(print.err));
    QVERIFY2(!QFileInfo::exists(dir.filePath(QStringLiteral("logs/printing.journal"))),
             "an abort from the page is the user's: no journal is left");
}

void TstCliServe::watchOnlyWithTokenFile()
{
    // No token in settings.ini and no control: the file's token; the page only watches.
    const QString cli = programFolder(QStringLiteral("watch"), QByteArray());
    QVERIFY(!cli.isEmpty());
    const QString tokenFile = dir.filePath(QStringLiteral("token"));
    QFile file(tokenFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(OTHER_TOKEN + "\n");
    file.close();
    ServedPrint print(cli, printArgs({QStringLiteral("--token-file"), tokenFile}));
    const quint16 port = print.port();
    QVERIFY2(port != 0, qPrintable(print.err));
    QVERIFY(print.err.contains(QStringLiteral("(add the token of the token file)")));
    QCOMPARE(RawHttp::exchange(port, get("/api/status", TOKEN)).status, 401);
    QJsonObject s;
    QVERIFY(print.waitFor([&]() {
        s = status(port, OTHER_TOKEN);
        return s.value(QStringLiteral("layer")).toInt() >= 1;
    }));
    QVERIFY(!s.value(QStringLiteral("control")).toBool());
    QVERIFY(!s.value(QStringLiteral("canPause")).toBool());
    QCOMPARE(RawHttp::exchange(port, post("/api/pause", OTHER_TOKEN)).status, 403);
    QCOMPARE(print.finish(), 0);
    QVERIFY2(!print.out.contains(QStringLiteral("paused")), qPrintable(print.out));
}

void TstCliServe::refusedBeforeTheBoard_data()
{
    QTest::addColumn<QByteArray>("remote"); // the RemoteSettings lines
    QTest::addColumn<QString>("tokenFile"); // "" none, else a file name in the temporary folder
    QTest::addColumn<bool>("portTaken");    // the port is held by another listener
    QTest::addColumn<QString>("why");       // in stderr
    QTest::newRow("no token") << QByteArray() << QString() << false
                              << QStringLiteral("no token in settings.ini");
    QTest::newRow("short token") << QByteArray("remote_token=abc\n") << QString() << false
                                 << QStringLiteral("no token in settings.ini");
    QTest::newRow("no token file")
        << QByteArray() << QStringLiteral("missing") << false << QStringLiteral("cannot be read");
    QTest::newRow("port taken") << QByteArray("remote_token=" + TOKEN + "\n") << QString() << true
                                << QStringLiteral("The remote page cannot be served: ");
}

void TstCliServe::refusedBeforeTheBoard()
{
    QFETCH(QByteArray, remote);
    QFETCH(QString, tokenFile);
    QFETCH(bool, portTaken);
    QFETCH(QString, why);
    const QString cli = programFolder(
        QStringLiteral("refused-") + QString::fromLatin1(QTest::currentDataTag()), remote);
    QVERIFY(!cli.isEmpty());
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost));
    QStringList args = printArgs({});
    if (portTaken)
        args.last() = QStringLiteral("127.0.0.1:%1").arg(holder.serverPort());
    if (!tokenFile.isEmpty())
        args << QStringLiteral("--token-file") << dir.filePath(tokenFile);
    sim.clearLogs();
    ServedPrint print(cli, args);
    QCOMPARE(print.finish(), 1);
    QVERIFY2(print.err.contains(why), qPrintable(print.err));
    QCOMPARE(sim.receivedBytes(), QByteArray());
}

QTEST_MAIN(TstCliServe)
#include "tst_cliserve.moc"
