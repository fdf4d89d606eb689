#include "meshcore/stlparse.h"

#include "meshcore/binaryrecords.h"
#include "meshcore/facetmath.h"
#include "meshcore/filebytes.h"
#include "meshcore/textscanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace FacetMath;
using Mesh::Facet;
using Mesh::Vertex;

namespace MeshCore {

namespace {

Facet facetOf(const STLStruct& s)
{
    const float* v = s.v;
    return Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]), Vertex(v[6], v[7], v[8]),
                 Vertex(v[9], v[10], v[11]));
}

// Facets handed to the store a few hundred at a time (one call per batch, not per facet).
class FacetBatch
{
public:
    explicit FacetBatch(FacetStore& store) : m_store(store) {}
    FacetBatch(const FacetBatch&) = delete;
    FacetBatch& operator=(const FacetBatch&) = delete;
    ~FacetBatch() { flush(); }
    int total() const { return m_store.size() + m_count; }
    void add(const Facet& f)
    {
        m_facets[m_count++] = f;
        if (m_count == kSize)
            flush();
    }
    void flush()
    {
        if (m_count > 0)
            m_store.append(m_facets, m_count);
        m_count = 0;
    }

private:
    static constexpr int kSize = 256;
    FacetStore& m_store;
    Facet m_facets[kSize];
    int m_count = 0;
};

} // namespace

// The whole file in memory, or the caller's bytes.
bool StlParser::openBytes(FileBytes& file) const
{
    if (m_source.inMemory) {
        file.useBytes(m_source.bytes, m_source.size);
        return true;
    }
    return file.open(m_source.path.c_str());
}

// The first 50 words decide. A word that touches the end of a partly read prefix may go on
// beyond it, so the prefix is doubled until the answer no longer depends on what follows
// (usually the first 64 KiB: a binary model is not read whole here).
int StlParser::whichFileType() const
{
    for (std::int64_t prefix = 65536;; prefix *= 2) {
        FileBytes file;
        if (m_source.inMemory)
            file.useBytes(m_source.bytes, m_source.size);
        else if (!file.open(m_source.path.c_str(), prefix))
            return 2;
        const auto* end = reinterpret_cast<const unsigned char*>(file.data()) + file.size();
        TextScanner text(file.data(), file.size());
        int answer = 1;
        bool decided = false;
        for (int i = 0; i < 50 && !decided; ++i) {
            const TextWord w = text.readWord();
            if (!file.complete() && (w.empty() || w.end == end))
                break; // the word (or the words) may go on past the prefix
            if (w.empty())
                decided = true; // every further word is empty too
            else if (w.equals("facet", true))
                answer = 0, decided = true;
            else if (i == 49)
                decided = true;
        }
        if (decided || file.complete())
            return answer;
    }
}

void StlParser::seedBounds(const STLStruct& s)
{
    seed(m_b, s);
}

void StlParser::appendFacet(const STLStruct& s)
{
    const Facet f = facetOf(s);
    m_facets.append(&f, 1);
    widen(m_b, s);
}

bool StlParser::parseAscii(std::string& error, const char* signature)
{
    error.clear();
    FileBytes file;
    if (!openBytes(file)) {
        error = std::string(signature) + " ERRORE apertura file." + file.errorString();
        return false;
    }
    TextScanner text(file.data(), file.size());
    for (;;) { // everything before the first "facet" (the solid line) is skipped
        const TextWord w = text.readWord();
        if (w.empty())
            return true; // no facet at all: an empty model
        if (w.equals("facet", true)) {
            text.seek(w.begin);
            break;
        }
    }
    m_facets.reserve(static_cast<int>(std::min<std::int64_t>(file.size() / 256, 1 << 24)));
    STLStruct s;
    std::memset(&s, 0, sizeof s);
    bool first = true;
    FacetBatch batch(m_facets); // every facet read is in the store when this returns
    while (!text.atEnd()) {
        if (text.readWord().equals("endsolid", false))
            break;
        text.readWord(); // normal
        for (int i = 0; i < 3; ++i)
            s.v[i] = text.readFloat();
        text.skipWhiteSpace();
        text.readWord(); // outer
        text.readWord(); // loop
        text.skipWhiteSpace();
        for (int k = 1; k <= 3; ++k) {
            text.readWord(); // vertex
            for (int i = 0; i < 3; ++i)
                s.v[3 * k + i] = text.readFloat();
            text.skipWhiteSpace();
        }
        text.readWord(); // endloop
        text.skipWhiteSpace();
        const bool complete = !text.readWord().empty(); // endfacet
        text.skipWhiteSpace();
        if (!complete)
            break; // a record cut short by the end of the text is dropped
        if (!cornersFinite(s)) {
            error = std::string(signature) + " ERRORE coordinata non valida";
            return false;
        }
        if (batch.total() == MAX_FACETS) {
            error = std::string(signature) + " ERRORE troppi triangoli";
            return false;
        }
        if (first) {
            seedBounds(s);
            first = false;
        }
        batch.add(facetOf(s)); // what appendFacet does
        widen(m_b, s);
    }
    return true;
}

bool StlParser::centre()
{
    const Centre centre = centreBounds(m_b);
    const float cx = centre.cx, cy = centre.cy, z0 = centre.z0;
    // The same as setXValues(-cx), setYValues(-cy), setZValues(-z0) and recalculateNormals()
    // on every facet (adding -d is subtracting d), written out to stay inline; each facet on its
    // own, so large models are centred in chunks on several threads.
    Facet* f = m_facets.data();
    const int n = m_facets.size();
    const int chunks = chunkCount(n, m_runner);
    std::vector<char> finite(static_cast<size_t>(chunks), 1);
    forEachChunk(m_runner, n, chunks, [&finite, f, cx, cy, z0](int k, int begin, int end) {
        bool allFinite = true;
        for (int i = begin; i < end; ++i) {
            Vertex a = f[i].a(), b = f[i].b(), c = f[i].c();
            a = Vertex(a.x - cx, a.y - cy, a.z - z0);
            b = Vertex(b.x - cx, b.y - cy, b.z - z0);
            c = Vertex(c.x - cx, c.y - cy, c.z - z0);
            const Vertex normal = windingNormal(a, b, c);
            allFinite = allFinite && std::isfinite(normal.x + normal.y + normal.z);
            f[i] = Facet(normal, a, b, c);
        }
        finite[size_t(k)] = allFinite;
    });
    return std::all_of(finite.begin(), finite.end(), [](char ok) { return ok != 0; });
}

namespace {

// An open descriptor, closed with the object.
struct Descriptor
{
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The text after a failed chunk's marker: a failed read has no system text of its own.
std::string chunkFailure(const RecordChunk& part)
{
    return part.readError ? " ERRORE lettura file.Unknown error" : " ERRORE coordinata non valida";
}

} // namespace

bool StlParser::readBinary(std::string& error, const char* signature, bool centred,
                           bool* normalsFinite)
{
    error.clear();
    const std::string sig(signature);
    // A plain file is read with pread by the chunks themselves (mapping it would cost a page
    // fault per 4 KB, more than the copy); anything else is taken into memory whole.
    RecordSource source;
    Descriptor plain;
    FileBytes file;
    char head[84];
    std::int64_t headSize = 0;
    std::int64_t size = 0;
    if (!m_source.inMemory) {
        plain.fd = ::open(m_source.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (plain.fd >= 0 && ::fstat(plain.fd, &st) == 0 && S_ISREG(st.st_mode)) {
            source.fd = plain.fd;
            size = st.st_size;
            const ssize_t got = ::pread(plain.fd, head, sizeof head, 0);
            headSize = got > 0 ? got : 0;
        }
    }
    if (source.fd < 0) {
        if (!openBytes(file)) {
            error = sig + " ERRORE apertura file." + file.errorString();
            return false;
        }
        source.bytes = file.data();
        size = file.size();
        headSize = std::min<std::int64_t>(size, 84);
        if (headSize > 0)
            std::memcpy(head, file.data(), size_t(headSize));
    }
    if (size < 84 || headSize < 84) {
        error = sig + " ERRORE lettura numero di triangoli";
        return false;
    }
    const std::uint32_t count = littleEndianWord(head + 80);
    // The count is checked against the file size before anything is reserved for it.
    if (static_cast<std::uint64_t>(size - 84) / 50 < count) {
        error = sig + " ERRORE file troncato";
        return false;
    }
    if (count > std::uint32_t(MAX_FACETS)) {
        error = sig + " ERRORE troppi triangoli";
        return false;
    }
    // Each record as appendFacet would add it, with the list sized once and the records parsed
    // in chunks; the chunks' bounds are then joined in file order.
    const int n = static_cast<int>(count);
    const int chunks = chunkCount(n, m_runner);
    std::vector<RecordChunk> parts(static_cast<size_t>(chunks));
    const Centre none{0, 0, 0};
    if (centred) {
        forEachChunk(m_runner, n, chunks, [&](int k, int begin, int end) {
            parts[size_t(k)] = readRecords(RecordMode::Bounds, source, nullptr, begin, end, none);
        });
        if (std::none_of(parts.begin(), parts.end(),
                         [](const RecordChunk& part) { return part.failed; })) {
            joinBounds(parts, m_b);
            const Centre centre = centreBounds(m_b);
            if (!m_facets.resizeUnfilled(n)) {
                error = sig + " ERRORE memoria insufficiente";
                return false;
            }
            Facet* out = m_facets.data();
            forEachChunk(m_runner, n, chunks, [&](int k, int begin, int end) {
                parts[size_t(k)] =
                    readRecords(RecordMode::Centred, source, out, begin, end, centre);
            });
            // The first pass found every corner finite, so a failure here means the file could
            // not be read again (or changed meanwhile): no facet list is kept half written.
            const auto failed = std::find_if(parts.begin(), parts.end(),
                                             [](const RecordChunk& part) { return part.failed; });
            if (failed != parts.end()) {
                error = sig + chunkFailure(*failed);
                m_facets.truncate(0);
                return false;
            }
            *normalsFinite = std::all_of(parts.begin(), parts.end(), [](const RecordChunk& part) {
                return part.normalsFinite;
            });
            return true;
        }
        // A bad record: read again without centring, which keeps the facets before it.
    }
    if (!m_facets.resizeUnfilled(n)) {
        error = sig + " ERRORE memoria insufficiente";
        return false;
    }
    Facet* out = m_facets.data();
    forEachChunk(m_runner, n, chunks, [&](int k, int begin, int end) {
        parts[size_t(k)] = readRecords(RecordMode::Store, source, out, begin, end, none);
    });
    const int failed = joinBounds(parts, m_b);
    if (failed >= 0) { // the facets before the first bad record stay, as read one by one
        const RecordChunk& part = parts[size_t(failed)];
        error = sig + chunkFailure(part);
        m_facets.truncate(chunkBegin(n, chunks, failed) + part.read);
        return false;
    }
    return true;
}

namespace {

std::int64_t sourceSize(const StlSource& source)
{
    if (source.inMemory)
        return source.size;
    struct stat st;
    return ::stat(source.path.c_str(), &st) == 0 ? std::int64_t(st.st_size) : 0;
}

} // namespace

bool readModel(StlParser& parser, const StlSource& source, std::string& reason, int* fileType)
{
    reason.clear();
    std::string error;
    bool ok = false;
    bool centred = false; // the binary reading centres the model itself
    bool normalsFinite = true;
    *fileType = parser.whichFileType();
    switch (*fileType) {
    case 0:
        ok = parser.parseAscii(error, "readModel");
        break;
    case 1:
        ok = parser.readBinary(error, "readModel", true, &normalsFinite);
        centred = true;
        break;
    default:
        break;
    }
    if (!ok) {
        reason = sourceSize(source) == 0 ? std::string("is empty") : reasonOfParserError(error);
        return false;
    }
    // Coordinates near the float limit overflow while centring or in the normals' cross
    // products: such a model cannot be measured or drawn.
    bool valid = centred ? normalsFinite : parser.centre();
    const float* b = parser.bounds();
    for (int i = 0; i < 6; ++i)
        valid = valid && std::isfinite(b[i]);
    if (!valid)
        reason = "has coordinates too large to be measured (near the float limit)";
    return valid;
}

std::string reasonOfParserError(const std::string& parserError)
{
    struct Known
    {
        const char* marker;
        const char* reason;
    };
    static const Known known[] = {
        {" ERRORE file troncato", "is truncated: it holds fewer triangles than its header counts"},
        {" ERRORE lettura numero di triangoli",
         "is truncated: too short for a binary STL (under 84 bytes) and no ASCII facet in it"},
        {" ERRORE coordinata non valida", "has coordinates that are not finite numbers"},
        {" ERRORE troppi triangoli", "has more triangles than can be held in memory"},
        {" ERRORE memoria insufficiente",
         "cannot be read: there is not enough memory for its triangles"},
    };
    for (const Known& k : known)
        if (parserError.find(k.marker) != std::string::npos)
            return k.reason;
    for (const char* marker : {" ERRORE apertura file.", " ERRORE lettura file."}) {
        const size_t at = parserError.find(marker);
        if (at == std::string::npos)
            continue;
        // The system's words after the marker, without white space around them.
        const char* space = " \t\n\v\f\r";
        std::string detail = parserError.substr(at + std::strlen(marker));
        const size_t first = detail.find_first_not_of(space);
        detail = first == std::string::npos
                     ? std::string()
                     : detail.substr(first, detail.find_last_not_of(space) - first + 1);
        return "cannot be read: " + detail;
    }
    return "cannot be read";
}

const char* insideOutWarning()
{
    return "Warning: the model is inside out (its facets face inwards, its volume is negative); it "
           "would slice to inverted layers. Turn its normals outwards in a mesh editor.";
}

} // namespace MeshCore
