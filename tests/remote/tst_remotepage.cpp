// The remote page in a real headless Chromium on 127.0.0.1 while the window prints on the plain
// board simulator: the page (opened by its link) follows the layers live, its Pause (confirmed)
// pauses the print (the board gets the pause's byte, the frames stop) and the window offers
// Resume; the abort asked by a script with the token ends the print without the window's
// question. The README's picture of the page on a phone-sized window is taken on the way.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"
#include "remote/remotetoken.h"
#include "tests/gui/packagefixture.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/remote/rawhttp.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

namespace {
constexpr int LAYERS = 40;
constexpr float THICKNESS_UM = 37.5f;
constexpr int EXPOSURE_MS = 300;
} // namespace

class TstRemotePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageFollowsAndPauses();

private:
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }
    QString label(const char* name) const { return widget<QLabel>(window.get(), name)->text(); }
    // Runs browse.py with the steps, the event loop turning (the print needs it); its output.
    bool browse(const QStringList& steps, QString* output);

    QTemporaryDir dir;
    QString zyl;
    QString chromium;
    BoardSimulator sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
    QByteArray token;
    quint16 port = 0;
};

bool TstRemotePage::browse(const QStringList& steps, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const QString link =
        QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(port).arg(QString::fromLatin1(token));
    p.start(QStringLiteral("python3"),
            QStringList{QStringLiteral(STRATIVA_SOURCE_DIR "/tests/remote/browse.py"), chromium,
                        link, QStringLiteral("--size"), QStringLiteral("390x844")} +
                steps);
    if (!p.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QTest::qWait(50);
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TstRemotePage::initTestCase()
{
    chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/setup-deps.sh installs it): no browser test");
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(QDir().mkpath(SLICER_WORKING_DIR));
    {
        QTcpServer probe; // a free port on loopback for the page
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    token = RemoteToken::make();
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    const QByteArray remote = "[RemoteSettings]\nremote_enabled=true\nremote_address=127.0.0.1\n"
                              "remote_port=" +
                              QByteArray::number(port) + "\nremote_token=" + token +
                              "\nremote_control=true\n";
    QVERIFY(WindowFixture::writeSettings(
        {sim.linkPath()},
        "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n" + remote));
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                LAYERS, THICKNESS_UM);
    QVERIFY(!zyl.isEmpty());
    // The package's thumbnail, as the slicer leaves it beside the package.
    QImage thumbnail(160, 160, QImage::Format_RGB32);
    thumbnail.fill(QColor(90, 110, 140));
    QPainter painter(&thumbnail);
    painter.fillRect(QRect(40, 40, 80, 80), QColor(230, 190, 60));
    painter.end();
    QVERIFY(thumbnail.save(dir.filePath(QStringLiteral("cube/cube.png"))));
    boxes.answer({QMessageBox::Ok});
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->printer() != nullptr);
    QTRY_COMPARE(label("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    button("btnCalibration")->click();
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(label("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    window->setZylFilePath(zyl);
    widget<QSpinBox>(window.get(), "spinFramesDelay")->setValue(EXPOSURE_MS);
    widget<QCheckBox>(window.get(), "checkBoxAddBase")->setChecked(false);
}

void TstRemotePage::cleanupTestCase()
{
    window.reset();
}

void TstRemotePage::pageFollowsAndPauses()
{
    boxes.clear();
    boxes.answer({QMessageBox::Ok}); // none expected: a refusal is answered and shown
    button("btnStartPrinting")->click();
    QTRY_VERIFY2(window->printThread()->isPrinting(),
                 qPrintable(boxes.texts().join(QLatin1Char('|'))));

    // The start sequence is over once the first frame is shown: the pause's byte comes after.
    QTRY_VERIFY_WITH_TIMEOUT(window->printModel()->getCurrentFrame() >= 1, 20000);
    const int startBytes = sim.receivedBytes().count(CMD_PRINT_START.at(0));
    const QString shot = QStringLiteral(STRATIVA_SCREENSHOT_DIR "/remote-page.png");
    QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR));
    const QString layer = QStringLiteral("Number(document.getElementById('layer').textContent)");
    QString out;
    const bool ok =
        browse({QStringLiteral("wait:%1 >= 1").arg(layer),
                QStringLiteral("eval:window.first = %1").arg(layer),
                QStringLiteral("wait:%1 > window.first").arg(layer),
                QStringLiteral("wait:!document.getElementById('layerImage').hidden"),
                QStringLiteral("wait:document.getElementById('thumb').naturalWidth == 160"),
                QStringLiteral("print:window.first + ' -> ' + %1").arg(layer),
                QStringLiteral("shot:") + shot,
                QStringLiteral("wait:!document.getElementById('btnPause').disabled"),
                QStringLiteral("click:btnPause"),
                QStringLiteral("wait:document.getElementById('btnPause').textContent == 'Resume'"),
                QStringLiteral("print:document.getElementById('state').textContent")},
               &out);
    QVERIFY2(ok, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("print: paused")), qPrintable(out));

    // The window followed: paused through its own button's code, the board told.
    QCOMPARE(button("btnPause")->text(), QStringLiteral("Resume"));
    QVERIFY(window->printThread()->isPaused());
    QCOMPARE(sim.receivedBytes().count(CMD_PRINT_START.at(0)), startBytes + 1);
    const int frame = window->printModel()->getCurrentFrame();
    QTest::qWait(3 * EXPOSURE_MS);
    QCOMPARE(window->printModel()->getCurrentFrame(), frame);
    QVERIFY(frame < LAYERS);

    // A script aborts with the token in a header; the window asks nothing.
    const QByteArray abort =
        "POST /api/abort HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    QCOMPARE(RawHttp::exchange(port, abort).status, 202);
    QTRY_VERIFY_WITH_TIMEOUT(
        !window->printThread()->isPrinting() && !window->printThread()->isRunning(), 20000);
    QCOMPARE(boxes.texts(), QStringList());
    QTRY_VERIFY(button("btnStartPrinting")->isEnabled());
}

QTEST_MAIN(TstRemotePage)
#include "tst_remotepage.moc"
