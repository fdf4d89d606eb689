// Reading a layer package for printing: defaults for missing values, the completeness rule, the
// repair that keeps the footprint it found, the height read-out and the free-space rule.

#include "slicer/freespace.h"
#include "slicer/layerpackage.h"
#include "slicer/packagereader.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// True only if every byte was accepted. The file closes as the function returns, so the text is on
// disk before a QSettings opens it. Truncating matters because the data rows reuse one file name,
// and a shorter text must not keep the tail of the last one.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstPackageReader : public QObject
{
    Q_OBJECT
private slots:
    void completePackage();
    void missingValues_data();
    void missingValues();
    void repairKeepsTheFootprint_data();
    void repairKeepsTheFootprint();
    void missingPackageIsCreated();
    void repairThatCannotWrite();
    void rangeCheck_data();
    void rangeCheck();
    void failedWriteKeepsTheOldPackage_data();
    void failedWriteKeepsTheOldPackage();
    void heightText_data();
    void heightText();
    void thicknessText();
    void freeSpaceRule_data();
    void freeSpaceRule();
    void freeSpaceQuerySeam();

private:
    // One folder serves all the tests and is removed with the object; each test that makes a
    // package uses its own file name so that none sees another's.
    QTemporaryDir dir;
};

void TstPackageReader::completePackage()
{
    const QString path = dir.filePath(QStringLiteral("gear.zyl"));
    QVERIFY(writeText(path, "[SourceImage]\nbasename=gear\nlastframe=66\nlength=20\n"
                            "path=/old/place/gear_Z750\ntype=1\nwidth=10\nzcut=75\n"));
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    QVERIFY(c.complete);
    QCOMPARE(c.folder, QStringLiteral("/old/place/gear_Z750")); // a moved folder keeps its path
    QCOMPARE(c.baseName, QStringLiteral("gear"));
    QCOMPARE(c.frameCount, 66);
    QCOMPARE(c.layerThickness, 75.0f);
    // The step is the thickness in tenths: 75 gives 750.
    QCOMPARE(c.layerStep, 750);
    QCOMPARE(c.imageType, SVG_FILE);
    QCOMPARE(c.width, 10.0f);
    QCOMPARE(c.length, 20.0f);
    QVERIFY(c.hasWidth && c.hasLength);
}

void TstPackageReader::missingValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("frames");
    QTest::addColumn<float>("zcut");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("type");
    const QByteArray head = "[SourceImage]\npath=/p\nbasename=b\n";
    QTest::newRow("only path and basename") << head << false << 4000 << 50.0f << 500 << 1;
    QTest::newRow("zcut -1 is missing") << head + "lastframe=3\nzcut=-1\ntype=2\n"
                                        << false << 3 << 50.0f << 500 << 2;
    QTest::newRow("zcut 0 is used") << head + "lastframe=3\nzcut=0\ntype=2\n"
                                    << true << 3 << 0.0f << 0 << 2;
    QTest::newRow("zcut -2 is used") << head + "lastframe=3\nzcut=-2\ntype=1\n"
                                     << true << 3 << -2.0f << -20 << 1;
    QTest::newRow("37.5 gives 375") << head + "lastframe=400\nzcut=37.5\ntype=1\n"
                                    << true << 400 << 37.5f << 375 << 1;
    QTest::newRow("type missing") << head + "lastframe=5\nzcut=150\n"
                                  << false << 5 << 150.0f << 1500 << 1;
}

void TstPackageReader::missingValues()
{
    QFETCH(QByteArray, text);
    const QString path = dir.filePath(QStringLiteral("b.zyl"));
    QVERIFY(writeText(path, text));
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    QTEST(c.complete, "complete");
    QTEST(c.frameCount, "frames");
    QTEST(c.layerThickness, "zcut");
    QTEST(c.layerStep, "step");
    QTEST(c.imageType, "type");
    QCOMPARE(c.folder, QStringLiteral("/p"));
    QCOMPARE(c.baseName, QStringLiteral("b"));
}

void TstPackageReader::repairKeepsTheFootprint_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("footprint");
    QTest::newRow("with width and length") << QByteArray("width=12.5\nlength=31.004\n") << true;
    QTest::newRow("without") << QByteArray() << false;
}

void TstPackageReader::repairKeepsTheFootprint()
{
    QFETCH(QByteArray, extra);
    QFETCH(bool, footprint);
    const QString path = dir.filePath(QStringLiteral("part.zyl"));
    // Lacks lastframe, zcut and type, so the read reports an incomplete package and the repair has
    // something to fill in.
    QVERIFY(writeText(path, "[SourceImage]\npath=/p/part_Z1500\nbasename=part\n" + extra));
    {
        // The scope ends the first QSettings before the file is read back, so the checks below
        // rest on what the repair left on disk.
        QSettings package(path, QSettings::IniFormat);
        const PackageContents c = PackageReader::read(package, path);
        QVERIFY(!c.complete);
        QString error;
        // The contents passed in already hold the defaults from the read; the repair stores those,
        // which is why the second read finds 4000, 50 and 1.
        QVERIFY(PackageReader::rewrite(package, path, c, error));
        QVERIFY(error.isEmpty());
    }
    const QByteArray text = readText(path);
    QSettings again(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(again, path);
    QVERIFY2(c.complete, text.constData());
    QCOMPARE(c.folder, QStringLiteral("/p/part_Z1500"));
    QCOMPARE(c.baseName, QStringLiteral("part"));
    QCOMPARE(c.frameCount, 4000);
    QCOMPARE(c.layerThickness, 50.0f);
    QCOMPARE(c.imageType, 1);
    // A missing footprint stays missing: the flags are false and the sizes 0, and the flags are
    // what tell that apart from a stored zero.
    QCOMPARE(c.hasWidth, footprint);
    QCOMPARE(c.hasLength, footprint);
    QCOMPARE(c.width, footprint ? 12.5f : 0.0f);
    QCOMPARE(c.length, footprint ? 31.004f : 0.0f);
    QVERIFY2(text.contains("zcut=50\n"), text.constData()); // plain decimal text, not a variant
    again.beginGroup(ZYL_SECTION);
    // Five required keys, plus width and length when they were found. The count catches a repair
    // that drops the footprint or makes one up. QSettings drops the trailing slash of the section
    // name.
    QCOMPARE(again.childKeys().size(), footprint ? 7 : 5);
}

void TstPackageReader::missingPackageIsCreated()
{
    // Two dots in the name show where the base name ends: at the first one, so nothing.here.zyl
    // gives "nothing". The folder falls back to the one the file lies in.
    const QString path = dir.filePath(QStringLiteral("nothing.here.zyl"));
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    QVERIFY(!c.complete);
    QCOMPARE(c.folder, dir.path());
    QCOMPARE(c.baseName, QStringLiteral("nothing"));
    QString error;
    QVERIFY(PackageReader::rewrite(package, path, c, error));
    QVERIFY(QFile::exists(path));
    QSettings again(path, QSettings::IniFormat);
    // One repair is enough: the created file reads as complete without a second pass.
    QVERIFY(PackageReader::read(again, path).complete);
}

void TstPackageReader::repairThatCannotWrite()
{
    // A folder named like a package: not even root can open it for writing.
    const QString path = dir.filePath(QStringLiteral("folder.zyl"));
    QVERIFY(QDir().mkpath(path));
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    QVERIFY(!c.complete);
    // Text already in the error must survive, since the message is appended to it and does not
    // replace it.
    QString error = QStringLiteral("before ");
    QVERIFY(!PackageReader::rewrite(package, path, c, error));
    QVERIFY2(error.startsWith(QStringLiteral("before void MainWindow::reWriteFileZyl(QString, "
                                             "QString &, bool &)ERRORE apertura file per "
                                             "riscrittura. ")),
             qPrintable(error));
    QVERIFY(error.size() > 100); // followed by the system's reason
    // The failed repair must leave the folder in place, not remove it to make room for a file.
    QVERIFY(QFileInfo(path).isDir());
}

void TstPackageReader::rangeCheck_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("as sliced") << QByteArray("lastframe=66\nzcut=75\ntype=1\nwidth=10\nlength=20")
                               << QString();
    QTest::newRow("defaults") << QByteArray() << QString();
    QTest::newRow("100000 layers")
        << QByteArray("lastframe=100000\nzcut=37.5\ntype=2") << QString();
    QTest::newRow("lastframe INT_MAX")
        << QByteArray("lastframe=2147483647\nzcut=75\ntype=1")
        << "holds \"lastframe\" = 2147483647, outside 1 … 100000 layers";
    QTest::newRow("lastframe 0") << QByteArray("lastframe=0\nzcut=75\ntype=1")
                                 << "holds \"lastframe\" = 0, outside 1 … 100000 layers";
    QTest::newRow("lastframe -5") << QByteArray("lastframe=-5\nzcut=75\ntype=1")
                                  << "holds \"lastframe\" = -5";
    QTest::newRow("zcut nan") << QByteArray("lastframe=3\nzcut=nan\ntype=1")
                              << "holds \"zcut\" = nan, outside 0 … 1000 µm (above 0)";
    QTest::newRow("zcut inf") << QByteArray("lastframe=3\nzcut=inf\ntype=1")
                              << "holds \"zcut\" = inf";
    QTest::newRow("zcut 0") << QByteArray("lastframe=3\nzcut=0\ntype=1") << "holds \"zcut\" = 0";
    QTest::newRow("zcut -2") << QByteArray("lastframe=3\nzcut=-2\ntype=1") << "holds \"zcut\" = -2";
    QTest::newRow("zcut 5000") << QByteArray("lastframe=3\nzcut=5000\ntype=1")
                               << "holds \"zcut\" = 5000";
    QTest::newRow("type 3") << QByteArray("lastframe=3\nzcut=75\ntype=3")
                            << "holds \"type\" = 3, outside 1 (SVG) or 2 (PNG)";
    QTest::newRow("width nan") << QByteArray("lastframe=3\nzcut=75\ntype=1\nwidth=nan")
                               << "holds \"width\" = nan, outside 0 … 10000 mm";
    QTest::newRow("length 1e30") << QByteArray("lastframe=3\nzcut=75\ntype=1\nlength=1e30")
                                 << "holds \"length\" = 1e+30";
    QTest::newRow("width -1") << QByteArray("lastframe=3\nzcut=75\ntype=1\nwidth=-1")
                              << "holds \"width\" = -1";
}

// Every value is checked before the window or a print model uses it; the refusal names the key.
void TstPackageReader::rangeCheck()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, error);
    // A file per row: the settings library keeps a file it read in its cache.
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".zyl");
    QVERIFY(writeText(path, "[SourceImage]\npath=/p\nbasename=b\n" + values + "\n"));
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    QString why;
    QCOMPARE(PackageReader::check(c, why), error.isEmpty());
    QVERIFY2(why.startsWith(error), qPrintable(why));
}

void TstPackageReader::failedWriteKeepsTheOldPackage_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("repair"); // through PackageReader::rewrite, else writePackageFile
    QTest::newRow("new package") << false << false;
    QTest::newRow("replaced package") << true << false;
    QTest::newRow("repair") << true << true;
}

// A write that fails (a file-size limit fails the writes as a full disk does, and the settings
// store then silently writes nothing) leaves the old package byte for byte, or no package, and
// no draft beside it; the error names the file.
void TstPackageReader::failedWriteKeepsTheOldPackage()
{
    QFETCH(bool, existing);
    QFETCH(bool, repair);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("part.zyl"));
    const QByteArray old = "[SourceImage]\npath=/p/part_Z1500\nbasename=part\n";
    if (existing)
        QVERIFY(writeText(path, old));
    const LayerPackage::Values values = {{QStringLiteral("path"), QStringLiteral("/p/part_Z1500")},
                                         {QStringLiteral("basename"), QStringLiteral("part")},
                                         {QStringLiteral("lastframe"), 66},
                                         {QStringLiteral("zcut"), QStringLiteral("75")},
                                         {QStringLiteral("type"), 1}};
    QSettings package(path, QSettings::IniFormat);
    const PackageContents c = PackageReader::read(package, path);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 16; // bytes: every draft fails
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    QString error;
    const bool written = repair ? PackageReader::rewrite(package, path, c, error)
                                : LayerPackage::writePackageFile(path, values, error);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    if (repair)
        QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(QFile::exists(path), existing);
    if (existing)
        QCOMPARE(readText(path), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
    // Without the limit the same write goes through and reads back.
    QVERIFY2(LayerPackage::writePackageFile(path, values, error), qPrintable(error));
    QSettings again(path, QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("SourceImage/lastframe")).toInt(), 66);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TstPackageReader::heightText_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<float>("zcut");
    QTest::addColumn<QString>("text");
    QTest::newRow("66 x 75") << 66 << 75.0f << QStringLiteral("5.03 mm"); // 5.025
    QTest::newRow("133 x 150") << 133 << 150.0f << QStringLiteral("20.10 mm");
    QTest::newRow("3999 x 50") << 3999 << 50.0f << QStringLiteral("200.00 mm");
    QTest::newRow("0 x 37.5") << 0 << 37.5f << QStringLiteral("0.04 mm");
    QTest::newRow("265 x 37.5") << 265 << 37.5f << QStringLiteral("9.98 mm"); // 9.975
}

void TstPackageReader::heightText()
{
    QFETCH(int, frames);
    QFETCH(float, zcut);
    QTEST(PackageReader::objectHeightText(frames, zcut), "text");
}

void TstPackageReader::thicknessText()
{
    // A whole thickness is shown without decimals, while a half keeps its one.
    QCOMPARE(PackageReader::layerThicknessText(75.0f), QStringLiteral("75 µm"));
    QCOMPARE(PackageReader::layerThicknessText(37.5f), QStringLiteral("37.5 µm"));
}

void TstPackageReader::freeSpaceRule_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("megabytes");
    QTest::addColumn<bool>("enough");
    // A 64-bit constant, so the products below are worked out in 64 bits; the terabyte row would
    // overflow an int.
    const qint64 mb = 1048576;
    QTest::newRow("100 MB") << 100 * mb << qint64(100) << false;
    // Megabytes round down: one byte short of 1024 MB reads as 1023 and is not enough, while
    // exactly 1024 passes.
    QTest::newRow("1023 MB and a bit") << 1024 * mb - 1 << qint64(1023) << false;
    QTest::newRow("exactly 1024 MB") << 1024 * mb << qint64(1024) << true;
    QTest::newRow("a terabyte") << 1024 * 1024 * mb << qint64(1024 * 1024) << true;
    QTest::newRow("nothing") << qint64(0) << qint64(0) << false;
}

void TstPackageReader::freeSpaceRule()
{
    QFETCH(qint64, bytes);
    QTEST(FreeSpace::megabytes(bytes), "megabytes");
    QTEST(FreeSpace::isEnough(bytes), "enough");
}

void TstPackageReader::freeSpaceQuerySeam()
{
    QVERIFY(FreeSpace::bytesAvailable(dir.path()) > 0);
    // A folder not made yet is measured on its nearest existing parent.
    QVERIFY(FreeSpace::bytesAvailable(dir.filePath(QStringLiteral("a/b/c"))) > 0);
    QString asked;
    // The replacement query holds a reference to the local string, so it must be taken out again
    // before this method returns.
    FreeSpace::setQuery([&asked](const QString& folder) {
        asked = folder;
        return qint64(7);
    });
    QCOMPARE(FreeSpace::bytesAvailable(QStringLiteral("/x/")), qint64(7));
    // The folder reaches the query as it was given, trailing slash included.
    QCOMPARE(asked, QStringLiteral("/x/"));
    // An empty function brings back the real measurement; the check after it shows that the fixed
    // answer of 7 is gone.
    FreeSpace::setQuery({});
    QVERIFY(FreeSpace::bytesAvailable(dir.path()) > 7);
}

QTEST_GUILESS_MAIN(TstPackageReader)
#include "tst_packagereader.moc"
