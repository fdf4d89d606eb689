/*
 * Keeps three copies of the settings in step: the ini file behind m_settings, the global
 * variables, and the widgets of the dialog. Loading runs from file to globals to form. Saving runs
 * from the form into m_settings, is flushed to disk and then loaded again, so stored values pass
 * through the same rules as at start. The change slots compare widgets with the globals and record
 * the outcome in m_unsavedChanges, which decides whether closing asks a question. Because of that,
 * globals must be loaded before the form is filled.
 */
#include "settings/settingswindow.h"
#include "ui_settingswindow.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "printer/printerports.h"
#include "projector/printareas.h"
#include "settings/settingsglobals.h"
#include "slicer/layerpackage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace {

// QSettings treats the slash as the border between group and key, so section "A" and key "b" land
// as b under [A]. Full paths also mean that no beginGroup() state has to be balanced by the
// callers.
QString at(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

// Stored booleans are "true"/"false"; a number counts by its value; anything that is neither
// (letters) reads as false.
bool toBool(const QVariant& v)
{
    // A real bool arrives when the key is absent and the caller's default comes back, or when the
    // value was set in this process; values parsed from an ini file arrive as text.
    if (v.type() == QVariant::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // toInt() gives 0 for text it cannot parse, so an empty value is false too, while "-1" is
    // true.
    return text.toInt() != 0;
}

// The settings keys of one print area, in the order they are read.
struct AreaKeys
{
    int id;
    // These are references, not copies, so the strings they are bound to must outlive the table.
    const QString& scale;
    const QString& offsetX;
    const QString& offsetY;
    const QString& rotation;
};

// N = 1, 2, 3, 4, XL in table order.
const AreaKeys& areaKeys(int id)
{
    // The position in this table, the id field and the id used with PrintAreas must agree, because
    // callers use one loop counter for all of them.
    static const AreaKeys keys[PrintAreas::COUNT] = {
        {0, SETTINGS_PARAMETER_PRINT_AREA_1_SCALE, SETTINGS_PARAMETER_PRINT_AREA_1_X,
         SETTINGS_PARAMETER_PRINT_AREA_1_Y, SETTINGS_PARAMETER_PRINT_AREA_1_ROTATION},
        {1, SETTINGS_PARAMETER_PRINT_AREA_2_SCALE, SETTINGS_PARAMETER_PRINT_AREA_2_X,
         SETTINGS_PARAMETER_PRINT_AREA_2_Y, SETTINGS_PARAMETER_PRINT_AREA_2_ROTATION},
        {2, SETTINGS_PARAMETER_PRINT_AREA_3_SCALE, SETTINGS_PARAMETER_PRINT_AREA_3_X,
         SETTINGS_PARAMETER_PRINT_AREA_3_Y, SETTINGS_PARAMETER_PRINT_AREA_3_ROTATION},
        {3, SETTINGS_PARAMETER_PRINT_AREA_4_SCALE, SETTINGS_PARAMETER_PRINT_AREA_4_X,
         SETTINGS_PARAMETER_PRINT_AREA_4_Y, SETTINGS_PARAMETER_PRINT_AREA_4_ROTATION},
        {4, SETTINGS_PARAMETER_PRINT_AREA_XL_SCALE, SETTINGS_PARAMETER_PRINT_AREA_XL_X,
         SETTINGS_PARAMETER_PRINT_AREA_XL_Y, SETTINGS_PARAMETER_PRINT_AREA_XL_ROTATION},
    };
    // The id is not checked; callers must stay within 0 to PrintAreas::COUNT - 1.
    return keys[id];
}

const QString PROJECTORS_DB = QStringLiteral(":/db/projectors.cfg");
const QString TIMES_DB = QStringLiteral(":/db/times.cfg");

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent), ui(new Ui::SettingsWindow), m_file(SETTINGS_PATH)
{
    // setupUi() also connects the on_... slots by name, so from here on values set by code trigger
    // them just as the user's input does.
    ui->setupUi(this);
    ui->lblResin->hide();
    ui->cboResins->hide();
    // Hidden, but still in use: both movement times are filled in by fillFormValues() and read
    // back from these spin boxes by saveAllSettings().
    ui->lblPreMovement->hide();
    ui->spinPreMovement->hide();
    ui->lblPostMovement->hide();
    ui->spinPostMovement->hide();

    m_settings = new QSettings(usableSettingsPath(), QSettings::IniFormat, this);
    // Every flush writes a temporary file and renames it over settings.ini.
    m_settings->setAtomicSyncRequired(true);
    // The databases must be open before loadSettings(), because filling the form reads the
    // projector list from m_projectorsDb.
    loadExternalData();
    loadSettings();
    if (SETTINGS_TOOLTIPS_ON)
        setupToolTips();
    // Set last, so that the projector and movement time slots ignore the changes made while the
    // form was being filled for the first time.
    m_constructed = true;
}

SettingsWindow::~SettingsWindow()
{
    // The Ui object is a plain structure without a parent and has to be deleted here; the widgets
    // and the QSettings objects are children of the dialog and go with it.
    delete ui;
}

// Returns the stored variant unconverted, so a number or boolean from the ini file may come back
// as text. Note the argument order, key before section, the reverse of at().
QVariant SettingsWindow::readParameter(const QString& key, const QString& section,
                                       const QVariant& defaultValue)
{
    return m_settings->value(at(section, key), defaultValue);
}

// Writes through to disk at once but does not reload, so neither a global nor the form changes;
// saveProgramValue() is the variant that reloads.
void SettingsWindow::saveParameter(const QString& key, const QVariant& value,
                                   const QString& section)
{
    m_settings->setValue(at(section, key), value);
    flush();
}

QStringList SettingsWindow::additionalPorts()
{
    // The variant goes on unconverted because its type depends on the content: QSettings reads an
    // unquoted comma-separated value as a string list and a single value as a string.
    return PrinterPorts::portEntries(
        readParameter(SETTINGS_PARAMETER_ADDITIONAL_PORTS, SETTINGS_PRINTER_SECTION));
}

void SettingsWindow::flush()
{
    // setValue() only changes memory; sync() does the writing, also merges in changes made to the
    // file by other programs, and must come before the status is asked for.
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError)
        reportUnwritable(QStringLiteral("the file cannot be written"));
}

void SettingsWindow::reportUnwritable(const QString& reason)
{
    // One save flushes several times, so without this flag a single unwritable file would give a
    // row of equal warnings. Only the first reason is logged.
    if (m_reportedUnwritable)
        return;
    m_reportedUnwritable = true;
    qWarning().noquote() << "Settings:" << SETTINGS_PATH << "-" << reason
                         << "- going on with the built-in settings";
}

// ---- loading ----

// SETTINGS_PATH, or an empty path (no file: the built-in values, saves go nowhere) when something
// that is not a regular file stands there: reading a named pipe or a device would block for ever.
QString SettingsWindow::usableSettingsPath()
{
    QString reason;
    // A missing file is accepted here, since createSettingsFile() makes it later.
    if (!QFileInfo::exists(SETTINGS_PATH) || isRegularFileForReading(SETTINGS_PATH, reason))
        return SETTINGS_PATH;
    reportUnwritable(reason);
    return QString();
}

bool SettingsWindow::createSettingsFile()
{
    // An existing file is left as it is: keys missing from it are not added, the load functions
    // supply a fallback for each.
    if (m_file.exists())
        return true;
    // Opening for writing creates the empty file and shows whether the place is writable before
    // any value is set.
    if (!m_file.open(QIODevice::WriteOnly)) {
        reportUnwritable(m_file.errorString());
        return false;
    }
    // Closed before flush(), which replaces this file by renaming another over it.
    m_file.close();
    writeCreationValues();
    flush();
    return true;
}

// The twelve values of a new settings.ini.
void SettingsWindow::writeCreationValues()
{
    // Paths, names and times are taken from the globals as they stand, which on a first start are
    // the built-in values. Sounds and tooltips are fixed instead: off and on.
    const QString& p = SETTINGS_PRINTER_SECTION;
    m_settings->setValue(at(p, SETTINGS_PARAMETER_PATH_STL), STL_PATH_LOCATION);
    m_settings->setValue(at(p, SETTINGS_PARAMETER_PATH_SLICED), SLICER_WORKING_DIR);
    m_settings->setValue(at(p, SETTINGS_PARAMETER_DEF_PROJECTOR), SETTINGS_DEF_PROJECTOR);
    m_settings->setValue(at(p, SETTINGS_PARAMETER_DEF_RESIN), SETTINGS_DEF_RESIN);
    m_settings->setValue(at(p, SETTINGS_PARAMETER_AUDIO_ENABLED), false);
    m_settings->setValue(at(p, SETTINGS_PARAMETER_TOOLTIPS_ENABLED), true);
    const QString& g = SETTINGS_PROGRAM_SECTION;
    m_settings->setValue(at(g, SETTINGS_PARAMETER_LANGUAGE), SETTINGS_DEF_LANGUAGE);
    m_settings->setValue(at(g, SETTINGS_PARAMETER_GRID_FACTOR),
                         QVariant::fromValue(SETTINGS_GRID_FACTOR));
    m_settings->setValue(at(g, SETTINGS_PARAMETER_PRE_TIME), SETTINGS_PRE_TIME);
    m_settings->setValue(at(g, SETTINGS_PARAMETER_WAIT_TIME), SETTINGS_WAIT_TIME);
    m_settings->setValue(at(g, SETTINGS_PARAMETER_POST_TIME), SETTINGS_POST_TIME);
    m_settings->setValue(at(g, SETTINGS_PARAMETER_BASE_TIME), SETTINGS_BASE_TIME);
}

// Runs at construction and again after saves. Whatever the form showed is overwritten with the
// globals, so edits that should survive must be in m_settings before this is called.
void SettingsWindow::loadSettings()
{
    // Without a file the globals keep their built-in values; the form still shows them, so that
    // a later Save writes those values and not an empty form.
    if (!createSettingsFile()) {
        fillFormValues();
        return;
    }
    loadPrintSettings();
    loadProgramSettings();
    loadPngSettings();
    loadPrintAreaSettings();
    fillFormValues();
}

// A text key replaces its global only when it holds something other than "UNDEFINED".
static void loadText(QSettings* s, const QString& key, QString& global)
{
    // The marker is also the default, so a missing key and a stored "UNDEFINED" look the same and
    // both keep the global. A stored empty text is a value and replaces it.
    const QString v = s->value(key, ZYL_UNDEF_STR).toString();
    if (v != ZYL_UNDEF_STR)
        global = v;
}

// A time key replaces its global only when it holds something other than -1.
static void loadTime(QSettings* s, const QString& key, int& global)
{
    // With 500 in the global, a missing key or a stored -1 leaves 500, and a stored 0 sets 0. Text
    // that is not a number converts to 0 as well.
    const int v = s->value(key, ZYL_UNDEF_INT).toInt();
    if (v != ZYL_UNDEF_INT)
        global = v;
}

void SettingsWindow::loadPrintSettings()
{
    const QString& p = SETTINGS_PRINTER_SECTION;
    loadText(m_settings, at(p, SETTINGS_PARAMETER_PATH_STL), STL_PATH_LOCATION);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_PATH_SLICED), SLICER_WORKING_DIR);
    // A folder stored without its trailing "/" (edited by hand) must not put files beside it.
    STL_PATH_LOCATION = folderWithSeparator(STL_PATH_LOCATION);
    SLICER_WORKING_DIR = folderWithSeparator(SLICER_WORKING_DIR);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_DEF_PROJECTOR), SETTINGS_DEF_PROJECTOR);
    loadText(m_settings, at(p, SETTINGS_PARAMETER_DEF_RESIN), SETTINGS_DEF_RESIN);
    // Unlike the text keys, a missing switch does not keep its global: both switches then read as
    // false.
    SETTINGS_SOUNDS_ON = toBool(m_settings->value(at(p, SETTINGS_PARAMETER_AUDIO_ENABLED), false));
    SETTINGS_TOOLTIPS_ON =
        toBool(m_settings->value(at(p, SETTINGS_PARAMETER_TOOLTIPS_ENABLED), false));
}

void SettingsWindow::loadProgramSettings()
{
    const QString& g = SETTINGS_PROGRAM_SECTION;
    // The stored language goes into SETTINGS_LANGUAGE, whereas a new file gets its value from
    // SETTINGS_DEF_LANGUAGE, so after a first start the two agree.
    loadText(m_settings, at(g, SETTINGS_PARAMETER_LANGUAGE), SETTINGS_LANGUAGE);
    // The marker is passed as a float and comes back as the same float when the key is missing,
    // which makes the exact comparison below reliable.
    const float grid =
        m_settings->value(at(g, SETTINGS_PARAMETER_GRID_FACTOR), QVariant::fromValue(ZYL_UNDEF_FLT))
            .toFloat();
    if (grid != ZYL_UNDEF_FLT)
        SETTINGS_GRID_FACTOR = grid;
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_PRE_TIME), SETTINGS_PRE_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_WAIT_TIME), SETTINGS_WAIT_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_POST_TIME), SETTINGS_POST_TIME);
    loadTime(m_settings, at(g, SETTINGS_PARAMETER_BASE_TIME), SETTINGS_BASE_TIME);
}

void SettingsWindow::loadPngSettings()
{
    const QString& s = SETTINGS_PNG_SECTION;
    // Here the global itself is the default, so a missing key changes nothing and no number is
    // reserved as a marker; a stored -1 would be taken over.
    SETTINGS_GRADIENTS_DISTANCE =
        m_settings->value(at(s, SETTINGS_PARAMETER_GRADIENTS_DISTANCE), SETTINGS_GRADIENTS_DISTANCE)
            .toInt();
    SETTINGS_GRADIENTS_STEPS_POWER =
        m_settings
            ->value(at(s, SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER), SETTINGS_GRADIENTS_STEPS_POWER)
            .toInt();
    SETTINGS_GRADIENTS_THICKEN_ENABLED = toBool(m_settings->value(
        at(s, SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED), SETTINGS_GRADIENTS_THICKEN_ENABLED));
}

void SettingsWindow::loadPrintAreaSettings()
{
    const QString& s = SETTINGS_PRINT_AREA_SECTION;
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const AreaKeys& k = areaKeys(id);
        // This points into the shared table, so the assignments below take effect at once for
        // everyone who reads it. Each field's present value is its own default, and a missing key
        // therefore leaves it alone.
        PrintArea* a = PrintAreas::byId(id);
        a->scale = m_settings->value(at(s, k.scale), QVariant::fromValue(a->scale)).toFloat();
        a->offsetX = m_settings->value(at(s, k.offsetX), a->offsetX).toInt();
        a->offsetY = m_settings->value(at(s, k.offsetY), a->offsetY).toInt();
        a->rotation =
            m_settings->value(at(s, k.rotation), QVariant::fromValue(a->rotation)).toFloat();
    }
}

// ---- the form ----

void SettingsWindow::fillFormValues()
{
    // These setters trigger the change slots. Since the globals are already loaded, a slot finds
    // the widget equal to its global: setting a box from 100 to a global of 250 compares 250 with
    // 250 and reports no change.
    ui->leStlArchive->setText(STL_PATH_LOCATION);
    ui->leSlicerSubDir->setText(SLICER_WORKING_DIR);
    ui->checkBoxSounds->setChecked(SETTINGS_SOUNDS_ON);
    ui->checkBoxToolTips->setChecked(SETTINGS_TOOLTIPS_ON);
    ui->spinPreMovement->setValue(SETTINGS_PRE_TIME);
    ui->spinPostMovement->setValue(SETTINGS_POST_TIME);
    // fillDbComboBox() appends, so a second pass would list every projector twice. The price is
    // that later calls do not reset the selection; closeEvent() does that itself.
    if (!m_projectorsFilled) {
        fillDbComboBox(m_projectorsDb, ui->cboProjectors);
        m_projectorsFilled = true;
    }
    ui->spinBoxDistanceGradients->setValue(SETTINGS_GRADIENTS_DISTANCE);
    ui->spinBoxStepPowerGradients->setValue(SETTINGS_GRADIENTS_STEPS_POWER);
    ui->checkBoxThicken->setChecked(SETTINGS_GRADIENTS_THICKEN_ENABLED);
    printAreasToForm();
}

void SettingsWindow::printAreasToForm()
{
    // The position in each array is the print area id, so the order must match areaKeys() and each
    // array needs PrintAreas::COUNT entries. The widgets named Area5 belong to id 4, the XL area.
    QDoubleSpinBox* scales[] = {ui->doubleSpinBoxScaleArea1, ui->doubleSpinBoxScaleArea2,
                                ui->doubleSpinBoxScaleArea3, ui->doubleSpinBoxScaleArea4,
                                ui->doubleSpinBoxScaleArea5};
    QSpinBox* xs[] = {ui->spinBoxOffsetXArea1, ui->spinBoxOffsetXArea2, ui->spinBoxOffsetXArea3,
                      ui->spinBoxOffsetXArea4, ui->spinBoxOffsetXArea5};
    QSpinBox* ys[] = {ui->spinBoxOffsetYArea1, ui->spinBoxOffsetYArea2, ui->spinBoxOffsetYArea3,
                      ui->spinBoxOffsetYArea4, ui->spinBoxOffsetYArea5};
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* a = PrintAreas::byId(id);
        // The spin box rounds to its two decimals: a scale of 1.234 in the table shows as 1.23,
        // and the next save stores 1.23.
        scales[id]->setValue(double(a->scale));
        xs[id]->setValue(a->offsetX);
        ys[id]->setValue(a->offsetY);
    }
}

// ---- saving ----

void SettingsWindow::saveProgramValue(const QString& key, const QVariant& value)
{
    // The global is not set directly but by the reload, so the loading rules apply: a time of -1
    // is stored, yet leaves its global unchanged. The reload also replaces unsaved form edits with
    // stored values.
    m_settings->setValue(at(SETTINGS_PROGRAM_SECTION, key), value);
    flush();
    loadSettings();
}

void SettingsWindow::saveScaleFactor(float factor)
{
    const QString& g = SETTINGS_PROGRAM_SECTION;
    // The factor is stored twice, as a float and as text. loadProgramSettings() reads only the
    // float, so editing the readable key by hand has no effect on it.
    m_settings->setValue(at(g, SETTINGS_PARAMETER_GRID_FACTOR), QVariant::fromValue(factor));
    m_settings->setValue(at(g, SETTINGS_PARAMETER_GRID_FACTOR_READABLE), QString::number(factor));
    flush();
    loadSettings();
}

void SettingsWindow::savePreMovementTime(int ms)
{
    saveProgramValue(SETTINGS_PARAMETER_PRE_TIME, ms);
}

// The frame time is kept under the WAIT_TIME key and ends in SETTINGS_WAIT_TIME; the base wait
// time below is a separate value with its own key.
void SettingsWindow::saveFrameTime(int ms)
{
    saveProgramValue(SETTINGS_PARAMETER_WAIT_TIME, ms);
}

void SettingsWindow::savePostMovementTime(int ms)
{
    saveProgramValue(SETTINGS_PARAMETER_POST_TIME, ms);
}

void SettingsWindow::saveBaseWaitTime(int ms)
{
    saveProgramValue(SETTINGS_PARAMETER_BASE_TIME, ms);
}

// Changes the stored code and SETTINGS_LANGUAGE, but not the texts on display; those follow when
// retranslate() is called.
void SettingsWindow::savePreferredLanguage(const QString& code)
{
    saveProgramValue(SETTINGS_PARAMETER_LANGUAGE, code);
}

// The form holds scales with 2 decimals and offsets 0..99, so this stores them so; the rotation
// comes from the table.
void SettingsWindow::savePrintAreaSettings()
{
    // Only sets values in m_settings; the caller has to flush. The arrays follow the same id order
    // as in printAreasToForm().
    const QDoubleSpinBox* scales[] = {ui->doubleSpinBoxScaleArea1, ui->doubleSpinBoxScaleArea2,
                                      ui->doubleSpinBoxScaleArea3, ui->doubleSpinBoxScaleArea4,
                                      ui->doubleSpinBoxScaleArea5};
    const QSpinBox* xs[] = {ui->spinBoxOffsetXArea1, ui->spinBoxOffsetXArea2,
                            ui->spinBoxOffsetXArea3, ui->spinBoxOffsetXArea4,
                            ui->spinBoxOffsetXArea5};
    const QSpinBox* ys[] = {ui->spinBoxOffsetYArea1, ui->spinBoxOffsetYArea2,
                            ui->spinBoxOffsetYArea3, ui->spinBoxOffsetYArea4,
                            ui->spinBoxOffsetYArea5};
    const QString& s = SETTINGS_PRINT_AREA_SECTION;
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const AreaKeys& k = areaKeys(id);
        m_settings->setValue(at(s, k.scale), scales[id]->value());
        m_settings->setValue(at(s, k.offsetX), xs[id]->value());
        m_settings->setValue(at(s, k.offsetY), ys[id]->value());
        // The form has no widget for the rotation, so a rotation changed by
        // PrintAreas::restoreDefaults() reaches the file through this line.
        m_settings->setValue(at(s, k.rotation),
                             QVariant::fromValue(PrintAreas::byId(id)->rotation));
    }
}

void SettingsWindow::saveAllSettings()
{
    const QString& p = SETTINGS_PRINTER_SECTION;
    // The folder texts are stored as typed; a missing trailing slash is added when they are loaded
    // again.
    m_settings->setValue(at(p, SETTINGS_PARAMETER_PATH_STL), ui->leStlArchive->text());
    m_settings->setValue(at(p, SETTINGS_PARAMETER_PATH_SLICED), ui->leSlicerSubDir->text());
    m_settings->setValue(at(p, SETTINGS_PARAMETER_DEF_PROJECTOR), ui->cboProjectors->currentText());
    m_settings->setValue(at(p, SETTINGS_PARAMETER_DEF_RESIN), ui->cboResins->currentText());
    m_settings->setValue(at(p, SETTINGS_PARAMETER_AUDIO_ENABLED), ui->checkBoxSounds->isChecked());
    m_settings->setValue(at(p, SETTINGS_PARAMETER_TOOLTIPS_ENABLED),
                         ui->checkBoxToolTips->isChecked());
    flush();

    const QString& s = SETTINGS_PNG_SECTION;
    m_settings->setValue(at(s, SETTINGS_PARAMETER_GRADIENTS_DISTANCE),
                         ui->spinBoxDistanceGradients->value());
    m_settings->setValue(at(s, SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER),
                         ui->spinBoxStepPowerGradients->value());
    m_settings->setValue(at(s, SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED),
                         ui->checkBoxThicken->isChecked());
    flush();

    // Must come before the movement times are saved: those calls reload everything, which would
    // put the old scales and offsets back into the form before they were read.
    savePrintAreaSettings();
    flush();

    // Both values are taken before the first save reloads the form.
    const int pre = ui->spinPreMovement->value();
    const int post = ui->spinPostMovement->value();
    // Suppose the post time was edited from 200 to 300. This call reloads the form and sets its
    // spin box back to 200, so only the copy taken above still holds 300.
    savePreMovementTime(pre);
    savePostMovementTime(post);

    m_unsavedChanges = false;
    loadSettings();
    // Needs the reload before it, because it goes by SETTINGS_TOOLTIPS_ON and not by the check
    // box.
    refreshToolTips();
    // Sent last, so that receivers find the new values in the print area table.
    emit updatePrintAreas();
}

// ---- tooltips ----

void SettingsWindow::setupToolTips()
{
    // tr() translates at the moment of the call, so these texts stay in the language that was
    // active then until this runs again.
    ui->btnStlArchive->setToolTip(tr("Select the folder in which your .stl files are located."));
    ui->leStlArchive->setToolTip(tr("Select the folder in which your .stl files are located."));
    ui->btnSlicerSubDir->setToolTip(
        tr("Select the folder in which you want your sliced files to be located."));
    ui->leSlicerSubDir->setToolTip(
        tr("Select the folder in which you want your sliced files to be located."));
    ui->cboProjectors->setToolTip(tr("Specify the projector you are currently printing with."));
    ui->cboResins->setToolTip(tr("Specify the resin you are currently printing with."));
    ui->checkBoxSounds->setToolTip(tr("Check this box if you want to enable program sounds."));
    ui->spinPreMovement->setToolTip(
        tr("Specify how many milliseconds to wait before the engine movement."));
    ui->spinPostMovement->setToolTip(
        tr("Specify how many milliseconds to wait after the engine movement."));
}

void SettingsWindow::unsetToolTips()
{
    // Must name each widget that setupToolTips() gives a text; one left out would keep its tooltip
    // after they are switched off.
    QWidget* widgets[] = {ui->btnStlArchive,  ui->leStlArchive,    ui->btnSlicerSubDir,
                          ui->leSlicerSubDir, ui->cboProjectors,   ui->cboResins,
                          ui->checkBoxSounds, ui->spinPreMovement, ui->spinPostMovement};
    for (QWidget* w : widgets)
        w->setToolTip(QString());
}

void SettingsWindow::refreshToolTips()
{
    // The signals pass the same choice on to whoever is connected, after this dialog's own widgets
    // are done.
    if (SETTINGS_TOOLTIPS_ON) {
        setupToolTips();
        emit sgnShowToolTips();
    } else {
        unsetToolTips();
        emit sgnHideToolTips();
    }
}

void SettingsWindow::retranslate()
{
    // Uses the translators installed at this moment, so a new language must be installed before
    // the call.
    ui->retranslateUi(this);
}

// ---- closing ----

QString SettingsWindow::askForDir(const QString& caption, const QString& startFolder)
{
    QString dir =
        QFileDialog::getExistingDirectory(this, caption, startFolder, QFileDialog::ShowDirsOnly);
    // Empty means the user cancelled; the callers then leave their text field alone.
    if (dir.isEmpty())
        return dir;
    dir = toUnixFormat(dir);
    // Done before the comparison, because the stored folders end in a slash: picking "/data/stl"
    // again when "/data/stl/" is stored must not count as a change.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Compares with the stored folder the dialog started from, not with the text in the form. It
    // only raises the flag and does not clear it.
    if (dir != startFolder)
        m_unsavedChanges = true;
    return dir;
}

QMessageBox::StandardButton
SettingsWindow::askForUnsavedQuit(QMessageBox::StandardButton defaultButton)
{
    // Leaving the box with Escape counts as No, since No is its only rejecting button.
    QMessageBox box(QMessageBox::Question, MSGBOX_ALERT,
                    tr("Are you sure you want to quit without saving?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Only answers whether the dialog may go: it neither closes it nor resets the form or the flag.
// Without unsaved changes it does not ask.
bool SettingsWindow::quitSettingsDialog()
{
    if (!m_unsavedChanges)
        return true;
    return askForUnsavedQuit(QMessageBox::No) != QMessageBox::No;
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    if (m_unsavedChanges) {
        if (askForUnsavedQuit(QMessageBox::No) == QMessageBox::No) {
            // An ignored close event keeps the dialog open with its edits and the flag intact.
            event->ignore();
            return;
        }
        // The edits are dropped: the form shows the stored values again, the projector chooser
        // included (it is filled only once).
        fillFormValues();
        // Gives -1 when the stored name is not among the records; the current selection then
        // stays.
        const int stored = ui->cboProjectors->findText(SETTINGS_DEF_PROJECTOR);
        if (stored >= 0)
            ui->cboProjectors->setCurrentIndex(stored);
        // Cleared after the form is reset, since the resetting itself triggers slots that write
        // this flag.
        m_unsavedChanges = false;
    }
    // The base class handler is not called, because it would call reject(), which here leads back
    // to close(). The result is therefore set by hand, so that exec() returns Rejected.
    setResult(QDialog::Rejected);
    event->accept();
}

// Escape and Close both go through closeEvent and its question.
void SettingsWindow::reject()
{
    close();
}

// ---- form slots ----

void SettingsWindow::on_btnSaveSettings_clicked()
{
    saveAllSettings();
    // Any error counts here, a format error included, while flush() reports access errors only. As
    // the log warning appears once, this box is what tells the user about later failures.
    const bool saved = m_settings->status() == QSettings::NoError;
    QMessageBox box(QMessageBox::Warning, MSGBOX_HEADER,
                    saved ? tr("Ok, settings saved!")
                          : tr("The settings could not be written to %1.").arg(SETTINGS_PATH),
                    QMessageBox::Ok, this);
    box.exec();
}

void SettingsWindow::on_btnCloseSettings_clicked()
{
    close();
}

void SettingsWindow::on_btnStlArchive_clicked()
{
    // The choice goes into the text field only and reaches the global on Save, so opening the
    // chooser again before that starts from the stored folder.
    const QString dir = askForDir(tr("Select .stl archive folder"), STL_PATH_LOCATION);
    if (!dir.isEmpty())
        ui->leStlArchive->setText(dir);
}

void SettingsWindow::on_btnSlicerSubDir_clicked()
{
    const QString dir = askForDir(tr("Select sliced files folder"), SLICER_WORKING_DIR);
    if (!dir.isEmpty())
        ui->leSlicerSubDir->setText(dir);
}

void SettingsWindow::on_cboProjectors_currentTextChanged(const QString& text)
{
    // While the chooser is being filled, its first entry becomes current before the stored
    // projector is selected; without this check that would count as an edit.
    if (m_constructed)
        m_unsavedChanges = text != SETTINGS_DEF_PROJECTOR;
}

void SettingsWindow::on_checkBoxSounds_toggled(bool checked)
{
    m_unsavedChanges = checked != SETTINGS_SOUNDS_ON;
}

void SettingsWindow::on_checkBoxToolTips_toggled(bool checked)
{
    m_unsavedChanges = checked != SETTINGS_TOOLTIPS_ON;
}

void SettingsWindow::on_spinPreMovement_valueChanged(int value)
{
    if (m_constructed)
        m_unsavedChanges = value != SETTINGS_PRE_TIME;
}

void SettingsWindow::on_spinPostMovement_valueChanged(int value)
{
    if (m_constructed)
        m_unsavedChanges = value != SETTINGS_POST_TIME;
}

void SettingsWindow::on_btnGetPrintAreaValues_clicked()
{
    // Refills from the table in memory, not from the file, and so discards scales and offsets
    // typed but not saved.
    printAreasToForm();
}

void SettingsWindow::on_btnRestorePrintAreas_clicked()
{
    // Changes the table and the form but not the file. Until Save is pressed, a reload of the
    // settings brings any stored print area values back.
    PrintAreas::restoreDefaults();
    printAreasToForm();
    emit updatePrintAreas();
}
