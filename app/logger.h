#pragma once
// The print journal printing.log in the sliced-output folder: each print run appends one block
// (separator, start line, time-stamped entries, end line). The file only grows. Main thread only.
//
// Every entry goes to the file whole (UTF-8) in one write, straight to the system: a write that
// fails part-way (disk full, file-size limit) is cut off again, so the file never holds half a
// line, and the next entry is written whole once there is room. The first failed write of a log
// is reported once on stderr; the entries that failed are lost.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

class Logger : public QObject
{
    Q_OBJECT
public:
    // An empty log: not open, no file; write and stop do nothing.
    explicit Logger(QObject* parent = nullptr);
    // Opens SLICER_WORKING_DIR + LOG_FILE for appending (making the folder when it is missing)
    // and writes the separator and start lines. A log that cannot be opened stays not open, with
    // why in openError(). The two texts (image folder and image base name of the job) are kept,
    // not written.
    Logger(const QString& imageFolder, const QString& imageBaseName, QObject* parent = nullptr);
    ~Logger() override;

    void write(const QString& text); // one entry: short stamp + text + "\n"
    void stop();                     // end line, flush, close; once

    bool isOpen() const { return m_open; }
    bool hadWriteFailure() const { return m_writeFailed; } // an entry could not be written
    QString openError() const { return m_openError; }      // empty when opened
    QString filePath() const { return m_file.fileName(); }
    QString imageFolder() const { return m_imageFolder; }
    QString imageBaseName() const { return m_imageBaseName; }

    static QString timeStamp();      // "[dd/MM/yyyy - hh:mm:ss] ", local time now
    static QString smallTimeStamp(); // "[hh:mm:ss] ", local time now
    static QString timeStamp(const QDateTime& at);
    static QString smallTimeStamp(const QTime& at);

    static const QString SEPARATOR; // 74 "=" signs

signals:
    // Each entry as written (stamp and text, no line end), also when the file could not take it.
    void sgnWritten(const QString& line);

private:
    bool append(const QByteArray& line);

    bool m_open = false;
    bool m_writeFailed = false; // reported once on stderr
    QString m_openError;
    QString m_imageFolder;
    QString m_imageBaseName;
    QFile m_file;
    qint64 m_wholeSize = 0; // file size after the last whole entry
};
