#include "app/logger.h"

#include "app/constants.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// The journal's stamps do not depend on the user's locale: the whole test runs under one whose
// numbers are written with other digits (set before the application reads the environment).
static void useLocaleWithOtherDigits()
{
    qputenv("LC_ALL", "ar_EG.UTF-8");
}
// Runs during static initialisation, before main, so the locale is in place before Qt first looks
// at it.
Q_CONSTRUCTOR_FUNCTION(useLocaleWithOtherDigits)

static QStringList logLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // Drops just the final line break, so split gives no extra empty entry while a blank line
    // inside the log still counts.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

// Without UseUnicodeProperties, \d matches ASCII digits only, so a stamp written with the locale's
// own digits fails here.
static const QRegularExpression
    LONG_STAMP(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d\\] "));
static const QRegularExpression SHORT_STAMP(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));

class TstLogger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stamps_data();
    void stamps();
    void stampsAreNow();
    void twoRunsAppendTwoBlocks();
    void stopOnNeverOpenedLog();
    void missingFolder();
    void fullDiskLeavesNoCutLine();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_savedFolder;
};

void TstLogger::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_savedFolder = SLICER_WORKING_DIR;
    // The trailing slash is needed because LOG_FILE is appended directly.
    SLICER_WORKING_DIR = m_dir->path() + "/";
}

void TstLogger::cleanup()
{
    // cleanup runs after a failed case too, so the next one never saves a temporary folder as the
    // original.
    SLICER_WORKING_DIR = m_savedFolder;
    delete m_dir;
}

void TstLogger::stamps_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("longStamp");
    QTest::addColumn<QString>("shortStamp");
    // Single-digit day, month, hour, minute and second show the zero padding; the day comes before
    // the month.
    QTest::newRow("morning") << QDateTime(QDate(2016, 3, 7), QTime(9, 3, 7))
                             << "[07/03/2016 - 09:03:07] "
                             << "[09:03:07] ";
    QTest::newRow("afternoon") << QDateTime(QDate(2016, 3, 7), QTime(14, 5, 9))
                               << "[07/03/2016 - 14:05:09] "
                               << "[14:05:09] ";
    // Midnight has to read 00, as on a 24-hour clock, not 12.
    QTest::newRow("midnight") << QDateTime(QDate(2021, 12, 31), QTime(0, 0, 0))
                              << "[31/12/2021 - 00:00:00] "
                              << "[00:00:00] ";
    QTest::newRow("last second") << QDateTime(QDate(1999, 1, 2), QTime(23, 59, 59))
                                 << "[02/01/1999 - 23:59:59] "
                                 << "[23:59:59] ";
}

void TstLogger::stamps()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, longStamp);
    QFETCH(QString, shortStamp);
    QCOMPARE(Logger::timeStamp(at), longStamp);
    QCOMPARE(Logger::smallTimeStamp(at.time()), shortStamp);
}

void TstLogger::stampsAreNow()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString stamp = Logger::timeStamp();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QDateTime parsed = QDateTime::fromString(stamp, "[dd/MM/yyyy - hh:mm:ss] ");
    QVERIFY2(parsed.isValid(), qPrintable(stamp));
    // Stamps hold whole seconds, so the lower bound is cut to a whole second as well: a start at
    // 10:00:05.700 gives the bound 10:00:04.000, and the stamp parses as 10:00:05.000.
    QVERIFY(parsed >= before.addMSecs(-before.time().msec()) && parsed <= after);
    QVERIFY(SHORT_STAMP.match(Logger::smallTimeStamp()).hasMatch());
}

void TstLogger::twoRunsAppendTwoBlocks()
{
    const QString path = SLICER_WORKING_DIR + LOG_FILE;
    for (int run = 1; run <= 2; ++run) {
        // Each run builds a new Logger on the same file, so the second block shows that opening
        // appends and does not truncate.
        Logger log("/jobs/folder", "part");
        QVERIFY(log.isOpen());
        QCOMPARE(log.filePath(), path);
        QCOMPARE(log.imageBaseName(), QString("part"));
        log.write(QString("run %1 entry").arg(run));
        // The non-ASCII signs check that the file is written as UTF-8.
        log.write(QString::fromUtf8("Volume: 1.5 cm³ Cost: 2 €"));
        log.stop();
        QVERIFY(!log.isOpen());
        log.write("after stop"); // ignored
        log.stop();              // no second end line
    }

    const QStringList lines = logLines(path);
    // Two runs of five lines: rule, start line, two entries, end line. The blocks therefore begin
    // at 0 and 5.
    QCOMPARE(lines.size(), 10);
    for (int block = 0; block < 2; ++block) {
        const int b = block * 5;
        QCOMPARE(lines[b], QString(74, '='));
        QVERIFY(LONG_STAMP.match(lines[b + 1]).hasMatch());
        QVERIFY(lines[b + 1].endsWith("] Started Logging"));
        QVERIFY(SHORT_STAMP.match(lines[b + 2]).hasMatch());
        // The short stamp "[09:03:07] " is 11 characters long, so the entry starts at index 11.
        QCOMPARE(lines[b + 2].mid(11), QString("run %1 entry").arg(block + 1));
        QCOMPARE(lines[b + 3].mid(11), QString::fromUtf8("Volume: 1.5 cm³ Cost: 2 €"));
        QVERIFY(LONG_STAMP.match(lines[b + 4]).hasMatch());
        QVERIFY(lines[b + 4].endsWith("] Ended Logging"));
    }
}

void TstLogger::stopOnNeverOpenedLog()
{
    Logger empty;
    QVERIFY(!empty.isOpen());
    empty.write("nothing");
    empty.stop();
    empty.stop();
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TstLogger::missingFolder()
{
    // A package printed before anything was sliced here: the folder is made and the log kept.
    SLICER_WORKING_DIR = m_dir->path() + "/not-yet-sliced/";
    {
        Logger log("f", "b");
        QVERIFY(log.isOpen());
        QCOMPARE(log.openError(), QString());
        log.write("kept");
        log.stop();
    }
    QFile file(SLICER_WORKING_DIR + LOG_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("kept\n"));

    // A folder that cannot be made (a file is in its way): not open, and why is kept for the
    // window to say.
    QFile blocker(m_dir->path() + "/a-file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SLICER_WORKING_DIR = m_dir->path() + "/a-file/sliced/";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Logger: cannot open .*printing.log"));
    Logger log("f", "b");
    QVERIFY(!log.isOpen());
    QVERIFY(!log.openError().isEmpty());
    log.write("lost");
    log.stop();
    QVERIFY(!QFileInfo(SLICER_WORKING_DIR).exists());
}

static int g_writeWarnings = 0;
static QString g_writeWarning;

static void countWriteWarnings(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.startsWith(QLatin1String("Logger: cannot write"))) {
        ++g_writeWarnings;
        g_writeWarning = text;
    }
}

// A file-size limit stands for a full disk: writes past it fail part-way (EFBIG) exactly as on a
// disk that fills, and raising it again is the disk that has room again.
void TstLogger::fullDiskLeavesNoCutLine()
{
    const QString path = SLICER_WORKING_DIR + LOG_FILE;
    Logger log("f", "b");
    QVERIFY(log.isOpen());
    log.write("before the disk filled");
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = rlim_t(QFileInfo(path).size() + 7); // room for 7 bytes of the next entry
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    g_writeWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countWriteWarnings);
    log.write("an entry that does not fit");
    log.write("another entry that does not fit");
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    log.write("after the disk had room again");
    log.stop();
    qInstallMessageHandler(previous);

    QCOMPARE(g_writeWarnings, 1);
    // The system's reason, not "Unknown error".
    QVERIFY2(g_writeWarning.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(g_writeWarning));
    QVERIFY(log.hadWriteFailure());
    const QStringList lines = logLines(path);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[2].mid(11), QString("before the disk filled"));
    QCOMPARE(lines[3].mid(11), QString("after the disk had room again"));
    QVERIFY(SHORT_STAMP.match(lines[3]).hasMatch());
    QVERIFY(lines[4].endsWith("] Ended Logging"));
}

QTEST_APPLESS_MAIN(TstLogger)
#include "tst_logger.moc"
