#include "gui/mainwindow.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QSurfaceFormat>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);

    QSurfaceFormat format;
    format.setDepthBufferSize(32);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(2, 1);
    QSurfaceFormat::setDefaultFormat(format);

    MainWindow window;
    const QRect frame = window.frameGeometry();
    // Centred on the desktop's default screen.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRect screen = QApplication::desktop()->screen(-1)->geometry();
    QT_WARNING_POP
    window.setGeometry(screen.width() / 2 - frame.width() / 2,
                       screen.height() / 2 - frame.height() / 2, frame.width(), frame.height());
    window.show();
    return app.exec();
}
