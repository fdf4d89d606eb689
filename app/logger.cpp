#include "app/logger.h"

#include "app/constants.h"

#include <QLocale>
#include <QtDebug>

const QString Logger::SEPARATOR = QString(74, QLatin1Char('='));

Logger::Logger(QObject* parent) : QObject(parent) {}

Logger::Logger(const QString& imageFolder, const QString& imageBaseName, QObject* parent)
    : QObject(parent), m_imageFolder(imageFolder), m_imageBaseName(imageBaseName)
{
    m_file.setFileName(toUnixFormat(SLICER_WORKING_DIR + LOG_FILE));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning().noquote() << "Logger: cannot open" << m_file.fileName() << "-"
                             << m_file.errorString() << "- printing goes on without a log";
        return;
    }
    m_open = true;
    m_stream.setDevice(&m_file);
    m_stream.setCodec("UTF-8"); // entries may hold names and units such as € and cm³
    m_stream << SEPARATOR << '\n' << timeStamp() << "Started Logging" << '\n';
    m_stream.flush();
}

// A log still open when destroyed has its lines on disk already; it gets no end line, which only
// stop() writes.
Logger::~Logger()
{
    if (m_open)
        m_stream.flush();
}

// Each entry is flushed at once, so a crash during a long print keeps the journal up to it.
void Logger::write(const QString& text)
{
    if (!m_open)
        return;
    m_stream << smallTimeStamp() << text << '\n';
    m_stream.flush();
}

void Logger::stop()
{
    if (!m_open)
        return;
    m_stream << timeStamp() << "Ended Logging" << '\n';
    m_stream.flush();
    m_stream.setDevice(nullptr);
    m_file.close();
    m_open = false;
}

// The C locale: the user's locale would write the numbers in its own digits (Arabic, Persian).
QString Logger::timeStamp(const QDateTime& at)
{
    return QLocale::c().toString(at, QStringLiteral("[dd/MM/yyyy - hh:mm:ss] "));
}

QString Logger::smallTimeStamp(const QTime& at)
{
    return QLocale::c().toString(at, QStringLiteral("[hh:mm:ss] "));
}

QString Logger::timeStamp()
{
    return timeStamp(QDateTime::currentDateTime());
}

QString Logger::smallTimeStamp()
{
    return smallTimeStamp(QTime::currentTime());
}

#include "moc_logger.cpp"
