#pragma once
// One slicing run: reads an STL model into its own reader, makes a fresh output folder under the
// sliced-models folder, cuts one horizontal plane per layer and streams the layer groups into two
// SVG files (solid white, and the red preview twin), then writes the layer package (".zyl").
// Lives on the GUI thread; a run is synchronous and processes pending events once per layer.

#include "model/stlreader.h"

#include <QCursor>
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
    // One cut of one facet: end points P and Q and the x, y of the facet's unit normal (mm).
    class Segment
    {
    public:
        Segment() = default;
        Segment(QPointF p, QPointF q) : m_p(p), m_q(q) {}
        Segment(QPointF p, QPointF q, QPointF n) : m_p(p), m_q(q), m_n(n) {}

        QPointF P() const { return m_p; }
        QPointF Q() const { return m_q; }
        QPointF N() const { return m_n; }
        void setP(QPointF p) { m_p = p; }
        void setQ(QPointF q) { m_q = q; }
        void setN(QPointF n) { m_n = n; }
        void invertPoints() { std::swap(m_p, m_q); }
        // P within 1e-12 mm of other's P, each coordinate (bound included).
        bool isEqualByP(Segment other) const;
        // The two P points equal in that sense, or else the two Q points.
        bool isAdjacent(Segment other) const;
        QString printSegment() const;

    private:
        QPointF m_p, m_q, m_n;
    };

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

    static QPointF intersectingPoint(STLReader::Vertex u, STLReader::Vertex v, float z);
    static double truncValue(double value);

    void setFileName(QString fileName);
    void setZCut(float zIncrementMicrometres);
    void setLineWidth(float lineWidth);
    void setIsHollow(bool hollow);
    void turnOnSlicing();
    void turnOffSlicing();
    void changeCursorStatus(bool wait);
    void removeStoredResources();

    // Where progress goes and where Abort comes from. Not owned; nullptr (the default) makes
    // each run show its own progress dialog.
    void setProgressSink(SliceProgress* sink) { m_progress = sink; }

    bool isSlicing() const { return m_slicing; }
    int getSliceCounter() const { return m_sliceCounter; }
    QString getOutputFolder() const { return m_outputFolder; } // ends with "/" once made
    QString getFileName() const { return m_fileName; }
    QString getBaseName() const;
    double getZIncrement() const { return m_zIncrement; } // mm
    float getLineWidth() const { return m_lineWidth; }
    bool getIsHollow() const { return m_hollow; }
    int getType() const { return m_type; }
    const STLReader* reader() const { return m_reader.get(); }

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

    QString m_outputFolder;
    QString m_createdFolder; // the folder this run made; the only one it may ever remove
    QString m_fileName;
    double m_zIncrement = 0.1; // mm
    float m_lineWidth = 0.1f;
    bool m_hollow = false;
    int m_sliceCounter = 0;
    bool m_slicing = false;
    QFile m_mainFile;
    QFile m_previewFile;
    std::unique_ptr<STLReader> m_reader;
    QVector<STLReader::Facet> m_facets; // the reader's list, held during a run
    QCursor m_cursor;
    bool m_cursorPushed = false; // the wait cursor is on the override stack
    int m_type;
    SliceProgress* m_progress = nullptr;
};
