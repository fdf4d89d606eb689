// Resuming from the window on a simulated board: a print keeps its journal while it runs and
// leaves none once finished; at start-up a damaged journal is reported and nothing moves, a
// journal discarded is gone, and a journal resumed homes the board, has the journaled area
// accepted, asks for the vat, replays the layers already printed with the light off and prints
// the rest, each layer at its own height, the page saying "resumed at layer k", which shows
// whole at every window size in every shipped language.
// The cases run in order on one window.
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "printer/commands.h"
#include "printer/printareas.h"
#include "printer/printer.h"
#include "printing/printjournal.h"
#include "printing/printmodel.h"
#include "printing/printthread.h"
#include "tests/gui/packagefixture.h"
#include "tests/gui/textsfit.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/printspeed.h"
#include "tests/support/testsupport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using WindowDriver::widget;

namespace {
constexpr int LAYERS = 4;
constexpr int START_Z = 13 * 1500;
constexpr int STEP = 1500;

int heightOf(int frame)
{
    return START_Z - (frame - 1) * STEP;
}

int finalHeight()
{
    return heightOf(LAYERS + 1) + ((LAYERS * 150 + 2000) / 150 + 1) * 1500;
}
} // namespace

class TstPrintResumeWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void journalWhilePrinting();
    void damagedJournalRefused();
    void discarded();
    void resumed();
    void resumedStateFits();

private:
    QPushButton* button(const char* name) const { return widget<QPushButton>(window.get(), name); }
    QString text(const char* name) const { return widget<QLabel>(window.get(), name)->text(); }
    // A journal of this window's package, stopped after layer 2's step.
    PrintJournal interruptedJournal() const;

    QTemporaryDir dir;
    QString zyl;
    BoardSimulator sim;
    std::unique_ptr<MainWindow> window;
    WindowDriver::BoxAnswerer boxes;
    QMutex lock;
    QVector<int> exposedAt; // Z at each frame's first LED level
};

void TstPrintResumeWindow::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(QDir().mkpath(SLICER_WORKING_DIR));
    zyl = PackageFixture::write(dir.filePath(QStringLiteral("cube")), QStringLiteral("cube"),
                                LAYERS, 150.0f);
    QVERIFY(!zyl.isEmpty());
    QString why;
    QVERIFY2(sim.start(dir.filePath(QStringLiteral("trellion")), &why), qPrintable(why));
    PrintSpeed::fast().apply(sim);
    sim.setMoveMs(20);
    sim.setObserver([this](BoardSimulator::Direction d, quint8 byte, qint64) {
        if (d == BoardSimulator::Direction::Received && byte == quint8(CMD_LEDS_002.at(0))) {
            QMutexLocker locker(&lock);
            exposedAt.append(sim.zPosition());
        }
    });
    QVERIFY(WindowFixture::writeSettings(
        {sim.linkPath()}, "[ProgramSettings]\npre_movement_time=50\npost_movement_time=50\n"));
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO CALIBRATE"));
    window->setZylFilePath(zyl);
    widget<QSpinBox>(window.get(), "spinFramesDelay")->setValue(100);
}

void TstPrintResumeWindow::cleanupTestCase()
{
    window.reset();
}

void TstPrintResumeWindow::journalWhilePrinting()
{
    button("btnCalibration")->click();
    button("btnAutoScaleCalibration")->click();
    QTRY_COMPARE(text("lblPrinterStatus"), QStringLiteral("READY TO PRINT"));
    const QString path = PrintJournal::defaultPath();
    QVERIFY(!QFile::exists(path));
    boxes.clear();
    boxes.answer({QMessageBox::Ok});
    button("btnStartPrinting")->click();
    QTRY_VERIFY(window->printModel()->getCurrentFrame() >= 2);
    PrintJournal journal;
    QString error;
    QVERIFY2(PrintJournal::read(path, journal, error), qPrintable(error));
    QCOMPARE(journal.packagePath, QFileInfo(zyl).absoluteFilePath());
    QCOMPARE(journal.totalFrames, LAYERS);
    QCOMPARE(journal.frameWaitMs, 100);
    QCOMPARE(journal.printAreaCommand, window->printer()->acceptedPrintArea());
    QVERIFY(journal.frame >= 1);
    QVERIFY(journal.heightKnown);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList({"Print successfully completed!"}), 30000);
    QVERIFY2(!QFile::exists(path), "a finished print leaves no journal");
}

PrintJournal TstPrintResumeWindow::interruptedJournal() const
{
    PrintJournal j;
    QString error;
    j.recordPackage(zyl, error);
    j.recordSettings(*window->printModel());
    const int area = widget<QComboBox>(window.get(), "comboPrintArea")->currentIndex();
    j.printAreaId = area;
    j.printAreaCommand = PrintAreas::byId(area)->command;
    j.startedAt = QDateTime::currentDateTimeUtc();
    j.note(PrintJournal::Phase::PostMovement, 2, true, heightOf(3));
    return j;
}

void TstPrintResumeWindow::damagedJournalRefused()
{
    QByteArray bytes = interruptedJournal().toBytes();
    bytes.chop(40);
    QFile f(PrintJournal::defaultPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    sim.clearLogs();
    boxes.clear();
    boxes.answer({QMessageBox::Ignore}); // Keep
    window->offerInterruptedPrint();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.texts().at(0).contains("is damaged or cut short"), qPrintable(boxes.texts()[0]));
    QVERIFY(boxes.texts().at(0).contains("nothing was moved"));
    QTest::qWait(100);
    QCOMPARE(sim.receivedBytes(), QByteArray());
    QVERIFY(!window->printThread()->isPrinting());
    QVERIFY(QFile::exists(PrintJournal::defaultPath()));
    // Offered again at the next start, and discarded then.
    boxes.clear();
    boxes.answer({QMessageBox::Discard});
    window->offerInterruptedPrint();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY(!QFile::exists(PrintJournal::defaultPath()));
    QCOMPARE(sim.receivedBytes(), QByteArray());

    // A package changed since: the same, with the reason.
    PrintJournal changed = interruptedJournal();
    changed.packageSha256 = QByteArray(64, '0');
    QString error;
    QVERIFY2(changed.write(PrintJournal::defaultPath(), error), qPrintable(error));
    boxes.clear();
    boxes.answer({QMessageBox::Discard});
    window->offerInterruptedPrint();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.texts().at(0).contains("has changed (its checksum)"),
             qPrintable(boxes.texts()[0]));
    QVERIFY(!QFile::exists(PrintJournal::defaultPath()));
    QCOMPARE(sim.receivedBytes(), QByteArray());
}

void TstPrintResumeWindow::discarded()
{
    QString error;
    QVERIFY2(interruptedJournal().write(PrintJournal::defaultPath(), error), qPrintable(error));
    sim.clearLogs();
    boxes.clear();
    boxes.answer({QMessageBox::Discard});
    window->offerInterruptedPrint();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.texts().at(0).startsWith("The print of cube stopped at layer 3 of 4 on "),
             qPrintable(boxes.texts()[0]));
    QVERIFY(boxes.texts().at(0).endsWith(". Resume, or discard?"));
    QVERIFY(!QFile::exists(PrintJournal::defaultPath()));
    QTest::qWait(100);
    QCOMPARE(sim.receivedBytes(), QByteArray());
}

void TstPrintResumeWindow::resumed()
{
    QString error;
    QVERIFY2(interruptedJournal().write(PrintJournal::defaultPath(), error), qPrintable(error));
    sim.setZPosition(-55555); // the carriage somewhere else: the resume homes it first
    sim.clearLogs();
    {
        QMutexLocker locker(&lock);
        exposedAt.clear();
    }
    boxes.clear();
    boxes.answer({QMessageBox::Yes, QMessageBox::Ok}); // Resume, then the vat checked
    window->offerInterruptedPrint();
    QCOMPARE(boxes.seen().size(), 2);
    QVERIFY2(boxes.texts().at(1).startsWith("Check the vat"), qPrintable(boxes.texts()[1]));
    QVERIFY(window->printThread()->isRunning() || window->printThread()->isPrinting());
    QVERIFY2(text("lblPrintState").startsWith("resumed at layer 3, "),
             qPrintable(text("lblPrintState")));
    boxes.answer({QMessageBox::Ok});
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts().size(), 3, 30000);
    QCOMPARE(boxes.texts().at(2), QStringLiteral("Print successfully completed!"));
    QVERIFY(sim.waitForIdle(5000));

    // Homed, the journaled area accepted, then the replay of the 13 lifts and the 2 layers
    // printed, and layers 3 and 4 exposed at their own heights.
    const QByteArray bytes = sim.receivedBytes();
    const int home = bytes.indexOf(CMD_ALL_END_STOP);
    const int area = bytes.indexOf(interruptedJournal().printAreaCommand, home);
    const int start = bytes.indexOf(CMD_PRINT_START, area);
    QVERIFY(home >= 0 && area > home && start > area);
    const QByteArray step = Printer::movementCommand(-1, 1500, interruptedJournal().upAndDown);
    const QByteArray replay = CMD_MTR_150U.repeated(13) + step.repeated(2);
    QCOMPARE(bytes.mid(start + 1, replay.size()), replay);
    QCOMPARE(bytes.mid(start + 1 + replay.size(), 1), CMD_LEDS_002);
    {
        QMutexLocker locker(&lock);
        QCOMPARE(exposedAt, QVector<int>({heightOf(3), heightOf(4)}));
    }
    QCOMPARE(sim.zPosition(), finalHeight());
    QVERIFY2(!QFile::exists(PrintJournal::defaultPath()), "the resumed print's journal is gone");

    QFile log(SLICER_WORKING_DIR + LOG_FILE);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains("interrupted at"));
    QVERIFY(text.contains(
        QStringLiteral("Print resumed at layer 3 of 4, replayed height %1").arg(heightOf(3))));
}

// The state "resumed at layer k" with the height, for a long print's numbers, in the smallest
// window, the one of its first start and the largest (maximized on the 1920×1080 screen), in
// English and every shipped translation.
void TstPrintResumeWindow::resumedStateFits()
{
    auto* state = widget<QLabel>(window.get(), "lblPrintState");
    QVERIFY(state->isVisible());
    QVERIFY(QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR)));
    const QSize first = window->size();
    const QList<QSize> sizes = {QSize(1, 1), first, window->maximumSize()};
    for (const QString& code : {QString(), QStringLiteral("it"), QStringLiteral("de")}) {
        QTranslator translator;
        if (!code.isEmpty())
            QVERIFY(translator.load(
                QStringLiteral(STRATIVA_LOCALIZATION_DIR "/language_%1.qm").arg(code)));
        const auto translated = [&](const char* context, const char* text) {
            const QString t = code.isEmpty() ? QString() : translator.translate(context, text);
            return t.isEmpty() ? QString::fromUtf8(text) : t;
        };
        // A 100 mm object at 37.5 µm: 2666 layers, the carriage 101.95 mm from its end stops.
        const QString words = translated("MainWindow", "resumed at layer %1").arg(2666) +
                              QStringLiteral(", ") +
                              translated("PrintControls", "Z %1 mm").arg(QStringLiteral("101.95"));
        QVERIFY(!code.isEmpty() || words == QStringLiteral("resumed at layer 2666, Z 101.95 mm"));
        QVERIFY(code.isEmpty() || !words.startsWith(QStringLiteral("resumed")));
        const QString frames = translated("MainWindow", "frame %1 of %2").arg(2666).arg(2666);
        for (const QSize& size : sizes) {
            window->resize(size);
            QCoreApplication::processEvents();
            state->setText(words);
            widget<QLabel>(window.get(), "lblNrFrames")->setText(frames);
            window->layout()->activate();
            state->parentWidget()->layout()->activate();
            const QString shot =
                QStringLiteral(STRATIVA_SCREENSHOT_DIR "/page3-resumed-%1-%2x%3.png")
                    .arg(code.isEmpty() ? QStringLiteral("en") : code)
                    .arg(window->width())
                    .arg(window->height());
            QVERIFY(window->grab().save(shot));
            TextsFit::verify(state->parentWidget());
        }
    }
    window->resize(first);
}

QTEST_MAIN(TstPrintResumeWindow)
#include "tst_printresumewindow.moc"
