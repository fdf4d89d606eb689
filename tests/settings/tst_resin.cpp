// Tests of the resin catalogue: the record, reading resins.ini with missing and malformed
// entries, and the two cost-text rules of the model page.

#include "model/stlreader.h"
#include "settings/resin.h"
#include "settings/settingsglobals.h"
#include "tests/support/meshbuilder.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Distinct costs per family, so that a caption names the family it came from.
ResinCosts familyCosts()
{
    ResinCosts c;
    c.hvlSb = 1.0f;
    c.hvlIb = 2.0f;
    c.hvlCb = 3.0f;
    c.drxHs = 4.0f;
    c.drxCb = 5.0f;
    return c;
}

} // namespace

class TstResin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::initResources(); }

    void defaultResin()
    {
        const Resin r;
        QCOMPARE(r.brand, QStringLiteral("Default"));
        QCOMPARE(r.model, QStringLiteral("default"));
        QCOMPARE(r.color, QString());
        QCOMPARE(r.cost, 0.0f);
        for (int area = 0; area < 5; ++area)
            QCOMPARE(r.time(area), 6000);
    }

    void caption_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("caption");
        QTest::newRow("with colour") << "Black"
                                     << "Tenmora Standard Blend Black";
        QTest::newRow("undefined colour") << "UNDEFINED"
                                          << "Tenmora Standard Blend";
        QTest::newRow("empty colour keeps the blank") << ""
                                                      << "Tenmora Standard Blend ";
    }
    void caption()
    {
        QFETCH(QString, color);
        QFETCH(QString, caption);
        const Resin r(QStringLiteral("Tenmora"), QStringLiteral("Standard Blend"), color, 45.0f, 1,
                      2, 3, 4, 5);
        QCOMPARE(r.caption(), caption);
    }

    void timePerArea_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("time");
        QTest::newRow("id 0") << 0 << 1100;
        QTest::newRow("id 1") << 1 << 2200;
        QTest::newRow("id 2") << 2 << 3300;
        QTest::newRow("id 3") << 3 << 4400;
        QTest::newRow("id 4 (XL)") << 4 << 5500;
        QTest::newRow("negative: default exposure") << -1 << 4321;
        QTest::newRow("beyond XL: default exposure") << 5 << 4321;
    }
    void timePerArea()
    {
        QFETCH(int, area);
        QFETCH(int, time);
        const int saved = SETTINGS_WAIT_TIME;
        SETTINGS_WAIT_TIME = 4321; // the fallback follows the current setting
        const Resin r(QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("C"), 1.0f, 1100,
                      2200, 3300, 4400, 5500);
        const int got = r.time(area);
        SETTINGS_WAIT_TIME = saved;
        QCOMPARE(got, time);
    }

    void catalogueWithMissingAndMalformedEntries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("resins.ini"));
        QVERIFY(writeText(path, "; test catalogue\n"
                                "[b_full]\n"
                                "brand=Tenmora\nmodel=Standard Blend\ncolor=Black\ncost=45.5\n"
                                "timeA1=7000\ntimeA2=7100\ntimeA3=7200\ntimeA4=7300\ntimeA5=7400\n"
                                "[a_sparse]\n"
                                "brand=Acme\nmodel=Castable\ntimeA1=5000\ntimeA2=5100\n"
                                "[c_malformed]\n"
                                "brand=Duravex\nmodel=HS\ncolor=Grey\ncost=cheap\n"
                                "timeA1=fast\ntimeA2=\ntimeA3=12.5\ntimeA4=8000\ntimeA5=-3\n"
                                "[d_nothing]\n"
                                "unknown=1\n"));
        const QList<Resin> resins = loadResinsFromFile(path);
        QCOMPARE(resins.size(), 4);

        // Sections come in the order the settings library lists them: by name.
        const Resin sparse(QStringLiteral("Acme"), QStringLiteral("Castable"),
                           QStringLiteral("UNDEFINED"), -1.0f, 5000, 5100, -1, -1, -1);
        QCOMPARE(resins.at(0), sparse);
        QCOMPARE(resins.at(0).caption(), QStringLiteral("Acme Castable"));

        const Resin full(QStringLiteral("Tenmora"), QStringLiteral("Standard Blend"),
                         QStringLiteral("Black"), 45.5f, 7000, 7100, 7200, 7300, 7400);
        QCOMPARE(resins.at(1), full);
        QCOMPARE(resins.at(1).caption(), QStringLiteral("Tenmora Standard Blend Black"));

        // Values that are not numbers (or not integers) read as 0; a time out of range (a
        // negative one) reads as missing.
        const Resin malformed(QStringLiteral("Duravex"), QStringLiteral("HS"),
                              QStringLiteral("Grey"), 0.0f, 0, 0, 0, 8000, -1);
        QCOMPARE(resins.at(2), malformed);

        const Resin nothing(QStringLiteral("UNDEFINED"), QStringLiteral("UNDEFINED"),
                            QStringLiteral("UNDEFINED"), -1.0f, -1, -1, -1, -1, -1);
        QCOMPARE(resins.at(3), nothing);
        QCOMPARE(resins.at(3).caption(), QStringLiteral("UNDEFINED UNDEFINED"));
    }

    // Values out of range read as missing, each with a warning that names the file and the key.
    void catalogueValuesOutOfRange()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("resins.ini"));
        QVERIFY(writeText(path, "[r]\nbrand=B\nmodel=M\ncolor=C\ncost=nan\n"
                                "timeA1=7000\ntimeA2=99999999\ntimeA3=7200\ntimeA4=-5\n"
                                "timeA5=7400\n"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Resins: " + path +
                                                      ": \"r/cost\" = nan is outside 0 … "
                                                      "100000 - read as missing"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Resins: " + path +
                                                      ": \"r/timeA2\" = 99999999 is outside "
                                                      "0 … 3600000 ms - read as missing"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Resins: " + path +
                                                      ": \"r/timeA4\" = -5 is outside 0 … "
                                                      "3600000 ms - read as missing"));
        const QList<Resin> resins = loadResinsFromFile(path);
        QCOMPARE(resins.size(), 1);
        QCOMPARE(resins.at(0), Resin(QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("C"),
                                     -1.0f, 7000, -1, 7200, -1, 7400));
    }

    void catalogueWithoutSections_data()
    {
        QTest::addColumn<QByteArray>("text"); // empty: no file at all
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("comments only") << QByteArray("; resin catalogue (read only)\n") << true;
        QTest::newRow("keys outside any section") << QByteArray("brand=Loose\n") << true;
    }
    void catalogueWithoutSections()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("resins.ini"));
        if (exists)
            QVERIFY(writeText(path, text));
        QVERIFY(loadResinsFromFile(path).isEmpty());
        QCOMPARE(QFile::exists(path), exists); // read only: nothing is created
    }

    void unreadableCatalogue_data()
    {
        QTest::addColumn<QByteArray>("text"); // empty: a named pipe
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << QByteArray() << "named pipe";
        // The settings library's damaged-variant crash found by fuzzing settings.ini.
        QTest::newRow("damaged @Variant")
            << QByteArray("[r]\nbrand=Acme\ncost=@Variant(\\0\\0\\0\\t87@\\x80)\n")
            << "damaged @Variant";
    }
    // A named pipe as resins.ini is not opened (that would block for ever) and a damaged value
    // is not read (that would end the program): no catalogue, said once.
    void unreadableCatalogue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("resins.ini"));
        if (text.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(writeText(path, text));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Resins: .*") + reason));
        QVERIFY(loadResinsFromFile(path).isEmpty());
    }

    void catalogueIsReadOnly()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("resins.ini"));
        const QByteArray text = "[r]\nbrand=Acme\n";
        QVERIFY(writeText(path, text));
        QCOMPARE(loadResinsFromFile(path).size(), 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }

    // Every resin of the catalogue installed with the program is listed and priced.
    void installedCatalogue()
    {
        const QList<Resin> resins =
            loadResinsFromFile(QStringLiteral(STRATIVA_SOURCE_DIR "/resources/resins.ini"));
        QCOMPARE(resins.size(), 5);
        QCOMPARE(resins.first().caption(), QStringLiteral("Tenmora Standard Blend Black"));
        for (const Resin& r : resins) {
            QVERIFY2(!modelCostText(r.caption(), familyCosts()).isEmpty(), qPrintable(r.caption()));
            for (int area = 0; area < 5; ++area)
                QVERIFY(r.time(area) > 0);
        }
    }

    // The two rules as one table: the chooser's text, and the caption for one model and for the
    // bed summary (costs 1.00 standard, 2.00 industrial, 3.00 castable, 4.00 hs, 5.00 duravex
    // castable).
    void costTexts_data()
    {
        QTest::addColumn<QString>("resin");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("summary");
        QTest::newRow("standard") << "Tenmora Standard Blend Black"
                                  << "1.00"
                                  << "1.00";
        QTest::newRow("industrial") << "Tenmora Industrial Blend"
                                    << "2.00"
                                    << "2.00";
        QTest::newRow("tenmora castable") << "Tenmora Castable Blend"
                                          << "3.00"
                                          << "3.00";
        QTest::newRow("duravex hs") << "Duravex HS Grey"
                                    << "4.00"
                                    << "4.00";
        QTest::newRow("duravex castable") << "Duravex Castable"
                                          << "5.00"
                                          << "5.00";
        QTest::newRow("any letter case") << "dURAVEX cASTABLE"
                                         << "5.00"
                                         << "5.00";
        QTest::newRow("castable of another brand") << "Acme Castable"
                                                   << ""
                                                   << "3.00";
        QTest::newRow("castable then hs") << "Duravex HS Castable"
                                          << "4.00"
                                          << "4.00";
        QTest::newRow("standard and industrial") << "Industrial Standard"
                                                 << "2.00"
                                                 << "2.00";
        QTest::newRow("unknown resin") << "Acme Clear"
                                       << ""
                                       << "";
        QTest::newRow("empty chooser") << ""
                                       << ""
                                       << "";
        QTest::newRow("tenmora and castable apart") << "Tenmora Blend Castable"
                                                    << ""
                                                    << "3.00";
    }
    void costTexts()
    {
        QFETCH(QString, resin);
        QFETCH(QString, single);
        QFETCH(QString, summary);
        QCOMPARE(modelCostText(resin, familyCosts()), single);
        QCOMPARE(bedCostText(resin, familyCosts()), summary);
    }

    // The built-in prices per kg on a real 20 mm cube (8 cm³, 8.8 g).
    void costOfAModel_data()
    {
        QTest::addColumn<QString>("resin");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("summary");
        QTest::newRow("45 euro per kg") << "Tenmora Standard Blend Black"
                                        << "0.40"
                                        << "0.40";
        QTest::newRow("55 euro per kg") << "Tenmora Industrial Blend"
                                        << "0.48"
                                        << "0.48";
        QTest::newRow("65 euro per kg") << "Tenmora Castable"
                                        << "0.57"
                                        << "0.57";
        QTest::newRow("80 euro per kg") << "Duravex HS"
                                        << "0.70"
                                        << "0.70";
        QTest::newRow("100 euro per kg") << "DURAVEX castable"
                                         << "0.88"
                                         << "0.88";
        QTest::newRow("other castable") << "Acme Castable"
                                        << ""
                                        << "0.57";
    }
    void costOfAModel()
    {
        QFETCH(QString, resin);
        QFETCH(QString, single);
        QFETCH(QString, summary);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("cube20.stl"));
        QVERIFY(MeshBuilder::writeBinary(path, MeshBuilder::box(0, 0, 0, 20, 20, 20)));
        STLReader reader(path);
        QVERIFY(reader.isValid());
        const ResinCosts costs = resinCostsOf(reader);
        QCOMPARE(modelCostText(resin, costs), single);
        ResinCosts sum;
        sum += costs;
        QCOMPARE(bedCostText(resin, sum), summary);
    }

    void costSums()
    {
        ResinCosts sum;
        sum += familyCosts();
        sum += familyCosts();
        QCOMPARE(sum.hvlSb, 2.0f);
        QCOMPARE(sum.hvlIb, 4.0f);
        QCOMPARE(sum.hvlCb, 6.0f);
        QCOMPARE(sum.drxHs, 8.0f);
        QCOMPARE(sum.drxCb, 10.0f);
    }
};

QTEST_GUILESS_MAIN(TstResin)
#include "tst_resin.moc"
