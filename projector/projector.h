#pragma once
// The full-screen black window on the projector (the second screen). It shows one graphics item
// at a time (a layer image, the calibration grid or a test frame) with the calibration applied:
// zoom, a pixel offset and a rotation about the item's centre. Hiding the view is how the light
// is switched off between exposures. GUI thread only.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;

class Projector : public QWidget
{
    Q_OBJECT
public:
    // Settings keys under which the main window keeps the calibration between runs.
    static const QString PARAMETER_OFFSET_X; // "ProjectorOffsetX"
    static const QString PARAMETER_OFFSET_Y; // "ProjectorOffsetY"
    static const QString PARAMETER_ROTATION; // "ProjectorRotation"

    // A top-level window: no parent.
    explicit Projector(QWidget* parent = nullptr);
    // Takes the items out of the scenes first: a scene would delete them, but they belong to
    // the print job models and the calibration code.
    ~Projector() override;

    // Places the window full screen on screen 1 and shows it.
    void showProjectorInSecondScreen();
    // True exactly when the desktop has two screens.
    static bool isExtended();
    // True exactly when screen 1 is 1920 x 1080 pixels.
    bool hasRightResolution() const;

    // Makes `item` (not owned) the current item; imageType is SVG_FILE or PNG_FILE.
    void loadImage(QGraphicsItem* item, int imageType);
    void showImage();  // light on: placement re-applied, view shown
    void blackImage(); // light off: view hidden, only the black window remains

    // What the view shows now (the placed item, without the window's offset margin), as an image
    // of the view's size: 1920 x 1080 on the projector screen.
    QImage grabCurrentFrame() const;
    // One image of the PNG layer series: the view grabbed, shaded with black as the unlit colour
    // and saved at `path`, its red twin at the preview name of `path`
    // (Utils::saveShadedFrame). False when a file could not be written.
    bool saveCurrentFrameAsPNG(const QString& path, int distance, int power, bool thicken) const;

    void zoomIn(float v);  // scale factor + v / 100
    void zoomOut(float v); // scale factor - v / 100
    void setScaleFactor(float f);
    void zoomReset();

    // Offsets in screen pixels.
    void setOffset(int x, int y);
    void addOffsetX(int d);
    void addOffsetY(int d);
    void subOffsetX(int d);
    void subOffsetY(int d);
    int getOffsetX() const { return static_cast<int>(offsetX); }
    int getOffsetY() const { return static_cast<int>(offsetY); }

    // Rotation in degrees about the item's centre.
    void setRotation(float r);
    void addRotation(float d);
    void subRotation(float d);
    double getRotation() const { return rotation; }

    float getScaleFactor() const { return scaleFactor; }
    float getZoomValue() const { return zoomValue; }
    QRect getScreenGeometry() const { return screenGeometry; }
    bool wasExtended() const { return extended; }

private:
    // The current item while it is still in one of the two scenes; a deleted item removes itself
    // from its scene, so a dangling pointer is never dereferenced.
    QGraphicsItem* liveItem() const;
    void applyPlacement();
    void applyRotation();

    bool extended = false;
    float scaleFactor;
    float zoomValue;
    float offsetX = 0;   // screen pixels
    float offsetY = 0;   // screen pixels
    double rotation = 0; // degrees
    QRect screenGeometry;
    QGraphicsScene* svgScene;
    QGraphicsScene* pngScene;
    QGraphicsView* view;
    QGraphicsItem* currentItem = nullptr; // not owned
    int currentImageType = 0;
};
