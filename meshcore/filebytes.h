#pragma once
// The bytes of a model file for the readers: the test every path goes through before it is
// opened, the whole file in memory, and positioned reads of a plain file by several threads at
// once. POSIX and the standard library only.

#include <cstdint>
#include <string>

namespace MeshCore {

// True when path (the file name's bytes) names a regular file (symbolic links followed) that this
// process may read. Otherwise false, and reason says why in a few words that fit after the file
// name: "not found", "is a folder", "is not a regular file (a named pipe)", "cannot be read:
// Permission denied" (the system's own words after the colon). Never blocks: it looks at the
// file's metadata, it does not open it. An empty file passes.
bool checkRegularFile(const char* path, std::string& reason);

} // namespace MeshCore

// The whole file in memory: mapped when the file system allows it, read in one go otherwise; or
// bytes the caller already holds (a file of the program's built-in resources). Valid while the
// object lives.
class FileBytes
{
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // False for a file that cannot be opened and for one that is not a plain file (a pipe or a
    // device such as /dev/zero: no end to read up to).
    bool open(const char* path);
    // The caller's bytes, not copied: they must outlive the object.
    void useBytes(const char* data, std::int64_t size);
    const std::string& errorString() const { return m_error; }
    const char* data() const { return m_data; }
    std::int64_t size() const { return m_size; }

private:
    int m_fd = -1;
    void* m_map = nullptr;
    std::string m_copy;
    std::string m_error;
    const char* m_data = nullptr;
    std::int64_t m_size = 0;
};

// Reads `size` bytes at `offset` of the open file descriptor fd into buf (pread, so several
// threads may read one descriptor); false on an error or an early end.
bool readAt(int fd, char* buf, std::int64_t size, std::int64_t offset);

// The system's words for errno value `error` (strerror).
std::string systemErrorText(int error);
