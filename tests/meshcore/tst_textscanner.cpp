// The ASCII STL text scanner on strings: words and numbers read as a QTextStream in text mode
// with the UTF-8 codec reads them (carriage returns dropped, Unicode white space, the byte order
// mark), checked against QTextStream itself on the same bytes.

#include "meshcore/textscanner.h"

#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

class TstTextScanner : public QObject
{
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void numbers_data();
    void numbers();
    void keywords();
};

static QByteArray wordText(const TextWord& w)
{
    QByteArray out;
    for (const unsigned char* p = w.begin; p < w.end; ++p)
        if (*p != '\r')
            out.append(char(*p));
    return out;
}

void TstTextScanner::words_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("solid cube\nfacet normal 0 0 1\n");
    QTest::newRow("tabs and returns") << QByteArray("\tfacet\r\n  outer\r\rloop\r\n");
    QTest::newRow("return inside a word") << QByteArray("end\rloop endfacet");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf"
                                                   "solid x");
    QTest::newRow("no-break space") << QByteArray("a\xc2\xa0"
                                                  "b");
    QTest::newRow("ideographic space") << QByteArray("a\xe3\x80\x80"
                                                     "b");
    QTest::newRow("other UTF-8") << QByteArray("caf\xc3\xa9 na\xc3\xafve");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only space") << QByteArray(" \n\t ");
}

void TstTextScanner::words()
{
    QFETCH(QByteArray, text);
    QByteArray copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly | QIODevice::Text);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    TextScanner scanner(text.constData(), text.size());
    for (int i = 0; i < 10; ++i) {
        QString expected;
        stream >> expected;
        QCOMPARE(QString::fromUtf8(wordText(scanner.readWord())), expected);
    }
}

void TstTextScanner::numbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("integers") << QByteArray("0 1 -2 +3");
    QTest::newRow("decimals") << QByteArray("1.5 -0.25 .5 5.");
    QTest::newRow("exponents") << QByteArray("1e3 -2.5E-2 1e+1 3e");
    QTest::newRow("nan and inf") << QByteArray("nan -inf +inf INF NaN");
    QTest::newRow("stops at a letter") << QByteArray("12abc 7");
    QTest::newRow("returns inside") << QByteArray("1\r2.5\r\n3");
    QTest::newRow("not a number") << QByteArray("vertex 1 2 3");
    QTest::newRow("double sign") << QByteArray("+-1 --2");
    QTest::newRow("overlong") << QByteArray(200, '7') + QByteArray(" 4");
}

void TstTextScanner::numbers()
{
    QFETCH(QByteArray, text);
    QByteArray copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly | QIODevice::Text);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    TextScanner scanner(text.constData(), text.size());
    for (int i = 0; i < 6; ++i) {
        float expected = 0.0f;
        stream >> expected;
        const float got = scanner.readFloat();
        if (std::isnan(expected))
            QVERIFY2(std::isnan(got), qPrintable(QString::number(i)));
        else
            QCOMPARE(got, expected);
    }
}

void TstTextScanner::keywords()
{
    const QByteArray text("FACET\r endsolid EndSolid");
    TextScanner scanner(text.constData(), text.size());
    const TextWord facet = scanner.readWord();
    QVERIFY(facet.equals("facet", true));
    QVERIFY(!facet.equals("facet", false));
    QVERIFY(scanner.readWord().equals("endsolid", false));
    QVERIFY(!scanner.readWord().equals("endsolid", false));
    QVERIFY(scanner.readWord().empty());
    QVERIFY(scanner.atEnd());
}

QTEST_APPLESS_MAIN(TstTextScanner)
#include "tst_textscanner.moc"
