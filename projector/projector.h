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
    // The same on screen `index` (0-based, in QGuiApplication::screens() order).
    void showProjectorOnScreen(int index);
    // True exactly when the desktop has two screens.
    static bool isExtended();
    // True exactly when screen 1 is 1920 x 1080 pixels.
    bool hasRightResolution() const;

    // Makes `item` (not owned) the current item; imageType is SVG_FILE or PNG_FILE.
    void loadImage(QGraphicsItem* item, int imageType);
    void showImage();  // light on: placement re-applied, view shown
    void blackImage(); // light off: view hidden, only the black window remains
    // True while an image is shown (between showImage() and blackImage()).
    bool isLit() const;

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
    int getOffsetX() const { return static_cast<int>(m_offsetX); }
    int getOffsetY() const { return static_cast<int>(m_offsetY); }

    // Rotation in degrees about the item's centre.
    void setRotation(float r);
    void addRotation(float d);
    void subRotation(float d);
    double getRotation() const { return m_rotation; }

    float getScaleFactor() const { return m_scaleFactor; }
    float getZoomValue() const { return m_zoomValue; }
    QRect getScreenGeometry() const { return m_screenGeometry; }
    bool wasExtended() const { return m_extended; }

private:
    // The current item while it is still in one of the two scenes; a deleted item removes itself
    // from its scene, so a dangling pointer is never dereferenced.
    QGraphicsItem* liveItem() const;
    void applyPlacement();
    void applyRotation();

    bool m_extended = false;
    float m_scaleFactor;
    float m_zoomValue;
    float m_offsetX = 0;   // screen pixels
    float m_offsetY = 0;   // screen pixels
    double m_rotation = 0; // degrees
    QRect m_screenGeometry;
    QGraphicsScene* m_svgScene;
    QGraphicsScene* m_pngScene;
    QGraphicsView* m_view;
    QGraphicsItem* m_currentItem = nullptr; // not owned
    int m_currentImageType = 0;
};
