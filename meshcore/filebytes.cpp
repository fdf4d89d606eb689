/*
 * Checks paths, holds a file's bytes and reads ranges of a descriptor. FileBytes::open() points
 * m_data and m_size at a mapping or, failing that, at m_copy, and useBytes() at the caller's
 * memory, so readers see one pointer and length in every case. The destructor releases what open()
 * acquired, going by m_map and m_fd. readAt() keeps no state and leaves the descriptor's file
 * position alone.
 */
#include "meshcore/filebytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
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

FileBytes::~FileBytes()
{
    // m_size doubles as the mapping's length, so it must still be the mapped size here.
    if (m_map)
        ::munmap(m_map, static_cast<size_t>(m_size));
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileBytes::open(const char* path)
{
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = systemErrorText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = "Unknown error"; // no end to read up to; the check before the open says why
        return false;
    }
    if (st.st_size > 0) {
        void* map =
            ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, m_fd, 0);
        // mmap reports failure as MAP_FAILED, not null; storing only a good result keeps the
        // destructor's null test valid.
        if (map != MAP_FAILED) {
            m_map = map;
            m_data = static_cast<const char*>(map);
            m_size = st.st_size;
            return true;
        }
    }
    // Not mappable (or empty): read up to the end.
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_copy.append(buf, static_cast<size_t>(got));
    }
    // m_data points into m_copy, which must not change from here on. An empty file also ends here,
    // with size 0 and success.
    m_data = m_copy.data();
    m_size = static_cast<std::int64_t>(m_copy.size());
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
