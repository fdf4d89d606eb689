#pragma once
// The bytes of a model file for the readers: the whole file in memory, and positioned reads of a
// plain file by several threads at once.

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file in memory: mapped when the file system allows it, read in one go otherwise
// (Qt resources that are compressed, special files). Valid while the object lives.
class FileBytes
{
public:
    // False for a file that cannot be opened and for a sequential one (a pipe or a device such
    // as /dev/zero: no end to read up to).
    bool open(const QString& path);
    QString errorString() const { return m_file.errorString(); }
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }

private:
    QFile m_file;
    QByteArray m_copy;
    const char* m_data = nullptr;
    qint64 m_size = 0;
};

// Reads `size` bytes at `offset` of the open file descriptor fd into buf (pread, so several
// threads may read one descriptor); false on an error or an early end, and always where there
// is no pread.
bool readAt(int fd, char* buf, qint64 size, qint64 offset);
