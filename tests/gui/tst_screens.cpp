// Pictures of the window as a user sees it: each page (and the two panels opened on demand) and
// the About dialog, saved as PNG files into the build folder's screenshots/ for a person to look
// at. Checks what a picture would show wrong: the window grown past its size because a page
// does not fit, and texts wider than their widget.
#include "gui/mainwindow.h"
#include "gui/settingswindow.h"

#include "tests/gui/packagefixture.h"
#include "tests/gui/textsfit.h"
#include "tests/gui/windowdriver.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

class TstScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void page_data();
    void page();
    void about();
    void settings();

private:
    static void save(QWidget* w, const QString& name);

    QTemporaryDir dir;
    MainWindow* window = nullptr;
};

void TstScreens::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    QVERIFY(QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR)));
    window = new MainWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TstScreens::cleanupTestCase()
{
    delete window;
}

void TstScreens::save(QWidget* w, const QString& name)
{
    const QString path = QStringLiteral(STRATIVA_SCREENSHOT_DIR "/") + name + ".png";
    QVERIFY2(w->grab().save(path), qPrintable(path));
    qInfo("saved %s", qPrintable(path));
}

void TstScreens::page_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("panel"); // a panel that its page opens on demand
    QTest::addColumn<QString>("model"); // a real model opened first (the row's own window)
    QTest::addColumn<bool>("package");  // a layer package opened first
    QTest::newRow("page0-model") << 0 << QString() << QString() << false;
    QTest::newRow("page1-calibration") << 1 << QString() << QString() << false;
    QTest::newRow("page1-calibration-advanced")
        << 1 << QStringLiteral("grpOffsetProjector") << QString() << false;
    QTest::newRow("page2-printing") << 2 << QString() << QString() << false;
    QTest::newRow("page2-printing-advanced")
        << 2 << QStringLiteral("grpBoxAdvancedSettings") << QString() << false;
    QTest::newRow("page0-model-benchy") << 0 << QString() << QStringLiteral("benchy.stl") << false;
    QTest::newRow("page0-model-bunny") << 0 << QString() << QStringLiteral("bunny.stl") << false;
    QTest::newRow("page2-printing-package") << 2 << QString() << QString() << true;
}

void TstScreens::page()
{
    QFETCH(int, index);
    QFETCH(QString, panel);
    QFETCH(QString, model);
    QFETCH(bool, package);
    if (!model.isEmpty()) {
        const QString path = QStringLiteral(STRATIVA_MODELS_DIR "/") + model;
        if (!QFileInfo::exists(path))
            QSKIP("the real models are not here");
        // A model no print area holds is warned about in a box, answered here.
        auto* remove = window->findChild<QAbstractButton*>(QStringLiteral("btnRemoveStl"));
        if (remove->isEnabled())
            remove->click(); // the page holds one model at a time
        WindowDriver::BoxAnswerer boxes;
        boxes.answer({QMessageBox::Ok});
        QVERIFY(window->openModelFile(path));
        boxes.clear();
    }
    if (package) {
        const QString zyl = PackageFixture::write(dir.filePath(QStringLiteral("pkg")),
                                                  QStringLiteral("cube"), 12, 150.0f);
        QVERIFY(!zyl.isEmpty());
        QImage thumbnail(600, 500, QImage::Format_RGB32); // as the slicer's screenshot
        thumbnail.fill(QColor(236, 239, 241));
        QPainter(&thumbnail).fillRect(200, 150, 200, 200, Qt::blue);
        QVERIFY(thumbnail.save(dir.filePath(QStringLiteral("pkg/cube.png"))));
        window->setZylFilePath(zyl);
    }
    auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    pages->setCurrentIndex(index);
    QWidget* opened = panel.isEmpty() ? nullptr : window->findChild<QWidget*>(panel);
    if (opened)
        opened->show();
    QTest::qWait(200);
    save(window, QTest::currentDataTag());
    QCOMPARE(window->size(), QSize(1028, 720));
    TextsFit::verify(pages->currentWidget());
    if (opened)
        opened->hide();
}

void TstScreens::about()
{
    QMetaObject::invokeMethod(window, "about");
    QWidget* dialog = nullptr;
    QTRY_VERIFY((dialog = QApplication::activeModalWidget()) != nullptr);
    QCOMPARE(dialog->objectName(), QStringLiteral("About"));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(200);
    save(dialog, QStringLiteral("about"));
    TextsFit::verify(dialog);
    auto* web = dialog->findChild<QLabel*>(QStringLiteral("lblWebsite"));
    QVERIFY(web->text().contains(QStringLiteral(".invalid")));
    QVERIFY(web->openExternalLinks());
    dialog->close();
}

void TstScreens::settings()
{
    QAction* action = window->findChild<QAction*>(QStringLiteral("actionSettings"));
    QVERIFY(action);
    action->trigger();
    QWidget* dialog = window->settingsWindow();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings"));
    QVERIFY(dialog->isModal());
    QTest::qWait(200);
    save(dialog, QStringLiteral("settings"));
    TextsFit::verify(dialog);
    dialog->close();
}

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
