#pragma once
// The bytes of a model file for the readers: the test every path goes through before it is
// opened, the whole file in memory, and positioned reads of a plain file by several threads at
// once. POSIX and the standard library only.

#include <cstdint>
#include <memory>
#include <string>

namespace MeshCore {

// True when path (the file name's bytes) names a regular file (symbolic links followed) that this
// process may read. Otherwise false, and reason says why in a few words that fit after the file
// name: "not found", "is a folder", "is not a regular file (a named pipe)", "cannot be read:
// Permission denied" (the system's own words after the colon). Never blocks: it looks at the
// file's metadata, it does not open it. An empty file passes.
bool checkRegularFile(const char* path, std::string& reason);

} // namespace MeshCore

// The whole file (or its first bytes) in memory, read into a buffer of its own; or bytes the
// caller already holds (a file of the program's built-in resources). Valid while the object
// lives. The file is never mapped: another program may shorten it while it is read, and a mapped
// page beyond the new end would end this process with SIGBUS; a read simply ends early.
class FileBytes
{
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // False for a file that cannot be opened, for one that is not a plain file (a pipe or a
    // device such as /dev/zero: no end to read up to) and when the memory for its bytes cannot
    // be had. limit ≥ 0: at most that many bytes from the start (complete() says whether that
    // was the whole file).
    bool open(const char* path, std::int64_t limit = -1);
    // Whether data() holds the file up to its end.
    bool complete() const { return m_complete; }
    // The caller's bytes, not copied: they must outlive the object.
    void useBytes(const char* data, std::int64_t size);
    const std::string& errorString() const { return m_error; }
    const char* data() const { return m_data; }
    std::int64_t size() const { return m_size; }

private:
    bool readAll(int fd, std::int64_t expected, std::int64_t limit);

    std::unique_ptr<char[]> m_buffer;
    std::string m_error;
    const char* m_data = nullptr;
    std::int64_t m_size = 0;
    bool m_complete = true;
};

// Reads `size` bytes at `offset` of the open file descriptor fd into buf (pread, so several
// threads may read one descriptor); false on an error or an early end.
bool readAt(int fd, char* buf, std::int64_t size, std::int64_t offset);

// The system's words for errno value `error` (strerror).
std::string systemErrorText(int error);
