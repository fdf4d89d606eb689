/*
 * Provides a file's bytes as one memory block, mapped or copied, and reads ranges at explicit
 * offsets.
 */
#include "model/filebytes.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

bool FileBytes::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    if (m_file.isSequential())
        return false;
    const qint64 size = m_file.size();
    if (size > 0) {
        m_data = reinterpret_cast<const char*>(m_file.map(0, size));
        m_size = size;
    }
    // An empty file gets here too, as only a size above 0 is mapped.
    if (!m_data) {
        m_copy = m_file.readAll();
        m_data = m_copy.constData();
        m_size = m_copy.size();
    }
    return true;
}

bool readAt(int fd, char* buf, qint64 size, qint64 offset)
{
#ifdef Q_OS_UNIX
    while (size > 0) {
        const ssize_t got = ::pread(fd, buf, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        // pread may deliver less than asked: with 100 bytes wanted and 60 got, the next pass reads
        // 40 at offset + 60.
        buf += got, offset += got, size -= got;
    }
    return true;
#else
    Q_UNUSED(fd)
    Q_UNUSED(buf)
    Q_UNUSED(size)
    Q_UNUSED(offset)
    return false;
#endif
}
