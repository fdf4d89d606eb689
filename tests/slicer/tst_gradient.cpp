// The shading of layer images and their red twins: the documented examples, the window search,
// and the fast form against the plain pixel-by-pixel reference on random images and on layer
// images of a real model.

#include "slicer/gradient.h"
#include "tests/slicer/gradientreference.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr unsigned BLACK = 0xFF000000u;
constexpr unsigned WHITE = 0xFFFFFFFFu;

// The multiplication copies the level into red, green and blue: 128 gives 0xFF808080. Levels must
// stay within 0 to 255, or they would spill into the next channel.
unsigned grey(int level)
{
    return 0xFF000000u | unsigned(level) * 0x010101u;
}

// A white 100 x 100 square at (20, 20) on a black 140 x 140 image; with `ring`, a ring of grey
// 128 just outside it, as anti-aliasing leaves at an edge.
QImage square(bool ring)
{
    QImage image(140, 140, QImage::Format_RGB32);
    image.fill(BLACK);
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 120; ++x)
            image.setPixel(x, y, WHITE);
    if (ring) {
        // k runs from 19 to 120, which takes in the ring's four corners; the white area covers 20
        // to 119, so the ring touches it on all sides.
        for (int k = 19; k <= 120; ++k) {
            image.setPixel(k, 19, grey(128));
            image.setPixel(k, 120, grey(128));
            image.setPixel(19, k, grey(128));
            image.setPixel(120, k, grey(128));
        }
    }
    return image;
}

// A white field with one black pixel at (30, 20).
QImage singleBlack()
{
    // The black pixel is far enough from the borders for pixels 15 away from it to exist on all
    // four sides, as the window tests need.
    QImage image(70, 40, QImage::Format_RGB32);
    image.fill(WHITE);
    image.setPixel(30, 20, BLACK);
    return image;
}

// Near-black grey 20 everywhere, black at (5, 5), level 21 at (30, 30), a colour at (10, 30).
QImage nearBlack()
{
    QImage image(40, 40, QImage::Format_RGB32);
    // Levels 20 and 21 lie on either side of the limit that documentedExamples() checks: 20 is
    // left alone, 21 is shaded.
    image.fill(grey(20));
    image.setPixel(5, 5, BLACK);
    image.setPixel(30, 30, grey(21));
    image.setPixel(10, 30, 0xFFC86464u);
    return image;
}

// Shapes and noise: anti-aliased white discs and rectangles on black, greys of every level,
// near-black pixels, colours, and pixels of the grey and white the tests search for.
QImage randomImage(quint32 seed, QSize size)
{
    // The same seed and size repeat the picture in the same build, so a failing row can be run
    // again alone.
    QRandomGenerator rng(seed);
    QImage image(size, QImage::Format_RGB32);
    image.fill(BLACK);
    {
        // The painter has to be finished before setPixel() changes the image further down, hence
        // the block around it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 12; ++k) {
            // About half of the shapes are pure white, the others 21 to 255, since the upper bound
            // of bounded() is excluded.
            const int level = rng.bounded(2) ? 255 : rng.bounded(21, 256);
            p.setBrush(QColor(level, level, level));
            // Subtracting 10 lets shapes run over the top and left borders, so that outlines also
            // end at the image edge.
            const QRectF r(rng.bounded(size.width()) - 10, rng.bounded(size.height()) - 10,
                           rng.bounded(5, size.width() / 2), rng.bounded(5, size.height() / 2));
            if (rng.bounded(2))
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
        // Black discs over the light shapes make holes with soft edges, so the nearest black may
        // lie inside a shape as well as around it.
        p.setBrush(Qt::black);
        for (int k = 0; k < 6; ++k)
            p.drawEllipse(QPointF(rng.bounded(size.width()), rng.bounded(size.height())),
                          rng.bounded(1, 12), rng.bounded(1, 12));
    }
    // One pixel in twenty, rounded down: 97 x 61 gives 295. The same place may be drawn more than
    // once.
    const int noise = size.width() * size.height() / 20;
    for (int k = 0; k < noise; ++k) {
        const int x = rng.bounded(size.width()), y = rng.bounded(size.height());
        // Values 4 and 5 both end in the default branch, so greys of the full range come twice as
        // often as each other kind.
        switch (rng.bounded(6)) {
        case 0:
            image.setPixel(x, y, BLACK);
            break;
        case 1:
            image.setPixel(x, y, grey(rng.bounded(21)));
            break;
        case 2:
            // The random value covers all 32 bits; setting the top byte keeps the pixel opaque
            // while its colour stays random.
            image.setPixel(x, y, 0xFF000000u | rng.generate());
            break;
        case 3:
            image.setPixel(x, y, grey(128));
            break;
        default:
            image.setPixel(x, y, grey(rng.bounded(256)));
        }
    }
    return image;
}

// Index and value of the first pixel that differs, for a readable failure.
QString firstDifference(const QImage& a, const QImage& b)
{
    // Checked first because pixel() returns converted colours, so a difference in format alone
    // would not show in the scan. Equal images give a null string.
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("size or format differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    return QString();
}

bool allGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) != 255 || qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

// Looks for a level from 21 to 254, which a white shape on black has only along softened outlines.
// Red alone is enough for the grey layer images it is used on.
bool hasEdgeGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 20 && qRed(image.pixel(x, y)) < 255)
                return true;
    return false;
}

// One pixel to look at and the full 32-bit value it must have; a table row carries a list of them.
struct Expected
{
    QPoint at;
    unsigned value;
};

} // namespace

// Lets the list travel through a test table as a column. The macro has to stand at global scope,
// after the type and outside its namespace.
Q_DECLARE_METATYPE(QVector<Expected>)

class TstGradient : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() before the other tests, and calls a function once per row of the
    // table that its _data twin fills.
    void initTestCase();
    void calcNewColor_data();
    void calcNewColor();
    void isNear_data();
    void isNear();
    void documentedExamples_data();
    void documentedExamples();
    void emptyAndOtherFormats();
    void redTwin();
    void saveShadedFrame();
    void randomImagesMatchReference_data();
    void randomImagesMatchReference();
    void modelLayersMatchReference_data();
    void modelLayersMatchReference();
};

void TstGradient::initTestCase()
{
    TestSupport::initResources();
}

void TstGradient::calcNewColor_data()
{
    // The level is 255 minus the product: 15 x 1 gives 240 (0xF0), 2 x 1 gives 253 (0xFD) and 5 x
    // 51 gives exactly 0.
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("step");
    QTest::addColumn<unsigned>("color");
    QTest::newRow("15 x 1") << 15 << 1 << 0xFFF0F0F0u;
    QTest::newRow("2 x 1") << 2 << 1 << 0xFFFDFDFDu;
    QTest::newRow("0 x 1: white") << 0 << 1 << WHITE;
    QTest::newRow("5 x 51: black") << 5 << 51 << BLACK;
    // 255 - 256 is -1, which without a lower limit would wrap round and set bits in several
    // channels.
    QTest::newRow("product 256: black, not a colour") << 16 << 16 << BLACK;
    QTest::newRow("product 300: black") << 15 << 20 << BLACK;
    // The product is 10,000,000,000, more than a 32-bit int can hold; the answer must still be
    // black.
    QTest::newRow("huge product") << 100000 << 100000 << BLACK;
    // 255 + 3 is 258, which is held at 255.
    QTest::newRow("negative product: white") << -3 << 1 << WHITE;
}

void TstGradient::calcNewColor()
{
    QFETCH(int, distance);
    QFETCH(int, step);
    QFETCH(unsigned, color);
    QCOMPARE(Utils::calcNewColor(distance, step), color);
}

void TstGradient::isNear_data()
{
    // The window runs from -distance to distance - 1 and so is not symmetric. From x = 45 the
    // offset -15 reaches the black pixel at 30; from x = 15 the largest offset, 14, stops at 29.
    // The same holds for rows above and below.
    QTest::addColumn<QPoint>("pixel"); // in singleBlack(), black at (30, 20)
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("near");
    QTest::addColumn<int>("found");
    QTest::newRow("15 px right of black: in the window") << QPoint(45, 20) << 15 << true << 15;
    QTest::newRow("15 px left of black: outside") << QPoint(15, 20) << 15 << false << 15;
    QTest::newRow("14 px left of black") << QPoint(16, 20) << 15 << true << 14;
    QTest::newRow("15 px below black: in the window") << QPoint(30, 35) << 15 << true << 15;
    QTest::newRow("15 px above black: outside") << QPoint(30, 5) << 15 << false << 15;
    QTest::newRow("next to black") << QPoint(31, 20) << 15 << true << 1;
    QTest::newRow("diagonal 1, 1 rounds to 1") << QPoint(31, 21) << 15 << true << 1;
    // Distances are rounded: 2, 2 is 2.83 and gives 3; 2, 1 is 2.24 and gives 2; 12, 12 is 16.97,
    // gives 17 and is then held at 15.
    QTest::newRow("diagonal 2, 2 rounds to 3") << QPoint(32, 22) << 15 << true << 3;
    QTest::newRow("offset 2, 1 rounds to 2") << QPoint(32, 21) << 15 << true << 2;
    QTest::newRow("diagonal 12, 12 capped at 15") << QPoint(42, 32) << 15 << true << 15;
    // When nothing is seen, the rows expect found to be 2 * distance + 1, at most 15: a distance
    // of 3 gives 7, 0 gives 1 and -3 gives -5.
    QTest::newRow("small window, nothing") << QPoint(40, 20) << 3 << false << 7;
    QTest::newRow("small window, diagonal") << QPoint(33, 23) << 3 << true << 4;
    QTest::newRow("distance 0: no window") << QPoint(31, 20) << 0 << false << 1;
    QTest::newRow("negative distance") << QPoint(31, 20) << -3 << false << -5;
    // The window reaches over the left and top borders and must be clipped there. Black is 36
    // pixels away, so found is held at 15.
    QTest::newRow("window past the corner, capped") << QPoint(0, 0) << 40 << true << 15;
}

void TstGradient::isNear()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, distance);
    QFETCH(bool, near);
    QFETCH(int, found);
    QImage image = singleBlack();
    // With 32 bits per pixel the rows have no padding, so pixel (x, y) sits at index y * width +
    // x.
    unsigned* px = reinterpret_cast<unsigned*>(image.bits());
    // No row expects -100, so a result that was never written shows up as a failure.
    int got = -100;
    QCOMPARE(Utils::isNear(px, pixel.x(), pixel.y(), image.height(), image.width(), distance, BLACK,
                           got),
             near);
    QCOMPARE(got, found);
    // The reference runs through the same rows, so that the random comparisons further down do not
    // rest on an untested yardstick.
    int reference = -100;
    QCOMPARE(GradientReference::isNear(px, pixel.x(), pixel.y(), image.height(), image.width(),
                                       distance, BLACK, reference),
             near);
    QCOMPARE(reference, found);
}

void TstGradient::documentedExamples_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("power");
    QTest::addColumn<bool>("thicken");
    QTest::addColumn<QVector<Expected>>("expected");

    // The nearest black to the left is at x = 19. A pixel at x = 20 is 1 away and keeps its white,
    // x = 21 is 2 away and gets 255 - 2 = 253, x = 33 gets 241, and from x = 34 on the level stays
    // at 240. On the right, black starts at x = 120, so 119 and 118 mirror 20 and 21.
    QTest::newRow("square, 15 / 1")
        << square(false) << 15 << 1 << false
        << QVector<Expected>{{{20, 70}, WHITE},     {{21, 70}, grey(253)},  {{25, 70}, grey(249)},
                             {{33, 70}, grey(241)}, {{34, 70}, grey(240)},  {{70, 70}, grey(240)},
                             {{119, 70}, WHITE},    {{118, 70}, grey(253)}, {{70, 118}, grey(253)},
                             {{20, 20}, WHITE},     {{21, 21}, grey(253)},  {{23, 23}, grey(251)},
                             {{10, 10}, BLACK}};
    // With a hard edge the pixels beside black are white already, so thickening gives the same
    // values as the row above.
    QTest::newRow("square, 15 / 1, thicken")
        << square(false) << 15 << 1 << true
        << QVector<Expected>{{{20, 70}, WHITE},  {{21, 70}, grey(253)}, {{70, 70}, grey(240)},
                             {{119, 70}, WHITE}, {{70, 20}, WHITE},     {{10, 10}, BLACK}};
    // The ring pixel at x = 19 touches black and keeps its 128, while the first white pixel is now
    // 2 away from the black at x = 18 and becomes 253.
    QTest::newRow("anti-aliased edge kept") << square(true) << 15 << 1 << false
                                            << QVector<Expected>{{{19, 70}, grey(128)},
                                                                 {{20, 70}, grey(253)},
                                                                 {{70, 19}, grey(128)},
                                                                 {{120, 70}, grey(128)},
                                                                 {{70, 70}, grey(240)}};
    // The same ring pixels turn white instead of keeping 128, the corner at (19, 19) included.
    QTest::newRow("anti-aliased edge thickened")
        << square(true) << 15 << 1 << true
        << QVector<Expected>{{{19, 70}, WHITE}, {{70, 19}, WHITE},     {{120, 70}, WHITE},
                             {{19, 19}, WHITE}, {{20, 70}, grey(253)}, {{70, 70}, grey(240)}};
    // Without a window no pixel is near black, so the ring gets the interior level 255 - 0 * 1 =
    // 255 even with thickening off.
    QTest::newRow("distance 0: the interior grey 255 everywhere")
        << square(true) << 0 << 1 << false
        << QVector<Expected>{{{19, 70}, WHITE}, {{20, 70}, WHITE}, {{10, 10}, BLACK}};
    // Three levels per pixel: 2 away gives 255 - 6 = 249, 11 away gives 255 - 33 = 222, and the
    // interior gives 255 - 45 = 210.
    QTest::newRow("15 / 3") << square(false) << 15 << 3 << false
                            << QVector<Expected>{{{21, 70}, grey(249)},
                                                 {{30, 70}, grey(222)},
                                                 {{70, 70}, grey(210)}};
    // With a window of 16 an unfound pixel (interior 239) differs from one found 16 px away
    // (capped at 15: 240).
    QTest::newRow("16 px right of black is near, 16 px left is not")
        << singleBlack() << 16 << 1 << false
        << QVector<Expected>{
               {{46, 20}, grey(240)}, {{14, 20}, grey(239)}, {{31, 20}, WHITE}, {{30, 20}, BLACK}};
    // The search takes only exact black: level 21 at (30, 30) has none within 15 pixels and gets
    // the interior level 240, although grey 20 surrounds it.
    QTest::newRow("levels below 21 and colours untouched")
        << nearBlack() << 15 << 1 << true
        << QVector<Expected>{{{6, 5}, grey(20)},
                             {{20, 20}, grey(20)},
                             {{30, 30}, grey(240)},
                             {{10, 30}, 0xFFC86464u},
                             {{5, 5}, BLACK}};
    // Levels reach 0 (black) inside: later pixels see those as black. Checked against the
    // reference below; every pixel stays a grey.
    QTest::newRow("product above 255 gives black")
        << square(false) << 15 << 20 << false
        << QVector<Expected>{{{20, 70}, WHITE}, {{21, 70}, grey(215)}, {{10, 10}, BLACK}};
    // 15 * 17 is 255, so the interior level is 0, the very value searched for, and pixels visited
    // later find black that was not in the input. The listed pixel covers only the edge; the
    // comparison with the reference covers the rest.
    QTest::newRow("interior exactly black")
        << square(false) << 15 << 17 << true << QVector<Expected>{{{20, 70}, WHITE}};
}

void TstGradient::documentedExamples()
{
    QFETCH(QImage, image);
    QFETCH(int, distance);
    QFETCH(int, power);
    QFETCH(bool, thicken);
    QFETCH(QVector<Expected>, expected);

    // copy() makes a deep copy. A plain assignment would share its pixels with image, and a write
    // into the shared data could go unnoticed.
    const QImage original = image.copy();
    const QImage shaded = Utils::gradientImage(image, distance, power, BLACK, thicken);
    QCOMPARE(shaded.format(), QImage::Format_RGB32);
    QCOMPARE(image, original); // the argument is a copy
    for (const Expected& e : expected) {
        const unsigned got = shaded.pixel(e.at);
        QVERIFY2(got == e.value, qPrintable(QStringLiteral("(%1, %2): %3 instead of %4")
                                                .arg(e.at.x())
                                                .arg(e.at.y())
                                                .arg(got, 8, 16)
                                                .arg(e.value, 8, 16)));
    }
    // The rows name just a few pixels; this compares the whole image.
    const QImage reference = GradientReference::shade(image, distance, power, BLACK, thicken);
    QVERIFY2(shaded == reference, qPrintable(firstDifference(shaded, reference)));
    // Limited to grey inputs, because a colour pixel such as the one in nearBlack() is passed
    // through unchanged.
    if (image.allGray())
        QVERIFY(allGrey(shaded));

    // The pixmap form gives the same pixels.
    const QImage viaPixmap = Utils::gradientFromImage(image, distance, power, BLACK, thicken)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
    QVERIFY2(viaPixmap == shaded, qPrintable(firstDifference(viaPixmap, shaded)));
}

void TstGradient::emptyAndOtherFormats()
{
    // A null image must come back null from each of the three functions.
    QVERIFY(Utils::gradientImage(QImage(), 15, 1, BLACK, false).isNull());
    QVERIFY(Utils::gradientFromImage(QImage(), 15, 1, BLACK, false).isNull());
    QVERIFY(Utils::transformImageToRed(QImage()).isNull());

    // A one-pixel-wide and a one-row image.
    for (const QSize size : {QSize(1, 50), QSize(50, 1)}) {
        // The window for distance 15 is 30 pixels across, so in one direction it is clipped on
        // both sides at each pixel.
        const QImage image = randomImage(7, size);
        QCOMPARE(Utils::gradientImage(image, 15, 1, BLACK, true),
                 GradientReference::shade(image, 15, 1, BLACK, true));
    }

    // Another format is converted first: an 8-bit grey image and one with alpha.
    QImage gray(60, 40, QImage::Format_Grayscale8);
    gray.fill(0);
    // This format has one byte per pixel, so the index into the scan line is x itself.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x)
            gray.scanLine(y)[x] = 200;
    const QImage shaded = Utils::gradientImage(gray, 15, 1, BLACK, false);
    QCOMPARE(shaded.format(), QImage::Format_RGB32);
    QCOMPARE(shaded, GradientReference::shade(gray, 15, 1, BLACK, false));
    // Black ends at x = 9, so x = 11 is 2 away and gets 253 although the input level was 200.
    QCOMPARE(shaded.pixel(11, 20), grey(253)); // the level depends on the distance only

    QImage argb(30, 30, QImage::Format_ARGB32);
    // Half-transparent white: both forms must drop the alpha channel in the same way before
    // shading.
    argb.fill(qRgba(255, 255, 255, 128));
    QCOMPARE(Utils::gradientImage(argb, 15, 1, BLACK, false),
             GradientReference::shade(argb, 15, 1, BLACK, false));
}

void TstGradient::redTwin()
{
    QImage image(4, 1, QImage::Format_RGB32);
    // A new QImage has undefined contents, so all four pixels are set by hand.
    image.setPixel(0, 0, BLACK);
    image.setPixel(1, 0, grey(240));
    image.setPixel(2, 0, 0xFF123456u);
    image.setPixel(3, 0, grey(10));
    const QImage red = Utils::redImage(image);
    QCOMPARE(red.pixel(0, 0), BLACK);
    QCOMPARE(red.pixel(1, 0), 0xFFF00000u);
    // Only the red byte survives next to full alpha: 240 gives 0xF0, 0x123456 gives 0x12, and a
    // near-black 10 gives 0x0A, without the lower limit that shading has.
    QCOMPARE(red.pixel(2, 0), 0xFF120000u);
    QCOMPARE(red.pixel(3, 0), 0xFF0A0000u);
    QCOMPARE(Utils::transformImageToRed(image).toImage().convertToFormat(QImage::Format_RGB32),
             red);

    const QImage random = randomImage(11, QSize(120, 80));
    QCOMPARE(Utils::redImage(random), GradientReference::red(random));
    // The conversion to 256 colours may change pixels, so the expected image is made from indexed
    // and not from random.
    const QImage indexed = random.convertToFormat(QImage::Format_Indexed8);
    QCOMPARE(Utils::redImage(indexed), GradientReference::red(indexed));
}

void TstGradient::saveShadedFrame()
{
    QTemporaryDir dir;
    const QImage frame = randomImage(5, QSize(200, 120));
    const QImage expected = GradientReference::shade(frame, 15, 2, BLACK, true);
    QString error;
    // Both kinds of name are tried, a numbered layer and the base. The red twin gets preview in
    // front of the last part: boat_12_.png goes with boat_preview_12_.png.
    for (const QString& name : {QStringLiteral("boat_base_.png"), QStringLiteral("boat_12_.png")}) {
        QVERIFY2(Utils::saveShadedFrame(frame, dir.filePath(name), 15, 2, true, error),
                 qPrintable(error));
        // The image reader chooses its own format for a stored file, so it is converted before the
        // comparison.
        QCOMPARE(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32), expected);
    }
    QCOMPARE(QImage(dir.filePath(QStringLiteral("boat_preview_base_.png")))
                 .convertToFormat(QImage::Format_RGB32),
             GradientReference::red(expected));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("boat_preview_12_.png")))
                 .convertToFormat(QImage::Format_RGB32),
             GradientReference::red(expected));
    // Two names with two files each; nothing else may be left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    // The red twin of any frame, and a frame of greys only, are stored in 8 bits; a frame with
    // colours keeps them.
    QCOMPARE(QImage(dir.filePath(QStringLiteral("boat_preview_12_.png"))).format(),
             QImage::Format_Indexed8);
    // The random frame holds colour pixels, which shading leaves alone, so 8-bit grey storage
    // would lose them.
    QVERIFY(QImage(dir.filePath(QStringLiteral("boat_12_.png"))).format() !=
            QImage::Format_Grayscale8);
    // This frame has only greys, and shading adds only greys, so here the compact format must be
    // used and must still give back each pixel exactly.
    const QImage greys = square(true);
    QVERIFY2(Utils::saveShadedFrame(greys, dir.filePath(QStringLiteral("grey_3_.png")), 15, 1,
                                    false, error),
             qPrintable(error));
    const QImage stored(dir.filePath(QStringLiteral("grey_3_.png")));
    QCOMPARE(stored.format(), QImage::Format_Grayscale8);
    QCOMPARE(stored.convertToFormat(QImage::Format_RGB32),
             GradientReference::shade(greys, 15, 1, BLACK, false));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("grey_preview_3_.png")))
                 .convertToFormat(QImage::Format_RGB32),
             GradientReference::red(GradientReference::shade(greys, 15, 1, BLACK, false)));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("grey_3_.png"))));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("grey_preview_3_.png"))));

    // A name without a layer suffix would have its red twin written over it: refused.
    QVERIFY(!Utils::saveShadedFrame(frame, dir.filePath(QStringLiteral("boat.png")), 15, 1, false,
                                    error));
    // The message must name the refused file, and the frame itself must not have been written
    // either.
    QVERIFY(error.contains(QStringLiteral("boat.png")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("boat.png"))));

    // The folder does not exist, so the write has to fail, with an error that begins with the full
    // path.
    const QString missing = dir.filePath(QStringLiteral("no/folder/boat_1_.png"));
    QVERIFY(!Utils::saveShadedFrame(frame, missing, 15, 1, false, error));
    QVERIFY(error.startsWith(missing));
}

void TstGradient::randomImagesMatchReference_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("power");
    QTest::addColumn<bool>("thicken");
    QTest::addColumn<unsigned>("color");

    struct Setting
    {
        int distance, power;
    };
    // Besides ordinary settings the list has distances past the cap of 15 (16, 20, 40), products
    // of exactly 255 and above it (15 x 17, 15 x 20, 4 x 300), one just under it (12 x 21 = 252),
    // distances without a window (0 and -2), and a negative step, which pushes levels over 255.
    const Setting settings[] = {{1, 1},   {2, 1},   {3, 2},   {7, 1},  {8, 4},  {14, 1},
                                {15, 1},  {15, 5},  {16, 1},  {20, 3}, {40, 1}, {15, 17},
                                {15, 20}, {4, 300}, {12, 21}, {0, 1},  {-2, 1}, {15, -1}};
    // The last colour differs from BLACK in the top byte alone.
    const unsigned colors[] = {BLACK, grey(128), grey(10), WHITE, 0x00000000u};
    quint32 seed = 1;
    for (const Setting& s : settings) {
        for (bool thicken : {false, true}) {
            for (unsigned color : colors) {
                // Every setting with black; the other colours on a share of them.
                if (color != BLACK && (seed % 3) != 0) {
                    // The seed moves on for a skipped combination too. If it stood still, a seed
                    // not divisible by 3 would shut out all remaining colours up to the next black
                    // row.
                    ++seed;
                    continue;
                }
                QTest::addRow("r%d s%d%s colour %08x", s.distance, s.power,
                              thicken ? " thicken" : "", color)
                    << seed++ << s.distance << s.power << thicken << color;
            }
        }
    }
}

void TstGradient::randomImagesMatchReference()
{
    QFETCH(quint32, seed);
    QFETCH(int, distance);
    QFETCH(int, power);
    QFETCH(bool, thicken);
    QFETCH(unsigned, color);
    // Sizes vary from 97 x 61 to 109 x 67 with the seed, so widths and heights are odd as well as
    // even and the borders fall differently.
    const QImage image = randomImage(seed, QSize(97 + int(seed % 13), 61 + int(seed % 7)));
    const QImage fast = Utils::gradientImage(image, distance, power, color, thicken);
    const QImage reference = GradientReference::shade(image, distance, power, color, thicken);
    QVERIFY2(fast == reference, qPrintable(firstDifference(fast, reference)));
}

void TstGradient::modelLayersMatchReference_data()
{
    QTest::addColumn<double>("pixelsPerMm");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("power");
    QTest::addColumn<bool>("thicken");
    // The 7.20 x 9.70 print area's zoom, and the boat filling the screen.
    QTest::newRow("14.37 px/mm, 15 / 1") << 14.37 << 15 << 1 << false;
    QTest::newRow("14.37 px/mm, 15 / 1, thicken") << 14.37 << 15 << 1 << true;
    QTest::newRow("14.37 px/mm, 8 / 4") << 14.37 << 8 << 4 << false;
    QTest::newRow("14.37 px/mm, 15 / 20: levels reach black") << 14.37 << 15 << 20 << false;
    // 0.0 is a marker, not a scale: the test replaces it with the fitting scale once it knows that
    // the model file is there.
    QTest::newRow("full screen, 15 / 1") << 0.0 << 15 << 1 << false;
    QTest::newRow("14.37 px/mm, 20 / 2, thicken") << 14.37 << 20 << 2 << true;
}

void TstGradient::modelLayersMatchReference()
{
    QFETCH(double, pixelsPerMm);
    QFETCH(int, distance);
    QFETCH(int, power);
    QFETCH(bool, thicken);
    // A missing model skips the row instead of failing it, so the tests can run without the shared
    // folder.
    if (!TestSupport::haveModel(QStringLiteral("benchy.stl")))
        QSKIP("benchy.stl is not in the shared models folder");
    const QString model = TestSupport::modelPath(QStringLiteral("benchy.stl"));
    if (pixelsPerMm == 0.0)
        pixelsPerMm = GradientReference::fittingScale(model);
    const QVector<QImage> layers =
        GradientReference::modelLayers(model, {0.01, 0.3, 0.55, 0.8}, pixelsPerMm);
    QCOMPARE(layers.size(), 4);
    for (const QImage& layer : layers) {
        QCOMPARE(layer.size(), QSize(1920, 1080));
        // Without soft edges the comparison would pass over the pixels that shading treats
        // specially beside black.
        QVERIFY(hasEdgeGrey(layer)); // anti-aliased outlines
        const QImage fast = Utils::gradientImage(layer, distance, power, BLACK, thicken);
        const QImage reference = GradientReference::shade(layer, distance, power, BLACK, thicken);
        QVERIFY2(fast == reference, qPrintable(firstDifference(fast, reference)));
        // If both forms returned the layer untouched they would agree with each other, so a real
        // change is asked for as well.
        QVERIFY(fast != layer);
    }
}

// The pixmap functions tested above need a GUI application object; this macro creates one when
// QtGui is linked.
QTEST_MAIN(TstGradient)
#include "tst_gradient.moc"
