#pragma once
// The settings dialog: maps its widgets to and from the settings store (settings.ini at
// SETTINGS_PATH). Loading copies the stored values into the settings globals and the print-area
// table; every save reloads the globals. The print-area table in memory is the calibration in
// force: it is read from the file at construction and replaced only by the dialog's own Save
// (which stores the form's rows, shown from the table when the dialog opens). GUI thread only.

#include "settings/settingsstore.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCloseEvent;
class QShowEvent;
class QComboBox;
class QSettings;
class RemoteSettingsBox;

namespace Ui {
class SettingsWindow;
}

class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // The value of key in section, or defaultValue.
    QVariant readParameter(const QString& key, const QString& section,
                           const QVariant& defaultValue = QVariant());
    // Stores one value and flushes the file (note: value before section).
    void saveParameter(const QString& key, const QVariant& value, const QString& section);
    // "additional_ports" of PrintSettings: extra serial device paths or glob patterns to probe,
    // comma-separated in the file; empty when the key is absent. Never written by the program.
    QStringList additionalPorts();

    // Each writes its ProgramSettings key(s), flushes, then reloads the globals and the form; the
    // print-area table is kept as it is.
    void saveScaleFactor(float factor);
    void savePreMovementTime(int ms);
    void saveFrameTime(int ms);
    void savePostMovementTime(int ms);
    void saveBaseWaitTime(int ms);
    void savePreferredLanguage(const QString& code);

    // Stores the print-area table as it is in force (the calibration page's values; scales with
    // the form's 2 decimals), in one atomic save. The form's area rows follow unless the dialog
    // is open (its rows may hold the user's edits).
    void storePrintAreas();

    void saveAllSettings();
    void loadSettings(); // the globals and the print-area table from the file, then the form
    void fillFormValues();

    void loadExternalData();
    void fillDbComboBox(QSettings* database, QComboBox* chooser);

    void setupToolTips();
    void unsetToolTips();
    void refreshToolTips();
    void retranslate(); // sets every text of the form again from the installed translation

    QString askForDir(const QString& caption, const QString& startFolder);
    QMessageBox::StandardButton askForUnsavedQuit(QMessageBox::StandardButton defaultButton);
    bool quitSettingsDialog();

    bool hasUnsavedChanges() const { return m_unsavedChanges; }

public slots:
    void reject() override;

signals:
    void sgnShowToolTips();
    void sgnHideToolTips();
    void updatePrintAreas();
    // Saved: the remote page's settings may have changed (the window starts or stops its server).
    void sgnRemoteSettingsSaved();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override; // the area rows show the values in force

private slots:
    void on_btnSaveSettings_clicked();
    void on_btnCloseSettings_clicked();
    void on_btnStlArchive_clicked();
    void on_btnSlicerSubDir_clicked();
    void on_cboProjectors_currentTextChanged(const QString& text);
    void on_checkBoxSounds_toggled(bool checked);
    void on_checkBoxToolTips_toggled(bool checked);
    void on_spinPreMovement_valueChanged(int value);
    void on_spinPostMovement_valueChanged(int value);
    void on_btnGetPrintAreaValues_clicked();
    void on_btnRestorePrintAreas_clicked();

private:
    void savePrintAreaSettings();
    void printAreasToForm();
    void saveProgramValue(const QString& key, const QVariant& value);
    void reloadGlobals();

    Ui::SettingsWindow* m_ui;
    SettingsStore m_store;               // SETTINGS_PATH as it was when the dialog was made
    QSettings* m_projectorsDb = nullptr; // ":/db/projectors.cfg", owned (child)
    QSettings* m_timesDb = nullptr;      // ":/db/times.cfg", owned (child)
    bool m_unsavedChanges = false;
    bool m_constructed = false;
    bool m_projectorsFilled = false;
    RemoteSettingsBox* m_remote = nullptr; // child, above the Save and Close buttons
};
