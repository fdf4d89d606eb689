/*
 * Gives the test programs the built-in resources and model paths, and answers a modal message box
 * from a timer while the box blocks its caller.
 */
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

// Q_INIT_RESOURCE must not be expanded inside a namespace, so this helper stands before
// TestSupport.
static void initCoreResources()
{
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
}

namespace TestSupport {

void initResources()
{
    initCoreResources();
}

QString modelPath(const QString& fileName)
{
    return QStringLiteral(STRATIVA_MODELS_DIR "/") + fileName;
}

bool haveModel(const QString& fileName)
{
    return QFileInfo::exists(modelPath(fileName));
}

// Call it before the box opens: the timer then ticks inside the box's own event loop.
void answerNextMessageBox(QMessageBox::StandardButton button, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, button, timeoutMs]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            if (QAbstractButton* b = box->button(button))
                b->click();
        }
        // The first box found ends the polling, even if it lacks the wanted button.
        if (box || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

} // namespace TestSupport
