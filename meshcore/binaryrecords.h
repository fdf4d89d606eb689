#pragma once
// The records of a binary STL file (84-byte header with the facet count, then 50 bytes per
// facet), read in chunks of contiguous records so that several threads can each parse their own.

#include "meshcore/facetmath.h"
#include "meshcore/meshfacet.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The little-endian 32-bit word at p (the facet count, the bits of a float).
inline std::uint32_t littleEndianWord(const char* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word;
}

// What one chunk of binary records gave: how many records were read before the end of the chunk
// or the first record with a non-finite corner (failed) or a failed read (readError), and the
// bounds of those records.
struct RecordChunk
{
    int read = 0;
    bool failed = false;
    bool readError = false;
    bool normalsFinite = true; // Centred only
    float bounds[6] = {0, 0, 0, 0, 0, 0};
};

// Where the binary records come from: the file itself (fd, read with pread by each chunk into a
// small buffer, so the bytes are copied from the page cache by the thread that parses them) or
// the file's bytes in memory (bytes, for files without a descriptor such as Qt resources).
struct RecordSource
{
    int fd = -1;
    const char* bytes = nullptr;
};

// What parseRecords does with each record.
enum class RecordMode
{
    Bounds, // bounds only; nothing stored
    Store,  // stored as read, bounds too
    Centred // stored centred with its new normal (what normalizeAxes makes of it); no bounds
};

// Reads the binary records [begin, end) of the file into out[begin, end) (out unused for
// Bounds), stopping at the first record with a non-finite corner. Store and Centred write each
// record once, by the thread that reads it.
RecordChunk readRecords(RecordMode mode, const RecordSource& source, Mesh::Facet* out, int begin,
                        int end, const FacetMath::Centre& centre);

// Joins the chunks' bounds in file order into b (x min, x max, y min, y max, z min, z max), up
// to and including the first chunk that failed; returns that chunk's index or -1.
int joinBounds(const std::vector<RecordChunk>& parts, float* b);
