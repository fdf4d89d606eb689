// strativa-cli gradient, run as a separate process: the shaded image and its red twin written
// with the preview name rule, the options, wrong arguments and files that cannot be read or
// written.

#include "slicer/gradient.h"
#include "tests/slicer/gradientreference.h"
#include "tests/support/clirun.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TstCmdGradient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void help();
    void writesShadedAndRed_data();
    void writesShadedAndRed();
    void wrongArguments_data();
    void wrongArguments();
    void unreadableInput_data();
    void unreadableInput();
    void unwritableOutput();

private:
    using Result = TestSupport::CliRun;
    // Puts "gradient" in front of args, so the tests list just what follows the command's name.
    Result run(const QStringList& args);
    QTemporaryDir m_tmp;
    QString m_input;
    // Must stay as initTestCase() saved it: the expected images are derived from it, not from the
    // file.
    QImage m_layer;
};

void TstCmdGradient::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // An anti-aliased lit ring with a hole, as a layer grabbed from the projector looks.
    m_layer = QImage(320, 200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before drawing.
    m_layer.fill(Qt::black);
    {
        // The block ends the painter before the image is saved below.
        QPainter p(&m_layer);
        // Smooth edges give grey pixels between black and white, so the comparison covers partly
        // lit pixels too.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(20.5, 10.3, 260, 170));
        // Painting black over the white ellipse makes the hole.
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(120.2, 70.7, 50, 40));
    }
    m_input = m_tmp.filePath(QStringLiteral("layer.png"));
    // PNG is lossless, so the program reads the same pixels as m_layer holds.
    QVERIFY(m_layer.save(m_input));
}

TstCmdGradient::Result TstCmdGradient::run(const QStringList& args)
{
    return TestSupport::runCli(QStringLiteral(STRATIVA_CLI),
                               QStringList(QStringLiteral("gradient")) + args);
}

void TstCmdGradient::help()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Usage: strativa-cli gradient IN.png OUT.png")));
}

void TstCmdGradient::writesShadedAndRed_data()
{
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("previewName");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("power");
    QTest::addColumn<bool>("thicken");
    // No options are passed, so 15 and 1 are the values the program must start from. The preview
    // name takes "_preview" before the "_7_" ending.
    QTest::newRow("layer image, start values")
        << "boat_7_.png"
        << "boat_preview_7_.png" << QStringList() << 15 << 1 << false;
    QTest::newRow("base image, all options")
        << "boat_base_.png"
        << "boat_preview_base_.png" << QStringList{"--distance", "8", "--power", "3", "--thicken"}
        << 8 << 3 << true;
    // Without such an ending "_preview" goes right before the extension. Only the power is given,
    // so the distance stays at 15.
    QTest::newRow("other name") << "shaded.png"
                                << "shaded_preview.png" << QStringList{"--power", "20"} << 15 << 20
                                << false;
    // Zero is the lowest value accepted, not an error.
    QTest::newRow("distance 0") << "flat_1_.png"
                                << "flat_preview_1_.png" << QStringList{"--distance", "0"} << 0 << 1
                                << false;
}

void TstCmdGradient::writesShadedAndRed()
{
    QFETCH(QString, outName);
    QFETCH(QString, previewName);
    QFETCH(QStringList, options);
    QFETCH(int, distance);
    QFETCH(int, power);
    QFETCH(bool, thicken);
    // A fresh folder for each row makes the file count at the end meaningful.
    QTemporaryDir dir;
    const QString out = dir.filePath(outName);
    const QString preview = dir.filePath(previewName);
    const Result r = run(QStringList{m_input, out} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The program prints the paths it wrote, one a line, the shaded image first.
    QCOMPARE(r.out, out + "\n" + preview + "\n");

    const QImage expected =
        GradientReference::shade(m_layer, distance, power, 0xFF000000u, thicken);
    // A PNG may load in another pixel format, and images of different formats do not compare
    // equal. A missing file loads as a null image and fails as well.
    const QImage shaded = QImage(out).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shaded, expected);
    const QImage red = QImage(preview).convertToFormat(QImage::Format_RGB32);
    // Derived from the expected image rather than the one just read, so an error in the shaded
    // file cannot hide one in the red file.
    QCOMPARE(red, GradientReference::red(expected));
    // Nothing but the two images may be left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TstCmdGradient::wrongArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no files") << QStringList() << "give the input image and the output image";
    QTest::newRow("one file") << QStringList{"a.png"}
                              << "give the input image and the output image";
    QTest::newRow("three files") << QStringList{"a.png", "b.png", "c.png"}
                                 << "give the input image and the output image";
    // The option comes last, so there is no argument left to serve as its value.
    QTest::newRow("distance without value")
        << QStringList{"a.png", "b.png", "--distance"} << "--distance needs a value";
    QTest::newRow("power not a number") << QStringList{"a.png", "b.png", "--power", "x"}
                                        << "--power takes a whole number from 0, not 'x'";
    // "-3" is taken as the value of --distance and refused as a number, not reported as an unknown
    // option.
    QTest::newRow("negative distance") << QStringList{"a.png", "b.png", "--distance", "-3"}
                                       << "--distance takes a whole number from 0, not '-3'";
    QTest::newRow("unknown option")
        << QStringList{"a.png", "b.png", "--blur"} << "unknown option '--blur'";
}

void TstCmdGradient::wrongArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result r = run(args);
    QCOMPARE(r.code, 2);
    // The newline is part of the comparison, so the message must be the complete first line; more
    // text may follow it.
    QVERIFY2(r.err.startsWith("strativa-cli gradient: " + message + "\n"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TstCmdGradient::unreadableInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a fragment of the message after the file name
    QTest::newRow("missing") << "missing"
                             << "not found";
    QTest::newRow("broken") << "broken"
                            << "cannot be decoded";
    // Reading a named pipe blocked the command for ever.
    QTest::newRow("named pipe") << "fifo"
                                << "is not a regular file (a named pipe)";
    // 68 bytes that declare 20000 × 20000 pixels (1.6 GB reserved to decode into).
    // Found by fuzzing (bench/fuzz.sh layerimages): 65 bytes of GIF that declare 11308 × 11308
    // pixels took 2.6 s and 511 MB to be refused by the decoder.
    QTest::newRow("gif declaring 11308 x 11308") << "gif"
                                                 << "is too large an image (11308 × 11308 pixels";
    QTest::newRow("huge declared size") << "huge"
                                        << "is too large an image (20000 × 20000 pixels";
}

void TstCmdGradient::unreadableInput()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString in = dir.filePath(kind + QStringLiteral(".png"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
    } else if (kind != QLatin1String("missing")) {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("broken"))
            f.write("\x89PNG\r\n\x1a\nnot really");
        else if (kind == QLatin1String("gif"))
            f.write("GIF89a,,,,,,,,/" + QByteArray(50, ','));
        else
            f.write(QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                               "\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x02\x00\x00\x00\x6c\x12\xd1"
                               "\x6e\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\x60\x40\x05\x00"
                               "\x00\x10\x00\x01\x39\xbd\x8f\x65\x00\x00\x00\x00\x49\x45\x4e\x44"
                               "\xae\x42\x60\x82",
                               68));
    }
    const Result r = run({in, dir.filePath(QStringLiteral("out_1_.png"))});
    QCOMPARE(r.code, 1);
    // libpng may print its own warnings first.
    QVERIFY2(r.err.contains("strativa-cli gradient: cannot read " + in + ": " + reason),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out_1_.png"))));
}

void TstCmdGradient::unwritableOutput()
{
    QTemporaryDir dir;
    // None of these folders exist, and the program is expected to report that rather than create
    // them.
    const QString out = dir.filePath(QStringLiteral("no/such/folder/out_1_.png"));
    const Result r = run({m_input, out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("strativa-cli gradient: cannot write " + out), qPrintable(r.err));
}

QTEST_MAIN(TstCmdGradient)
#include "tst_cmdgradient.moc"
