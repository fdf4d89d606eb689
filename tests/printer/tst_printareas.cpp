#include "printer/printareas.h"

#include "printer/commands.h"

#include <QtTest>

class TstPrintAreas : public QObject
{
    Q_OBJECT
private slots:
    void startUpValues_data();
    void startUpValues();
    void byId();
    void restoreDefaults();
};

void TstPrintAreas::startUpValues_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("length");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("offsetX");
    QTest::newRow("_395X730") << 0 << "3.95 X 7.30 (37.5 um)" << 26.3701f << 39.5f << 73.0f << 0xC4
                              << 0;
    QTest::newRow("_490X900") << 1 << "4.90 X 9.00" << 21.67f << 49.0f << 90.0f << 0xC3 << 0;
    QTest::newRow("_600X970") << 2 << "6.00 X 9.70" << 17.47f << 60.0f << 97.0f << 0xC2 << 0;
    QTest::newRow("_720X970") << 3 << "7.20 X 9.70" << 14.37f << 72.0f << 97.0f << 0xC1 << 55;
    QTest::newRow("_XL") << 4 << "_ XL _" << 14.37f << 72.0f << 97.0f << 0xC5 << 0;
}

// Read before anything changes the table: these are the records as static initialisation built
// them (the command bytes come from another translation unit).
void TstPrintAreas::startUpValues()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(float, scale);
    QFETCH(float, width);
    QFETCH(float, length);
    QFETCH(int, command);
    QFETCH(int, offsetX);
    const PrintArea* a = PrintAreas::byId(id);
    QVERIFY(a);
    QCOMPARE(a->id, id);
    QCOMPARE(a->name, name);
    QCOMPARE(a->scale, scale);
    QCOMPARE(a->width, width);
    QCOMPARE(a->length, length);
    QCOMPARE(a->command, QByteArray(1, char(command)));
    QCOMPARE(a->offsetX, offsetX);
    QCOMPARE(a->offsetY, 0);
    QCOMPARE(a->rotation, 0.0f);
    QCOMPARE(*a, PrintAreas::builtIn(id));
}

void TstPrintAreas::byId()
{
    QCOMPARE(PrintAreas::byId(0), &PrintAreas::_395X730);
    QCOMPARE(PrintAreas::byId(1), &PrintAreas::_490X900);
    QCOMPARE(PrintAreas::byId(2), &PrintAreas::_600X970);
    QCOMPARE(PrintAreas::byId(3), &PrintAreas::_720X970);
    QCOMPARE(PrintAreas::byId(4), &PrintAreas::_XL);
    QVERIFY(!PrintAreas::byId(-1));
    QVERIFY(!PrintAreas::byId(PrintAreas::COUNT));
    QCOMPARE(PrintAreas::_XL.command, CMD_PRINT_AREA_XL);
    QCOMPARE(PrintAreas::_395X730.command, CMD_PRINT_AREA_04);
}

void TstPrintAreas::restoreDefaults()
{
    PrintAreas::_600X970.scale = 19.5f;
    PrintAreas::_600X970.offsetX = 12;
    PrintAreas::_600X970.offsetY = -3;
    PrintAreas::_600X970.rotation = 1.25f;
    PrintAreas::_720X970.offsetX = 0;
    PrintAreas::_XL.name = "changed";
    PrintAreas::_XL.command = CMD_PRINT_AREA_01;
    PrintAreas::restoreDefaults();
    QCOMPARE(PrintAreas::_600X970.scale, 17.47f);
    QCOMPARE(PrintAreas::_600X970.offsetX, 0);
    QCOMPARE(PrintAreas::_600X970.offsetY, 0);
    QCOMPARE(PrintAreas::_600X970.rotation, 0.0f);
    QCOMPARE(PrintAreas::_720X970.offsetX, 55);
    QCOMPARE(PrintAreas::_XL.name, QStringLiteral("_ XL _"));
    QCOMPARE(PrintAreas::_XL.command, CMD_PRINT_AREA_XL);
    for (int id = 0; id < PrintAreas::COUNT; ++id)
        QCOMPARE(*PrintAreas::byId(id), PrintAreas::builtIn(id));
}

QTEST_APPLESS_MAIN(TstPrintAreas)
#include "tst_printareas.moc"
