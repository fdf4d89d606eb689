// The read-out formats without Qt against Qt itself, on many values: fixed and general notation
// against QString::number ('f' and 'g'), JSON strings against QJsonDocument's escaping (and valid
// JSON for bytes that are not UTF-8), the file's base name against QFileInfo::baseName.

#include "meshcore/textformat.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Values where rounding is hard: halfway cases of 2 and 6 decimals and of 6 digits, powers of
// ten and their neighbours, the float limits, signed zeros, non-finite values, and random floats
// over every magnitude (reproducible: a fixed seed).
QVector<double> hardValues()
{
    // 1234565 and 123456.5 lie exactly halfway at six digits. 999999.5 carries into a seventh
    // digit and so moves general notation to an exponent. -0.001 and -0.004999 round to zero at
    // two decimals, which leaves the sign as the open question.
    QVector<double> values = {0.0,
                              -0.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              double(std::numeric_limits<float>::max()),
                              double(std::numeric_limits<float>::min()),
                              double(std::numeric_limits<float>::denorm_min()),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              -0.001,
                              -0.004999,
                              1234565.0,
                              999999.5,
                              9999995.0,
                              123456.5,
                              0.00001234565};
    for (int k = -64; k <= 64; ++k) {
        // Exact ties come from the powers of two: 1/8 = 0.125 is halfway at two decimals, 1/128 =
        // 0.0078125 at six, and k + 0.5 at none.
        values << k / 8.0 << k / 128.0 << k * 1e-7 << k + 0.5;
        // The remainder keeps the sign of k, so the exponents of ten run from -39 to 39 and from
        // -24 to 24, and those of two from -256 to 256.
        values << std::ldexp(1.0, k * 4) << std::pow(10.0, k % 40) << -std::pow(10.0, k % 25);
        // The doubles right below and right above a power of ten: the lower one has to round up to
        // one more digit, as 999.99… does to 1000.
        values << std::nextafter(std::pow(10.0, k % 30), 0.0)
               << std::nextafter(std::pow(10.0, k % 30), 1e300);
    }
    QRandomGenerator random(20261218);
    for (int i = 0; i < 20000; ++i) {
        // Random bits taken as a float reach each exponent alike, including subnormals, infinities
        // and NaNs, which a random number from a range would hardly ever do.
        quint32 bits = random.generate();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values << double(f);
        // Everyday sizes from -20000 to 80000, cut to float precision as the measures are.
        values << double(float(random.bounded(100000.0) - 20000.0));
        // Whole numbers below two million lie on both sides of the change to an exponent at six
        // digits.
        values << double(random.bounded(2000000));
    }
    return values;
}

} // namespace

class TstTextFormat : public QObject
{
    Q_OBJECT
private slots:
    void fixedAsQt();
    void generalAsQt();
    void jsonNumberReadsBack();
    void jsonStringAsQt();
    void jsonStringOfBytesNotUtf8_data();
    void jsonStringOfBytesNotUtf8();
    void baseNameAsQt();
};

void TstTextFormat::fixedAsQt()
{
    int checked = 0;
    for (double v : hardValues()) {
        for (int decimals : {0, 2, 6}) {
            // Texts are compared, not numbers, so NaN can be checked like the other values
            // although it never equals itself.
            const QString qt = QString::number(v, 'f', decimals);
            const QString ours = QString::fromStdString(TextFormat::fixed(v, decimals));
            if (ours != qt)
                QFAIL(qPrintable(QStringLiteral("%1 with %2 decimals: Qt %3, ours %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(qt, ours)));
            ++checked;
        }
    }
    // The list holds 61,178 values, so three formats make 183,534 comparisons; the limit keeps the
    // test from passing on a list that has become nearly empty.
    QVERIFY(checked > 60000);
}

void TstTextFormat::generalAsQt()
{
    for (double v : hardValues()) {
        // One digit forces rounding at nearly each value, six is what the read-outs use, and ten
        // keeps more digits than a float carries.
        for (int precision : {1, 6, 10}) {
            const QString qt = QString::number(v, 'g', precision);
            const QString ours = QString::fromStdString(TextFormat::general(v, precision));
            if (ours != qt)
                QFAIL(qPrintable(QStringLiteral("%1 to %2 digits: Qt %3, ours %4")
                                     .arg(v, 0, 'g', 17)
                                     .arg(precision)
                                     .arg(qt, ours)));
        }
    }
    // Every facet count up to 2^24 as the information box shows it (a float, 6 digits).
    for (int n = 0; n <= (1 << 24); n += n < 3000000 ? 1 : 97) {
        // A float holds whole numbers up to 2^24 exactly, so this conversion loses nothing. Counts
        // below 3,000,000 are all tried, which covers the change from 999999 to 1e+06; above that,
        // steps of 97 save time.
        const double v = double(float(n));
        if (TextFormat::general(v, 6) != QString::number(v, 'g', 6).toStdString())
            QFAIL(qPrintable(QStringLiteral("%1 facets").arg(n)));
    }
}

void TstTextFormat::jsonNumberReadsBack()
{
    // JSON has no notation for NaN or infinity, so null stands in for them.
    QCOMPARE(TextFormat::jsonNumber(std::numeric_limits<float>::quiet_NaN()), std::string("null"));
    QCOMPARE(TextFormat::jsonNumber(-std::numeric_limits<float>::infinity()), std::string("null"));
    // As a double, 0.1f is 0.10000000149…; the text has to be the short form that still reads back
    // as the same float.
    QCOMPARE(TextFormat::jsonNumber(0.1f), std::string("0.1"));
    for (double v : hardValues()) {
        // Doubles beyond the float range, such as 2^256, become infinite here and are skipped.
        const float f = float(v);
        if (!std::isfinite(f))
            continue;
        const std::string text = TextFormat::jsonNumber(f);
        QCOMPARE(std::strtof(text.c_str(), nullptr), f);
    }
}

void TstTextFormat::jsonStringAsQt()
{
    // The quote and backslash must be escaped, while the slash and U+2028 may stand as they are in
    // JSON. The clef lies above U+FFFF: two units in a QString, four bytes in UTF-8.
    QStringList texts = {QString(),
                         QStringLiteral("box"),
                         QStringLiteral("we\"ird \\ name"),
                         QStringLiteral("my %1 part"),
                         QStringLiteral("a/b"),
                         QStringLiteral("été € 𝄞 日本 \u2028 \u00a0 \u007f")};
    // All of ASCII except NUL in one string, so each control character's escape is compared with
    // Qt's.
    QString ascii;
    for (int c = 1; c < 128; ++c)
        ascii += QChar(c);
    texts << ascii;
    for (const QString& text : texts) {
        // A JSON document is built around an array here, so the brackets are cut off again:
        // ["box"] has 7 bytes, and the 5 from index 1 are the string with its quotes.
        const QByteArray a = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        const QByteArray qt = a.mid(1, a.size() - 2);
        const QByteArray ours =
            QByteArray::fromStdString(TextFormat::jsonString(text.toStdString()));
        QCOMPARE(ours, qt);
    }
}

void TstTextFormat::jsonStringOfBytesNotUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what the JSON string reads as
    // Each byte that is not part of a valid sequence becomes one U+FFFD, so the number of marks
    // equals the number of bad bytes.
    const QString bad(QChar(0xfffd));
    QTest::newRow("Latin-1") << QByteArray("caf\xe9") << QStringLiteral("caf") + bad;
    QTest::newRow("lone continuation") << QByteArray("a\x80z") << "a" + bad + "z";
    // The first two bytes of the three that make up the euro sign; both are replaced singly, not
    // as one unit.
    QTest::newRow("cut sequence") << QByteArray("x\xe2\x82") << "x" + bad + bad;
    // Decoded carelessly, these two bytes would give 0x2f, the slash; UTF-8 allows only the
    // shortest form.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << bad + bad;
    // These bytes would decode to U+D800, half of a surrogate pair, which is not a character of
    // its own.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << bad + bad + bad;
    // The bytes work out to 0x110000, one past the last code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << bad + bad + bad + bad;
    // The escape \xfe ends before the n because n is not a hex digit; a following letter from a to
    // f would be swallowed by it.
    QTest::newRow("bytes ff fe") << QByteArray("inv\xff\xfename") << "inv" + bad + bad + "name";
}

void TstTextFormat::jsonStringOfBytesNotUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Put in an array so that the text forms a whole document for Qt's parser.
    const QByteArray json =
        "[" + QByteArray::fromStdString(TextFormat::jsonString(bytes.toStdString())) + "]";
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.array().at(0).toString(), text);
}

void TstTextFormat::baseNameAsQt()
{
    for (const char* path : {"model.stl", "/a/b/model.v1.stl", "dir/.hidden.stl", "noext", "dir/",
                             "/", "", ".", "..", "a/b.c/d", "./x.stl", "a//b.stl", "-part.stl",
                             "my %1 part.stl", "a\\b.stl", "/tmp/été.stl", "x.", "dir/.."}) {
        // The base name ends at the first dot after the last slash: /a/b/model.v1.stl gives model,
        // while dir/.hidden.stl and dir/ both give an empty name.
        QCOMPARE(QString::fromStdString(TextFormat::baseName(path)),
                 QFileInfo(QString::fromUtf8(path)).baseName());
    }
}

QTEST_GUILESS_MAIN(TstTextFormat)
#include "tst_textformat.moc"
