#include "app/logger.h"

#include "app/constants.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <unistd.h>

const QString Logger::SEPARATOR = QString(74, QLatin1Char('='));

Logger::Logger(QObject* parent) : QObject(parent) {}

Logger::Logger(const QString& imageFolder, const QString& imageBaseName, QObject* parent)
    : QObject(parent), m_imageFolder(imageFolder), m_imageBaseName(imageBaseName)
{
    m_file.setFileName(toUnixFormat(SLICER_WORKING_DIR + LOG_FILE));
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered;
    // A package printed before anything was sliced here: the folder does not exist yet.
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    if (!m_file.open(mode)) {
        m_openError = m_file.errorString();
        qWarning().noquote() << "Logger: cannot open" << m_file.fileName() << "-"
                             << m_file.errorString() << "- printing goes on without a log";
        return;
    }
    m_open = true;
    m_wholeSize = m_file.size();
    append((SEPARATOR + QLatin1Char('\n') + timeStamp() + QStringLiteral("Started Logging\n"))
               .toUtf8());
}

// Every entry is on disk already (each write goes straight to the system); a log still open
// when destroyed gets no end line, which only stop() writes.
Logger::~Logger() = default;

// One whole entry (or the two opening lines) in one write. A write cut short is taken back by
// truncating the file to its size before it, so what follows starts on a line of its own.
bool Logger::append(const QByteArray& line)
{
    // A part left by an earlier failure that could not be taken back then.
    if (m_file.size() != m_wholeSize && !m_file.resize(m_wholeSize))
        m_wholeSize = m_file.size();
    // Straight to the descriptor: a write the system cuts short leaves Qt's error text at
    // "Unknown error", while the write of the rest tells why (EFBIG, ENOSPC).
    const char* p = line.constData();
    qint64 left = line.size();
    qint64 written = 0;
    int failure = 0;
    while (left > 0) {
        const ssize_t n = ::write(m_file.handle(), p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n, left -= n, written += n;
    }
    if (written == line.size()) {
        m_wholeSize += written;
        return true;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(failure));
    if (written > 0 || m_file.size() != m_wholeSize)
        m_file.resize(m_wholeSize);
    if (!m_writeFailed)
        qWarning().noquote() << "Logger: cannot write to" << m_file.fileName() << "-" << reason
                             << "- entries are lost until it can be written again";
    m_writeFailed = true;
    return false;
}

void Logger::write(const QString& text)
{
    if (!m_open)
        return;
    const QString line = smallTimeStamp() + text;
    append((line + QLatin1Char('\n')).toUtf8());
    emit sgnWritten(line);
}

void Logger::stop()
{
    if (!m_open)
        return;
    append((timeStamp() + QStringLiteral("Ended Logging\n")).toUtf8());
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
