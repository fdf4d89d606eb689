#pragma once
// One slicing run: reads an STL model into its own reader, makes a fresh output folder under the
// sliced-models folder, cuts one horizontal plane per layer and streams the layer groups into two
// SVG files (solid white, and the red preview twin), then writes the layer package (".zyl").
// Lives on the GUI thread; a run is synchronous and processes pending events once per layer.
// Shows nothing itself: progress, Abort and the wait cursor go through the SliceProgress sink.

#include "model/stlreader.h"
#include "slicer/segment.h"

#include <QFile>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>

class SliceProgress;

class Slicer : public QObject
{
    Q_OBJECT
public:
    // The stages' segment and edge intersection (slicer/segment.h), also named through the run.
    using Segment = SliceGeometry::Segment;
    static QPointF intersectingPoint(STLReader::Vertex u, STLReader::Vertex v, float z)
    {
        return SliceGeometry::intersectingPoint(u, v, z);
    }
    static double truncValue(double value) { return SliceGeometry::truncValue(value); }

    // The line width every run is given: the only item of the model page's hidden "Line
    // thickness" box. Stored with the run and never used by the geometry.
    static constexpr float LINE_THICKNESS = -7.0f;

    explicit Slicer(QObject* parent);
    Slicer(QObject* parent, QString fileName);
    Slicer(QObject* parent, QString fileName, float zIncrementMicrometres, float lineWidth,
           bool hollow, int type);
    ~Slicer() override;

    bool engage(QString& error);
    bool svgOpenOutputFile(QString& error);
    QString prepareOutputFilePath(QString& error);
    void getAvailableSubPath(QString& path);
    bool slice(QString& error);
    void svgWriteHeader();
    void svgCloseOutputFile();
    void slicePlane(double z);
    void writeZylFile();

    void setFileName(QString fileName);
    void setZCut(float zIncrementMicrometres);
    void setLineWidth(float lineWidth);
    void setIsHollow(bool hollow);
    void turnOnSlicing();
    void turnOffSlicing();
    void changeCursorStatus(bool wait);
    void removeStoredResources();

    // Where progress goes, where Abort comes from and who shows that a run is busy (the window
    // gives its progress dialog, which also sets the wait cursor). Not owned; nullptr (the
    // default) runs without progress and is never cancelled.
    void setProgressSink(SliceProgress* sink) { m_progress = sink; }

    bool isSlicing() const { return m_slicing; }
    int getSliceCounter() const { return m_sliceCounter; }
    QString getOutputFolder() const { return m_outputFolder; } // ends with "/" once made
    // The model read is wound inside out (ModelChecks::isInsideOut): it would slice to inverted
    // layers. The run goes ahead all the same; `strativa-cli slice` warns here, the window
    // warned when the model was loaded.
    bool isModelInsideOut() const;
    QString getFileName() const { return m_fileName; }
    QString getBaseName() const;
    double getZIncrement() const { return m_zIncrement; } // mm
    float getLineWidth() const { return m_lineWidth; }
    bool getIsHollow() const { return m_hollow; }
    int getType() const { return m_type; }
    // The resin the run's layers fill, ml: each layer's filled area times the thickness. 0 until
    // a run has cut its layers.
    double getResinVolume() const { return m_volumeMl; }
    const STLReader* reader() const { return m_reader.get(); }
    // The thumbnail file of the run's folder from bytes already encoded (PNG); nothing without a
    // run folder.
    void writeThumbnailFile(const QByteArray& png);

signals:
    void sgnAskForScreenShot();
    void sgnNotifyZylCreation(QString locationPath);

public slots:
    void writeThumbnail(QImage image);

private:
    void initMembers(const QString& fileName, float zIncrementMicrometres, float lineWidth,
                     bool hollow);
    bool modelIsReadable() const;
    void closeOutputFiles();
    void removeRunFolder();
    void finishRun();
    bool sliceLayers(SliceProgress& progress, QString& error);
    bool writeHeader(QString& error);
    bool writeTailAndClose(QString& error);
    bool writePackage(QString& error);
    void failRun();

    QString m_outputFolder;
    QString m_createdFolder; // the folder this run made; the only one it may ever remove
    QString m_fileName;
    double m_zIncrement = 0.1; // mm
    float m_lineWidth = 0.1f;
    bool m_hollow = false;
    int m_sliceCounter = 0;
    double m_volumeMl = 0; // resin of the last run's layers
    bool m_slicing = false;
    QFile m_mainFile;
    QFile m_previewFile;
    std::unique_ptr<STLReader> m_reader;
    QVector<STLReader::Facet> m_facets; // the reader's list, held during a run
    int m_type;
    SliceProgress* m_progress = nullptr;
};
