#pragma once
// strativa-cli info, without Qt: the reading core (meshcore/) and the standard library only, so
// that the command starts as fast as a plain C program.

#include <string>
#include <vector>

namespace MeshCore {
class FacetBuffer;
}

namespace Cli {

// strativa-cli info [--json] FILE: the arguments after the command name (the file name's bytes
// as given). Prints what the model page's information box shows, or one JSON object. Returns the
// process exit code: 0, 2 for a corrupted file or wrong arguments.
int runInfo(const std::vector<std::string>& args);

// The figures `info` prints, of one valid model.
struct InfoFigures
{
    std::string name;
    bool ascii = false;
    int facets = 0;
    float bounds[6] = {}; // x min, x max, y min, y max, z min, z max (mm)
    float area = 0.0f;    // cm²
    float volume = 0.0f;  // cm³
    bool insideOut = false;
};

// The two outputs (exposed for tests of the formatting).
std::string infoText(const InfoFigures& f);
std::string infoJson(const InfoFigures& f);

} // namespace Cli
