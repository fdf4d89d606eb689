// The ASCII STL reader: the file type test and the text parser, over the file's bytes.

#include "model/stlreader.h"

#include "model/facetlist.h"
#include "model/facetmath.h"
#include "model/filebytes.h"
#include "model/textscanner.h"

#include <cstring>

int STLReader::whichFileType()
{
    FileBytes file;
    if (!file.open(m_filePath))
        return 2;
    TextScanner text(file.data(), file.size());
    for (int i = 0; i < 50; ++i) {
        const TextWord w = text.readWord();
        if (w.empty())
            return 1; // every further word is empty too
        if (w.equals("facet", true))
            return 0;
    }
    return 1;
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
        const TextWord w = text.readWord();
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
        if (!FacetMath::cornersFinite(s)) {
            error =
                QString::fromLatin1(Q_FUNC_INFO) + QStringLiteral(" ERRORE coordinata non valida");
            return false;
        }
        if (m_facets.size() == MAX_FACETS) {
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
