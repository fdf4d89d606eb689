#pragma once
// The test every path the program is given goes through before it is opened for reading (model,
// layer package, settings.ini, resins.ini, layer images). Opening a named pipe blocks until a
// writer comes, and a device such as /dev/zero never ends, so only plain files are let through;
// the test itself never blocks (it looks at the file's metadata, it does not open it).

#include <QByteArray>
#include <QImage>
#include <QString>

// True when path names a regular file (symbolic links followed) that this process may read, or
// a file of the program's built-in resources (":/..."). Otherwise false, and reason says why in a
// few words that fit after the file name: "not found", "is a folder", "is not a regular file (a
// named pipe)", "cannot be read: Permission denied" (the system's own words after the colon).
// An empty file passes: whether empty is acceptable is the reader's business.
bool isRegularFileForReading(const QString& path, QString& reason);

// The most pixels an image file may declare (4096 × 4096, 64 MiB at 32 bits: a layer image is
// the projector's 1920 × 1080): an image file of a few dozen bytes can declare 11308 × 11308
// pixels or more, and the decoder reserves and clears them all before it finds the data missing.
constexpr qint64 MAX_IMAGE_PIXELS = qint64(4096) * 4096;

// Reads the image at path (format: "png", or nullptr to let the reader tell) after the file check
// above and a look at its declared size (at most MAX_IMAGE_PIXELS); false with the reason in a
// few words that fit after the file name.
bool readImageFile(const QString& path, QImage& image, QString& reason,
                   const char* format = nullptr);

// Whether path names a file of the program's built-in resources (":/..." or "qrc:..."), which
// only Qt's file classes can open.
bool isResourcePath(const QString& path);

// Puts `bytes` at `path` without ever writing `path` in place: a draft beside it (same folder, so
// the rename cannot cross file systems) is written, its size and a read-back compared with
// `bytes`, flushed to the disk, and only then renamed over `path`. Any failure (a full disk, a
// size limit, a folder that cannot be written) removes the draft and leaves what was at `path`
// before, or nothing; false with the reason in `error` (the system's words where it gave some;
// the caller names the file). The new file keeps
// the permissions of the one it replaces (a new one gets the default permissions).
bool replaceFileChecked(const QString& path, const QByteArray& bytes, QString& error);

// Makes the folder at path, which must not exist yet (its parent must); false with the system's
// words in reason ("Permission denied", "File exists", "No space left on device").
bool makeFolder(const QString& path, QString& reason);
// Makes the folder at path and the missing folders above it (an existing folder is fine); false
// with the first missing folder that could not be made and the system's words in reason.
bool makeFolderPath(const QString& path, QString& reason);

// folder with one "/" at its end (folder values are joined to names by plain concatenation); an
// empty text stays empty.
QString folderWithSeparator(const QString& folder);
