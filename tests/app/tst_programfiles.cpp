// Where settings.ini, resins.ini and the translations are found, on real folders: a build folder,
// an install into a prefix of the user's own, an installed package, a user's own resins.ini.

#include "app/constants.h"
#include "app/programfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstProgramFiles : public QObject
{
    Q_OBJECT
private slots:
    void locate_data();
    void locate();
    void usersOwnFolder_data();
    void usersOwnFolder();
    void configFolderIsTheWindowsAppConfigLocation();
};

namespace {

bool touch(const QString& path)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && f.open(QIODevice::WriteOnly);
}

} // namespace

// The layout under a temporary root: PREFIX/lib/strativa/ (the program folder),
// PREFIX/share/strativa/ (the installed data) and the user's configuration folder. Which of
// them hold a resins.ini, and whether the program folder is the user's, make the rows; the
// expected places are named by the folder they are in ("program", "data", "config").
void TstProgramFiles::locate_data()
{
    QTest::addColumn<bool>("resinsBesideProgram");
    QTest::addColumn<bool>("resinsInData");
    QTest::addColumn<bool>("resinsInConfig");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("resins");
    QTest::addColumn<QString>("translations");

    QTest::newRow("build folder") << true << false << false << true << "program"
                                  << "program"
                                  << "program";
    QTest::newRow("prefix of the user's own") << false << true << false << true << "program"
                                              << "data"
                                              << "data";
    QTest::newRow("installed package: program folder not writable")
        << false << true << false << false << "config"
        << "data"
        << "data";
    QTest::newRow("installed package, user's own resins.ini")
        << false << true << true << false << "config"
        << "config"
        << "data";
    QTest::newRow("build folder, user's own resins.ini")
        << true << false << true << true << "program"
        << "config"
        << "program";
    // Both hold one: the catalogue beside the executable is the program's own (a build folder).
    QTest::newRow("resins.ini beside the program and in the data folder")
        << true << true << false << false << "config"
        << "program"
        << "program";
    QTest::newRow("no catalogue anywhere") << false << false << false << true << "program"
                                           << "program"
                                           << "program";
}

void TstProgramFiles::locate()
{
    QFETCH(bool, resinsBesideProgram);
    QFETCH(bool, resinsInData);
    QFETCH(bool, resinsInConfig);
    QFETCH(bool, writable);
    QFETCH(QString, settings);
    QFETCH(QString, resins);
    QFETCH(QString, translations);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QMap<QString, QString> folder = {{"program", root.filePath("usr/lib/strativa") + '/'},
                                           {"data", root.filePath("usr/share/strativa") + '/'},
                                           {"config", root.filePath("config/strativa") + '/'}};
    for (const QString& f : folder)
        QVERIFY(QDir().mkpath(f));
    if (resinsBesideProgram)
        QVERIFY(touch(folder["program"] + "resins.ini"));
    if (resinsInData)
        QVERIFY(touch(folder["data"] + "resins.ini"));
    if (resinsInConfig)
        QVERIFY(touch(folder["config"] + "resins.ini"));
    // Not a catalogue: a folder of that name.
    QVERIFY(QDir().mkpath(root.filePath("config/strativa-folder/resins.ini")));

    ProgramFiles::Folders in;
    in.program = folder["program"];
    in.programWritable = writable;
    in.installedData = QDir::cleanPath(in.program + "../../share/strativa") + '/';
    in.config = folder["config"];
    const ProgramFiles::Locations out = ProgramFiles::locate(in);
    QCOMPARE(out.settingsPath, folder[settings] + "settings.ini");
    QCOMPARE(out.resinsPath, folder[resins] + "resins.ini");
    QCOMPARE(out.translationsDir, folder[translations] + "Localization/");

    // A folder named resins.ini in the configuration folder is no catalogue of the user's.
    in.config = root.filePath("config/strativa-folder") + '/';
    if (!resinsInConfig)
        QCOMPARE(ProgramFiles::locate(in).resinsPath, out.resinsPath);
}

void TstProgramFiles::usersOwnFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("own");
    QTest::newRow("temporary folder") << QString() << true;
    QTest::newRow("missing folder") << QStringLiteral("missing") << false;
    // The package's program folder is the package manager's even when root may write it.
    QTest::newRow("system program folder") << QStringLiteral("/usr/lib") << false;
    QTest::newRow("system program folder ending in /") << QStringLiteral("/usr/bin/") << false;
}

void TstProgramFiles::usersOwnFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, own);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = folder.startsWith('/') ? folder : dir.filePath(folder);
    QCOMPARE(ProgramFiles::isUsersOwnFolder(path), own);
}

// The window's QStandardPaths::AppConfigLocation (application "strativa", no organisation), also
// for the command line whose application name differs.
void TstProgramFiles::configFolderIsTheWindowsAppConfigLocation()
{
    QCoreApplication::setApplicationName(QStringLiteral("strativa"));
    QCOMPARE(ProgramFiles::userConfigFolder(),
             QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + '/');
    QVERIFY(ProgramFiles::userConfigFolder().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QCoreApplication::setApplicationName(QStringLiteral("strativa-cli"));
    QCOMPARE(ProgramFiles::userConfigFolder(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/strativa/"));
}

QTEST_GUILESS_MAIN(TstProgramFiles)
#include "tst_programfiles.moc"
