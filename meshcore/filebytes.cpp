#include "meshcore/filebytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace MeshCore {

bool checkRegularFile(const char* path, std::string& reason)
{
    reason.clear();
    struct stat st;
    if (::stat(path, &st) != 0) {
        reason = errno == ENOENT || errno == ENOTDIR ? std::string("not found")
                                                     : "cannot be read: " + systemErrorText(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
        reason = "is a folder";
    else if (S_ISFIFO(st.st_mode))
        reason = "is not a regular file (a named pipe)";
    else if (S_ISSOCK(st.st_mode))
        reason = "is not a regular file (a socket)";
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        reason = "is not a regular file (a device)";
    else if (!S_ISREG(st.st_mode))
        reason = "is not a regular file";
    else if (::access(path, R_OK) != 0)
        reason = "cannot be read: " + systemErrorText(errno);
    else
        return true;
    return false;
}

} // namespace MeshCore

std::string systemErrorText(int error)
{
    return std::strerror(error);
}

FileBytes::~FileBytes() = default;

bool FileBytes::open(const char* path, std::int64_t limit)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = systemErrorText(errno);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        m_error = "Unknown error"; // no end to read up to; the check before the open says why
    else
        ok = readAll(fd, st.st_size, limit);
    ::close(fd);
    return ok;
}

// Reads from fd up to its end (or limit bytes) into m_buffer. `expected` (the size the file had
// when opened) sizes the first buffer; a file that grows meanwhile is followed, one that shrinks
// ends early. False with the reason when the memory cannot be had or a read fails.
bool FileBytes::readAll(int fd, std::int64_t expected, std::int64_t limit)
{
    std::int64_t capacity = std::max<std::int64_t>(expected, 0) + 1; // +1: sees the end at once
    if (limit >= 0)
        capacity = std::min(capacity, limit);
    std::int64_t size = 0;
    std::int64_t allocated = 0;
    m_complete = false;
    while (limit < 0 || size < limit) {
        if (size == allocated) {
            if (allocated > 0) {
                capacity = capacity + std::max<std::int64_t>(capacity, 65536);
                if (limit >= 0)
                    capacity = std::min(capacity, limit);
            }
            std::unique_ptr<char[]> bigger(new (std::nothrow) char[size_t(capacity)]);
            if (!bigger) {
                m_error = "not enough memory to hold its " + std::to_string(capacity) + " bytes";
                return false;
            }
            if (size > 0)
                std::memcpy(bigger.get(), m_buffer.get(), size_t(size));
            m_buffer = std::move(bigger);
            allocated = capacity;
        }
        const ssize_t got = ::read(fd, m_buffer.get() + size, size_t(allocated - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_error = systemErrorText(errno);
            return false;
        }
        if (got == 0) {
            m_complete = true;
            break;
        }
        size += got;
    }
    m_data = m_buffer.get();
    m_size = size;
    return true;
}

void FileBytes::useBytes(const char* data, std::int64_t size)
{
    m_data = data;
    m_size = size;
}

bool readAt(int fd, char* buf, std::int64_t size, std::int64_t offset)
{
    // pread may return less than asked: of 51200 bytes, a first 20000 leave 31200 to read, 20000
    // further on in both buffer and file. Zero means the file ended early.
    while (size > 0) {
        const ssize_t got = ::pread(fd, buf, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buf += got, offset += got, size -= got;
    }
    return true;
}
