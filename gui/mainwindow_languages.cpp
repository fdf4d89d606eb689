// Languages and tooltips: the Language menu built from the translation files of the Localization
// folder, switching the installed translation, retranslating both forms, the window's tooltips.
// GUI thread only.
#include "gui/mainwindow.h"

#include "app/fileaccess.h"

#include "ui_mainwindow.h"

#include "app/constants.h"
#include "gui/readouttexts.h"
#include "gui/settingswindow.h"
#include "printing/exposuretable.h"
#include "settings/settingsglobals.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLocale>

namespace {

// "it_IT" gives "it"; a name without "_" (the C locale) gives an empty code, which names no file.
QString languageCodeOfLocale(const QString& localeName)
{
    // The test on a missing "_" comes first because left(-1) returns the whole string, so the name
    // "C" would come back as the code "C" instead of an empty one.
    const int cut = localeName.lastIndexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : localeName.left(cut);
}

// Both the check mark of a first run in createLanguageMenu and the reaction to a locale change in
// changeEvent take their code from here, so on an "it_IT" system both mean "it" and the file
// language_it.qm.
QString systemLanguageCode()
{
    return languageCodeOfLocale(QLocale::system().name());
}

// "language_pt_BR.qm" gives "pt_BR": cut at the last "." and drop everything up to the first "_".
QString languageCodeOfFile(const QString& fileName)
{
    // Traced for "language_pt_BR.qm": the last "." is at index 14, which leaves "language_pt_BR";
    // the first "_" is at index 8, so mid(9) gives "pt_BR". Taking the first "_" rather than the
    // last keeps the territory. A name without "_" would come back whole, but the "language_*.qm"
    // filter of createLanguageMenu lets none through.
    QString code = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
    return code.mid(code.indexOf(QLatin1Char('_')) + 1);
}

// The name is the English one Qt holds for the language alone, without the territory: "pt_BR"
// gives "Portuguese". It is for display; the code itself travels in the action's data.
QString languageName(const QString& code)
{
    return QLocale::languageToString(QLocale(code).language());
}

} // namespace

// ---- Language menu

void MainWindow::createLanguageMenu()
{
    auto* group = new QActionGroup(ui->menuLanguage);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &MainWindow::slotLanguageChanged);

    const QString systemCode = systemLanguageCode();
    QStringList codes{QStringLiteral("en")}; // the built-in texts: always offered
    if (QDir().mkpath(TRNSLT_WORKING_DIR)) {
        const QStringList files = QDir(TRNSLT_WORKING_DIR)
                                      .entryList({QStringLiteral("language_*.qm")}, QDir::Files,
                                                 QDir::Name | QDir::IgnoreCase);
        for (const QString& file : files) {
            const QString code = languageCodeOfFile(file);
            if (!codes.contains(code))
                codes.append(code);
        }
    }
    for (const QString& code : qAsConst(codes)) {
        auto* action = new QAction(languageName(code), group);
        action->setData(code);
        action->setCheckable(true);
        ui->menuLanguage->addAction(action);
        if (SETTINGS_LANGUAGE == SETTINGS_DEF_LANGUAGE) {
            // First run: the system language is shown as the choice; its translation, if any,
            // came in with the locale change of the form.
            action->setChecked(code == systemCode);
        } else if (code == SETTINGS_LANGUAGE) {
            action->setChecked(true);
            loadLanguage(code);
        }
    }
    // A first run on a system language without a translation shows the built-in English texts.
    if (SETTINGS_LANGUAGE == SETTINGS_DEF_LANGUAGE && !group->checkedAction())
        group->actions().constFirst()->setChecked(true);
}

// Runs for a choice in the menu. The settings window must exist by then, since it stores the
// choice. Picking the language already in use makes loadLanguage return early but is still saved,
// which turns the default of a first run into an explicit preference.
void MainWindow::slotLanguageChanged(QAction* action)
{
    if (!action)
        return;
    const QString code = action->data().toString();
    loadLanguage(code);
    m_settingsWindow->savePreferredLanguage(code);
}

// Order matters here: the read-outs are remembered under the old translation, then the translator
// is switched, and the LanguageChange event that follows makes retranslateForms write the new
// texts and put the read-outs back.
void MainWindow::loadLanguage(const QString& code)
{
    // Repeated requests for the same code stop here, so the read-outs are not remembered again and
    // the forms are not retranslated for nothing.
    if (code == m_currentLanguage)
        return;
    if (m_constructed) // while the form is being built there are no values to keep
        rememberSourceTexts();
    // The code is recorded whether or not its file loads. After a failed load a second request for
    // the same code does nothing; another language has to be chosen in between.
    m_currentLanguage = code;
    // Applies to QLocale objects default-constructed from now on; those that exist already keep
    // their locale.
    QLocale::setDefault(QLocale(code));
    // The folder is joined to the file name without a separator, so TRNSLT_WORKING_DIR has to end
    // in "/". For the code "it" the name ends in "language_it.qm".
    switchTranslator(m_translator,
                     QStringLiteral("%1language_%2.qm").arg(TRNSLT_WORKING_DIR, code));
    // Shown after the switch so that tr() already finds the new translation. A load during
    // construction stays silent.
    if (m_constructed)
        ui->statusBar->showMessage(tr("Current language switched to %1").arg(languageName(code)),
                                   STATUSBAR_MS);
}

// A file that is missing or does not load leaves no translation installed: English source texts.
void MainWindow::switchTranslator(QTranslator& translator, const QString& fileName)
{
    QCoreApplication::removeTranslator(&translator);
    QString reason; // a named pipe in the program's Localization folder would block the load
    if (isRegularFileForReading(fileName, reason) && translator.load(fileName))
        QCoreApplication::installTranslator(&translator);
}

// A locale change only selects the language; the texts follow in a second step, when the switched
// translator brings a LanguageChange event back to this function.
void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // Goes straight to loadLanguage and not through slotLanguageChanged, so following the
        // system does not overwrite the saved preference.
        loadLanguage(systemLanguageCode());
    } else if (event->type() == QEvent::LanguageChange) {
        retranslateForms();
    }
    // The base class gets the event in every case, including the two handled above, because
    // QMainWindow does its own work on changes of state, style or font.
    QMainWindow::changeEvent(event);
}

// ---- retranslation

// The read-outs show values (sizes, names, counters, times, the printer's state) that the form
// only holds placeholders for; a change of language must not wipe them.
QList<QWidget*> MainWindow::readOutWidgets() const
{
    return {ui->lblBedConfigurationName,
            ui->lblObjectLength,
            ui->lblObjectWidth,
            ui->lblObjectHeight,
            ui->lblObjectMass,
            ui->lblObjectVolume,
            ui->lblObjectArea,
            ui->lblObjectTriangles,
            ui->lblResinCost,
            ui->lblPrinterStatus,
            ui->doubleSpinBoxZoomValue,
            ui->doubleSpinBoxOffsetXValue,
            ui->doubleSpinBoxOffsetYValue,
            ui->doubleSpinBoxRotationValue,
            ui->lblPrintObjectName,
            ui->lblPrintObjectHeight,
            ui->lblPrintLayerThickness,
            ui->lblPrintCurrentFrame,
            ui->lblPrintTotalFrames,
            ui->lblNrFrames,
            ui->lblRemaining,
            ui->lblETA,
            ui->lblElapsed,
            ui->lblFinish,
            ui->btnPause,
            ui->btnCheck,
            ui->btnShowOffsetControlsProjector};
}

// Runs while the old translation is still installed.
void MainWindow::rememberSourceTexts()
{
    ReadOutTexts::remember(readOutWidgets(), ui->framesTimeTable);
}

// Every text of both forms is set again from the installed translation. The read-outs keep what
// they showed when the language was switched (a known text in the new language); without a
// switch of this window (the translation installed while the form was built) they show the
// form's texts.
void MainWindow::retranslateForms()
{
    ui->retranslateUi(this);
    ReadOutTexts::restore(readOutWidgets(), ui->framesTimeTable);
    showPackageResin();
    if (m_settingsWindow)
        m_settingsWindow->retranslate();
    if (m_constructed && SETTINGS_TOOLTIPS_ON)
        setupToolTips(); // set in code, so the form's retranslation does not renew them
}

// ---- tooltips

void MainWindow::setupToolTips()
{
    ui->viewer->setToolTip(tr("Drag with the right mouse button to turn the view, use the wheel "
                              "to zoom. Double-click or press Home for the start view."));
    ui->btnLoadScene->setToolTip(tr("Lets you load a previously created bed configuration."));
    ui->listView->setToolTip(tr("Lets you specify the 3D model(s) you want to print."));
    ui->btnLoadStl->setToolTip(tr("Lets you specify the 3D model you want to print."));
    ui->btnRemoveStl->setToolTip(tr("Lets you remove the specified 3D model."));
    ui->btnApplyChanges->setToolTip(tr("Lets you apply all the changes of the manipulated model."));
    ui->cboResins->setToolTip(
        tr("Lets you display the cost of the selected object(s) given the specified resin."));
    ui->cboZIncrement->setToolTip(tr("Lets you specify the print resolution (in microns!)."));
    // The one tooltip that is not translated.
    ui->cboLineThickness->setToolTip(
        QStringLiteral("Lets you specify how thick the object will be.r"));
    ui->chkHollow->setToolTip(tr("Lets you print an hollow object."));
    ui->btnSlice->setToolTip(
        tr("Once you've loaded the model, this control starts the slicing process."));
    ui->btnCalibration->setToolTip(tr("Lets you connect to the external projector. Generates a "
                                      "black screen to avoid resin's reaction."));
    ui->btnShowGrid->setToolTip(tr("Lets you project the grid which will need to match the one "
                                   "engraved on the printing bed."));
    ui->btnHideGrid->setToolTip(tr("Lets you hide the grid (optional)."));
    ui->spinZoomFactor->setToolTip(tr("Lets you specify the magnifying factor by which you want "
                                      "to expand or restrict the projected grid."));
    ui->btnZoomIn->setToolTip(tr("Lets you enlarge the grid by the previously chosen factor."));
    ui->btnZoomOut->setToolTip(tr("Lets you restrict the grid by the previously chosen factor."));
    ui->btnReverseZoom->setToolTip(tr("Lets you reset the grid dimensions to the original ones."));
    ui->btnScanPrinter->setToolTip(
        tr("Lets you scan all the USB ports looking for one or more Trellions."));
    ui->cboArduinoPorts->setToolTip(
        tr("Lists the USB ports to which one or more Trellions are connected."));
    ui->btnConnectPrinter->setToolTip(tr("Attempts to retrieve a connection with the Trellion."));
    ui->btnDown->setToolTip(tr("Lets you move the printing bed down by a step. Used to move the "
                               "bed to the home position."));
    ui->btnUp->setToolTip(tr("Lets you move the printing bed up by a step. Used to move the bed "
                             "to the home position."));
    ui->leLoadZyl->setToolTip(tr("Lets you specify the .zyl file you previously created."));
    ui->btnLoadZyl->setToolTip(tr("Lets you specify the .zyl file you previously created."));
    ui->graphicsView->setToolTip(tr("Gives you a layers' preview of the selected .zyl file."));
    ui->previewSlider->setToolTip(
        tr("Slide this control to watch a preview of the frames that will be printed."));
    ui->graphicsPreview->setToolTip(tr("Shows a preview of the selected .zyl file."));
    ui->spinBaseWaitTime->setToolTip(tr("Lets you select the exposure time of the base frame."));
    ui->spinFramesDelay->setToolTip(tr("Lets you select the exposure time of each frame."));
    ui->checkBoxAddBase->setToolTip(
        tr("Lets you add a supporting honeycomb base to your objects."));
    ui->spinPreMovement->setToolTip(
        tr("Specify how many milliseconds to wait before the engine movement."));
    ui->spinPostMovement->setToolTip(
        tr("Specify how many milliseconds to wait after the engine movement."));
    ui->checkBoxSuGiu->setToolTip(tr("Lets the printing bed move deeply into the resin between "
                                     "each frame. Improves the quality but slows down the print."));
    ui->btnStartPrinting->setToolTip(tr("Once you've loaded the print configuration, this control "
                                        "starts the printing process."));
    ui->btnAdvancedSettings->setToolTip(tr("Shows more advanced printing settings."));
    ui->btnTestLayers->setToolTip(
        tr("Lets you watch a harmless preview of the print on the printing bed.") +
        QLatin1Char(' ') +
        tr("Each layer is shown for %1 s (a long package's layers for less, down to %2 s, so "
           "that the test takes about %3 s); click the button again to stop.")
            .arg(QLocale().toString(ExposureTable::layerTestMilliseconds(0) / 1000.0),
                 QLocale().toString(ExposureTable::layerTestMilliseconds(1000000) / 1000.0),
                 QLocale().toString(30)));
    ui->progBarFrame->setToolTip(tr("Shows the progress of each frame."));
    ui->progBarPrint->setToolTip(tr("Shows the progress of the entire printing process."));
    ui->btnPause->setToolTip(tr("Lets you pause the printing process. You will be able to resume "
                                "the print by clicking again."));
    ui->btnCheck->setToolTip(
        tr("Lets you check the status of the print by emerging the printing bed."));
    ui->btnAbort->setToolTip(tr("Lets you interrupt the printing process. Warning: the print will "
                                "be unrecoverable!"));
    ui->btnGoToCalibration->setToolTip(tr("Proceed to the next phase: calibration."));
    ui->btnGoToPrinting->setToolTip(tr("Proceed to the next phase: printing."));
    ui->btnBackToCalibration->setToolTip(tr("Proceed to the previous phase: calibration."));
    ui->btnBackTo3D->setToolTip(tr("Proceed to the previous phase: model load."));
}

void MainWindow::unsetToolTips()
{
    QWidget* widgets[] = {ui->viewer,
                          ui->btnLoadScene,
                          ui->listView,
                          ui->btnLoadStl,
                          ui->btnRemoveStl,
                          ui->btnApplyChanges,
                          ui->cboResins,
                          ui->cboZIncrement,
                          ui->cboLineThickness,
                          ui->chkHollow,
                          ui->btnSlice,
                          ui->btnCalibration,
                          ui->btnShowGrid,
                          ui->btnHideGrid,
                          ui->spinZoomFactor,
                          ui->btnZoomIn,
                          ui->btnZoomOut,
                          ui->btnReverseZoom,
                          ui->btnScanPrinter,
                          ui->cboArduinoPorts,
                          ui->btnConnectPrinter,
                          ui->btnDown,
                          ui->btnUp,
                          ui->leLoadZyl,
                          ui->btnLoadZyl,
                          ui->graphicsView,
                          ui->previewSlider,
                          ui->graphicsPreview,
                          ui->spinBaseWaitTime,
                          ui->spinFramesDelay,
                          ui->checkBoxAddBase,
                          ui->spinPreMovement,
                          ui->spinPostMovement,
                          ui->checkBoxSuGiu,
                          ui->btnStartPrinting,
                          ui->btnAdvancedSettings,
                          ui->btnTestLayers,
                          ui->progBarFrame,
                          ui->progBarPrint,
                          ui->btnPause,
                          ui->btnCheck,
                          ui->btnAbort,
                          ui->btnGoToCalibration,
                          ui->btnGoToPrinting,
                          ui->btnBackToCalibration,
                          ui->btnBackTo3D};
    for (QWidget* w : widgets)
        w->setToolTip(QString());
}
