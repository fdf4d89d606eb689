// The window's menu (settings, About, the update message) and the quit sequence, with the values
// stored on the way out.
#include "gui/mainwindow.h"

#include "ui_about.h"
#include "ui_mainwindow.h"

#include "app/buildsettings.h"
#include "app/constants.h"
#include "gui/settingswindow.h"
#include "gui/updatemessage.h"
#include "printer/commands.h"
#include "printer/printer.h"
#include "printing/printthread.h"
#include "projector/projector.h"
#include "settings/settingsglobals.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QUrl>

// ---- menu

void MainWindow::showSettingsWindow()
{
    m_settingsWindow->setModal(true);
    m_settingsWindow->show();
}

void MainWindow::about()
{
    auto* dialog = new QDialog(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    Ui_About form;
    form.setupUi(dialog);
    const QString web = QStringLiteral(STRATIVA_WEBSITE_URL);
    const QString mail = QStringLiteral(STRATIVA_SUPPORT_MAIL);
    form.lblWebsite->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(web.toHtmlEscaped(), QUrl(web).host().toHtmlEscaped()));
    form.lblMail->setText(
        QStringLiteral("<a href=\"mailto:%1?subject=BugReport&body=Dear%20Devs,\">%1</a>")
            .arg(mail.toHtmlEscaped()));
    for (QLabel* link : {form.lblWebsite, form.lblMail}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        link->setOpenExternalLinks(true);
    }
    // The wrapped disclaimer may need more height than the dialog's starting size gives.
    const int height = dialog->layout()->heightForWidth(dialog->width());
    if (height > dialog->height())
        dialog->resize(dialog->width(), height);
    dialog->show();
}

void MainWindow::on_UpdateAvailable()
{
    showUpdateMessage(this);
}

// ---- quit

void MainWindow::on_stlActionQuit()
{
    if (isBusy()) {
        if (askQuitConfirm(QMessageBox::No) != QMessageBox::Yes)
            return;
    } else if (m_printer) {
        m_printer->closeConnection();
    }
    quitEvent();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    if (isBusy()) {
        if (askQuitConfirm(QMessageBox::No) != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    } else if (m_printer) {
        m_printer->closeConnection();
    }
    quitEvent();
    event->accept();
}

QMessageBox::StandardButton MainWindow::askQuitConfirm(QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(this, MSGBOX_ALERT, tr("Are you sure you want to quit?"),
                                 QMessageBox::Yes | QMessageBox::No, defaultButton);
}

void MainWindow::quitEvent()
{
    m_quitting = true;
    for (QTimer* timer :
         {m_timerCheckPrinter, m_timerWaitPrinter, m_timerFrequency, m_timerCountdown})
        timer->stop();
    // A running print is aborted first, while its printer and the log still exist: the loop
    // must not reach a printer deleted below, and the abort's entry belongs in the log.
    if (printRunning())
        m_printThread->abortPrinting();
    if (m_printer) {
        // Awaited (the board does not answer it, so this ends with the 450 ms time-out), so that
        // it is on the wire before the close below and the projector does not stay lit.
        m_printer->sendData(CMD_PRJ_HIDE, true, QByteArray(1, '\0'), QString());
        m_printer->closeConnection();
        // Kept until no wait for its answers is on the stack (a close can come in during one).
        retirePrinter();
    }
    QMessageBox::warning(this, MSGBOX_HEADER,
                         tr("Remember to SHUTDOWN videoprojector or it will destroy the resin"),
                         QMessageBox::Ok);
    storeCurrentValues();
    QCoreApplication::quit();
}

// The calibration in force first: the saves after it reload the settings file.
void MainWindow::storeCurrentValues()
{
    m_settingsWindow->storePrintAreas();
    m_settingsWindow->saveFrameTime(ui->spinFramesDelay->value());
    m_settingsWindow->saveScaleFactor(m_projector->getScaleFactor());
    m_settingsWindow->saveParameter(SETTINGS_PARAMETER_ADD_BASE, ui->checkBoxAddBase->isChecked(),
                                    SETTINGS_PROGRAM_SECTION);
    const QString& print = SETTINGS_PRINTER_SECTION;
    m_settingsWindow->saveParameter(Projector::PARAMETER_OFFSET_X, m_projector->getOffsetX(),
                                    print);
    m_settingsWindow->saveParameter(Projector::PARAMETER_OFFSET_Y, m_projector->getOffsetY(),
                                    print);
    m_settingsWindow->saveParameter(Projector::PARAMETER_ROTATION, m_projector->getRotation(),
                                    print);
    m_settingsWindow->saveParameter(SETTINGS_PARAMETER_LAST_RESIN_INDEX,
                                    ui->cboResins->currentIndex(), print);
    m_settingsWindow->saveAllSettings();
}
