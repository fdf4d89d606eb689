#include "gui/settingswindow.h"
#include "ui_settingswindow.h"

#include "app/constants.h"
#include "gui/remotesettingsbox.h"
#include "printer/printareas.h"
#include "settings/settingsglobals.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>

#include <cmath>

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent), m_ui(new Ui::SettingsWindow), m_store(SETTINGS_PATH)
{
    m_ui->setupUi(this);
    m_ui->lblResin->hide();
    m_ui->cboResins->hide();
    m_ui->lblPreMovement->hide();
    m_ui->spinPreMovement->hide();
    m_ui->lblPostMovement->hide();
    m_ui->spinPostMovement->hide();
    m_remote = new RemoteSettingsBox(this);
    m_ui->verticalLayout->insertWidget(m_ui->verticalLayout->count() - 1, m_remote);
    connect(m_remote, &RemoteSettingsBox::changed, this, [this] {
        if (m_constructed)
            m_unsavedChanges = true;
    });
    // The form's height was set without the group: room for it (within the dialog's maximum).
    resize(width(), qMin(maximumHeight(), qMax(height(), sizeHint().height())));

    loadExternalData();
    loadSettings();
    if (SETTINGS_TOOLTIPS_ON)
        setupToolTips();
    m_constructed = true;
}

SettingsWindow::~SettingsWindow()
{
    // Frees only the struct of pointers; the widgets themselves are children of the dialog and go
    // with it.
    delete m_ui;
}

QVariant SettingsWindow::readParameter(const QString& key, const QString& section,
                                       const QVariant& defaultValue)
{
    return m_store.readParameter(key, section, defaultValue);
}

// Unlike saveProgramValue(), this does not reload the globals or the form.
void SettingsWindow::saveParameter(const QString& key, const QVariant& value,
                                   const QString& section)
{
    m_store.saveParameter(key, value, section);
}

QStringList SettingsWindow::additionalPorts()
{
    return m_store.additionalPorts();
}

// Without a file the globals keep their built-in values; the form still shows them, so that a
// later Save writes those values and not an empty form.
void SettingsWindow::loadSettings()
{
    if (m_store.load())
        PrintAreas::loadFrom(m_store);
    fillFormValues();
}

// After a single value was saved: the print-area table is not read again, since it may hold a
// calibration not yet stored (the calibration page changes it in memory).
void SettingsWindow::reloadGlobals()
{
    m_store.load();
    fillFormValues();
}

// ---- the form ----

void SettingsWindow::fillFormValues()
{
    m_ui->leStlArchive->setText(STL_PATH_LOCATION);
    m_ui->leSlicerSubDir->setText(SLICER_WORKING_DIR);
    m_ui->checkBoxSounds->setChecked(SETTINGS_SOUNDS_ON);
    m_ui->checkBoxToolTips->setChecked(SETTINGS_TOOLTIPS_ON);
    m_ui->spinPreMovement->setValue(SETTINGS_PRE_TIME);
    m_ui->spinPostMovement->setValue(SETTINGS_POST_TIME);
    if (!m_projectorsFilled) {
        fillDbComboBox(m_projectorsDb, m_ui->cboProjectors);
        m_projectorsFilled = true;
    }
    m_ui->spinBoxDistanceGradients->setValue(SETTINGS_GRADIENTS_DISTANCE);
    m_ui->spinBoxStepPowerGradients->setValue(SETTINGS_GRADIENTS_STEPS_POWER);
    m_ui->checkBoxThicken->setChecked(SETTINGS_GRADIENTS_THICKEN_ENABLED);
    printAreasToForm();
    m_remote->fill();
}

void SettingsWindow::printAreasToForm()
{
    QDoubleSpinBox* scales[] = {m_ui->doubleSpinBoxScaleArea1, m_ui->doubleSpinBoxScaleArea2,
                                m_ui->doubleSpinBoxScaleArea3, m_ui->doubleSpinBoxScaleArea4,
                                m_ui->doubleSpinBoxScaleArea5};
    QSpinBox* xs[] = {m_ui->spinBoxOffsetXArea1, m_ui->spinBoxOffsetXArea2,
                      m_ui->spinBoxOffsetXArea3, m_ui->spinBoxOffsetXArea4,
                      m_ui->spinBoxOffsetXArea5};
    QSpinBox* ys[] = {m_ui->spinBoxOffsetYArea1, m_ui->spinBoxOffsetYArea2,
                      m_ui->spinBoxOffsetYArea3, m_ui->spinBoxOffsetYArea4,
                      m_ui->spinBoxOffsetYArea5};
    // A box's range grows to hold a calibrated value beyond it, which is thus shown and saved
    // as it is, not clamped.
    const auto show = [](auto* box, auto value) {
        box->setRange(qMin(box->minimum(), value), qMax(box->maximum(), value));
        box->setValue(value);
    };
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* a = PrintAreas::byId(id);
        show(scales[id], double(a->scale));
        show(xs[id], a->offsetX);
        show(ys[id], a->offsetY);
    }
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    printAreasToForm();
    QDialog::showEvent(event);
}

// ---- saving ----

void SettingsWindow::saveProgramValue(const QString& key, const QVariant& value)
{
    m_store.saveParameter(key, value, SETTINGS_PROGRAM_SECTION);
    reloadGlobals();
}

void SettingsWindow::saveScaleFactor(float factor)
{
    const QString& g = SETTINGS_PROGRAM_SECTION;
    m_store.setParameter(SETTINGS_PARAMETER_GRID_FACTOR, QVariant::fromValue(factor), g);
    m_store.setParameter(SETTINGS_PARAMETER_GRID_FACTOR_READABLE, QString::number(factor), g);
    m_store.flush();
    reloadGlobals();
}

void SettingsWindow::savePreMovementTime(int ms)
{
    saveProgramValue(SETTINGS_PARAMETER_PRE_TIME, ms);
}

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

void SettingsWindow::savePreferredLanguage(const QString& code)
{
    saveProgramValue(SETTINGS_PARAMETER_LANGUAGE, code);
}

// The form holds scales with 2 decimals and offsets 0..99, so this stores them so; the rotation
// comes from the table.
void SettingsWindow::savePrintAreaSettings()
{
    const QDoubleSpinBox* scales[] = {m_ui->doubleSpinBoxScaleArea1, m_ui->doubleSpinBoxScaleArea2,
                                      m_ui->doubleSpinBoxScaleArea3, m_ui->doubleSpinBoxScaleArea4,
                                      m_ui->doubleSpinBoxScaleArea5};
    const QSpinBox* xs[] = {m_ui->spinBoxOffsetXArea1, m_ui->spinBoxOffsetXArea2,
                            m_ui->spinBoxOffsetXArea3, m_ui->spinBoxOffsetXArea4,
                            m_ui->spinBoxOffsetXArea5};
    const QSpinBox* ys[] = {m_ui->spinBoxOffsetYArea1, m_ui->spinBoxOffsetYArea2,
                            m_ui->spinBoxOffsetYArea3, m_ui->spinBoxOffsetYArea4,
                            m_ui->spinBoxOffsetYArea5};
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        // Only sets the values in the store; the caller flushes. The table itself takes them over
        // at the next loadSettings(), so the rotation read here is still the one last loaded or
        // restored.
        m_store.setPrintArea(id, {scales[id]->value(), xs[id]->value(), ys[id]->value(),
                                  PrintAreas::byId(id)->rotation});
    }
}

void SettingsWindow::storePrintAreas()
{
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* a = PrintAreas::byId(id);
        const double scale = std::round(double(a->scale) * 100.0) / 100.0;
        m_store.setPrintArea(id, {scale, a->offsetX, a->offsetY, a->rotation});
    }
    m_store.flush();
    if (!isVisible())
        printAreasToForm();
}

void SettingsWindow::saveAllSettings()
{
    const QString& p = SETTINGS_PRINTER_SECTION;
    m_store.setParameter(SETTINGS_PARAMETER_PATH_STL, m_ui->leStlArchive->text(), p);
    m_store.setParameter(SETTINGS_PARAMETER_PATH_SLICED, m_ui->leSlicerSubDir->text(), p);
    m_store.setParameter(SETTINGS_PARAMETER_DEF_PROJECTOR, m_ui->cboProjectors->currentText(), p);
    m_store.setParameter(SETTINGS_PARAMETER_DEF_RESIN, m_ui->cboResins->currentText(), p);
    m_store.setParameter(SETTINGS_PARAMETER_AUDIO_ENABLED, m_ui->checkBoxSounds->isChecked(), p);
    m_store.setParameter(SETTINGS_PARAMETER_TOOLTIPS_ENABLED, m_ui->checkBoxToolTips->isChecked(),
                         p);
    m_store.flush();

    const QString& s = SETTINGS_PNG_SECTION;
    m_store.setParameter(SETTINGS_PARAMETER_GRADIENTS_DISTANCE,
                         m_ui->spinBoxDistanceGradients->value(), s);
    m_store.setParameter(SETTINGS_PARAMETER_GRADIENTS_STEPS_POWER,
                         m_ui->spinBoxStepPowerGradients->value(), s);
    m_store.setParameter(SETTINGS_PARAMETER_GRADIENTS_THICKEN_ENABLED,
                         m_ui->checkBoxThicken->isChecked(), s);
    m_store.flush();

    savePrintAreaSettings();
    m_remote->save(m_store);
    m_store.flush();

    // Both values are taken before the first save reloads the form.
    const int pre = m_ui->spinPreMovement->value();
    const int post = m_ui->spinPostMovement->value();
    savePreMovementTime(pre);
    savePostMovementTime(post);

    m_unsavedChanges = false;
    loadSettings();
    refreshToolTips();
    emit updatePrintAreas();
    emit sgnRemoteSettingsSaved();
}

// ---- tooltips ----

void SettingsWindow::setupToolTips()
{
    m_ui->btnStlArchive->setToolTip(tr("Select the folder in which your .stl files are located."));
    m_ui->leStlArchive->setToolTip(tr("Select the folder in which your .stl files are located."));
    m_ui->btnSlicerSubDir->setToolTip(
        tr("Select the folder in which you want your sliced files to be located."));
    m_ui->leSlicerSubDir->setToolTip(
        tr("Select the folder in which you want your sliced files to be located."));
    m_ui->cboProjectors->setToolTip(tr("Specify the projector you are currently printing with."));
    m_ui->cboResins->setToolTip(tr("Specify the resin you are currently printing with."));
    m_ui->checkBoxSounds->setToolTip(tr("Check this box if you want to enable program sounds."));
    m_ui->spinPreMovement->setToolTip(
        tr("Specify how many milliseconds to wait before the engine movement."));
    m_ui->spinPostMovement->setToolTip(
        tr("Specify how many milliseconds to wait after the engine movement."));
}

void SettingsWindow::unsetToolTips()
{
    // The same nine widgets as in setupToolTips(); one added there but not here would keep its tip
    // after tooltips are switched off.
    QWidget* widgets[] = {m_ui->btnStlArchive,  m_ui->leStlArchive,    m_ui->btnSlicerSubDir,
                          m_ui->leSlicerSubDir, m_ui->cboProjectors,   m_ui->cboResins,
                          m_ui->checkBoxSounds, m_ui->spinPreMovement, m_ui->spinPostMovement};
    for (QWidget* w : widgets)
        w->setToolTip(QString());
}

void SettingsWindow::refreshToolTips()
{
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
    m_ui->retranslateUi(this);
    m_remote->retranslate();
}

// ---- closing ----

QString SettingsWindow::askForDir(const QString& caption, const QString& startFolder)
{
    QString dir =
        QFileDialog::getExistingDirectory(this, caption, startFolder, QFileDialog::ShowDirsOnly);
    // Cancelled: the empty string tells the callers to leave their field as it is.
    if (dir.isEmpty())
        return dir;
    dir = toUnixFormat(dir);
    // The dialog returns a folder without a closing slash, except for a root. Choosing "/data/stl"
    // again when startFolder is "/data/stl/" thus compares equal and does not raise the flag.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (dir != startFolder)
        m_unsavedChanges = true;
    return dir;
}

QMessageBox::StandardButton
SettingsWindow::askForUnsavedQuit(QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, MSGBOX_ALERT,
                    tr("Are you sure you want to quit without saving?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Escape answers No whatever the default button is, as No is the box's only button with a
    // rejecting role.
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Only asks, and returns true when the caller may go on; the edits and the flag stay as they are,
// unlike in closeEvent().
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
            event->ignore();
            return;
        }
        // The edits are dropped: the form shows the stored values again, the projector chooser
        // included (it is filled only once).
        fillFormValues();
        const int stored = m_ui->cboProjectors->findText(SETTINGS_DEF_PROJECTOR);
        // findText() gives -1 for a stored name that is not in the list; passing that on would
        // leave the chooser with no selection.
        if (stored >= 0)
            m_ui->cboProjectors->setCurrentIndex(stored);
        // Cleared after the refill, since the widgets' handlers run during it and set the flag
        // themselves. The path fields have no such handler, so a flag raised by askForDir() needs
        // clearing here.
        m_unsavedChanges = false;
    }
    // The base closeEvent() is not called: it would call reject(), which closes the dialog again.
    // The result it would have set is therefore set here.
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
    // saveAllSettings() returns nothing, so a failed write shows only in the store's status after
    // its flushes.
    const bool saved = m_store.status() == QSettings::NoError;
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
    const QString dir = askForDir(tr("Select .stl archive folder"), STL_PATH_LOCATION);
    if (!dir.isEmpty())
        m_ui->leStlArchive->setText(dir);
}

void SettingsWindow::on_btnSlicerSubDir_clicked()
{
    const QString dir = askForDir(tr("Select sliced files folder"), SLICER_WORKING_DIR);
    if (!dir.isEmpty())
        m_ui->leSlicerSubDir->setText(dir);
}

void SettingsWindow::on_cboProjectors_currentTextChanged(const QString& text)
{
    // The first addItem() on an empty chooser makes that entry current and fires this signal,
    // before the default record has been selected.
    if (m_constructed)
        m_unsavedChanges = text != SETTINGS_DEF_PROJECTOR;
}

void SettingsWindow::on_checkBoxSounds_toggled(bool checked)
{
    // Needs no m_constructed check: filling the form sets the box to this same global, so the
    // comparison gives false.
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
    // Takes the values from the table in memory, without reading the file, and replaces what was
    // typed in the area widgets.
    printAreasToForm();
}

void SettingsWindow::on_btnRestorePrintAreas_clicked()
{
    // Changes the table at once but writes nothing to the store. The form is refilled because a
    // later Save takes scales and offsets from the widgets; until then, a loadSettings() that
    // finds the file loads the table from the store again.
    PrintAreas::restoreDefaults();
    printAreasToForm();
    emit updatePrintAreas();
}

#include "moc_settingswindow.cpp"
