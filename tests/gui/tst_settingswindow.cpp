#include "gui/settingswindow.h"

#include "gui/remotesettingsbox.h"

#include "app/constants.h"
#include "printer/printareas.h"
#include "settings/settingsglobals.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// The globals as static initialisation left them; restored before every test function.
struct Globals
{
    QString stl = STL_PATH_LOCATION, sliced = SLICER_WORKING_DIR,
            projector = SETTINGS_DEF_PROJECTOR, resin = SETTINGS_DEF_RESIN,
            language = SETTINGS_LANGUAGE;
    bool sounds = SETTINGS_SOUNDS_ON, tooltips = SETTINGS_TOOLTIPS_ON;
    float grid = SETTINGS_GRID_FACTOR;
    int wait = SETTINGS_WAIT_TIME, pre = SETTINGS_PRE_TIME, post = SETTINGS_POST_TIME,
        base = SETTINGS_BASE_TIME, distance = SETTINGS_GRADIENTS_DISTANCE,
        power = SETTINGS_GRADIENTS_STEPS_POWER;
    bool thicken = SETTINGS_GRADIENTS_THICKEN_ENABLED;
    bool remote = SETTINGS_REMOTE_ENABLED, remoteControl = SETTINGS_REMOTE_CONTROL;
    QString remoteAddress = SETTINGS_REMOTE_ADDRESS, remoteToken = SETTINGS_REMOTE_TOKEN;
    int remotePort = SETTINGS_REMOTE_PORT;

    void restore() const
    {
        SETTINGS_REMOTE_ENABLED = remote;
        SETTINGS_REMOTE_CONTROL = remoteControl;
        SETTINGS_REMOTE_ADDRESS = remoteAddress;
        SETTINGS_REMOTE_TOKEN = remoteToken;
        SETTINGS_REMOTE_PORT = remotePort;
        STL_PATH_LOCATION = stl;
        SLICER_WORKING_DIR = sliced;
        SETTINGS_DEF_PROJECTOR = projector;
        SETTINGS_DEF_RESIN = resin;
        SETTINGS_LANGUAGE = language;
        SETTINGS_SOUNDS_ON = sounds;
        SETTINGS_TOOLTIPS_ON = tooltips;
        SETTINGS_GRID_FACTOR = grid;
        SETTINGS_WAIT_TIME = wait;
        SETTINGS_PRE_TIME = pre;
        SETTINGS_POST_TIME = post;
        SETTINGS_BASE_TIME = base;
        SETTINGS_GRADIENTS_DISTANCE = distance;
        SETTINGS_GRADIENTS_STEPS_POWER = power;
        SETTINGS_GRADIENTS_THICKEN_ENABLED = thicken;
        PrintAreas::restoreDefaults();
    }
};

// The value of a global (or print-area field) by a short name used in the data tables.
QVariant global(const QString& name)
{
    if (name == "stl")
        return STL_PATH_LOCATION;
    if (name == "projector")
        return SETTINGS_DEF_PROJECTOR;
    if (name == "language")
        return SETTINGS_LANGUAGE;
    if (name == "sounds")
        return SETTINGS_SOUNDS_ON;
    if (name == "tooltips")
        return SETTINGS_TOOLTIPS_ON;
    // Widened to double so that it has the type of the expected values in the rows. Those values,
    // 4.0, 2.5 and 20.5 for the area scale, are exact in float too, so widening does not change
    // them.
    if (name == "grid")
        return double(SETTINGS_GRID_FACTOR);
    if (name == "pre")
        return SETTINGS_PRE_TIME;
    if (name == "wait")
        return SETTINGS_WAIT_TIME;
    if (name == "post")
        return SETTINGS_POST_TIME;
    if (name == "distance")
        return SETTINGS_GRADIENTS_DISTANCE;
    if (name == "thicken")
        return SETTINGS_GRADIENTS_THICKEN_ENABLED;
    if (name == "area4.x")
        return PrintAreas::_720X970.offsetX;
    if (name == "area4.y")
        return PrintAreas::_720X970.offsetY;
    if (name == "area2.scale")
        return double(PrintAreas::_490X900.scale);
    // An unknown name gives an invalid QVariant, which no row expects.
    return QVariant();
}

// Gives the bytes on disk, which QSettings would hide: how a float is encoded, or whether a file
// is unchanged to the last character. A file that cannot be opened gives the same empty array as
// an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY marks the test as failed but returns from this helper, not from the test that
// called it. The file is flushed and closed when f goes out of scope, so the contents are complete
// before the caller constructs a dialog.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Counter and previous handler live outside the class because a Qt message handler is a plain
// function pointer and cannot carry an object. Tests set the counter to 0 before they install the
// handler.
int g_settingsWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts the warnings that begin with "Settings:" and passes each message on, so the test output
// stays complete. It calls g_previousHandler without a check, so that has to be set from the
// return value of qInstallMessageHandler() before messages arrive.
void countingHandler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (type == QtWarningMsg && msg.startsWith("Settings:"))
        ++g_settingsWarnings;
    g_previousHandler(type, ctx, msg);
}

} // namespace

class TstSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartCreatesFile();
    void form_data();
    void form();
    void loading_data();
    void loading();
    void saveAllSettings();
    void singleSavesReload();
    void parameters();
    void additionalPorts_data();
    void additionalPorts();
    void closeWithUnsavedChanges();
    void unsavedFlag();
    void projectorChooser();
    void lowerCaseProjectorDoesNotMatch();
    void restoreDefaultsButton();
    void tooltips();
    void unwritableFileReportedOnce();
    void saveReplacesWholeFile();
    void unreadableFileIsNotRead_data();
    void unreadableFileIsNotRead();
    void remotePage();
    void remoteCopyNeedsLink_data();
    void remoteCopyNeedsLink();

private:
    // Taken when the test object is constructed. loading_data() also reads it for an expected
    // value, because the global itself may have been changed by then.
    Globals m_start;
    // A pointer, so that each test function and data row gets a new folder and can drop the old
    // one with all its files.
    QTemporaryDir* m_dir = nullptr;
    // The settings file inside m_dir. unwritableFileReportedOnce() points SETTINGS_PATH elsewhere,
    // so the two are not the same in that test.
    QString m_ini;
};

void TstSettingsWindow::initTestCase()
{
    TestSupport::initResources();
}

// QtTest calls this before each test function and again before each data row. It chooses the path
// but does not create the file, because a missing settings.ini is what makes the dialog treat the
// run as a first start.
void TstSettingsWindow::init()
{
    m_start.restore();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_ini = m_dir->filePath("settings.ini");
    SETTINGS_PATH = m_ini;
}

// Deleting the QTemporaryDir removes the folder and what the test left in it, including the hard
// link and the named pipe. The dialogs are local variables of the tests and are gone by now.
void TstSettingsWindow::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TstSettingsWindow::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    // The row's tag joins object and property, for example "spinPreMovement.maximum", so a failure
    // names the widget and the property at once.
    const auto row = [](const QString& name, const char* property, const QVariant& value) {
        QTest::addRow("%s.%s", qPrintable(name), property) << name << QByteArray(property) << value;
    };
    row("SettingsWindow", "windowTitle", "Settings");
    row("SettingsWindow", "minimumSize", QSize(400, 400));
    row("SettingsWindow", "maximumSize", QSize(1366, 768));
    row("SettingsWindow", "modal", true);
    row("SettingsWindow", "sizeGripEnabled", true);
    row("groupBox", "title", "Path Settings");
    row("groupBox_2", "title", "Print Settings");
    row("groupBoxGradients", "title", "PNG Gradients Settings");
    row("groupBox_3", "title", "Print Area Settings");
    row("leStlArchive", "enabled", false);
    row("leStlArchive", "readOnly", true);
    row("leSlicerSubDir", "enabled", false);
    row("btnStlArchive", "text", "Stl Archive");
    row("btnSlicerSubDir", "text", "Slicer Archive");
    for (const char* spin : {"spinPreMovement", "spinPostMovement"}) {
        row(spin, "minimum", 0);
        row(spin, "maximum", 10000);
        row(spin, "singleStep", 500);
        // The movement times are hidden from the user, but their spin boxes still exist and keep
        // their ranges; unsavedFlag() changes one of them through findChild().
        row(spin, "visible", false);
    }
    row("cboResins", "visible", false);
    row("lblResin", "visible", false);
    row("checkBoxToolTips", "text", "Enable Tooltips");
    row("checkBoxSounds", "text", "Enable Sounds");
    row("lblDistanceGradients", "text", "Distance (Pixel)");
    row("lblStepPowerGradients", "text", "Step Power");
    row("lblThicken", "text", "Thicken Borders");
    row("checkBoxThicken", "text", "Enabled");
    for (const char* spin : {"spinBoxDistanceGradients", "spinBoxStepPowerGradients"}) {
        row(spin, "minimum", 0);
        row(spin, "maximum", 99);
    }
    // Object names count from 1 to 5 while the labels end in XL: i = 5 checks lblScaleArea5
    // against "Area XL | Scale". The keys in settings.ini use XL as well, as in area_XL_offset_x.
    const char* areas[] = {"1", "2", "3", "4", "XL"};
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        row("lblScaleArea" + n, "text", QStringLiteral("Area %1 | Scale").arg(areas[i - 1]));
        row("doubleSpinBoxScaleArea" + n, "minimum", 1.0);
        row("doubleSpinBoxScaleArea" + n, "maximum", 99.99);
        row("doubleSpinBoxScaleArea" + n, "decimals", 2);
        row("doubleSpinBoxScaleArea" + n, "singleStep", 0.1);
        // This upper limit matters for saving too: a larger offset in memory is cut to 99 on its
        // way through the form, which saveAllSettings() checks.
        row("spinBoxOffsetXArea" + n, "maximum", 99);
        row("spinBoxOffsetYArea" + n, "minimum", 0);
    }
    row("btnGetPrintAreaValues", "text", "Get Values from Actual");
    row("btnRestorePrintAreas", "text", "Restore Defaults");
    row("btnSaveSettings", "text", "Save");
    row("btnCloseSettings", "text", "Close");
}

// The dialog's names, texts and ranges as the user gets them.
void TstSettingsWindow::form()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    SettingsWindow dialog;
    // findChild() searches below the dialog and would not return the dialog itself, so its own
    // rows need this case.
    QObject* object = name == QLatin1String("SettingsWindow") ? static_cast<QObject*>(&dialog)
                                                              : dialog.findChild<QObject*>(name);
    QVERIFY2(object, qPrintable(name));
    // The dialog is not shown here, so the plain "visible" property would be false for each widget
    // and prove nothing. isVisibleTo() tells whether the widget would appear once the dialog is
    // shown.
    const QVariant actual = property == "visible"
                                ? QVariant(static_cast<QWidget*>(object)->isVisibleTo(&dialog))
                                : object->property(property.constData());
    // QObject::property() answers an unknown property with an invalid QVariant, so a misspelt name
    // in a row fails here under that name.
    QVERIFY2(actual.isValid(), property.constData());
    QCOMPARE(actual, value);
}

// With no settings.ini present, the constructor writes one and then loads it. The two paths are
// set to known texts beforehand because the new file takes them from the globals.
void TstSettingsWindow::firstStartCreatesFile()
{
    STL_PATH_LOCATION = "/docs/Strativa/STL-Files/";
    SLICER_WORKING_DIR = "/docs/Strativa/SlicedModels/";
    SettingsWindow dialog;
    QVERIFY(QFile::exists(m_ini));

    QSettings file(m_ini, QSettings::IniFormat);
    // Six keys under PrintSettings and six under ProgramSettings, all checked below. A key added
    // to the new file changes this number; print-area and gradient keys are not among them.
    QCOMPARE(file.allKeys().size(), 12);
    QCOMPARE(file.value("PrintSettings/path_stl").toString(), STL_PATH_LOCATION);
    QCOMPARE(file.value("PrintSettings/path_slicedmodels").toString(), SLICER_WORKING_DIR);
    QCOMPARE(file.value("PrintSettings/def_projector").toString(), QString("Generic Custom"));
    QCOMPARE(file.value("PrintSettings/def_resin").toString(),
             QString("Tenmora Standard Blend Black"));
    QCOMPARE(file.value("PrintSettings/audio_enabled").toString(), QString("false"));
    QCOMPARE(file.value("PrintSettings/tooltips_enabled").toString(), QString("true"));
    // A new file says "FirstRun", while an existing file without the key gives "English" (see the
    // row "language absent"). The two start values must stay different for the first start to be
    // recognisable from the language.
    QCOMPARE(file.value("ProgramSettings/language").toString(), QString("FirstRun"));
    QCOMPARE(file.value("ProgramSettings/grid_scale_factor").toFloat(), 4.0f);
    QCOMPARE(file.value("ProgramSettings/pre_movement_time").toInt(), 500);
    QCOMPARE(file.value("ProgramSettings/frame_exposure_time").toInt(), 6000);
    QCOMPARE(file.value("ProgramSettings/post_movement_time").toInt(), 1500);
    QCOMPARE(file.value("ProgramSettings/base_exposure_time").toInt(), 6000);
    // Floats are kept in the settings library's float encoding, the rest as plain text.
    const QByteArray raw = readAll(m_ini);
    QVERIFY(raw.contains("grid_scale_factor=@Variant("));
    QVERIFY(raw.contains("pre_movement_time=500"));

    QVERIFY(!SETTINGS_SOUNDS_ON);
    QVERIFY(SETTINGS_TOOLTIPS_ON);
    QCOMPARE(SETTINGS_LANGUAGE, QString("FirstRun"));
    QCOMPARE(SETTINGS_GRID_FACTOR, 4.0f);
    QCOMPARE(SETTINGS_PRE_TIME, 500);
    QCOMPARE(SETTINGS_WAIT_TIME, 6000);
    QCOMPARE(SETTINGS_POST_TIME, 1500);
    QCOMPARE(SETTINGS_BASE_TIME, 6000);
    QCOMPARE(dialog.findChild<QLineEdit*>("leStlArchive")->text(), STL_PATH_LOCATION);
    QVERIFY(!dialog.hasUnsavedChanges());
}

// Each row is a complete small file, the short name that global() understands, and the value the
// constructor must leave there. Absent keys do not always give what a new file would hold:
// tooltips are on in a new file but off when the key is missing.
void TstSettingsWindow::loading_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("global");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("tooltips absent")
        << QByteArray("[PrintSettings]\naudio_enabled=true\n") << "tooltips" << QVariant(false);
    QTest::newRow("sounds stored")
        << QByteArray("[PrintSettings]\naudio_enabled=true\n") << "sounds" << QVariant(true);
    // QVariant::toBool() turns the text "yes" into true, so this row fails if the loading relies
    // on that conversion alone.
    QTest::newRow("letters in a bool")
        << QByteArray("[PrintSettings]\naudio_enabled=yes\n") << "sounds" << QVariant(false);
    // The word UNDEFINED counts as no value, so the path from program start stays. The expected
    // value comes from m_start because QtTest runs this data function before init() restores the
    // globals for the rows.
    QTest::newRow("UNDEFINED text")
        << QByteArray("[PrintSettings]\npath_stl=UNDEFINED\n") << "stl" << QVariant(m_start.stl);
    QTest::newRow("folder without separator")
        << QByteArray("[PrintSettings]\npath_stl=/srv/models\n") << "stl"
        << QVariant("/srv/models/");
    QTest::newRow("text stored") << QByteArray("[PrintSettings]\ndef_projector=Acer P1500\n")
                                 << "projector" << QVariant("Acer P1500");
    QTest::newRow("language absent")
        << QByteArray("[PrintSettings]\n") << "language" << QVariant("English");
    // A stored -1 means "not set" and gives the default, here 500 and for the grid 4.0. Text that
    // is no number is a different case: "abc" below gives 0, not the default of 6000.
    QTest::newRow("pre -1") << QByteArray("[ProgramSettings]\npre_movement_time=-1\n") << "pre"
                            << QVariant(500);
    QTest::newRow("post stored") << QByteArray("[ProgramSettings]\npost_movement_time=2000\n")
                                 << "post" << QVariant(2000);
    QTest::newRow("letters in an int")
        << QByteArray("[ProgramSettings]\nframe_exposure_time=abc\n") << "wait" << QVariant(0);
    QTest::newRow("grid -1") << QByteArray("[ProgramSettings]\ngrid_scale_factor=-1\n") << "grid"
                             << QVariant(4.0);
    // A new file holds the grid factor in the @Variant encoding, but a number typed by hand as
    // plain text must load as well.
    QTest::newRow("grid as text") << QByteArray("[ProgramSettings]\ngrid_scale_factor=2.5\n")
                                  << "grid" << QVariant(2.5);
    QTest::newRow("png distance") << QByteArray("[PNG_Settings]\nmax_distance=40\n") << "distance"
                                  << QVariant(40);
    QTest::newRow("png absent") << QByteArray("[PNG_Settings]\n") << "distance" << QVariant(15);
    QTest::newRow("thicken") << QByteArray("[PNG_Settings]\nthicken_enabled=true\n") << "thicken"
                             << QVariant(true);
    // The group exists and has a scale, but the x offset is missing: that field alone falls back
    // to its built-in 55.
    QTest::newRow("area 4 x absent")
        << QByteArray("[Print_Areas_Settings]\narea_4_scale=14\n") << "area4.x" << QVariant(55);
    QTest::newRow("area 4 y absent")
        << QByteArray("[Print_Areas_Settings]\narea_4_offset_x=3\n") << "area4.y" << QVariant(0);
    QTest::newRow("area 4 x stored")
        << QByteArray("[Print_Areas_Settings]\narea_4_offset_x=3\n") << "area4.x" << QVariant(3);
    QTest::newRow("area 2 scale") << QByteArray("[Print_Areas_Settings]\narea_2_scale=20.5\n")
                                  << "area2.scale" << QVariant(20.5);
}

void TstSettingsWindow::loading()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, global);
    QFETCH(QVariant, expected);
    writeFile(m_ini, ini);
    SettingsWindow dialog;
    // The leading :: is needed because QFETCH has declared a local QString called global, which
    // hides the function.
    QCOMPARE(::global(global), expected);
    QCOMPARE(readAll(m_ini), ini); // an existing file gets no creation values
}

void TstSettingsWindow::saveAllSettings()
{
    SettingsWindow dialog;
    QSignalSpy areasChanged(&dialog, &SettingsWindow::updatePrintAreas);
    PrintAreas::_XL.offsetX = 150; // beyond the form's 0..99: shown and stored as it is
    PrintAreas::_XL.rotation = 1.5f;
    dialog.fillFormValues();
    dialog.findChild<QCheckBox*>("checkBoxSounds")->setChecked(true);
    dialog.findChild<QSpinBox*>("spinBoxDistanceGradients")->setValue(22);
    dialog.saveAllSettings();
    QCOMPARE(areasChanged.count(), 1);
    QString boxText;
    QTimer::singleShot(0, [&boxText]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            boxText = box->text();
    });
    TestSupport::answerNextMessageBox(QMessageBox::Ok);
    dialog.findChild<QPushButton*>("btnSaveSettings")->click();
    QCOMPARE(boxText, QString("Ok, settings saved!"));
    QCOMPARE(areasChanged.count(), 2);

    QSettings file(m_ini, QSettings::IniFormat);
    QCOMPARE(file.value("Print_Areas_Settings/area_1_scale").toString(), QString("26.37"));
    QCOMPARE(file.value("Print_Areas_Settings/area_4_offset_x").toInt(), 55);
    QCOMPARE(file.value("Print_Areas_Settings/area_XL_offset_x").toInt(), 150);
    QCOMPARE(file.value("Print_Areas_Settings/area_XL_rotation").toFloat(), 1.5f);
    QCOMPARE(file.value("PrintSettings/audio_enabled").toBool(), true);
    QCOMPARE(file.value("PrintSettings/def_projector").toString(), QString("Generic Custom"));
    QCOMPARE(file.value("PrintSettings/def_resin").toString(), QString()); // hidden, no entries
    QCOMPARE(file.value("PNG_Settings/max_distance").toInt(), 22);
    QCOMPARE(file.value("PNG_Settings/thicken_enabled").toString(), QString("false"));
    QCOMPARE(file.value("ProgramSettings/pre_movement_time").toInt(), 500);
    // Reloaded into the globals and the table.
    QCOMPARE(PrintAreas::_395X730.scale, 26.37f);
    QCOMPARE(PrintAreas::_XL.offsetX, 150);
    QVERIFY(SETTINGS_SOUNDS_ON);
    QCOMPARE(SETTINGS_GRADIENTS_DISTANCE, 22);
    QVERIFY(!dialog.hasUnsavedChanges());
}

void TstSettingsWindow::singleSavesReload()
{
    SettingsWindow dialog;
    dialog.saveAllSettings();
    PrintAreas::_490X900.offsetY = 7; // in memory only (a calibration): the reload keeps it
    dialog.saveFrameTime(4000);
    QCOMPARE(SETTINGS_WAIT_TIME, 4000);
    QCOMPARE(PrintAreas::_490X900.offsetY, 7);
    QCOMPARE(dialog.findChild<QSpinBox*>("spinBoxOffsetYArea2")->value(), 7); // in force
    dialog.saveBaseWaitTime(7000);
    dialog.savePreMovementTime(250);
    dialog.savePostMovementTime(1250);
    dialog.savePreferredLanguage("de");
    dialog.saveScaleFactor(2.5f);
    QCOMPARE(SETTINGS_BASE_TIME, 7000);
    QCOMPARE(SETTINGS_PRE_TIME, 250);
    QCOMPARE(SETTINGS_POST_TIME, 1250);
    QCOMPARE(SETTINGS_LANGUAGE, QString("de"));
    QCOMPARE(SETTINGS_GRID_FACTOR, 2.5f);
    QSettings file(m_ini, QSettings::IniFormat);
    QCOMPARE(file.value("ProgramSettings/grid_scale_factor_readable").toString(), QString("2.5"));
    QCOMPARE(file.value("ProgramSettings/frame_exposure_time").toInt(), 4000);
    QCOMPARE(file.value("Print_Areas_Settings/area_2_offset_y").toInt(), 0); // not stored yet
}

// Values that are read and written by key, without a global of their own in this test. Mind the
// argument order: saving takes key, value, group, while reading takes key, group, default.
void TstSettingsWindow::parameters()
{
    SettingsWindow dialog;
    QCOMPARE(dialog.readParameter("ProjectorOffsetX", "PrintSettings", 0).toInt(), 0);
    dialog.saveParameter("ProjectorOffsetX", 12, "PrintSettings");
    dialog.saveParameter("add_base", true, "ProgramSettings");
    QCOMPARE(dialog.readParameter("ProjectorOffsetX", "PrintSettings", 0).toInt(), 12);
    QSettings file(m_ini, QSettings::IniFormat); // flushed at once
    QCOMPARE(file.value("PrintSettings/ProjectorOffsetX").toInt(), 12);
    QCOMPARE(file.value("ProgramSettings/add_base").toBool(), true);
}

void TstSettingsWindow::additionalPorts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("absent") << QByteArray() << QStringList();
    QTest::newRow("one") << QByteArray("additional_ports=/tmp/sim0\n") << QStringList{"/tmp/sim0"};
    // QSettings splits an unquoted value at its commas and returns a list. The quoted row below
    // arrives as one string instead, so the dialog has to split it itself and drop the empty entry
    // after the last comma. Both must end as the same two ports.
    QTest::newRow("list") << QByteArray("additional_ports=/dev/rfcomm*, /tmp/sim0\n")
                          << QStringList{"/dev/rfcomm*", "/tmp/sim0"};
    QTest::newRow("quoted") << QByteArray("additional_ports=\"/dev/rfcomm*,/tmp/sim0,\"\n")
                            << QStringList{"/dev/rfcomm*", "/tmp/sim0"};
    QTest::newRow("empty") << QByteArray("additional_ports=\n") << QStringList();
}

void TstSettingsWindow::additionalPorts()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, ports);
    writeFile(m_ini, "[PrintSettings]\n" + line);
    SettingsWindow dialog;
    QCOMPARE(dialog.additionalPorts(), ports);
    dialog.saveAllSettings(); // read only: saving keeps it as it was
    // Works in both directions: a line that was there survives the save, and a file without it
    // does not gain the key.
    QCOMPARE(readAll(m_ini).contains("additional_ports"), !line.isEmpty());
}

void TstSettingsWindow::closeWithUnsavedChanges()
{
    SettingsWindow dialog;
    dialog.show();
    auto* sounds = dialog.findChild<QCheckBox*>("checkBoxSounds");
    sounds->setChecked(true);
    QVERIFY(dialog.hasUnsavedChanges());

    // The answer has to be arranged before close(), which blocks while the question is open. No
    // keeps the dialog and the ticked box; Yes further down discards the change, so the box goes
    // back to the stored false and the global is untouched.
    TestSupport::answerNextMessageBox(QMessageBox::No);
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    QVERIFY(sounds->isChecked());
    QVERIFY(dialog.hasUnsavedChanges());

    TestSupport::answerNextMessageBox(QMessageBox::Yes);
    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
    QVERIFY(!sounds->isChecked());
    QVERIFY(!dialog.hasUnsavedChanges());
    QVERIFY(!SETTINGS_SOUNDS_ON);

    // Nothing to lose: no question.
    dialog.show();
    // No answer is arranged here, so a question would leave the test waiting at this line.
    QVERIFY(dialog.close());
    QVERIFY(dialog.quitSettingsDialog());
}

void TstSettingsWindow::unsavedFlag()
{
    SettingsWindow dialog;
    auto* sounds = dialog.findChild<QCheckBox*>("checkBoxSounds");
    auto* pre = dialog.findChild<QSpinBox*>("spinPreMovement");
    auto* projectors = dialog.findChild<QComboBox*>("cboProjectors");
    // The flag compares with the stored value and does not merely note that something was touched:
    // 1000 differs from the stored 500 and sets it, going back to 500 clears it.
    pre->setValue(1000);
    QVERIFY(dialog.hasUnsavedChanges());
    pre->setValue(500);
    QVERIFY(!dialog.hasUnsavedChanges());
    projectors->setCurrentIndex(0);
    QVERIFY(dialog.hasUnsavedChanges());
    sounds->setChecked(true);
    sounds->setChecked(false); // each handler overwrites the flag with its own comparison
    QVERIFY(!dialog.hasUnsavedChanges());
    // Gradient and print-area controls do not count.
    dialog.findChild<QSpinBox*>("spinBoxDistanceGradients")->setValue(50);
    dialog.findChild<QDoubleSpinBox*>("doubleSpinBoxScaleArea1")->setValue(3.0);
    QVERIFY(!dialog.hasUnsavedChanges());
}

void TstSettingsWindow::projectorChooser()
{
    SettingsWindow dialog;
    auto* projectors = dialog.findChild<QComboBox*>("cboProjectors");
    QCOMPARE(projectors->count(), 2);
    QCOMPARE(projectors->itemText(0), QString("Acer P1500"));
    QCOMPARE(projectors->itemText(1), QString("Generic Custom"));
    QCOMPARE(projectors->currentText(), QString("Generic Custom"));
    // The constructor has already filled the form, so a second call must refresh the values
    // without adding the projectors again.
    dialog.fillFormValues(); // filled once only
    QCOMPARE(projectors->count(), 2);
    QVERIFY(!dialog.hasUnsavedChanges());

    QSettings times(":/db/times.cfg", QSettings::IniFormat);
    QCOMPARE(times.childGroups(), (QStringList{"id0", "id1", "id2"}));
    QCOMPARE(times.value("id1/distance").toString(), QString());
}

void TstSettingsWindow::lowerCaseProjectorDoesNotMatch()
{
    // The stored name differs from an entry in its case alone. It is not added as a third entry,
    // and the chooser stands at index 0, where a newly filled combo box starts.
    writeFile(m_ini, "[PrintSettings]\ndef_projector=acer p1500\n");
    SettingsWindow dialog;
    auto* projectors = dialog.findChild<QComboBox*>("cboProjectors");
    QCOMPARE(projectors->count(), 2);
    QCOMPARE(projectors->currentIndex(), 0);
    QCOMPARE(projectors->currentText(), QString("Acer P1500"));
}

void TstSettingsWindow::restoreDefaultsButton()
{
    SettingsWindow dialog;
    QSignalSpy areasChanged(&dialog, &SettingsWindow::updatePrintAreas);
    // Changed in memory alone. "Get Values from Actual" copies the area into the form, and 19.0 is
    // exact in float, so it comes out unchanged.
    PrintAreas::_600X970.scale = 19.0f;
    PrintAreas::_600X970.offsetX = 9;
    PrintAreas::_600X970.rotation = 2.0f;
    dialog.findChild<QPushButton*>("btnGetPrintAreaValues")->click();
    QCOMPARE(dialog.findChild<QDoubleSpinBox*>("doubleSpinBoxScaleArea3")->value(), 19.0);
    QCOMPARE(dialog.findChild<QSpinBox*>("spinBoxOffsetXArea3")->value(), 9);

    dialog.findChild<QPushButton*>("btnRestorePrintAreas")->click();
    QCOMPARE(areasChanged.count(), 1);
    // The index counts from 0, so 2 is the third area, the one behind the widgets ending in Area3.
    // Comparing the whole struct also covers the rotation set above.
    QCOMPARE(PrintAreas::_600X970, PrintAreas::builtIn(2));
    // The float is rounded to the spin box's two decimals, so it can be compared with 17.47
    // directly.
    QCOMPARE(dialog.findChild<QDoubleSpinBox*>("doubleSpinBoxScaleArea3")->value(), 17.47);
    QCOMPARE(dialog.findChild<QSpinBox*>("spinBoxOffsetXArea4")->value(), 55);
    QVERIFY(!readAll(m_ini).contains("area_")); // not written before Save
}

void TstSettingsWindow::tooltips()
{
    SettingsWindow dialog; // a new file switches tooltips on
    auto* btn = dialog.findChild<QPushButton*>("btnStlArchive");
    QCOMPARE(btn->toolTip(), QString("Select the folder in which your .stl files are located."));
    // Attached after construction, so the counts cover unticking the box and saving, which
    // together must send the hide signal once.
    QSignalSpy shown(&dialog, &SettingsWindow::sgnShowToolTips);
    QSignalSpy hidden(&dialog, &SettingsWindow::sgnHideToolTips);
    dialog.findChild<QCheckBox*>("checkBoxToolTips")->setChecked(false);
    dialog.saveAllSettings();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(shown.count(), 0);
    QVERIFY(btn->toolTip().isEmpty());
    QVERIFY(!SETTINGS_TOOLTIPS_ON);
}

void TstSettingsWindow::unwritableFileReportedOnce()
{
    // Its folder is a plain file: neither the file nor the folder can be created (even as root).
    writeFile(m_dir->filePath("plain"), "x");
    SETTINGS_PATH = m_dir->filePath("plain/settings.ini");
    g_settingsWarnings = 0;
    g_previousHandler = qInstallMessageHandler(countingHandler);
    {
        SettingsWindow dialog;
        // "English" rather than "FirstRun" shows that the values of a new file were not taken over
        // when the file could not be created.
        QCOMPARE(SETTINGS_LANGUAGE, QString("English")); // nothing loaded
        QVERIFY(!SETTINGS_TOOLTIPS_ON);
        QCOMPARE(dialog.findChild<QLineEdit*>("leStlArchive")->text(), STL_PATH_LOCATION);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>("doubleSpinBoxScaleArea1")->value(), 26.37);
        dialog.saveFrameTime(4000);
        dialog.saveAllSettings();
        dialog.saveParameter("last_resin_index", 2, "PrintSettings");
        // The 4000 did not reach the file, so the global keeps its old value; a setting changes in
        // memory by way of the reload.
        QCOMPARE(SETTINGS_WAIT_TIME, 6000);
    }
    // The handler is put back after the inner block, so messages from the dialog's destruction are
    // counted too. Construction and three saves together may produce one warning.
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(g_settingsWarnings, 1);
    QVERIFY(!QFile::exists(SETTINGS_PATH));
}

// A save writes a new file and renames it over settings.ini: a second name for the old file
// keeps the old contents, which shows the old file was never written in place.
void TstSettingsWindow::saveReplacesWholeFile()
{
    {
        // Creates settings.ini and closes again, so that there is an old file to link to.
        SettingsWindow first;
    }
    const QByteArray before = readAll(m_ini);
    const QString link = m_dir->filePath("old.ini");
    // The :: picks the POSIX function, since the local QString link hides its name. Both names now
    // refer to one file, so writing in place would change old.ini too.
    QCOMPARE(::link(QFile::encodeName(m_ini).constData(), QFile::encodeName(link).constData()), 0);
    SettingsWindow dialog;
    dialog.saveFrameTime(4321);
    QCOMPARE(readAll(link), before);
    QVERIFY(readAll(m_ini).contains("frame_exposure_time=4321"));
}

// Files that exist but must not reach the settings library's decoder. All rows share the same
// expectations: built-in values, one warning, file untouched.
void TstSettingsWindow::unreadableFileIsNotRead_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: a named pipe
    QTest::newRow("named pipe") << QByteArray();
    // Found by fuzzing (bench/fuzz.sh settings): the settings library's decoder of this damaged
    // variant (a raw byte where the float's type id was) crashed the program at start.
    QTest::newRow("damaged @Variant type") << QByteArray(
        "[ProgramSettings]\ngrid_scale_factor=@Variant(\\0\\0\\0\xa8x87@\\x80\\0\\0)\n");
    // Found by fuzzing (crash-04bc4fad...): an escape the library never writes ("\\" and a control
    // character) hid such a variant from a plain scan; the whole input as found.
    QTest::newRow("damaged @Variant behind an unknown escape") << QByteArray::fromHex(
        "63746f723d305c405661725838370d0a78726163745c783d4056617269616e745c783d4056617269616e7428"
        "5c305c305c305c0531785325290a0a360d0a78726163745c783d4056617269616e74285c305c305c305c0147"
        "474747474747474747474747474747474747474747474747474747ffffff003374285c305c305c305c053178"
        "5325290a0a360d0a78726163745c783d4056617269616e74285c305c305c305c01ffffff0033785325290a0a"
        "3e617265615f30617265615f305f875b6f746e742854");
    // Found by fuzzing: a list claiming 943 million elements ended it with std::bad_alloc.
    QTest::newRow("damaged @Variant list")
        << QByteArray("[PrintSettings]\npath_stl=@Variant(\\0\\0\\0\\t87@\\x80\\0\\0)\n");
}

// A named pipe where settings.ini belongs would block the dialog's construction for ever, and a
// damaged value would end the program: the file is not read, the built-in values stay, it is
// said once, and the file is left as it is.
void TstSettingsWindow::unreadableFileIsNotRead()
{
    QFETCH(QByteArray, text);
    if (text.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(m_ini).constData(), 0600), 0);
    else
        writeFile(m_ini, text);
    g_settingsWarnings = 0;
    g_previousHandler = qInstallMessageHandler(countingHandler);
    {
        SettingsWindow dialog;
        QCOMPARE(SETTINGS_LANGUAGE, QString("English"));
        QCOMPARE(SETTINGS_WAIT_TIME, 6000);
        QCOMPARE(SETTINGS_GRID_FACTOR, 4.0f);
        // Saving must not replace the unreadable file with a new one, nor add a second warning.
        dialog.saveFrameTime(4000);
    }
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(g_settingsWarnings, 1);
    // The pipe is checked by its type, because opening it for reading would wait for a writer that
    // does not exist.
    if (text.isEmpty())
        QVERIFY(QFileInfo(m_ini).exists() && !QFileInfo(m_ini).isFile()); // still the pipe
    else
        QCOMPARE(readAll(m_ini), text);
}

// Off by default with no token; the first switch-on makes one, shown in the link and its QR
// code; saved and loaded again, the same token (a link once given keeps working).
void TstSettingsWindow::remotePage()
{
    QString link;
    {
        SettingsWindow dialog;
        auto* enabled = dialog.findChild<QCheckBox*>("checkBoxRemoteEnabled");
        auto* edit = dialog.findChild<QLineEdit*>("leRemoteLink");
        QVERIFY(enabled && edit);
        QVERIFY(!enabled->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("checkBoxRemoteControl")->isChecked());
        QCOMPARE(dialog.findChild<QComboBox*>("cboRemoteAddress")->currentText(),
                 QString("127.0.0.1"));
        QCOMPARE(dialog.findChild<QComboBox*>("cboRemoteAddress")->itemText(0),
                 QString("127.0.0.1"));
        QCOMPARE(edit->text(), QString());
        enabled->setChecked(true);
        QVERIFY(dialog.hasUnsavedChanges());
        link = edit->text();
        QVERIFY2(QRegularExpression("^http://127\\.0\\.0\\.1:8765/\\?token=[A-Za-z0-9_-]{43}$")
                     .match(link)
                     .hasMatch(),
                 qPrintable(link));
        QVERIFY(!dialog.findChild<QLabel*>("lblRemoteQr")->pixmap(Qt::ReturnByValue).isNull());
        enabled->setChecked(false);
        enabled->setChecked(true);
        QCOMPARE(edit->text(), link);
        dialog.findChild<QSpinBox*>("spinRemotePort")->setValue(9001);
        dialog.findChild<QCheckBox*>("checkBoxRemoteControl")->setChecked(true);
        link.replace(":8765/", ":9001/");
        QCOMPARE(edit->text(), link);
        dialog.saveAllSettings();
    }
    QSettings file(m_ini, QSettings::IniFormat);
    QCOMPARE(file.value("RemoteSettings/remote_enabled").toBool(), true);
    QCOMPARE(file.value("RemoteSettings/remote_port").toInt(), 9001);
    QCOMPARE(file.value("RemoteSettings/remote_control").toBool(), true);
    QCOMPARE(file.value("RemoteSettings/remote_address").toString(), QString("127.0.0.1"));
    QVERIFY(link.endsWith(file.value("RemoteSettings/remote_token").toString()));
    SettingsWindow again;
    QCOMPARE(again.findChild<QLineEdit*>("leRemoteLink")->text(), link);
    QCOMPARE(SETTINGS_REMOTE_PORT, 9001);
    // The QR code holds the link: one module per pixel with its quiet zone.
    const QImage code = RemoteSettingsBox::qrCode(link);
    QVERIFY(code.width() >= 21 + 8 && code.width() == code.height());
    QCOMPARE(code.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(code.pixel(4, 4), qRgb(0, 0, 0)); // a finder pattern's corner
}

// Copy Link is there only while there is a link: with none (an address that is not one, a
// stored switch-on without its token) it is off and the clipboard keeps what it held.
void TstSettingsWindow::remoteCopyNeedsLink_data()
{
    QTest::addColumn<bool>("storedOn");   // enabled in the settings, no token stored
    QTest::addColumn<QString>("address"); // typed into the address box after opening
    QTest::addColumn<bool>("linked");
    QTest::newRow("switched on here") << false << QString() << true;
    QTest::newRow("address not one") << false << QString("printer.local") << false;
    QTest::newRow("address cleared") << false << QString(" ") << false;
    QTest::newRow("stored on, no token") << true << QString() << false;
}

void TstSettingsWindow::remoteCopyNeedsLink()
{
    QFETCH(bool, storedOn);
    QFETCH(QString, address);
    QFETCH(bool, linked);
    if (storedOn)
        writeFile(m_ini, "[RemoteSettings]\nremote_enabled=true\n");
    SettingsWindow dialog;
    auto* enabled = dialog.findChild<QCheckBox*>("checkBoxRemoteEnabled");
    auto* edit = dialog.findChild<QLineEdit*>("leRemoteLink");
    auto* copy = dialog.findChild<QPushButton*>("btnRemoteCopy");
    QVERIFY(enabled && edit && copy);
    QVERIFY(!copy->isEnabled());
    if (!storedOn)
        enabled->setChecked(true);
    QVERIFY(enabled->isChecked());
    if (!address.isNull())
        dialog.findChild<QComboBox*>("cboRemoteAddress")->setCurrentText(address);
    QCOMPARE(edit->text().isEmpty(), !linked);
    QCOMPARE(copy->isEnabled(), linked);
    QApplication::clipboard()->setText("held before");
    copy->click();
    QCOMPARE(QApplication::clipboard()->text(), linked ? edit->text() : QString("held before"));
}

// Creates the application object and the test object and runs the private slots in the order of
// their declaration. The moc include below is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TstSettingsWindow)
#include "tst_settingswindow.moc"
