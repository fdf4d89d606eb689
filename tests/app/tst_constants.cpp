// Tests of the start-up constants and the working folders. Completing the folders happens once
// per process, so the cases that need a fresh process run this program again in a helper mode.

#include "app/constants.h"
#include "gui/mainwindow.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// Helper modes, run in a child process: print the folder globals, one per line.
void printFolders()
{
    for (const QString& v :
         {SETTINGS_PATH, RESINS_PATH, TRNSLT_WORKING_DIR, SLICER_WORKING_DIR, STL_PATH_LOCATION})
        std::printf("%s\n", qPrintable(v));
}

int helperMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argv[1];
    if (mode == "--empty-documents") {
        Constants::applyWorkingFolders(QStringLiteral("/opt/app"), {});
    } else if (mode == "--fix-paths-twice") {
        MainWindow::fixPaths();
        MainWindow::fixPaths();
    } else {
        return 3;
    }
    printFolders();
    return 0;
}

QStringList runHelper(const QString& mode)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {mode});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TstConstants : public QObject
{
    Q_OBJECT
private slots:
    void identity();
    void toUnixFormat_data();
    void toUnixFormat();
    void initialFolders();
    void workingFolders();
    void emptyDocumentsFallBackToTheApplicationFolder();
    void fixPathsPrefixesOnce();
};

void TstConstants::identity()
{
    QCOMPARE(LC_VERSION, QStringLiteral("1.0.0"));
    QCOMPARE(LC_NAME, QStringLiteral("Morvent"));
    QCOMPARE(MSGBOX_HEADER, QStringLiteral("Strativa"));
    QCOMPARE(MSGBOX_ALERT, QStringLiteral("Alert"));
    QCOMPARE(STATUSBAR_MS, 3000);
    QCOMPARE(DIR_SEP, QStringLiteral("/"));
    QCOMPARE(LOG_FILE, QStringLiteral("printing.log"));
    QCOMPARE(GRID_CROSS_SVG, QStringLiteral(":/img/gridCross.svg"));
    QCOMPARE(TRNSLT_SUBFOLDER, QStringLiteral("Localization/"));
    QCOMPARE(SLICER_SUBFOLDER, QStringLiteral("SlicedModels/"));
    QCOMPARE(GEN_PATH, QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation));
}

void TstConstants::toUnixFormat_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("unix") << "/opt/app/"
                          << "/opt/app/";
    QTest::newRow("empty") << ""
                           << "";
    // Native separators of this platform come out as "/".
    QTest::newRow("native") << QDir::toNativeSeparators(QStringLiteral("/home/u/Documents/"))
                            << "/home/u/Documents/";
}

void TstConstants::toUnixFormat()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(::toUnixFormat(in), out);
    QCOMPARE(::toUnixFormat(QDir::separator()), QStringLiteral("/"));
    QCOMPARE(::toUnixFormat(QChar('a')), QStringLiteral("a"));
}

// Before the folders are completed (this process never runs MainWindow::fixPaths itself before
// workingFolders below).
void TstConstants::initialFolders()
{
    QCOMPARE(SETTINGS_PATH, QStringLiteral("settings.ini"));
    QCOMPARE(RESINS_PATH, QStringLiteral("resins.ini"));
    QCOMPARE(TRNSLT_WORKING_DIR, QStringLiteral("Localization/"));
    QCOMPARE(SLICER_WORKING_DIR, QStringLiteral("SlicedModels/"));
    QCOMPARE(STL_PATH_LOCATION, QStringLiteral("STL-Files/"));
}

// The only case in this process that completes the folders: it happens once per process.
void TstConstants::workingFolders()
{
    QVERIFY(Constants::applyWorkingFolders(QStringLiteral("/opt/app"),
                                           {QStringLiteral("/home/u/Documents"),
                                            QStringLiteral("/home/u/Documents"),
                                            QStringLiteral("/other")}));
    QCOMPARE(SETTINGS_PATH, QStringLiteral("/opt/app/settings.ini"));
    QCOMPARE(RESINS_PATH, QStringLiteral("/opt/app/resins.ini"));
    QCOMPARE(TRNSLT_WORKING_DIR, QStringLiteral("/opt/app/Localization/"));
    QCOMPARE(SLICER_WORKING_DIR, QStringLiteral("/home/u/Documents/Strativa/SlicedModels/"));
    QCOMPARE(STL_PATH_LOCATION, QStringLiteral("/home/u/Documents/Strativa/STL-Files/"));
    QCOMPARE(SLICER_WORKING_DIR + LOG_FILE,
             QStringLiteral("/home/u/Documents/Strativa/SlicedModels/printing.log"));
    // A second run must not prefix again.
    QVERIFY(!Constants::applyWorkingFolders(QStringLiteral("/x"), {}));
    MainWindow::fixPaths();
    QCOMPARE(SETTINGS_PATH, QStringLiteral("/opt/app/settings.ini"));
    QCOMPARE(STL_PATH_LOCATION, QStringLiteral("/home/u/Documents/Strativa/STL-Files/"));
}

void TstConstants::emptyDocumentsFallBackToTheApplicationFolder()
{
    QCOMPARE(runHelper(QStringLiteral("--empty-documents")),
             QStringList({"/opt/app/settings.ini", "/opt/app/resins.ini", "/opt/app/Localization/",
                          "/opt/app/SlicedModels/", "/opt/app/STL-Files/"}));
}

// The real step, with this process's application folder and the test's own home (the harness
// gives it a Documents folder), called twice.
void TstConstants::fixPathsPrefixesOnce()
{
    const QString app = QCoreApplication::applicationDirPath() + '/';
    const QStringList docs = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    QVERIFY(!docs.isEmpty());
    const QString base = docs.first() + QStringLiteral("/Strativa/");
    QVERIFY(base.startsWith(QDir::homePath()));
    QCOMPARE(runHelper(QStringLiteral("--fix-paths-twice")),
             QStringList({app + "settings.ini", app + "resins.ini", app + "Localization/",
                          base + "SlicedModels/", base + "STL-Files/"}));
    QVERIFY(!QDir(base).exists()); // no folder is created
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--help") != 0)
        return helperMain(argc, argv);
    QCoreApplication app(argc, argv);
    TstConstants test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_constants.moc"
