#pragma once
// One loaded print job: frame counter, exposure and movement times, layer thickness and Z step,
// and the graphics item that shows the current layer image (SVG element or PNG file).
//
// Threads: the GUI thread configures the model and advances the frames; the print loop reads the
// counter and the times from its own thread and may call setEngineTime. The counter and the
// engine time are atomic, and the time map is swapped and read under a lock, so the loop sees the
// old or the new table, never a partly replaced one.

#include "printing/printestimate.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsSvgItem;
class QSvgRenderer;

class PrintModel
{
public:
    // Frame number -> exposure time in ms; exceptions to the default exposure time.
    using FramesTimeMap = QMap<int, int>;

    PrintModel();
    ~PrintModel();
    PrintModel(const PrintModel&) = delete;
    PrintModel& operator=(const PrintModel&) = delete;

    // Times in ms, layerThickness in µm. Takes ownership of framesTimeMap (may be nullptr for an
    // empty table); the previous table is destroyed. The image item is not touched.
    void loadConfiguration(int totalFrames, int frameWaitTime, int preMovementWaitTime,
                           int engineWaitTime, int postMovementWaitTime, bool upAndDown,
                           bool addBase, int baseWaitTime, float layerThickness,
                           FramesTimeMap* framesTimeMap, int imageType);
    // Takes ownership of the table and destroys the previous one (exposure table edited in a
    // pause).
    void loadFramesTimeMap(FramesTimeMap* framesTimeMap);
    // A copy of the table in force (empty without one); any thread.
    FramesTimeMap framesTimeMap() const;

    // path = image base path without extension. Creates a new frame item of the job's image type
    // and shows the first image (base or frame 1). The replaced item is deleted, which also takes
    // it out of a scene that still shows it. An empty path leaves the new item empty.
    // An image that cannot be loaded (a file that is missing or not a regular file, an SVG the
    // renderer rejects, a PNG that does not decode, a missing layer element) leaves the item
    // empty and is reported by imageError().
    void loadImageFile(const QString& path);

    // Why the last image the model tried to show could not be shown (file name and reason);
    // empty when it was shown. Cleared by every image that loads.
    QString imageError() const { return m_imageError; }
    bool hasImageError() const { return !m_imageError.isEmpty(); }
    // The print start's check of the loaded job: at least one frame, a layer step the printer
    // can move by (375, 750 or 1500 tenths of a µm), and an image for every
    // frame (and the base when it is added): for an SVG job the file loaded and holds every
    // layer element; for a PNG job every layer file is a readable PNG (its header is read; the
    // loaded first image is decoded whole). False with the first fault in error.
    bool checkFrameImages(QString& error) const;

    void nextFrame();
    void setFrame(int frame);
    void reset();
    void showBase();

    int getCurrentFrameWaitTime() const; // ms
    int calcPrintTime() const;           // ms, whole job
    int remainingPrintTime() const;      // ms, after the current frame
    void setEngineTime(int ms);
    // The job as the print estimate takes it (frames, base, table, waits, up/down, thickness).
    PrintEstimate::Job estimateJob() const;

    int getCurrentFrame() const { return m_currentFrame.load(); }
    int getTotalFrames() const { return m_totalFrames; }
    int getPreMovementWaitTime() const { return m_preMovementWaitTime; }
    int getPostMovementWaitTime() const { return m_postMovementWaitTime; }
    int getEngineWaitTime() const { return m_engineWaitTime.load(); }
    int getFrameWaitTime() const { return m_frameWaitTime; }
    int getBaseWaitTime() const { return m_baseWaitTime; }
    bool isBaseAdded() const { return m_baseAdded; }
    float getLayerThickness() const { return m_layerThickness; }
    int getStep() const { return m_step; } // tenths of a µm
    bool isUpAndDownEnabled() const { return m_upAndDown; }
    int getImageType() const { return m_imageType; }
    QString getBasePath() const { return m_basePath; }
    // The frame item (QGraphicsSvgItem for SVG jobs, QGraphicsPixmapItem for PNG jobs) or
    // nullptr; owned by the model, no parent item.
    QGraphicsItem* getCurrentFrameImage() const;
    bool isLoaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    bool isPreview() const { return m_preview; }
    bool hasPngFiles() const { return m_pngFilesExist; }
    void setPngFilesExists(bool exist) { m_pngFilesExist = exist; }
    int getObjHeight() const; // µm

    // The frame item's file names for frame n (0 = base) of the job with base path basePath.
    static QString svgFileName(const QString& basePath);
    static QString svgElementId(int frame);
    static QString pngFileName(const QString& basePath, int frame);

private:
    int exposureTime(int frame) const; // caller holds m_mapLock
    int sumCycleTimes(int firstFrame) const;
    void showFrameImage(int frame);
    bool loadSvg(QSvgRenderer* renderer, const QString& file);
    void setPixmapFile(const QString& file);
    bool checkSvgElements(QString& error) const;
    bool checkPngFiles(QString& error) const;
    void releaseItem();

    QString m_basePath;
    std::atomic<int> m_currentFrame{0};
    int m_totalFrames = 0;
    int m_frameWaitTime = 0;
    FramesTimeMap* m_framesTimeMap;
    mutable QMutex m_mapLock; // guards m_framesTimeMap
    int m_preMovementWaitTime = 0;
    std::atomic<int> m_engineWaitTime{0};
    int m_postMovementWaitTime = 0;
    bool m_upAndDown = false;
    bool m_baseAdded = false;
    int m_baseWaitTime = 0;
    float m_layerThickness = 0.0f;
    int m_step = 0;
    int m_imageType = 0;
    bool m_loaded = false;
    bool m_preview = false;
    bool m_pngFilesExist = false;
    QString m_imageError;

    // At most one of the two items exists. The SVG renderer is a child object of the SVG item and
    // is deleted with it, so an item left in a scene keeps a valid renderer. A scene that deletes
    // an item it was given clears the pointer here.
    QGraphicsSvgItem* m_svgItem = nullptr;
    QGraphicsPixmapItem* m_pixmapItem = nullptr;
};
