// The settings store without any window (QCoreApplication only): creating settings.ini, loading
// it into the globals, the print areas in the file and in the table, the additional ports, and a
// file that cannot be made.

#include "settings/settingsstore.h"

#include "app/constants.h"
#include "printer/printareas.h"
#include "settings/settingsglobals.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstLoadCreatesFile_data();
    void firstLoadCreatesFile();
    void loadFillsGlobals();
    void printAreasRoundTrip();
    void printAreasIntoTable();
    void additionalPorts_data();
    void additionalPorts();
    void unmakeableFile();
    void fileWithTokenIsTheUsersAlone();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void valuesOutOfRangeKeepTheBuiltIn_data();
    void valuesOutOfRangeKeepTheBuiltIn();
    void printAreaOutOfRangeGivesTheFallback();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_ini;
    // The value from before the slot ran; firstLoadCreatesFile also uses it as the value expected
    // in the new file.
    int m_waitTime = 0;
    QString m_language;
};

// A failing QVERIFY here returns from this helper only: the test is marked as failed, but the
// caller goes on. The file is closed on return, so the text is on disk before a store opens it.
static void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void TstSettingsStore::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath(QStringLiteral("settings.ini"));
    m_waitTime = SETTINGS_WAIT_TIME;
    m_language = SETTINGS_LANGUAGE;
    PrintAreas::restoreDefaults();
}

// Runs after a failed slot too, so a changed global does not reach the next one.
void TstSettingsStore::cleanup()
{
    SETTINGS_WAIT_TIME = m_waitTime;
    SETTINGS_LANGUAGE = m_language;
    PrintAreas::restoreDefaults();
    delete m_dir;
    m_dir = nullptr;
}

void TstSettingsStore::firstLoadCreatesFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("beside the program") << QString();
    // An installed program's first start: the user's configuration folder is made with the file.
    QTest::newRow("configuration folder not made yet") << QStringLiteral("config/strativa/");
}

void TstSettingsStore::firstLoadCreatesFile()
{
    QFETCH(QString, folder);
    const QString ini = m_dir->filePath(folder + QStringLiteral("settings.ini"));
    SettingsStore store(ini);
    QVERIFY(store.load());
    QVERIFY(QFileInfo::exists(ini));
    const QSettings file(ini, QSettings::IniFormat);
    QCOMPARE(file.allKeys().size(), 12);
    QCOMPARE(file.value(QStringLiteral("ProgramSettings/language")).toString(),
             QStringLiteral("FirstRun"));
    QCOMPARE(file.value(QStringLiteral("ProgramSettings/frame_exposure_time")).toInt(), m_waitTime);
    QCOMPARE(store.status(), QSettings::NoError);
}

void TstSettingsStore::loadFillsGlobals()
{
    writeFile(m_ini, "[ProgramSettings]\nframe_exposure_time=4321\nlanguage=UNDEFINED\n"
                     "pre_movement_time=-1\n");
    // Read before the load, as the load is what might change it.
    const int pre = SETTINGS_PRE_TIME;
    SettingsStore store(m_ini);
    QVERIFY(store.load());
    QCOMPARE(SETTINGS_WAIT_TIME, 4321);
    QCOMPARE(SETTINGS_LANGUAGE, m_language); // "UNDEFINED" keeps the global
    QCOMPARE(SETTINGS_PRE_TIME, pre);        // -1 keeps the global
    QCOMPARE(QSettings(m_ini, QSettings::IniFormat).allKeys().size(), 3); // not rewritten
}

void TstSettingsStore::printAreasRoundTrip()
{
    {
        SettingsStore store(m_ini);
        // Ids count from 0 but the keys count from 1, so id 2 is written as area_3. 1.25 is exact
        // in binary and gives a predictable text.
        store.setPrintArea(2, {1.25, 7, -3, 90.5f});
        store.flush();
    }
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY2(text.contains("area_3_scale=1.25\n"), text);
    SettingsStore store(m_ini);
    const SettingsStore::PrintAreaValues v = store.printArea(2, {});
    QCOMPARE(v.scale, 1.25);
    QCOMPARE(v.offsetX, 7);
    QCOMPARE(v.offsetY, -3);
    QCOMPARE(v.rotation, 90.5f);
    // Absent keys and ids outside the table give the fallback.
    const SettingsStore::PrintAreaValues fallback{2.5, 1, 2, 3.0f};
    QCOMPARE(store.printArea(0, fallback).offsetY, 2);
    QCOMPARE(store.printArea(5, fallback).scale, 2.5);
}

void TstSettingsStore::printAreasIntoTable()
{
    // The record with id 4 has XL in its key instead of a number; area_1 is id 0.
    writeFile(m_ini, "[Print_Areas_Settings]\narea_XL_offset_x=12\narea_1_scale=3.5\n");
    SettingsStore store(m_ini);
    QVERIFY(store.load());
    // The table gets its values from this separate step, after load().
    PrintAreas::loadFrom(store);
    QCOMPARE(PrintAreas::byId(4)->offsetX, 12);
    QCOMPARE(PrintAreas::byId(0)->scale, 3.5f);
    // The fallback works field by field: the scale of this area came from the file, its offset did
    // not.
    QCOMPARE(PrintAreas::byId(0)->offsetX, PrintAreas::builtIn(0).offsetX);
    QCOMPARE(*PrintAreas::byId(2), PrintAreas::builtIn(2));
}

void TstSettingsStore::additionalPorts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("absent") << QByteArray() << QStringList();
    QTest::newRow("one") << QByteArray("additional_ports=/tmp/sim\n") << QStringList{"/tmp/sim"};
    // The value is split at commas, blanks around each part are cut off and empty parts dropped;
    // the star is kept as it is.
    QTest::newRow("list") << QByteArray("additional_ports=/a, ,/b* \n") << QStringList{"/a", "/b*"};
}

void TstSettingsStore::additionalPorts()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, ports);
    writeFile(m_ini, "[PrintSettings]\n" + line);
    const SettingsStore store(m_ini);
    QCOMPARE(store.additionalPorts(), ports);
}

void TstSettingsStore::unmakeableFile()
{
    // A plain file stands where the path needs a directory, so creating settings.ini fails
    // whatever rights the user running the test has.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    const QString path = blocker + QStringLiteral("/settings.ini");
    // A recognisable value, to show that a failed load leaves the globals alone.
    SETTINGS_WAIT_TIME = 1234;
    SettingsStore store(path);
    // Has to be set up before the call that warns; the test also fails if the message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Settings: ")));
    QVERIFY(!store.load());
    QCOMPARE(SETTINGS_WAIT_TIME, 1234);
    QVERIFY(!QFileInfo::exists(path));
}

// The remote page's token: the file that holds it is readable by its owner only, and stays so
// through later saves; a file without one keeps the usual permissions.
void TstSettingsStore::fileWithTokenIsTheUsersAlone()
{
    writeFile(m_ini, "[PrintSettings]\nadditional_ports=\n");
    const QFileDevice::Permissions usual = QFile::permissions(m_ini);
    SettingsStore store(m_ini);
    store.saveParameter(SETTINGS_PARAMETER_ADDITIONAL_PORTS, QStringLiteral("/dev/x"),
                        SETTINGS_PRINTER_SECTION);
    QCOMPARE(QFile::permissions(m_ini), usual);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    store.saveParameter(SETTINGS_PARAMETER_REMOTE_TOKEN, QStringLiteral("abc"),
                        SETTINGS_REMOTE_SECTION);
    QCOMPARE(QFile::permissions(m_ini), ownerOnly);
    store.saveParameter(SETTINGS_PARAMETER_ADDITIONAL_PORTS, QStringLiteral("/dev/y"),
                        SETTINGS_PRINTER_SECTION);
    QCOMPARE(QFile::permissions(m_ini), ownerOnly);
}

void TstSettingsStore::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("text");
    // Found by fuzzing (bench/fuzz.sh settings): a float value whose variant type was damaged into
    // a list (type 9) claiming 943 million elements ended the program with std::bad_alloc.
    QTest::newRow("damaged @Variant list count")
        << QByteArray("[ProgramSettings]\ngrid_scale_factor=@Variant(\\0\\0\\0\\t87@\\x80\\0\\0)\n"
                      "frame_exposure_time=4321\n");
    QTest::newRow("damaged @Variant, largest count")
        << QByteArray("[PrintSettings]\npath_stl=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
}

// A settings.ini the settings library cannot read without ending the program gives the built-in
// values, is said once, and is neither read into the globals nor written over by a save.
void TstSettingsStore::unreadableFileIsLeftAlone()
{
    QFETCH(QByteArray, text);
    writeFile(m_ini, text);
    SETTINGS_WAIT_TIME = 1234;
    // Set up before the store is built, so the warning is caught whether the constructor or load()
    // gives it.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Settings: .*a damaged @Variant")));
    SettingsStore store(m_ini);
    // Unlike a file that cannot be made, a damaged one still counts as loaded, and the program
    // goes on with its own values.
    QVERIFY(store.load());
    // The first row also holds a readable frame_exposure_time=4321, which must not get through
    // either.
    QCOMPARE(SETTINGS_WAIT_TIME, 1234);
    store.saveParameter(QStringLiteral("last_resin_index"), 2, SETTINGS_PRINTER_SECTION);
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: the save above must not have added its key or rewritten a line.
    QCOMPARE(f.readAll(), text);
}

void TstSettingsStore::valuesOutOfRangeKeepTheBuiltIn_data()
{
    QTest::addColumn<QByteArray>("line"); // in [ProgramSettings] or [PNG_Settings]
    QTest::addColumn<QString>("key");     // as the warning names it
    QTest::addColumn<QString>("outside"); // the value and the range in the warning
    QTest::newRow("exposure an age")
        << QByteArray("[ProgramSettings]\nframe_exposure_time=99999999")
        << "ProgramSettings/frame_exposure_time"
        << "99999999 is outside 0 … 3600000 ms";
    QTest::newRow("negative pre-movement") << QByteArray("[ProgramSettings]\npre_movement_time=-7")
                                           << "ProgramSettings/pre_movement_time"
                                           << "-7 is outside 0 … 3600000 ms";
    QTest::newRow("grid nan") << QByteArray("[ProgramSettings]\ngrid_scale_factor=nan")
                              << "ProgramSettings/grid_scale_factor"
                              << "nan is outside 0 … 100 (above 0)";
    QTest::newRow("gradient distance 500")
        << QByteArray("[PNG_Settings]\nmax_distance=500") << "PNG_Settings/max_distance"
        << "500 is outside 0 … 99";
}

// A value out of range (edited by hand or damaged) is reported with the file and the key, and
// the built-in value stays.
void TstSettingsStore::valuesOutOfRangeKeepTheBuiltIn()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, outside);
    writeFile(m_ini, line + "\n");
    const int wait = SETTINGS_WAIT_TIME, pre = SETTINGS_PRE_TIME;
    const float grid = SETTINGS_GRID_FACTOR;
    const int distance = SETTINGS_GRADIENTS_DISTANCE;
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QRegularExpression::escape("Settings: " + m_ini + ": \"" +
                                                                    key + "\" = " + outside +
                                                                    " - the built-in value ") +
                                         ".* is kept"));
    SettingsStore store(m_ini);
    QVERIFY(store.load());
    QCOMPARE(SETTINGS_WAIT_TIME, wait);
    QCOMPARE(SETTINGS_PRE_TIME, pre);
    QCOMPARE(SETTINGS_GRID_FACTOR, grid);
    QCOMPARE(SETTINGS_GRADIENTS_DISTANCE, distance);
}

void TstSettingsStore::printAreaOutOfRangeGivesTheFallback()
{
    writeFile(m_ini, "[Print_Areas_Settings]\narea_3_scale=nan\narea_3_offset_x=7\n"
                     "area_3_offset_y=999999999\narea_3_rotation=1e30\n");
    SettingsStore store(m_ini);
    const SettingsStore::PrintAreaValues fallback{2.5, 1, 2, 3.0f};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("area_3_scale\" = nan is outside"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("area_3_offset_y\" = 999999999 is outside"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("area_3_rotation\" = 1e\\+30 is outside"));
    const SettingsStore::PrintAreaValues v = store.printArea(2, fallback);
    QCOMPARE(v.scale, 2.5);
    QCOMPARE(v.offsetX, 7); // in range: kept
    QCOMPARE(v.offsetY, 2);
    QCOMPARE(v.rotation, 3.0f);
}

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settingsstore.moc"
