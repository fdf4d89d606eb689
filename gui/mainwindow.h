#pragma once
// The program's main window. The three-page frame comes later; for now it is an empty frame.

#include <QMainWindow>

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Completes the working-folder globals (application folder and documents base). Runs once per
    // process, before any settings or resin file is opened; a second call changes nothing.
    static void fixPaths();
};
