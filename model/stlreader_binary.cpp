// The binary STL reader: the facet count, then the records in chunks on the reader's threads
// (model/binaryrecords.h), optionally centred while they are read.

#include "model/stlreader.h"

#include "model/binaryrecords.h"
#include "model/facetlist.h"
#include "model/filebytes.h"
#include "model/readerchunks.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <vector>

using FacetMath::Centre;
using ReaderChunks::chunkBegin;
using ReaderChunks::chunkCount;
using ReaderChunks::forEachChunk;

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
    if (count > quint32(MAX_FACETS)) {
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
            parts[size_t(k)] = readRecords(RecordMode::Bounds, source, nullptr, begin, end, none);
        });
        if (std::none_of(parts.begin(), parts.end(),
                         [](const RecordChunk& part) { return part.failed; })) {
            float b[6] = {m_xMin, m_xMax, m_yMin, m_yMax, m_zMin, m_zMax};
            joinBounds(parts, b);
            const Centre centre = FacetMath::centreBounds(b);
            setBounds(b);
            m_facets = unfilledFacets(n);
            if (m_facets.size() != n) {
                error = QString::fromLatin1(signature) + QStringLiteral(" ERRORE troppi triangoli");
                return false;
            }
            Facet* out = m_facets.data();
            forEachChunk(n, chunks, [&](int k, int begin, int end) {
                parts[size_t(k)] =
                    readRecords(RecordMode::Centred, source, out, begin, end, centre);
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
        parts[size_t(k)] = readRecords(RecordMode::Store, source, out, begin, end, none);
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
