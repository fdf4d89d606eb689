// A later start of the program hands its model to the running window over the user's local
// socket: the window takes it (the model appears on the model page), or refuses with the reason,
// which the later start receives. The later start runs on a thread of its own, as it would in a
// process of its own, while the window's event loop answers.
#include "app/singleinstance.h"
#include "gui/mainwindow.h"

#include "tests/gui/windowfixture.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

class TstSecondStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noneRunning();
    void leftoverSocketIsReplaced();
    void windowTakesTheModelOrSaysWhy();
    void refusalReachesTheLaterStart();

private:
    // handOver as a later start makes it, on another thread, while this one's events run.
    static SingleInstance::HandOver laterStart(const QString& path, QString* reason);

    QTemporaryDir dir;
};

void TstSecondStart::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(SingleInstance::socketPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

SingleInstance::HandOver TstSecondStart::laterStart(const QString& path, QString* reason)
{
    QFuture<SingleInstance::HandOver> answer =
        QtConcurrent::run([path, reason]() { return SingleInstance::handOver(path, reason); });
    while (!answer.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answer.result();
}

void TstSecondStart::noneRunning()
{
    QString reason;
    QCOMPARE(SingleInstance::handOver(QStringLiteral("/tmp/x.stl"), &reason),
             SingleInstance::HandOver::NoneRunning);
    QVERIFY(reason.isEmpty());
}

// A socket file left by a program that was killed: the next first start listens all the same.
void TstSecondStart::leftoverSocketIsReplaced()
{
    // A file where the socket would be, on which no one listens (a killed program leaves its
    // socket so).
    QFile leftover(SingleInstance::socketPath());
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance instance;
    QString error;
    QVERIFY2(instance.listen([](const QString&) { return QString(); }, &error), qPrintable(error));
    QString reason;
    QCOMPARE(laterStart(QString(), &reason), SingleInstance::HandOver::Taken);
}

void TstSecondStart::windowTakesTheModelOrSaysWhy()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SingleInstance instance;
    QVERIFY(instance.listen(
        [&window](const QString& path) { return window.takeModelFromAnotherStart(path); }));

    const QString cube = dir.filePath(QStringLiteral("cube.stl"));
    QVERIFY(MeshBuilder::writeBinary(cube, MeshBuilder::box(-5, -5, 0, 5, 5, 10)));
    QString reason;
    QCOMPARE(laterStart(cube, &reason), SingleInstance::HandOver::Taken);
    auto* list = window.findChild<QListWidget*>(QStringLiteral("listView"));
    QTRY_COMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), cube);

    // The page holds one model: a second one is refused, and the later start learns why.
    const QString other = dir.filePath(QStringLiteral("other.stl"));
    QVERIFY(MeshBuilder::writeBinary(other, MeshBuilder::box(-5, -5, 0, 5, 5, 5)));
    QCOMPARE(laterStart(other, &reason), SingleInstance::HandOver::Refused);
    QVERIFY2(reason.contains(QStringLiteral("other.stl")) &&
                 reason.contains(QStringLiteral("remove it")),
             qPrintable(reason));
    QTest::qWait(50);
    QCOMPARE(list->count(), 1);

    // A start without a model only asks for the window.
    QCOMPARE(laterStart(QString(), &reason), SingleInstance::HandOver::Taken);
}

// The reason the running window gives (a print running, say) is what the later start gets, on
// one line.
void TstSecondStart::refusalReachesTheLaterStart()
{
    SingleInstance instance;
    QString seen;
    QVERIFY(instance.listen([&seen](const QString& path) {
        seen = path;
        return QStringLiteral("Strativa is printing:\nlater.");
    }));
    QString reason;
    QCOMPARE(laterStart(QStringLiteral("/models/ü b.stl"), &reason),
             SingleInstance::HandOver::Refused);
    QCOMPARE(reason, QStringLiteral("Strativa is printing: later."));
    QCOMPARE(seen, QStringLiteral("/models/ü b.stl"));
}

QTEST_MAIN(TstSecondStart)
#include "tst_secondstart.moc"
