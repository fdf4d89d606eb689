#pragma once
// The reading of one ASCII or binary STL model in standard C++ alone: the file type test, the two
// parsers, the centring (X and Y centred on the origin, the lowest point on Z = 0), the checks of
// the result and the few words that say why a model cannot be used. STLReader is this core with
// Qt's types around it. Large binary models are read and centred in chunks through a task runner
// (meshcore/taskrunner.h).

#include "meshcore/meshfacet.h"
#include "meshcore/taskrunner.h"

#include <climits>
#include <cstdint>
#include <string>

class FileBytes;

// The most facets a model may have: a facet list must fit in 2 GB (Qt's containers hold no
// more), so a larger model is refused instead of failing the allocation.
constexpr int MAX_FACETS = (INT_MAX - 64) / int(sizeof(Mesh::Facet));

namespace MeshCore {

// Where a reading keeps its facets: a QVector in the engine (model/facetlist.h).
class FacetStore
{
public:
    virtual ~FacetStore() = default;
    virtual int size() const = 0;
    virtual Mesh::Facet* data() = 0;
    virtual void reserve(int count) = 0;
    virtual void append(const Mesh::Facet* facets, int count) = 0;
    // Exactly `count` facets whose contents the caller writes, by several threads at once; false
    // (and no facet) when the memory cannot be had.
    virtual bool resizeUnfilled(int count) = 0;
    virtual void truncate(int count) = 0; // keeps the first count ≤ size()
};

// Where a model's bytes are: a file (its name's bytes) or bytes in memory (a built-in resource).
struct StlSource
{
    std::string path;            // the file name's bytes, or
    bool inMemory = false;       // the file's bytes in memory:
    const char* bytes = nullptr; // all of them, outliving the reading
    std::int64_t size = 0;
};

// The steps of one reading, on the caller's facets and bounds (x min, x max, y min, y max, z min,
// z max). Parser errors start with `signature` (the calling function's name) and hold the
// markers that reasonOfParserError turns into words.
class StlParser
{
public:
    StlParser(const StlSource& source, FacetStore& facets, TaskRunner& runner, float* bounds)
        : m_source(source), m_facets(facets), m_runner(runner), m_b(bounds)
    {
    }

    int
    whichFileType() const; // 0 ASCII (a "facet" among the first 50 words), 1 binary, 2 unreadable
    bool parseAscii(std::string& error, const char* signature);
    // With `centred`, followed by what centre() does, in two passes over the file (bounds, then
    // the centred facets), so that every facet is written once, by the thread that reads it;
    // *normalsFinite then tells whether every new normal is finite.
    bool readBinary(std::string& error, const char* signature, bool centred, bool* normalsFinite);
    // Moves the model as described above and gives every facet its winding's normal; false when a
    // new normal is not finite (coordinates near the float limit).
    bool centre();
    void seedBounds(const STLStruct& s);  // bounds of the first facet's corners
    void appendFacet(const STLStruct& s); // the facet of s added, the bounds widened
    const float* bounds() const { return m_b; }

private:
    bool openBytes(FileBytes& file) const;

    const StlSource& m_source;
    FacetStore& m_facets;
    TaskRunner& m_runner;
    float* m_b;
};

// The whole reading of a file that passed the file check: the type test, that type's parser, the
// centring and the checks of the figures. False when the model cannot be used, with reason (a
// few words to follow the file name: "is empty", "is truncated: ..."). *fileType is the type
// test's answer.
bool readModel(StlParser& parser, const StlSource& source, std::string& reason, int* fileType);

// A few words, to follow the file name, for a parser's error text ("… ERRORE file troncato"
// gives "is truncated: it holds fewer triangles than its header counts").
std::string reasonOfParserError(const std::string& parserError);

// The warning for a model wound inside out: `strativa-cli info` prints it; the window and
// `slice` show it through ModelChecks::insideOutWarning.
const char* insideOutWarning();

} // namespace MeshCore
