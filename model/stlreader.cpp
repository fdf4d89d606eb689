#include "model/stlreader.h"

#include "app/fileaccess.h"
#include "model/modelchecks.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

const float RESIN_DENSITY = 1.1f;
const float COSTO_HVL_SB = 45.0f;
const float COSTO_HVL_IB = 55.0f;
const float COSTO_HVL_CB = 65.0f;
const float COSTO_DRX_HS = 80.0f;
const float COSTO_DRX_CB = 100.0f;

namespace {

// Qt's containers hold at most 2 GB, so a facet list cannot grow beyond this many facets; a
// larger model is refused instead of failing the allocation.
constexpr int kMaxFacets = (std::numeric_limits<int>::max() - 64) / int(sizeof(STLReader::Facet));

// Large models are read and centred in contiguous chunks of facets, one thread per chunk. Below
// kSequentialBelow facets starting threads costs more than it saves.
constexpr int kChunkFacets = 8192;
constexpr int kSequentialBelow = 20000;

std::atomic<int> g_maxThreads{0}; // 0: one per core

// Number of chunks (and threads) for `count` facets: 1 for small models, otherwise one per
// kChunkFacets facets, at most one per core (or the limit set by STLReader::setMaxThreads).
int chunkCount(int count)
{
    if (count < kSequentialBelow)
        return 1;
    int threads = g_maxThreads.load(std::memory_order_relaxed);
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::min<qint64>(threads, (qint64(count) + kChunkFacets - 1) / kChunkFacets));
}

// First facet index of chunk k of `chunks` over `count` facets.
inline int chunkBegin(int count, int chunks, int k)
{
    return static_cast<int>(qint64(count) * k / chunks);
}

// The reader's own worker threads, started on first use and kept, since starting threads for each
// model would cost more than the work for mid-sized models. A job is a number of chunks that the
// workers and the calling thread claim one by one; the caller runs every chunk no worker has
// claimed, so a job finishes even when no worker could be started or all are busy with another
// reader's job. The pool is never deleted: its idle workers end with the program.
class WorkerPool
{
public:
    static WorkerPool& instance()
    {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    // Calls body(k) for k in [0, chunks) on several threads; returns when all calls are done.
    void run(int chunks, const std::function<void(int)>& body)
    {
        Job job{&body, chunks};
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.push_back(&job);
        m_wake.notify_all();
        while (job.next < job.chunks)
            runOne(lock, job);
        m_done.wait(lock, [&job] { return job.finished == job.chunks; });
    }

private:
    struct Job
    {
        const std::function<void(int)>* body;
        int chunks;
        int next = 0;     // first chunk nobody has claimed
        int finished = 0; // chunks done
    };

    WorkerPool()
    {
        const int workers = static_cast<int>(std::thread::hardware_concurrency()) - 1;
        for (int i = 0; i < workers; ++i) {
            try {
                std::thread([this] { work(); }).detach();
            } catch (const std::system_error&) {
                break; // fewer workers: the callers do the rest
            }
        }
    }

    // Claims the next chunk of job and runs it without the lock. The job stays alive until its
    // last chunk is counted as finished, which happens under the lock.
    void runOne(std::unique_lock<std::mutex>& lock, Job& job)
    {
        const int k = job.next++;
        if (job.next == job.chunks)
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        lock.unlock();
        (*job.body)(k);
        lock.lock();
        if (++job.finished == job.chunks)
            m_done.notify_all();
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            runOne(lock, *m_jobs.front());
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job was queued
    std::condition_variable m_done; // a job's last chunk finished
    std::vector<Job*> m_jobs;       // jobs with unclaimed chunks, oldest first
};

// Runs work(k, begin, end) for each chunk k of `chunks` contiguous ranges of [0, count), on the
// worker threads and the calling thread. Returns when all are done. No chunk waits for another.
template <typename Work> void forEachChunk(int count, int chunks, const Work& work)
{
    if (chunks <= 1) {
        work(0, 0, count);
        return;
    }
    WorkerPool::instance().run(chunks, [&](int k) {
        work(k, chunkBegin(count, chunks, k), chunkBegin(count, chunks, k + 1));
    });
}

// The whole file in memory: mapped when the file system allows it, read in one go otherwise
// (Qt resources that are compressed, special files). Valid while the object lives.
class FileBytes
{
public:
    bool open(const QString& path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        if (m_file.isSequential()) // a pipe or a device such as /dev/zero: no end to read up to
            return false;
        const qint64 size = m_file.size();
        if (size > 0) {
            m_data = reinterpret_cast<const char*>(m_file.map(0, size));
            m_size = size;
        }
        if (!m_data) {
            m_copy = m_file.readAll();
            m_data = m_copy.constData();
            m_size = m_copy.size();
        }
        return true;
    }
    QString errorString() const { return m_file.errorString(); }
    const char* data() const { return m_data; }
    qint64 size() const { return m_size; }

private:
    QFile m_file;
    QByteArray m_copy;
    const char* m_data = nullptr;
    qint64 m_size = 0;
};

// Byte classes of the text scanner.
enum : unsigned char
{
    Other = 0,
    Space = 1,
    Return = 2,
    High = 3
};

struct ByteClasses
{
    unsigned char cls[256];
    constexpr ByteClasses() : cls()
    {
        for (int c = 0x09; c <= 0x0d; ++c)
            cls[c] = Space;
        cls[0x20] = Space;
        cls['\r'] = Return;
        for (int c = 0x80; c < 0x100; ++c)
            cls[c] = High;
    }
};
constexpr ByteClasses kClasses;

// Length of the UTF-8 encoded white-space character (as QChar::isSpace sees it: U+0085 and
// the Unicode separators) starting at p, or 0.
int utf8SpaceLength(const unsigned char* p, const unsigned char* end)
{
    const std::ptrdiff_t left = end - p;
    if (p[0] == 0xc2 && left >= 2)
        return (p[1] == 0x85 || p[1] == 0xa0) ? 2 : 0;
    if (left < 3)
        return 0;
    if (p[0] == 0xe1)
        return (p[1] == 0x9a && p[2] == 0x80) ? 3 : 0;
    if (p[0] == 0xe2 && p[1] == 0x80)
        return ((p[2] >= 0x80 && p[2] <= 0x8a) || p[2] == 0xa8 || p[2] == 0xa9 || p[2] == 0xaf) ? 3
                                                                                                : 0;
    if (p[0] == 0xe2 && p[1] == 0x81)
        return p[2] == 0x9f ? 3 : 0;
    if (p[0] == 0xe3)
        return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
    return 0;
}

// A word of the text: raw bytes, still holding any carriage returns (which the text reading
// drops, so they neither end a word nor belong to it).
struct Word
{
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;

    bool empty() const { return begin == end; }

    // Compares with a lower-case ASCII keyword; foldCase folds the word's letters first.
    bool equals(const char* keyword, bool foldCase) const
    {
        const unsigned char* p = begin;
        for (const char* k = keyword; *k; ++k) {
            while (p < end && *p == '\r')
                ++p;
            if (p == end)
                return false;
            unsigned char c = *p++;
            if (foldCase && c >= 'A' && c <= 'Z')
                c = c - 'A' + 'a';
            if (c != static_cast<unsigned char>(*k))
                return false;
        }
        while (p < end && *p == '\r')
            ++p;
        return p == end;
    }
};

// Reads the bytes of a file as a QTextStream in text mode does with the UTF-8 locale codec:
// carriage returns are dropped, white space is what QChar::isSpace accepts, words are runs of
// other characters, and numbers follow QTextStream's real-number reading (which stops at the
// first character that cannot continue the number and leaves it in the stream).
class TextScanner
{
public:
    TextScanner(const char* data, qint64 size)
        : m_p(reinterpret_cast<const unsigned char*>(data)), m_end(m_p + size)
    {
        if (size >= 3 && m_p[0] == 0xef && m_p[1] == 0xbb && m_p[2] == 0xbf)
            m_p += 3; // the UTF-8 byte order mark is not text
    }

    bool atEnd() const { return m_p >= m_end; }
    const unsigned char* position() const { return m_p; }
    void seek(const unsigned char* p) { m_p = p; }

    void skipWhiteSpace()
    {
        while (m_p < m_end) {
            const unsigned char k = kClasses.cls[*m_p];
            if (k == Space || k == Return) {
                ++m_p;
            } else if (k == High) {
                const int n = utf8SpaceLength(m_p, m_end);
                if (n == 0)
                    return;
                m_p += n;
            } else {
                return;
            }
        }
    }

    // QTextStream >> QString: white space skipped, then the word; empty at the end of the text.
    Word readWord()
    {
        skipWhiteSpace();
        Word w;
        w.begin = m_p;
        while (m_p < m_end) {
            const unsigned char k = kClasses.cls[*m_p];
            if (k == Space || (k == High && utf8SpaceLength(m_p, m_end) != 0))
                break;
            ++m_p;
        }
        w.end = m_p;
        return w;
    }

    // QTextStream >> float: 0 when no number could be read.
    float readFloat()
    {
        double value = 0.0;
        if (readReal(&value))
            return static_cast<float>(value);
        return 0.0f;
    }

private:
    enum State
    {
        Init,
        Sign,
        Mantissa,
        Dot,
        Abscissa,
        ExpMark,
        ExpSign,
        Exponent,
        Nan1,
        Nan2,
        Inf1,
        Inf2,
        NanInf,
        Done
    };
    enum Input
    {
        None,
        InputSign,
        InputDigit,
        InputDot,
        InputExp,
        InputI,
        InputN,
        InputF,
        InputA,
        InputT
    };

    static Input inputOf(unsigned char c)
    {
        switch (c) {
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return InputDigit;
        case 'i':
        case 'I':
            return InputI;
        case 'n':
        case 'N':
            return InputN;
        case 'f':
        case 'F':
            return InputF;
        case 'a':
        case 'A':
            return InputA;
        case 't':
        case 'T':
            return InputT;
        case '.':
            return InputDot;
        case 'e':
        case 'E':
            return InputExp;
        case '-':
        case '+':
            return InputSign;
        default:
            return None;
        }
    }

    bool readReal(double* value);
    static bool convert(const char* buf, int n, double* value);

    const unsigned char* m_p;
    const unsigned char* m_end;
};

bool TextScanner::readReal(double* value)
{
    static const unsigned char table[13][10] = {
        // None    Sign     Digit     Dot     Exp      I       N       F       A       T
        {Init, Sign, Mantissa, Dot, Init, Inf1, Nan1, Init, Init, Init},
        {Init, Init, Mantissa, Dot, Init, Inf1, Nan1, Init, Init, Init},
        {Done, Done, Mantissa, Dot, ExpMark, Init, Init, Init, Init, Init},
        {Init, Init, Abscissa, Init, Init, Init, Init, Init, Init, Init},
        {Done, Done, Abscissa, Done, ExpMark, Init, Init, Init, Init, Init},
        {Init, ExpSign, Exponent, Init, Init, Init, Init, Init, Init, Init},
        {Init, Init, Exponent, Init, Init, Init, Init, Init, Init, Init},
        {Done, Done, Exponent, Done, Done, Init, Init, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Init, Init, Nan2, Init},
        {Init, Init, Init, Init, Init, Init, NanInf, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Inf2, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Init, NanInf, Init, Init},
        {Done, Done, Done, Done, Done, Done, Done, Done, Done, Done},
    };
    constexpr int kBufferSize = 128;
    char buf[kBufferSize];
    int n = 0;

    skipWhiteSpace();
    int state = Init;
    while (m_p < m_end) {
        const unsigned char c = *m_p;
        if (c == '\r') { // dropped by the text reading
            ++m_p;
            continue;
        }
        state = table[state][inputOf(c)];
        if (state == Init || state == Done)
            break;
        if (n > kBufferSize - 5) { // overlong: the remaining digits are skipped
            while (m_p < m_end && ((*m_p >= '0' && *m_p <= '9') || *m_p == '\r'))
                ++m_p;
            break;
        }
        buf[n++] = static_cast<char>(c);
        ++m_p;
    }
    if (n == 0)
        return false;
    return convert(buf, n, value);
}

bool TextScanner::convert(const char* buf, int n, double* value)
{
    auto is = [&](const char* word) {
        const int len = static_cast<int>(std::strlen(word));
        if (len != n)
            return false;
        for (int i = 0; i < n; ++i) {
            char c = buf[i];
            if (c >= 'A' && c <= 'Z')
                c = c - 'A' + 'a';
            if (c != word[i])
                return false;
        }
        return true;
    };
    if (is("nan") || is("+nan") || is("-nan")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (is("inf") || is("+inf")) {
        *value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (is("-inf")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    const char* begin = buf;
    const char* end = buf + n;
    if (begin < end && *begin == '+')
        ++begin;
    if (begin < end && *begin == '+')
        return false;
    double d = 0.0;
    const auto result = std::from_chars(begin, end, d, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    *value = d;
    return true;
}

bool cornersFinite(const STLStruct& s)
{
    for (int i = 3; i < 12; ++i)
        if (!std::isfinite(s.v[i]))
            return false;
    return true;
}

// Widens the bounds x min, x max, y min, y max, z min, z max by the three corners of s, as
// std::min / std::max over (bound, corner 1, corner 2, corner 3) do (ties keep the earlier).
inline void widen(float* b, const STLStruct& s)
{
    const float* v = s.v;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = b[2 * axis], hi = b[2 * axis + 1];
        for (int k = 3 + axis; k < 12; k += 3) {
            lo = v[k] < lo ? v[k] : lo;
            hi = hi < v[k] ? v[k] : hi;
        }
        b[2 * axis] = lo;
        b[2 * axis + 1] = hi;
    }
}

// Joins the bounds c of later facets into b, with the rule of widen (ties keep the earlier):
// joining chunk by chunk in file order gives the bounds of one pass over all facets.
inline void join(float* b, const float* c)
{
    for (int axis = 0; axis < 3; ++axis) {
        b[2 * axis] = c[2 * axis] < b[2 * axis] ? c[2 * axis] : b[2 * axis];
        b[2 * axis + 1] = b[2 * axis + 1] < c[2 * axis + 1] ? c[2 * axis + 1] : b[2 * axis + 1];
    }
}

// Seeds b from the corners of s as the parsers do for their first facet (std::min / std::max:
// ties keep the earlier corner).
inline void seed(float* b, const STLStruct& s)
{
    b[0] = std::min({s.v[3], s.v[6], s.v[9]});
    b[1] = std::max({s.v[3], s.v[6], s.v[9]});
    b[2] = std::min({s.v[4], s.v[7], s.v[10]});
    b[3] = std::max({s.v[4], s.v[7], s.v[10]});
    b[4] = std::min({s.v[5], s.v[8], s.v[11]});
    b[5] = std::max({s.v[5], s.v[8], s.v[11]});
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

// Reads `size` bytes at `offset` of the file into buf; false on an error or an early end.
bool readAt(int fd, char* buf, qint64 size, qint64 offset)
{
#ifdef Q_OS_UNIX
    while (size > 0) {
        const ssize_t got = ::pread(fd, buf, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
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

// The vector arithmetic of QVector3D (crossProduct, dotProduct, lengthSquared, normalized),
// written out so that it inlines: the same float operations in the same order, so the results
// are bit for bit those of QVector3D.
static inline STLReader::Vertex sub(const STLReader::Vertex& p, const STLReader::Vertex& q)
{
    return STLReader::Vertex(p.x - q.x, p.y - q.y, p.z - q.z);
}

static inline STLReader::Vertex cross(const STLReader::Vertex& u, const STLReader::Vertex& v)
{
    return STLReader::Vertex(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

static inline float dot(const STLReader::Vertex& u, const STLReader::Vertex& v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

static inline STLReader::Vertex normalized(const STLReader::Vertex& v)
{
    const double len =
        double(v.x) * double(v.x) + double(v.y) * double(v.y) + double(v.z) * double(v.z);
    if (qFuzzyIsNull(len - 1.0f))
        return v;
    if (qFuzzyIsNull(len))
        return STLReader::Vertex();
    const double root = std::sqrt(len);
    return STLReader::Vertex(float(double(v.x) / root), float(double(v.y) / root),
                             float(double(v.z) / root));
}

// Unit normal of the winding, area and signed origin-tetrahedron volume of a facet's corners.
// File-local and inline: the core is built position-independent, so calls to the exported
// members would not be inlined in the loops over all facets.
static inline STLReader::Vertex
windingNormal(const STLReader::Vertex& a, const STLReader::Vertex& b, const STLReader::Vertex& c)
{
    return normalized(cross(sub(b, a), sub(c, a)));
}

// The centre that normalizeAxes subtracts from every corner.
struct Centre
{
    float cx, cy, z0;
};

// What parseRecords does with each record.
enum RecordMode
{
    Bounds, // bounds only; nothing stored
    Store,  // stored as read, bounds too
    Centred // stored centred with its new normal (what normalizeAxes makes of it); no bounds
};

// Parses the 50-byte records [begin, end) of `records` (record `begin` first) into
// out[begin, end); b holds the bounds so far (seeded from the chunk's first record).
// Returns false at the first record with a non-finite corner.
template <RecordMode mode>
bool parseRecords(const char* records, STLReader::Facet* out, int begin, int end, RecordChunk& part,
                  float* b, const Centre& centre)
{
    using Vertex = STLReader::Vertex;
    STLStruct s;
    for (int i = begin; i < end; ++i, records += 50) {
        for (int k = 0; k < 12; ++k)
            s.v[k] = qFromLittleEndian<float>(records + 4 * k);
        if (!cornersFinite(s))
            return false;
        const float* v = s.v;
        if (mode == Centred) {
            const float cx = centre.cx, cy = centre.cy, z0 = centre.z0;
            const Vertex a(v[3] - cx, v[4] - cy, v[5] - z0), bb(v[6] - cx, v[7] - cy, v[8] - z0),
                c(v[9] - cx, v[10] - cy, v[11] - z0);
            const Vertex normal = windingNormal(a, bb, c);
            part.normalsFinite =
                part.normalsFinite && std::isfinite(normal.x + normal.y + normal.z);
            out[i] = STLReader::Facet(normal, a, bb, c);
        } else {
            if (part.read == 0)
                seed(b, s);
            if (mode == Store)
                out[i] = STLReader::Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]),
                                          Vertex(v[6], v[7], v[8]), Vertex(v[9], v[10], v[11]));
            widen(b, s);
        }
        ++part.read;
    }
    return true;
}

// Reads the binary records [begin, end) of the file into out[begin, end) as parseRecords<mode>.
template <RecordMode mode>
RecordChunk readRecords(const RecordSource& source, STLReader::Facet* out, int begin, int end,
                        const Centre& centre)
{
    constexpr int kBlock = 1024; // records per pread: 50 KB, stays in the core's cache
    RecordChunk part;
    float b[6] = {0, 0, 0, 0, 0, 0};
    if (source.bytes) {
        part.failed = !parseRecords<mode>(source.bytes + 84 + qint64(begin) * 50, out, begin, end,
                                          part, b, centre);
    } else {
        std::vector<char> buf(size_t(kBlock) * 50);
        for (int i = begin; i < end && !part.failed; i += kBlock) {
            const int stop = std::min(end, i + kBlock);
            if (!readAt(source.fd, buf.data(), qint64(stop - i) * 50, 84 + qint64(i) * 50)) {
                part.failed = part.readError = true;
                break;
            }
            part.failed = !parseRecords<mode>(buf.data(), out, i, stop, part, b, centre);
        }
    }
    std::copy(b, b + 6, part.bounds);
    return part;
}

// Joins the chunks' bounds in file order into b (x min, x max, y min, y max, z min, z max), up
// to and including the first chunk that failed; returns that chunk's index or -1.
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

// Moves the bounds b as normalizeAxes does and returns what it subtracts from the corners.
Centre centreBounds(float* b)
{
    const Centre centre{(b[0] + b[1]) * 0.5f, (b[2] + b[3]) * 0.5f, b[4]};
    b[0] -= centre.cx;
    b[1] -= centre.cx;
    b[2] -= centre.cy;
    b[3] -= centre.cy;
    b[4] -= centre.z0;
    b[5] -= centre.z0;
    return centre;
}

// A list of `count` facets left for the caller to fill (QVector::resize would first zero them
// all on one thread); empty when the memory cannot be had.
QVector<STLReader::Facet> unfilledFacets(int count)
{
    using Data = QTypedArrayData<STLReader::Facet>;
    if (count == 0)
        return {};
    Data* d = Data::allocate(size_t(count));
    if (!d)
        return {};
    d->size = count;
    return QVector<STLReader::Facet>(QArrayDataPointerRef<STLReader::Facet>{d});
}

} // namespace

// ---- Facet ------------------------------------------------------------------------------------

void STLReader::Facet::setXValues(float d)
{
    m_a.x += d;
    m_b.x += d;
    m_c.x += d;
}

void STLReader::Facet::setYValues(float d)
{
    m_a.y += d;
    m_b.y += d;
    m_c.y += d;
}

void STLReader::Facet::setZValues(float d)
{
    m_a.z += d;
    m_b.z += d;
    m_c.z += d;
}

static inline float facetArea(const STLReader::Facet& f)
{
    const STLReader::Vertex a = f.a();
    const STLReader::Vertex n = cross(sub(f.b(), a), sub(f.c(), a));
    const float squared = dot(n, n);
    return 0.5f * static_cast<float>(std::sqrt(static_cast<double>(squared)));
}

static inline float facetVolume(const STLReader::Facet& f)
{
    return dot(f.a(), cross(f.b(), f.c())) / 6.0f;
}

void STLReader::Facet::recalculateNormals()
{
    m_n = windingNormal(m_a, m_b, m_c);
}

float STLReader::Facet::getArea() const
{
    return facetArea(*this);
}

float STLReader::Facet::getVolume() const
{
    return facetVolume(*this);
}

static QString vertexText(const STLReader::Vertex& v)
{
    return QStringLiteral("Vertex<x:") + QString::number(v.x, 'f', 6) + QStringLiteral(" y:") +
           QString::number(v.y, 'f', 6) + QStringLiteral(" z:") + QString::number(v.z, 'f', 6) +
           QStringLiteral(">");
}

QString STLReader::Facet::printFacet() const
{
    return QStringLiteral("Facet {") + QStringLiteral("\n\tN) ") + vertexText(m_n) +
           QStringLiteral("  ") + QStringLiteral("\n\tA) ") + vertexText(m_a) +
           QStringLiteral("  ") + QStringLiteral("\n\tB) ") + vertexText(m_b) +
           QStringLiteral("  ") + QStringLiteral("\n\tC) ") + vertexText(m_c) +
           QStringLiteral("\n}\n");
}

// ---- Reader -----------------------------------------------------------------------------------

STLReader::STLReader(QString path) : m_filePath(path)
{
    m_valid = true;
    m_facets.clear();
    // Only a plain file (or a built-in resource) is opened: a named pipe would block for ever.
    if (!isRegularFileForReading(m_filePath, m_error)) {
        m_valid = false;
        return;
    }
    QString error;
    bool ok = false;
    bool centred = false; // the binary reading centres the model itself
    bool normalsFinite = true;
    switch (whichFileType()) {
    case 0:
        ok = parseASCIIFile(error);
        break;
    case 1:
        ok = readBinary(error, Q_FUNC_INFO, true, &normalsFinite);
        centred = true;
        break;
    default:
        break;
    }
    if (!ok) {
        m_valid = false;
        m_error = QFileInfo(m_filePath).size() == 0 ? QStringLiteral("is empty")
                                                    : ModelChecks::reasonOfParserError(error);
        return;
    }
    // Coordinates near the float limit overflow while centring or in the normals' cross
    // products: such a model cannot be measured or drawn.
    if (!centred)
        normalsFinite = centre();
    if (!normalsFinite)
        m_valid = false;
    for (float b : {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax})
        if (!std::isfinite(b))
            m_valid = false;
    if (!m_valid)
        m_error = QStringLiteral("has coordinates too large to be measured (near the float limit)");
}

STLReader::~STLReader() = default;

bool STLReader::isValid() const
{
    return m_valid;
}

QVector<STLReader::Facet> STLReader::getFacets()
{
    if (!m_valid)
        m_facets.clear();
    return m_facets;
}

float STLReader::getXMin() const
{
    return m_xMin;
}
float STLReader::getXMax() const
{
    return m_xMax;
}
float STLReader::getYMin() const
{
    return m_yMin;
}
float STLReader::getYMax() const
{
    return m_yMax;
}
float STLReader::getZMin() const
{
    return m_zMin;
}
float STLReader::getZMax() const
{
    return m_zMax;
}
float STLReader::getObjectLength() const
{
    return std::fabs(m_xMax - m_xMin);
}
float STLReader::getObjectWidth() const
{
    return std::fabs(m_yMax - m_yMin);
}
float STLReader::getObjectHeight() const
{
    return std::fabs(m_zMax - m_zMin);
}

QString STLReader::getModelName() const
{
    return QFileInfo(m_filePath).baseName();
}
QString STLReader::getModelFilePath() const
{
    return QFileInfo(m_filePath).filePath();
}

float STLReader::getObjectTriangles() const
{
    return static_cast<float>(m_facets.size());
}

float STLReader::getObjectArea() const
{
    float sum = 0.0f;
    for (const Facet& f : m_facets)
        sum += facetArea(f);
    return sum / 100.0f;
}

float STLReader::getObjectVolume() const
{
    float sum = 0.0f;
    for (const Facet& f : m_facets)
        sum += facetVolume(f);
    return std::fabs(sum / 1000.0f);
}

float STLReader::getObjectMass() const
{
    return getObjectVolume() * RESIN_DENSITY / 1000.0f;
}
float STLReader::getObjectCostHVL_SB() const
{
    return getObjectMass() * COSTO_HVL_SB;
}
float STLReader::getObjectCostHVL_IB() const
{
    return getObjectMass() * COSTO_HVL_IB;
}
float STLReader::getObjectCostHVL_CB() const
{
    return getObjectMass() * COSTO_HVL_CB;
}
float STLReader::getObjectCostDRX_HS() const
{
    return getObjectMass() * COSTO_DRX_HS;
}
float STLReader::getObjectCostDRX_CB() const
{
    return getObjectMass() * COSTO_DRX_CB;
}

QVector<QVector3D> STLReader::getVertices() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        out.append(f.a().toVector3D());
        out.append(f.b().toVector3D());
        out.append(f.c().toVector3D());
    }
    return out;
}

QVector<QVector3D> STLReader::getNormals() const
{
    QVector<QVector3D> out;
    out.reserve(m_facets.size() * 3);
    for (const Facet& f : m_facets) {
        const QVector3D n = f.n().toVector3D();
        out.append(n);
        out.append(n);
        out.append(n);
    }
    return out;
}

int STLReader::whichFileType()
{
    FileBytes file;
    if (!file.open(m_filePath))
        return 2;
    TextScanner text(file.data(), file.size());
    for (int i = 0; i < 50; ++i) {
        const Word w = text.readWord();
        if (w.empty())
            return 1; // every further word is empty too
        if (w.equals("facet", true))
            return 0;
    }
    return 1;
}

void STLReader::seedBounds(const STLStruct& s)
{
    float b[6];
    seed(b, s);
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

bool STLReader::parseASCIIFile(QString& error)
{
    error.clear();
    FileBytes file;
    if (!file.open(m_filePath)) {
        error = QString::fromLatin1(Q_FUNC_INFO) + QStringLiteral(" ERRORE apertura file.") +
                file.errorString();
        return false;
    }
    TextScanner text(file.data(), file.size());
    for (;;) { // everything before the first "facet" (the solid line) is skipped
        const Word w = text.readWord();
        if (w.empty())
            return true; // no facet at all: an empty model
        if (w.equals("facet", true)) {
            text.seek(w.begin);
            break;
        }
    }
    m_facets.reserve(static_cast<int>(qMin<qint64>(file.size() / 256, 1 << 24)));
    STLStruct s;
    std::memset(&s, 0, sizeof s);
    bool first = true;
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
            error =
                QString::fromLatin1(Q_FUNC_INFO) + QStringLiteral(" ERRORE coordinata non valida");
            return false;
        }
        if (m_facets.size() == kMaxFacets) {
            error = QString::fromLatin1(Q_FUNC_INFO) + QStringLiteral(" ERRORE troppi triangoli");
            return false;
        }
        if (first) {
            seedBounds(s);
            first = false;
        }
        appendFacet(s); // addFacetFromStruct, inline
    }
    return true;
}

bool STLReader::parseBinaryFile(QString& error)
{
    return readBinary(error, Q_FUNC_INFO, false, nullptr);
}

// parseBinaryFile (errors start with `signature`); with `centred`, followed by what normalizeAxes
// does, in two passes over the file (bounds, then the centred facets), so that every facet is
// written once, by the thread that reads it. *normalsFinite then tells whether every new normal is
// finite.
bool STLReader::readBinary(QString& error, const char* signature, bool centred, bool* normalsFinite)
{
    error.clear();
    // A plain file is read with pread by the chunks themselves (mapping it would cost a page
    // fault per 4 KB, more than the copy); anything else is taken into memory whole.
    RecordSource source;
    QFile plain(m_filePath);
    FileBytes file;
    QByteArray head;
    qint64 size = 0;
#ifdef Q_OS_UNIX
    if (plain.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && !plain.isSequential() &&
        plain.handle() >= 0) {
        source.fd = plain.handle();
        size = plain.size();
        head = plain.read(84);
    }
#endif
    if (source.fd < 0) {
        if (!file.open(m_filePath)) {
            error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE apertura file.") +
                    file.errorString();
            return false;
        }
        source.bytes = file.data();
        size = file.size();
        head = QByteArray::fromRawData(file.data(), int(qMin<qint64>(size, 84)));
    }
    if (size < 84 || head.size() < 84) {
        error =
            QString::fromLatin1(signature) + QStringLiteral(" ERRORE lettura numero di triangoli");
        return false;
    }
    const quint32 count = qFromLittleEndian<quint32>(head.constData() + 80);
    // The count is checked against the file size before anything is reserved for it.
    if (static_cast<quint64>(size - 84) / 50 < count) {
        error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE file troncato");
        return false;
    }
    if (count > quint32(kMaxFacets)) {
        error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE troppi triangoli");
        return false;
    }
    // What addFacetFromStruct does for each record, with the list sized once and the records
    // parsed in chunks (see readRecords); the chunks' bounds are then joined in file order.
    const int n = static_cast<int>(count);
    const int chunks = chunkCount(n);
    std::vector<RecordChunk> parts(static_cast<size_t>(chunks));
    const Centre none{0, 0, 0};
    if (centred) {
        forEachChunk(n, chunks, [&](int k, int begin, int end) {
            parts[size_t(k)] = readRecords<Bounds>(source, nullptr, begin, end, none);
        });
        if (std::none_of(parts.begin(), parts.end(),
                         [](const RecordChunk& part) { return part.failed; })) {
            float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
            joinBounds(parts, b);
            const Centre centre = centreBounds(b);
            setBounds(b);
            m_facets = unfilledFacets(n);
            if (m_facets.size() != n) {
                error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE troppi triangoli");
                return false;
            }
            Facet* out = m_facets.data();
            forEachChunk(n, chunks, [&](int k, int begin, int end) {
                parts[size_t(k)] = readRecords<Centred>(source, out, begin, end, centre);
            });
            // The first pass found every corner finite, so a failure here means the file could
            // not be read again (or changed meanwhile): no facet list is kept half written.
            const auto failed = std::find_if(parts.begin(), parts.end(),
                                             [](const RecordChunk& part) { return part.failed; });
            if (failed != parts.end()) {
                error = QString::fromLatin1(signature) +
                        (failed->readError
                             ? QStringLiteral(" ERRORE lettura file.") + plain.errorString()
                             : QStringLiteral(" ERRORE coordinata non valida"));
                m_facets.clear();
                return false;
            }
            *normalsFinite = std::all_of(parts.begin(), parts.end(), [](const RecordChunk& part) {
                return part.normalsFinite;
            });
            return true;
        }
        // A bad record: read again as parseBinaryFile, which keeps the facets before it.
    }
    m_facets = unfilledFacets(n);
    if (m_facets.size() != n) {
        error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE troppi triangoli");
        return false;
    }
    Facet* out = m_facets.data();
    forEachChunk(n, chunks, [&](int k, int begin, int end) {
        parts[size_t(k)] = readRecords<Store>(source, out, begin, end, none);
    });
    float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    const int failed = joinBounds(parts, b);
    setBounds(b);
    if (failed >= 0) { // the facets before the first bad record stay, as read one by one
        const RecordChunk& part = parts[size_t(failed)];
        error = QString::fromLatin1(signature) +
                (part.readError ? QStringLiteral(" ERRORE lettura file.") + plain.errorString()
                                : QStringLiteral(" ERRORE coordinata non valida"));
        m_facets.resize(chunkBegin(n, chunks, failed) + part.read);
        return false;
    }
    return true;
}

void STLReader::addFacetFromStruct(STLStruct& s)
{
    appendFacet(s);
}

inline void STLReader::appendFacet(const STLStruct& s)
{
    const float* v = s.v;
    m_facets.append(Facet(Vertex(v[0], v[1], v[2]), Vertex(v[3], v[4], v[5]),
                          Vertex(v[6], v[7], v[8]), Vertex(v[9], v[10], v[11])));
    float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    widen(b, s);
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

void STLReader::normalizeAxes()
{
    centre();
}

void STLReader::setBounds(const float* b)
{
    m_xMin = b[0], m_xMax = b[1], m_yMin = b[2], m_yMax = b[3], m_zMin = b[4], m_zMax = b[5];
}

bool STLReader::centre()
{
    float bounds[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
    const Centre centre = centreBounds(bounds);
    setBounds(bounds);
    const float cx = centre.cx, cy = centre.cy, z0 = centre.z0;
    // The same as setXValues(-cx), setYValues(-cy), setZValues(-z0) and recalculateNormals()
    // on every facet (adding -d is subtracting d), written out to stay inline; each facet on its
    // own, so large models are centred in chunks on several threads.
    Facet* f = m_facets.data();
    const int n = m_facets.size();
    const int chunks = chunkCount(n);
    std::vector<char> finite(static_cast<size_t>(chunks), 1);
    forEachChunk(n, chunks, [&finite, f, cx, cy, z0](int k, int begin, int end) {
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

void STLReader::setMaxThreads(int count)
{
    g_maxThreads.store(std::max(0, count), std::memory_order_relaxed);
}

// The meta-object code in this file, so that a program using only the reader links only it.
#include "moc_stlreader.cpp"
