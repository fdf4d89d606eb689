// The exposure table's rules over the cells' texts, the frames the layer test shows and the red
// copy of a layer file it shows them from.

#include "printing/exposuretable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ExposureTable::Map;
using ExposureTable::Row;

// Feeds rows of cell texts to the table reader and compares the resulting map from frame number to
// time, then checks the layer test's frame list and the recoloured copy of a layer file. Small
// helpers build the rows and the expected maps, so that a data row reads like the table it stands
// for. Map and Rows are declared as metatypes because QTest's data columns need that to store and
// fetch them. The file tests each work in a temporary directory of their own.
Q_DECLARE_METATYPE(Map)

namespace {
using Rows = QVector<Row>;
// A null pointer stands for a cell that is absent, which becomes nullopt and so differs from a
// cell with an empty text.
Row row(const char* first, const char* last, const char* time)
{
    const auto cell = [](const char* text) -> std::optional<QString> {
        if (!text)
            return std::nullopt;
        return QString::fromLatin1(text);
    };
    return {cell(first), cell(last), cell(time)};
}

// Both ends are included: range(1, 3, 3000) maps 1, 2 and 3 to 3000. With first above last the map
// stays empty.
Map range(int first, int last, int time)
{
    Map m;
    for (int n = first; n <= last; ++n)
        m.insert(n, time);
    return m;
}

// The left map is taken by value, so the operands stay unchanged; for a key in both, the right
// one's time wins.
Map operator+(Map a, const Map& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}
} // namespace

// This stands outside the unnamed namespace because the macro specialises a Qt template, which
// must happen at global scope.
Q_DECLARE_METATYPE(Rows)

class TstExposureTable : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void layerTestFrames_data();
    void layerTestFrames();
    void layerTestTime_data();
    void layerTestTime();
    void redCopy();
    void redCopyOfMissingFile();
};

void TstExposureTable::rules_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("valid");
    // Rejected rows carry an empty map as a filler, since rules() compares maps just for valid
    // ones.
    QTest::addColumn<Map>("map");
    const Row a = row("1", "3", "3000");
    const Row b = row("5", "9", "2000");
    const Row empty = row(nullptr, nullptr, nullptr);
    QTest::newRow("no rows") << Rows{} << true << Map{};
    QTest::newRow("1-3/3000 and 5-9/2000")
        << Rows{a, b} << true << range(1, 3, 3000) + range(5, 9, 2000);
    QTest::newRow("3-4 after them: 3 is taken")
        << Rows{a, b, row("3", "4", "100")} << false << Map{};
    QTest::newRow("4-5 after them: 5 is taken")
        << Rows{a, b, row("4", "5", "100")} << false << Map{};
    QTest::newRow("2-1: first > last") << Rows{row("2", "1", "100")} << false << Map{};
    // A row must have its three cells filled or none of them; a partly filled one rejects the
    // whole table, even after a good row.
    QTest::newRow("only the time filled") << Rows{row(nullptr, nullptr, "100")} << false << Map{};
    QTest::newRow("time missing") << Rows{a, row("5", "9", nullptr)} << false << Map{};
    QTest::newRow("empty row ignored") << Rows{empty, a, empty} << true << range(1, 3, 3000);
    QTest::newRow("a single frame") << Rows{row("7", "7", "50")} << true << range(7, 7, 50);
    QTest::newRow("0 is the base") << Rows{row("0", "0", "9000")} << true << range(0, 0, 9000);
    QTest::newRow("not a number counts as 0")
        << Rows{row("x", "2", "abc")} << true << range(0, 2, 0);
    // Neither 1 nor 6 is taken when the second row is read, so it is accepted although 3 and 4
    // are, and their time changes from 100 to 200. A row is refused when one of its ends is taken,
    // as in the 3-4 and 4-5 cases above.
    QTest::newRow("enclosing row overwrites")
        << Rows{row("3", "4", "100"), row("1", "6", "200")} << true << range(1, 6, 200);
}

void TstExposureTable::rules()
{
    QFETCH(Rows, rows);
    QFETCH(bool, valid);
    // The caller owns the returned map. Null means the rows were rejected, whereas a table without
    // rows gives an empty map, so the pointer is tested before the contents.
    const std::unique_ptr<Map> map(ExposureTable::read(rows));
    QCOMPARE(map != nullptr, valid);
    if (valid)
        QTEST(*map, "map");
}

// The base is frame 0 and comes on top of the count: 3 frames with it give four entries, and 0
// frames still give the base itself.
void TstExposureTable::layerTestFrames_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("base");
    QTest::addColumn<QVector<int>>("shown");
    QTest::newRow("3 with base") << 3 << true << QVector<int>{0, 1, 2, 3};
    QTest::newRow("3 without") << 3 << false << QVector<int>{1, 2, 3};
    QTest::newRow("1 without") << 1 << false << QVector<int>{1};
    QTest::newRow("0 with base") << 0 << true << QVector<int>{0};
    QTest::newRow("0 without") << 0 << false << QVector<int>{};
}

void TstExposureTable::layerTestFrames()
{
    QFETCH(int, frames);
    QFETCH(bool, base);
    QTEST(ExposureTable::layerTestFrames(frames, base), "shown");
}

// The program's own times: half a second a layer, a long package sharing 30 s, 0.1 s at least.
void TstExposureTable::layerTestTime_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("ms");
    QTest::newRow("no package") << 0 << 500;
    QTest::newRow("short") << 5 << 500;
    QTest::newRow("60 share 30 s") << 60 << 500;
    QTest::newRow("100 share 30 s") << 100 << 300;
    QTest::newRow("320 at the floor") << 320 << 100;
    QTest::newRow("100000") << 100000 << 100;
}

void TstExposureTable::layerTestTime()
{
    QFETCH(int, layers);
    QTEST(ExposureTable::layerTestMilliseconds(layers), "ms");
}

void TstExposureTable::redCopy()
{
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("b.svg"));
    const QString preview = dir.filePath(QStringLiteral("b_preview.svg"));
    {
        QFile f(svg);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // White is replaced wherever it occurs in lower case, also outside the style, while the
        // capitalised White stays. The file ends without a line break, and the copy must not gain
        // one.
        f.write("<g id=\"1\">\n<path style=\"fill: white;\" />white white\n"
                "<path style=\"fill: black;\" /> White\n</g>");
    }
    QString error;
    QVERIFY(ExposureTable::writeRedCopy(svg, preview, error));
    QFile f(preview);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("<g id=\"1\">\n<path style=\"fill: red;\" />red red\n"
                                     "<path style=\"fill: black;\" /> White\n</g>"));
}

void TstExposureTable::redCopyOfMissingFile()
{
    QTemporaryDir dir;
    QString error;
    const QString preview = dir.filePath(QStringLiteral("b_preview.svg"));
    QVERIFY(!ExposureTable::writeRedCopy(dir.filePath(QStringLiteral("b.svg")), preview, error));
    // The preview's name doesn't contain b.svg, so this match shows that the error names the
    // source file.
    QVERIFY(error.contains(QStringLiteral("b.svg")));
    QVERIFY(!QFile::exists(preview));
}

QTEST_GUILESS_MAIN(TstExposureTable)
#include "tst_exposuretable.moc"
