// What the window offers in each state of a print run, as one table: every state walked, nothing
// that acts on the board or the projector usable outside idle, and the state in words.
#include "printing/printcontrols.h"

#include <QtTest>

using PrintControls::Enabled;
using PrintControls::RunState;

Q_DECLARE_METATYPE(RunState)

class TstPrintControls : public QObject
{
    Q_OBJECT
private slots:
    void enabledIn_data();
    void enabledIn();
    void stateText_data();
    void stateText();
    void heightText();
};

void TstPrintControls::enabledIn_data()
{
    QTest::addColumn<RunState>("state");
    // board and projector, package and slice, start, pause/resume, extract/reposition, abort,
    // table
    QTest::addColumn<QString>("offered");
    QTest::newRow("idle") << RunState::Idle << "BSS---T";
    QTest::newRow("printing") << RunState::Printing << "---P-A-";
    QTest::newRow("paused") << RunState::Paused << "---PEAT";
    QTest::newRow("lifting out") << RunState::LiftingOut << "-----A-";
    QTest::newRow("lifted out") << RunState::LiftedOut << "----EAT";
    QTest::newRow("lowering") << RunState::Lowering << "-----A-";
    QTest::newRow("aborting") << RunState::Aborting << "-------";
}

void TstPrintControls::enabledIn()
{
    QFETCH(RunState, state);
    QFETCH(QString, offered);
    const Enabled e = PrintControls::enabledIn(state);
    const bool got[] = {e.boardAndProjector, e.packageAndSlice, e.start, e.pauseResume,
                        e.extractReposition, e.abort,           e.table};
    QString text;
    for (int i = 0; i < 7; ++i)
        text += got[i] ? offered.at(i) == QLatin1Char('-') ? QLatin1Char('?') : offered.at(i)
                       : QLatin1Char('-');
    QCOMPARE(text, offered);
}

void TstPrintControls::stateText_data()
{
    QTest::addColumn<RunState>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("idle") << RunState::Idle << "idle";
    QTest::newRow("printing") << RunState::Printing << "printing layer 3 of 10";
    QTest::newRow("paused") << RunState::Paused << "paused";
    QTest::newRow("lifting out") << RunState::LiftingOut << "lifting out (4 of 17)";
    QTest::newRow("lifted out") << RunState::LiftedOut << "lifted out";
    QTest::newRow("lowering") << RunState::Lowering << "lowering (4 of 17)";
    QTest::newRow("aborting") << RunState::Aborting << "aborting";
}

void TstPrintControls::stateText()
{
    QFETCH(RunState, state);
    QFETCH(QString, text);
    QCOMPARE(PrintControls::stateText(state, 3, 10, 4, 17), text);
}

void TstPrintControls::heightText()
{
    QCOMPARE(PrintControls::heightText(false, 12345), QStringLiteral("Z unknown"));
    QCOMPARE(PrintControls::heightText(true, 19500), QStringLiteral("Z 1.95 mm"));
    QCOMPARE(PrintControls::heightText(true, 0), QStringLiteral("Z 0.00 mm"));
    QCOMPARE(PrintControls::heightText(true, -1500), QStringLiteral("Z -0.15 mm"));
}

QTEST_GUILESS_MAIN(TstPrintControls)
#include "tst_printcontrols.moc"
