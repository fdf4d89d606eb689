#include "app/constants.h"
#include "app/singleinstance.h"
#include "gui/mainwindow.h"
#include "meshcore/fatalerror.h"
#include "model/corethreads.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char* argv[])
{
    MeshCore::installFatalErrorHandler("strativa");
    // Under an address-space limit (ulimit -v) Mesa's software rasteriser crashes when it cannot
    // start the threads it starts for every context (one per core); without them it draws on
    // the context's own thread.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        qEnvironmentVariableIsEmpty("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
    CoreThreads::setThreadCount(0); // both pools sized by the CPUs this process may use

    QSurfaceFormat format;
    format.setDepthBufferSize(32);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(2, 1);
    QSurfaceFormat::setDefaultFormat(format);

    // `strativa MODEL.stl` (a file manager's "Open with") opens the model on the model page once
    // the window is up; the path is made absolute, since the model list keys models by it. With
    // a window of this user already running, the model goes to that window instead and this
    // start ends (with the window's reason when it refuses, during a print say).
    const QStringList args = QApplication::arguments();
    const QString model = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();
    QString refusal;
    switch (SingleInstance::handOver(model, &refusal)) {
    case SingleInstance::HandOver::Taken:
        return 0;
    case SingleInstance::HandOver::Refused:
        std::fprintf(stderr, "strativa: %s\n", qPrintable(refusal));
        QMessageBox::warning(nullptr, MSGBOX_HEADER, refusal, QMessageBox::Ok);
        return 1;
    case SingleInstance::HandOver::NoneRunning:
        break;
    }

    MainWindow window;
    SingleInstance instance;
    QString error;
    const auto take = [&window](const QString& path) {
        return window.takeModelFromAnotherStart(path);
    };
    if (!instance.listen(take, &error))
        std::fprintf(stderr, "strativa: later starts will open windows of their own: %s\n",
                     qPrintable(error));

    const QRect frame = window.frameGeometry();
    // Centred on the desktop's default screen.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRect screen = QApplication::desktop()->screen(-1)->geometry();
    QT_WARNING_POP
    window.setGeometry(screen.width() / 2 - frame.width() / 2,
                       screen.height() / 2 - frame.height() / 2, frame.width(), frame.height());
    window.show();
    // A print that did not end (a crash, a restart, a lost board) is offered for a resume.
    QTimer::singleShot(0, &window, [&window]() { window.offerInterruptedPrint(); });

    if (!model.isEmpty())
        QTimer::singleShot(0, &window, [&window, model]() { window.openModelFile(model); });
    return app.exec();
}
