#include "cli/cmd_info.h"

#include "meshcore/filebytes.h"
#include "meshcore/measures.h"
#include "meshcore/resinprices.h"
#include "meshcore/stlparse.h"
#include "meshcore/textformat.h"

#include <cmath>
#include <cstdio>

namespace Cli {

namespace {

const char* const INFO_USAGE =
    "Usage: strativa-cli info [--json] FILE\n"
    "\n"
    "Reads an ASCII or binary STL model and prints what the model page's information box shows:\n"
    "name, length, width and height (mm), mass (gr), volume (cm³), area (cm²), triangle count\n"
    "and the cost of the model in each resin family (€).\n"
    "\n"
    "  --json    one JSON object with full-precision numbers instead\n"
    "  --help    show this help\n"
    "\n"
    "A model wound inside out (negative volume) is reported with a warning on stderr; its\n"
    "figures are still shown (\"inside_out\": true in JSON). \"--\" ends the options.\n"
    "\n"
    "Exit status: 0 on success, 2 for a file that cannot be read or wrong arguments. On stderr\n"
    "a file that is missing or not a regular file is named with the reason (\"not found\");\n"
    "one that is not a valid model gets the \"corrupted\" sentence, then the file and why.\n";

// The sentence of the model page for a file it cannot read.
const char* const CORRUPTED =
    "The .stl file you provided is corrupted and therefore cannot be printed!";

void write(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// The reader's derived figures: mass = volume × density / 1000, cost = mass × price, in single
// precision as the reader computes them.
struct Derived
{
    float length, width, height, mass, costSB, costIB, costCB, costHS, costDCB;
    explicit Derived(const InfoFigures& f)
    {
        length = std::fabs(f.bounds[1] - f.bounds[0]);
        width = std::fabs(f.bounds[3] - f.bounds[2]);
        height = std::fabs(f.bounds[5] - f.bounds[4]);
        mass = MeshCore::objectMass(f.volume);
        costSB = MeshCore::objectCost(mass, COSTO_HVL_SB);
        costIB = MeshCore::objectCost(mass, COSTO_HVL_IB);
        costCB = MeshCore::objectCost(mass, COSTO_HVL_CB);
        costHS = MeshCore::objectCost(mass, COSTO_DRX_HS);
        costDCB = MeshCore::objectCost(mass, COSTO_DRX_CB);
    }
};

} // namespace

std::string infoText(const InfoFigures& f)
{
    const Derived d(f);
    const auto n = [](float v) { return TextFormat::fixed(v, 2); };
    std::string out;
    out.reserve(512);
    out += "Name: " + f.name + "\n";
    out += "Length: " + n(d.length) + " mm\n";
    out += "Width: " + n(d.width) + " mm\n";
    out += "Height: " + n(d.height) + " mm\n";
    out += "Mass: " + n(d.mass * 1000.0f) + " gr\n";
    out += "Volume: " + n(f.volume) + " cm³\n";
    out += "Area: " + n(f.area) + " cm²\n";
    out += "Triangles: " + TextFormat::general(double(float(f.facets)), 6) + "\n";
    out += "Cost, Tenmora standard: " + n(d.costSB) + " €\n";
    out += "Cost, Tenmora industrial: " + n(d.costIB) + " €\n";
    out += "Cost, Tenmora castable: " + n(d.costCB) + " €\n";
    out += "Cost, duravex hs: " + n(d.costHS) + " €\n";
    out += "Cost, duravex castable: " + n(d.costDCB) + " €\n";
    return out;
}

std::string infoJson(const InfoFigures& f)
{
    const Derived d(f);
    const auto n = TextFormat::jsonNumber;
    const float* b = f.bounds;
    std::string out;
    out.reserve(512);
    out += "{\"name\":" + TextFormat::jsonString(f.name) + ",\"valid\":true";
    out += std::string(",\"format\":\"") + (f.ascii ? "ascii" : "binary") + "\"";
    out += ",\"facets\":" + std::to_string(f.facets);
    out += ",\"bounds\":{\"xmin\":" + n(b[0]) + ",\"xmax\":" + n(b[1]) + ",\"ymin\":" + n(b[2]) +
           ",\"ymax\":" + n(b[3]) + ",\"zmin\":" + n(b[4]) + ",\"zmax\":" + n(b[5]) + "}";
    out += ",\"length_mm\":" + n(d.length) + ",\"width_mm\":" + n(d.width) +
           ",\"height_mm\":" + n(d.height);
    out += ",\"area_cm2\":" + n(f.area) + ",\"volume_cm3\":" + n(f.volume) +
           ",\"mass_kg\":" + n(d.mass);
    out += ",\"cost_eur\":{\"HVL_SB\":" + n(d.costSB) + ",\"HVL_IB\":" + n(d.costIB) +
           ",\"HVL_CB\":" + n(d.costCB) + ",\"DRX_HS\":" + n(d.costHS) +
           ",\"DRX_CB\":" + n(d.costDCB) + "}";
    out += std::string(",\"inside_out\":") + (f.insideOut ? "true" : "false") + "}\n";
    return out;
}

namespace {

// The arguments: false (with the exit code in *code) when the command is done with them.
bool parseArguments(const std::vector<std::string>& args, bool& json, std::string& file, int* code)
{
    bool onlyFiles = false;
    for (const std::string& a : args) {
        if (!onlyFiles && (a == "--help" || a == "-h")) {
            write(stdout, INFO_USAGE);
            *code = 0;
            return false;
        }
        if (!onlyFiles && a == "--json") {
            json = true;
        } else if (!onlyFiles && a == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && a.size() > 1 && a[0] == '-') {
            write(stderr, "strativa-cli info: unknown option '" + a + "'\n\n" + INFO_USAGE);
            *code = 2;
            return false;
        } else if (file.empty()) {
            file = a;
        } else {
            write(stderr,
                  std::string("strativa-cli info: only one FILE may be given\n\n") + INFO_USAGE);
            *code = 2;
            return false;
        }
    }
    if (file.empty()) {
        write(stderr, std::string("strativa-cli info: no FILE given\n\n") + INFO_USAGE);
        *code = 2;
        return false;
    }
    return true;
}

} // namespace

int runInfo(const std::vector<std::string>& args)
{
    bool json = false;
    std::string file;
    int code = 0;
    if (!parseArguments(args, json, file, &code))
        return code;

    InfoFigures figures;
    figures.name = TextFormat::baseName(file);
    MeshCore::StlSource source;
    source.path = file;
    MeshCore::FacetBuffer facets;
    MeshCore::ThreadRunner runner;
    MeshCore::StlParser parser(source, facets, runner, figures.bounds);
    std::string reason;
    int type = 2;
    const bool isFile = MeshCore::checkRegularFile(file.c_str(), reason);
    if (isFile && MeshCore::readModel(parser, source, reason, &type)) {
        const MeshCore::Measures m = MeshCore::measure(facets.data(), facets.size());
        figures.ascii = type == 0;
        figures.facets = facets.size();
        figures.area = m.area;
        figures.volume = m.volume;
        figures.insideOut = m.signedVolume < 0.0;
    } else {
        // A file that is not there (or not a file) is not a corrupted model: only why.
        write(stderr, (isFile ? std::string(CORRUPTED) + "\n" : std::string()) + file + ": " +
                          reason + "\n");
        if (json)
            write(stdout, "{\"name\":" + TextFormat::jsonString(figures.name) +
                              ",\"valid\":false,\"error\":" + TextFormat::jsonString(reason) +
                              "}\n");
        return 2;
    }
    if (figures.insideOut)
        write(stderr, file + ": " + MeshCore::insideOutWarning() + "\n");
    write(stdout, json ? infoJson(figures) : infoText(figures));
    return 0;
}

} // namespace Cli
