#include "gui/updatemessage.h"

#include "app/updatechecker.h"

#include <QMessageBox>

void showUpdateMessage(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, UpdateChecker::updateMessageTitle(),
                    UpdateChecker::updateMessageText(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}
