#include "meshcore/binaryrecords.h"

#include "meshcore/filebytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

using namespace FacetMath;
using Mesh::Facet;
using Mesh::Vertex;

namespace {

// The little-endian float at p.
inline float littleEndianFloat(const char* p)
{
    const std::uint32_t bits = littleEndianWord(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Parses the 50-byte records [begin, end) of `records` (record `begin` first) into
// out[begin, end); b holds the bounds so far (seeded from the chunk's first record).
// Returns false at the first record with a non-finite corner.
template <RecordMode mode>
bool parseRecords(const char* records, Facet* out, int begin, int end, RecordChunk& part, float* b,
                  const Centre& centre)
{
    STLStruct s;
    for (int i = begin; i < end; ++i, records += 50) {
        for (int k = 0; k < 12; ++k)
            s.v[k] = littleEndianFloat(records + 4 * k);
        if (!cornersFinite(s))
            return false;
        const float* v = s.v;
        if (mode == RecordMode::Centred) {
            const float cx = centre.cx, cy = centre.cy, z0 = centre.z0;
            const Vertex a(v[3] - cx, v[4] - cy, v[5] - z0), bb(v[6] - cx, v[7] - cy, v[8] - z0),
                c(v[9] - cx, v[10] - cy, v[11] - z0);
            const Vertex normal = windingNormal(a, bb, c);
            part.normalsFinite =
                part.normalsFinite && std::isfinite(normal.x + normal.y + normal.z);
            ::new (static_cast<void*>(out + i)) Facet(normal, a, bb, c);
        } else {
            if (part.read == 0)
                seed(b, s);
            if (mode == RecordMode::Store)
                ::new (static_cast<void*>(out + i))
                    Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]),
                          Vertex(v[6], v[7], v[8]), Vertex(v[9], v[10], v[11]));
            widen(b, s);
        }
        ++part.read;
    }
    return true;
}

// Reads the binary records [begin, end) of the file into out[begin, end) as parseRecords<mode>.
template <RecordMode mode>
RecordChunk readChunk(const RecordSource& source, Facet* out, int begin, int end,
                      const Centre& centre)
{
    constexpr int kBlock = 1024; // records per pread: 50 KB, stays in the core's cache
    RecordChunk part;
    float b[6] = {0, 0, 0, 0, 0, 0};
    if (source.bytes) {
        part.failed = !parseRecords<mode>(source.bytes + 84 + std::int64_t(begin) * 50, out, begin,
                                          end, part, b, centre);
    } else {
        // Sized for the chunk, not cleared: every byte parsed was read into it first.
        const std::unique_ptr<char[]> buf(new char[size_t(std::min(kBlock, end - begin)) * 50]);
        for (int i = begin; i < end && !part.failed; i += kBlock) {
            const int stop = std::min(end, i + kBlock);
            if (!readAt(source.fd, buf.get(), std::int64_t(stop - i) * 50,
                        84 + std::int64_t(i) * 50)) {
                part.failed = part.readError = true;
                break;
            }
            part.failed = !parseRecords<mode>(buf.get(), out, i, stop, part, b, centre);
        }
    }
    std::copy(b, b + 6, part.bounds);
    return part;
}

} // namespace

RecordChunk readRecords(RecordMode mode, const RecordSource& source, Facet* out, int begin, int end,
                        const Centre& centre)
{
    switch (mode) {
    case RecordMode::Bounds:
        return readChunk<RecordMode::Bounds>(source, out, begin, end, centre);
    case RecordMode::Store:
        return readChunk<RecordMode::Store>(source, out, begin, end, centre);
    case RecordMode::Centred:
        return readChunk<RecordMode::Centred>(source, out, begin, end, centre);
    }
    return {};
}

int joinBounds(const std::vector<RecordChunk>& parts, float* b)
{
    bool seeded = false;
    int failed = -1;
    for (size_t k = 0; k < parts.size() && failed < 0; ++k) {
        const RecordChunk& part = parts[k];
        if (part.read > 0) {
            if (seeded)
                join(b, part.bounds);
            else
                std::copy(part.bounds, part.bounds + 6, b);
            seeded = true;
        }
        if (part.failed)
            failed = static_cast<int>(k);
    }
    return failed;
}
