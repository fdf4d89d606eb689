// Languages and tooltips: the Language menu built from the shipped translation files, the first
// run on the system language, a stored choice, switching with its status message, the
// retranslation of both forms, the tooltips of both windows, and the shipped translations
// themselves (complete, loading, placeholders kept, texts fitting their widgets).
//
// The system locale comes from the environment (ctest runs this program with LC_ALL=it_IT.UTF-8,
// and once more with LC_ALL=C for the first run on a locale without a language).
#include "gui/mainwindow.h"

#include "app/constants.h"
#include "gui/readouttexts.h"
#include "gui/settingswindow.h"
#include "printer/connectioncontrol.h"
#include "printer/printer.h"
#include "printing/printruncontrol.h"
#include "settings/settingsglobals.h"
#include "tests/gui/textsfit.h"
#include "tests/gui/windowfixture.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// Looks the text up in the translators installed at the moment of the call, so the same source
// gives different results before and after a switch. With no matching entry the source text itself
// comes back.
QString mainText(const char* source)
{
    return QCoreApplication::translate("MainWindow", source);
}

// Counts the language-change events a widget receives.
class LanguageChangeCounter : public QObject
{
public:
    int count = 0;
    // An event filter sees only the events of the object it is installed on, not those of its
    // children. Returning false passes the event on, so the watched widget still retranslates
    // itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

} // namespace

class TstLanguages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstRun();
    void storedLanguage_data();
    void storedLanguage();
    void storedLanguageWithoutFile();
    void choosingActiveLanguage();
    void noTranslationFiles();
    void fileThatDoesNotLoad();
    void switching();
    void readOutsKeepTheirValues();
    void patternArguments_data();
    void patternArguments();
    void settingsDialogRetranslatesWhenOpen();
    void mainWindowToolTips();
    void settingsToolTips();
    void textsOutsideTheWindow();
    void shippedTranslations_data();
    void shippedTranslations();
    void translationSourcesFinished_data();
    void translationSourcesFinished();
    void screens_data();
    void screens();

private:
    // A new window on a settings.ini that holds `language` (none: a new settings.ini) and a
    // process that starts on the system locale again.
    void openWindow(const QString& language, bool toolTips = false);
    QMenu* languageMenu() const;
    QAction* languageAction(const QString& code) const;
    QString storedLanguageValue() const;
    template <typename T> T* widget(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared before the window, so it is destroyed after it: the folders outlive the window that
    // works in them.
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window; // each test opens its own
    // Set only by openWindow(). A later choice in the Language menu does not update it; screens()
    // reads it to decide whether the open window can serve the next row.
    QString windowLanguage;             // the language it was opened with
};

// Runs once, before the first test. The translation files must be in the working folder before a
// window is built, because the menu entries come from them.
void TstLanguages::initTestCase()
{
    TestSupport::initResources();
    QVERIFY(dir.isValid());
    QVERIFY(WindowFixture::prepareFolders(dir));
    // QFile::copy creates no folders, so the target has to exist first. The file names are
    // appended directly to this constant, which therefore has to end in a separator.
    QVERIFY(QDir().mkpath(TRNSLT_WORKING_DIR));
    for (const char* file : {"language_de.qm", "language_it.qm"}) {
        const QString from = QStringLiteral(STRATIVA_LOCALIZATION_DIR "/") + file;
        QVERIFY2(QFile::copy(from, TRNSLT_WORKING_DIR + file), qPrintable(from));
    }
}

void TstLanguages::cleanupTestCase()
{
    window.reset();
}

void TstLanguages::openWindow(const QString& language, bool toolTips)
{
    window.reset();
    windowLanguage = language;
    QFile::remove(SETTINGS_PATH);
    if (!language.isNull()) {
        QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
        ini.setValue(SETTINGS_PROGRAM_SECTION + "/" + SETTINGS_PARAMETER_LANGUAGE, language);
        if (toolTips)
            ini.setValue(SETTINGS_PRINTER_SECTION + "/" + SETTINGS_PARAMETER_TOOLTIPS_ENABLED,
                         true);
    }
    QLocale::setDefault(QLocale::system()); // as a new process starts
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents(); // the posted language changes
}

QMenu* TstLanguages::languageMenu() const
{
    return window->findChild<QMenu*>(QStringLiteral("menuLanguage"));
}

// Matches on the code kept in the action's data, for example "de", not on the visible name
// "German". A code without a menu entry gives null, so a test may only trigger codes whose file
// was in the folder when the window opened.
QAction* TstLanguages::languageAction(const QString& code) const
{
    for (QAction* action : languageMenu()->actions()) {
        if (action->data().toString() == code)
            return action;
    }
    return nullptr;
}

QString TstLanguages::storedLanguageValue() const
{
    // A new QSettings on the same path sees what other QSettings objects in this process have set
    // there, so the value can be read right after a menu choice.
    QSettings ini(SETTINGS_PATH, QSettings::IniFormat);
    return ini.value(SETTINGS_PROGRAM_SECTION + "/" + SETTINGS_PARAMETER_LANGUAGE).toString();
}

// A new settings.ini ("FirstRun"): the system's language is checked; its translation came in
// while the form was built. A locale without a language (C) matches no file.
void TstLanguages::firstRun()
{
    openWindow(QString());
    QCOMPARE(storedLanguageValue(), SETTINGS_DEF_LANGUAGE);
    const bool italianSystem = QLocale::system().name() == QLatin1String("it_IT");
    QVERIFY2(italianSystem || QLocale::system().name() == QLatin1String("C"),
             qPrintable(QLocale::system().name()));

    QMenu* menu = languageMenu();
    QVERIFY(menu->isEnabled());
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), QStringLiteral("English")); // the built-in texts
    QCOMPARE(actions[0]->data().toString(), QStringLiteral("en"));
    QCOMPARE(actions[1]->text(), QStringLiteral("German"));
    QCOMPARE(actions[1]->data().toString(), QStringLiteral("de"));
    QCOMPARE(actions[2]->text(), QStringLiteral("Italian"));
    QCOMPARE(actions[2]->data().toString(), QStringLiteral("it"));
    QVERIFY(actions[0]->isCheckable() && actions[1]->isCheckable() && actions[2]->isCheckable());
    QCOMPARE(actions[0]->isChecked(), !italianSystem); // C: English is what shows
    QVERIFY(!actions[1]->isChecked());
    QCOMPARE(actions[2]->isChecked(), italianSystem);

    auto* slice = widget<QPushButton>("btnSlice");
    QCOMPARE(slice->text(), italianSystem ? QStringLiteral("Seziona") : QStringLiteral("Slice"));
    QCOMPARE(mainText("Start Printing"),
             italianSystem ? QStringLiteral("Avvia stampa") : QStringLiteral("Start Printing"));
    // Nothing is reported at start-up, and nothing is stored.
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(storedLanguageValue(), SETTINGS_DEF_LANGUAGE);
}

// Under it_IT the "de" row is the one that proves a stored choice beats the system language, since
// the "it" row would pass either way. Under C both rows prove it.
void TstLanguages::storedLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("slice");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("bed");
    QTest::newRow("de") << "de"
                        << "Slicen"
                        << "Einstellungen"
                        << "Plattenbelegung";
    QTest::newRow("it") << "it"
                        << "Seziona"
                        << "Impostazioni"
                        << "Configurazione piatto";
}

// A stored choice replaces the system language while the menu is built.
void TstLanguages::storedLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, slice);
    QFETCH(QString, settings);
    QFETCH(QString, bed);
    openWindow(code);
    // Compares every entry with the stored code, so a check mark left over from the system
    // language fails as surely as a missing one.
    for (QAction* action : languageMenu()->actions())
        QCOMPARE(action->isChecked(), action->data().toString() == code);
    QCOMPARE(widget<QPushButton>("btnSlice")->text(), slice);
    // The settings window has not been shown at this point; its texts must be translated all the
    // same.
    QCOMPARE(window->settingsWindow()->windowTitle(), settings);
    // The form's own texts, read-outs included, are all in the stored language.
    QCOMPARE(widget<QLabel>("lblBedConfigurationName")->text(), bed);
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
}

// A stored language without a file checks nothing; the system language stays in effect.
void TstLanguages::storedLanguageWithoutFile()
{
    // On another locale there is no Italian translation to fall back on, so the last check would
    // have nothing to show.
    if (QLocale::system().name() != QLatin1String("it_IT"))
        QSKIP("needs the system locale it_IT");
    // Only German and Italian are in the folder, so this code matches no entry.
    openWindow(QStringLiteral("pt_BR"));
    for (QAction* action : languageMenu()->actions())
        QVERIFY(!action->isChecked());
    QCOMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Seziona"));
}

// The active language chosen again: nothing is reloaded or reported, but the choice is stored.
void TstLanguages::choosingActiveLanguage()
{
    if (QLocale::system().name() != QLatin1String("it_IT"))
        QSKIP("needs the system locale it_IT");
    openWindow(QString());
    // Starts at zero after openWindow() has already delivered the start-up events, so anything
    // counted comes from the trigger below.
    LanguageChangeCounter counter;
    window->installEventFilter(&counter);
    languageAction(QStringLiteral("it"))->trigger();
    // Language changes are posted, not sent directly to the widget. The wait gives an unwanted one
    // time to arrive; checking at once would pass even if one were queued.
    QTest::qWait(50);
    QCOMPARE(counter.count, 0);
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(storedLanguageValue(), QStringLiteral("it"));
    QCOMPARE(SETTINGS_LANGUAGE, QStringLiteral("it"));
    // Triggering a checkable action normally toggles it, so choosing the checked language again
    // could clear its mark. It has to stay set.
    QVERIFY(languageAction(QStringLiteral("it"))->isChecked());
    window->removeEventFilter(&counter);
}

// An empty Localization folder: the menu offers English alone, which the program speaks.
void TstLanguages::noTranslationFiles()
{
    const QString shipped = dir.filePath(QStringLiteral("shipped"));
    QVERIFY(QDir().rename(TRNSLT_WORKING_DIR, shipped));
    openWindow(QString());
    const bool created = QDir(TRNSLT_WORKING_DIR).exists();
    const bool enabled = languageMenu()->isEnabled();
    const int entries = languageMenu()->actions().size();
    const QString only = entries == 1 ? languageMenu()->actions().at(0)->data().toString() : "";
    const QString slice = widget<QPushButton>("btnSlice")->text();
    window.reset();
    QVERIFY(QDir().rmdir(TRNSLT_WORKING_DIR));
    QVERIFY(QDir().rename(shipped, TRNSLT_WORKING_DIR));
    QVERIFY(created); // made on the way
    QVERIFY(enabled);
    QCOMPARE(entries, 1);
    QCOMPARE(only, QStringLiteral("en"));
    QCOMPARE(slice, QStringLiteral("Slice"));
}

// A file that does not load: the old translation is gone (English), the switch is reported.
void TstLanguages::fileThatDoesNotLoad()
{
    const QString broken = TRNSLT_WORKING_DIR + "language_fr.qm";
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a translation");
    }
    openWindow(QStringLiteral("it"));
    QCOMPARE(languageMenu()->actions().size(), 4);
    QCOMPARE(languageMenu()->actions().at(2)->text(), QStringLiteral("French"));
    languageAction(QStringLiteral("fr"))->trigger();
    const QString message = window->statusBar()->currentMessage();
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Slice"));
    const QString stored = storedLanguageValue();
    window.reset();
    QVERIFY(QFile::remove(broken));
    QCOMPARE(message, QStringLiteral("Current language switched to French"));
    QCOMPARE(stored, QStringLiteral("fr"));
}

void TstLanguages::switching()
{
    openWindow(QStringLiteral("it"));
    languageAction(QStringLiteral("de"))->trigger();
    QVERIFY(languageAction(QStringLiteral("de"))->isChecked());
    QVERIFY(!languageAction(QStringLiteral("it"))->isChecked());
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Sprache umgestellt auf German"));
    QCOMPARE(storedLanguageValue(), QStringLiteral("de"));
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Slicen"));
    QCOMPARE(widget<QPushButton>("btnStartPrinting")->text(), QStringLiteral("Druck starten"));
    QCOMPARE(languageMenu()->title(), QStringLiteral("Sprache"));
    // The language names stay in English.
    QCOMPARE(languageAction(QStringLiteral("it"))->text(), QStringLiteral("Italian"));
    QCOMPARE(QLocale().language(), QLocale::German);

    languageAction(QStringLiteral("it"))->trigger();
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Lingua attuale impostata su Italian"));
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Seziona"));
    QCOMPARE(storedLanguageValue(), QStringLiteral("it"));

    // English stays in the menu after a translation was chosen, and brings the built-in texts.
    QAction* english = languageAction(QStringLiteral("en"));
    QVERIFY(english);
    QCOMPARE(english->text(), QStringLiteral("English"));
    english->trigger();
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Slice"));
    QCOMPARE(storedLanguageValue(), QStringLiteral("en"));
}

// Values shown by the read-outs survive a change of language; the known texts among them are
// given in the new language.
void TstLanguages::readOutsKeepTheirValues()
{
    // The read-outs are set by hand to texts a session could show, some plain values and some
    // known texts in Italian, and the switch to German must tell the two kinds apart.
    openWindow(QStringLiteral("it"));
    widget<QLabel>("lblObjectLength")->setText(QStringLiteral("20.00"));
    widget<QLabel>("lblPrintObjectName")->setText(QStringLiteral("benchy"));
    // The known pattern "strato %1 di %2" yields 3 and 10, which are then put into the German
    // pattern. A text in a language other than the current one would not be recognised.
    widget<QLabel>("lblNrFrames")->setText(QStringLiteral("strato 3 di 10"));
    widget<QPushButton>("btnShowOffsetControlsProjector")
        ->setText(mainText("Hide advanced settings"));
    widget<QLabel>("lblPrinterStatus")->setText(mainText("READY TO PRINT"));
    QCOMPARE(widget<QLabel>("lblBedConfigurationName")->text(),
             QStringLiteral("Configurazione piatto"));
    widget<QPushButton>("btnPause")->setText(mainText("Resume"));
    languageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Slicen"));
    QCOMPARE(widget<QLabel>("lblObjectLength")->text(), QStringLiteral("20.00"));
    QCOMPARE(widget<QLabel>("lblPrintObjectName")->text(), QStringLiteral("benchy"));
    QCOMPARE(widget<QLabel>("lblNrFrames")->text(), QStringLiteral("Schicht 3 von 10"));
    QCOMPARE(widget<QPushButton>("btnShowOffsetControlsProjector")->text(),
             QStringLiteral("Erweiterte Einstellungen ausblenden"));
    QCOMPARE(widget<QLabel>("lblPrinterStatus")->text(), QStringLiteral("BEREIT ZUM DRUCKEN"));
    QCOMPARE(widget<QPushButton>("btnPause")->text(), QStringLiteral("Fortsetzen"));
    // Not set by this test: its initial text has to follow the language too.
    QCOMPARE(widget<QPushButton>("btnCheck")->text(), QStringLiteral("Herausfahren"));
    QCOMPARE(widget<QLabel>("lblBedConfigurationName")->text(), QStringLiteral("Plattenbelegung"));
    const QTableWidget* table = widget<QTableWidget>("framesTimeTable");
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Erste Schicht (inkl.)"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Schichtzeit (ms)"));
}

// The numbers come back in placeholder order, not in the order they stand in the text: "10 layers,
// now 3" against "%2 layers, now %1" gives 3, 10. An empty list means either no match or a pattern
// without placeholders, as with "Pause".
void TstLanguages::patternArguments_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("in order") << "strato %1 di %2"
                              << "strato 3 di 10" << QStringList{"3", "10"};
    QTest::newRow("swapped") << "%2 layers, now %1"
                             << "10 layers, now 3" << QStringList{"3", "10"};
    QTest::newRow("other words") << "strato %1 di %2"
                                 << "Schicht 3 von 10" << QStringList();
    QTest::newRow("not a number") << "frame %1 of %2"
                                  << "frame x of 10" << QStringList();
    QTest::newRow("no placeholder") << "Pause"
                                    << "Pause" << QStringList();
    // Brackets and the question mark have a meaning in regular expressions, so they must be
    // matched as plain characters for 1 and 2 to be found.
    QTest::newRow("special characters") << "(%1) [%2]?"
                                        << "(1) [2]?" << QStringList{"1", "2"};
}

void TstLanguages::patternArguments()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    QCOMPARE(ReadOutTexts::patternArguments(pattern, text), numbers);
}

void TstLanguages::settingsDialogRetranslatesWhenOpen()
{
    openWindow(QStringLiteral("de"));
    SettingsWindow* dialog = window->settingsWindow();
    QMetaObject::invokeMethod(window.get(), "showSettingsWindow");
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The pointer is kept across the switch, so the test also shows that the open dialog changes
    // its existing button instead of building a new one.
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("btnSaveSettings"));
    QCOMPARE(save->text(), QStringLiteral("Speichern"));
    languageAction(QStringLiteral("it"))->trigger();
    QTRY_COMPARE(save->text(), QStringLiteral("Salva"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Impostazioni"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblProjector"))->text(),
             QStringLiteral("Proiettore"));
    dialog->hide();
}

// None at start; installed in the current language when the dialog says so, removed again.
void TstLanguages::mainWindowToolTips()
{
    openWindow(QStringLiteral("de"), true);
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    const auto withToolTips = [&all]() {
        int n = 0;
        for (const QWidget* w : all)
            n += w->toolTip().isEmpty() ? 0 : 1;
        return n;
    };
    // Stored as on (a new settings.ini has them on): there from the start, not only once saved.
    QVERIFY(SETTINGS_TOOLTIPS_ON);
    int inSettings = 0; // the settings dialog's own, a child of the window
    for (const QWidget* w : window->settingsWindow()->findChildren<QWidget*>())
        inSettings += w->toolTip().isEmpty() ? 0 : 1;
    QVERIFY(inSettings > 0);
    QCOMPARE(withToolTips() - inSettings, 46);
    window->settingsWindow()->unsetToolTips();
    emit window->settingsWindow()->sgnHideToolTips();
    QCOMPARE(withToolTips(), 0);
    emit window->settingsWindow()->sgnShowToolTips();
    QCOMPARE(withToolTips(), 46);
    QCOMPARE(widget<QWidget>("btnSlice")->toolTip(),
             QStringLiteral("Startet das Slicen, sobald Sie das Modell geladen haben."));
    QCOMPARE(widget<QWidget>("btnBackTo3D")->toolTip(),
             QStringLiteral("Zurück zum vorigen Schritt: Modell laden."));
    QCOMPARE(widget<QWidget>("cboLineThickness")->toolTip(),
             QStringLiteral("Lets you specify how thick the object will be.r"));
    // A later change of language gives the tooltips in the new language.
    languageAction(QStringLiteral("it"))->trigger();
    QTRY_COMPARE(widget<QPushButton>("btnSlice")->text(), QStringLiteral("Seziona"));
    QCOMPARE(
        widget<QWidget>("btnSlice")->toolTip(),
        QStringLiteral("Dopo aver caricato il modello, questo comando avvia il sezionamento."));
    emit window->settingsWindow()->sgnHideToolTips();
    QCOMPARE(withToolTips(), 0);
}

void TstLanguages::settingsToolTips()
{
    openWindow(QStringLiteral("it"));
    SettingsWindow* dialog = window->settingsWindow();
    const auto tip = [dialog](const char* name) {
        return dialog->findChild<QWidget*>(QString::fromLatin1(name))->toolTip();
    };
    dialog->setupToolTips();
    QCOMPARE(tip("btnStlArchive"),
             QStringLiteral("Scegli la cartella in cui si trovano i tuoi file .stl."));
    // The path field and its button share one text, so they are compared with each other.
    QCOMPARE(tip("leStlArchive"), tip("btnStlArchive"));
    QCOMPARE(tip("cboProjectors"), QStringLiteral("Indica il proiettore con cui stai stampando."));
    QCOMPARE(tip("spinPostMovement"),
             QStringLiteral("Indica quanti millisecondi attendere dopo il movimento del motore."));
    dialog->unsetToolTips();
    for (QWidget* w : dialog->findChildren<QWidget*>())
        QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
}

// Texts made outside the window's own slots are looked up under the context the translation
// files hold them in.
void TstLanguages::textsOutsideTheWindow()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(STRATIVA_LOCALIZATION_DIR "/language_de.qm")));
    // The translator installed last is searched first, so German wins here even if a window from
    // an earlier test still has another language installed.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString refusal =
        PrintRunControl::startRefusalText(PrintRunControl::StartRefusal::NotCalibrated);
    const QString table = PrintRunControl::invalidTableText();
    const QString wait = ConnectionControl::scanWaitMessage(3);
    const QString state = ConnectionControl::statusLabel(READY_TO_PRINT);
    // The results are finished strings by now, so the translator can go before the comparisons,
    // which may end the test early.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(refusal, QStringLiteral("Der Druck kann nicht gestartet werden!\nDer Drucker muss "
                                     "kalibriert werden."));
    QVERIFY2(table.startsWith(QStringLiteral("Fehler in der Tabelle")), qPrintable(table));
    QCOMPARE(wait, QStringLiteral("Vor der nächsten Suche 3 Sekunden warten"));
    QCOMPARE(state, QStringLiteral("BEREIT ZUM DRUCKEN"));
}

void TstLanguages::shippedTranslations_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* code, const char* context, const char* source,
                        const QString& expected) {
        // The row name joins code and source, for example "it Slice", so each pair may occur only
        // once to keep the names distinct.
        QTest::addRow("%s %s", code, source) << code << context << source << expected;
    };
    row("it", "MainWindow", "Slice", QStringLiteral("Seziona"));
    row("it", "MainWindow", "Start Printing", QStringLiteral("Avvia stampa"));
    row("it", "MainWindow", "Language", QStringLiteral("Lingua"));
    row("it", "SettingsWindow", "Save", QStringLiteral("Salva"));
    row("it", "MainWindow", "Are you sure you want to quit?",
        QStringLiteral("Vuoi davvero uscire?"));
    row("de", "MainWindow", "Slice", QStringLiteral("Slicen"));
    row("de", "MainWindow", "Start Printing", QStringLiteral("Druck starten"));
    row("de", "MainWindow", "Language", QStringLiteral("Sprache"));
    row("de", "SettingsWindow", "Save", QStringLiteral("Speichern"));
    row("de", "MainWindow", "Are you sure you want to quit?", QStringLiteral("Wirklich beenden?"));
}

// The files the build put beside the program load and translate.
void TstLanguages::shippedTranslations()
{
    QFETCH(QString, code);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(STRATIVA_LOCALIZATION_DIR "/language_%1.qm").arg(code)));
    // This is the language recorded inside the file, not the one in its name, so a German file
    // saved under the Italian name fails here.
    QCOMPARE(translator.language(), code);
    QCOMPARE(translator.translate(context.toLatin1(), source.toUtf8()), expected);
}

void TstLanguages::translationSourcesFinished_data()
{
    QTest::addColumn<QString>("path");
    const QDir folder(QStringLiteral(STRATIVA_SOURCE_DIR "/resources/translations"));
    const QStringList files = folder.entryList({QStringLiteral("language_*.ts")}, QDir::Files);
    // Without this check a wrong folder would produce no rows and the fault would be harder to
    // see.
    QVERIFY(files.size() >= 2);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << folder.filePath(file);
}

// Every entry translated, none obsolete, and the same %n placeholders as its source.
void TstLanguages::translationSourcesFinished()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    int messages = 0;
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // Sorted, so a translation may change the order: "%2 ... %1" equals "%1 ... %2". A dropped or
    // repeated placeholder still gives a different list.
    const auto placeholders = [&placeholder](const QString& text) {
        QStringList found;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext())
            found << it.next().captured();
        found.sort();
        return found;
    };
    // In a .ts file the context name comes before its messages and each source before its
    // translation, so both variables hold the right values when a translation element is reached.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString where = context + ": " + source;
            // Has to be read before readElementText(), which moves the reader past the start
            // element and its attributes. A finished entry has no type; unfinished, obsolete and
            // vanished ones do.
            const QStringRef type = xml.attributes().value(QStringLiteral("type"));
            QVERIFY2(type.isEmpty(), qPrintable(where + " is " + type.toString()));
            const QString text = xml.readElementText();
            QVERIFY2(!text.isEmpty(), qPrintable(where));
            QCOMPARE(placeholders(text), placeholders(source));
            ++messages;
        }
    }
    // atEnd() is also true after a parse error, so a damaged file would otherwise end the loop
    // early and look complete.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Guards against a file that parses well but holds few or no entries, for which the checks in
    // the loop would hardly run.
    QVERIFY(messages > 150);
}

// Index 0 to 2 is a page of the main window, -1 the settings dialog and -2 the about box. The row
// name also becomes the picture's file name.
void TstLanguages::screens_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("panel"); // a panel that its page opens on demand
    // The order matters: the page 0 row opens a new window for its language, even if an earlier
    // test left one open in that language, and the rows after it reuse that window.
    for (const char* code : {"it", "de"}) {
        QTest::addRow("%s-page0-model", code) << code << 0 << QString();
        QTest::addRow("%s-page1-calibration", code) << code << 1 << QString();
        QTest::addRow("%s-page1-calibration-advanced", code)
            << code << 1 << QStringLiteral("grpOffsetProjector");
        QTest::addRow("%s-page2-printing", code) << code << 2 << QString();
        QTest::addRow("%s-page2-printing-advanced", code)
            << code << 2 << QStringLiteral("grpBoxAdvancedSettings");
        QTest::addRow("%s-settings", code) << code << -1 << QString();
        QTest::addRow("%s-about", code) << code << -2 << QString();
    }
}

// Pictures of each page in each language (build folder, screenshots/) for a person to look at,
// and the check that no text is cut and the window keeps its size.
void TstLanguages::screens()
{
    QFETCH(QString, code);
    QFETCH(int, index);
    QFETCH(QString, panel);
    // The rows of one language share a window, opened by its first row.
    if (!window || windowLanguage != code || index == 0)
        openWindow(code);
    QVERIFY(QDir().mkpath(QStringLiteral(STRATIVA_SCREENSHOT_DIR)));
    const QString path =
        QStringLiteral(STRATIVA_SCREENSHOT_DIR "/%1.png").arg(QTest::currentDataTag());
    if (index == -2) {
        // Queued, because the box is modal and a direct call could hold the test until someone
        // closed it. The slot then runs from the event loop of the retrying check below, which
        // picks up the box once it is active.
        QMetaObject::invokeMethod(window.get(), "about", Qt::QueuedConnection);
        QWidget* about = nullptr;
        QTRY_VERIFY((about = QApplication::activeModalWidget()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QTest::qWait(200);
        // The result is kept and checked only after the box is closed; failing here would return
        // with the modal box still open over the next rows.
        const bool saved = about->grab().save(path);
        TextsFit::verify(about);
        about->close();
        QVERIFY(saved);
        return;
    }
    // Only -1 gets this far, as the about box has already returned.
    if (index < 0) {
        SettingsWindow* dialog = window->settingsWindow();
        QMetaObject::invokeMethod(window.get(), "showSettingsWindow");
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(200);
        QVERIFY(dialog->grab().save(path));
        TextsFit::verify(dialog);
        dialog->hide();
        return;
    }
    widget<QStackedWidget>("stackedWidget")->setCurrentIndex(index);
    // Stays null for rows without a panel. An opened panel is hidden again at the end, so the next
    // row of the shared window starts with it closed.
    QWidget* opened = panel.isEmpty() ? nullptr : window->findChild<QWidget*>(panel);
    if (opened)
        opened->show();
    QTest::qWait(200);
    QVERIFY(window->grab().save(path));
    qInfo("saved %s", qPrintable(path));
    // A longer translation could push the layout wider; the fixed size shows that it did not.
    QCOMPARE(window->size(), QSize(1028, 720));
    TextsFit::verify(widget<QStackedWidget>("stackedWidget")->currentWidget());
    if (opened)
        opened->hide();
}

QTEST_MAIN(TstLanguages)
#include "tst_languages.moc"
