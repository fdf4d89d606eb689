#include "cli/cmd_info.h"

#include "meshcore/filebytes.h"
#include "meshcore/measures.h"
#include "meshcore/resinprices.h"
#include "meshcore/stlparse.h"
#include "model/facetlist.h"
#include "model/numberformat.h"
#include "model/readerchunks.h"
#include "settings/resin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <charconv>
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

void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The figures `info` prints, of one valid model, in the reader's single precision.
struct InfoFigures
{
    QByteArray name; // the file's base name, its bytes as given
    bool ascii = false;
    int facets = 0;
    float bounds[6] = {}; // x min, x max, y min, y max, z min, z max (mm)
    float length = 0.0f, width = 0.0f, height = 0.0f; // mm
    float area = 0.0f;                                // cm²
    float volume = 0.0f;                              // cm³
    float mass = 0.0f;                                // kg
    ResinCosts costs;                                 // euro
    bool insideOut = false;
};

// The file name of path without its folder and without everything from its first '.' on, as
// QFileInfo::baseName cuts it, but on the name's bytes: a name that is not UTF-8 keeps them.
QByteArray baseName(const QByteArray& path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const int dot = name.indexOf('.');
    return dot < 0 ? name : name.left(dot);
}

// text as a JSON string with its quotes, escaped by QJsonDocument; bytes that are not UTF-8
// become U+FFFD, so the object stays valid JSON whatever the file name.
QByteArray jsonString(const QByteArray& text)
{
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromUtf8(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The shortest decimal that reads back as the same float ("null" when not finite). JSON's own
// numbers are doubles, whose shortest form would show the float's binary digits (0.1f as
// 0.10000000149011612).
QByteArray jsonNumber(float value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QByteArray(buf, int(r.ptr - buf));
}

// The model page's information box: sizes, mass (in grams), volume, area and costs with 2
// decimals, the facet count as the box shows it (a float in 'g' notation with 6 digits: 12,
// 1.12577e+06).
QByteArray infoText(const InfoFigures& f)
{
    const auto n = [](float v) { return numberFormat(v, 2); };
    const ResinCosts& c = f.costs;
    QByteArray out = "Name: " + f.name + "\n";
    out += QStringLiteral("Length: %1 mm\n"
                          "Width: %2 mm\n"
                          "Height: %3 mm\n"
                          "Mass: %4 gr\n"
                          "Volume: %5 cm³\n"
                          "Area: %6 cm²\n"
                          "Triangles: %7\n")
               .arg(n(f.length), n(f.width), n(f.height), n(float(f.mass * 1000.0)), n(f.volume),
                    n(f.area), QString::number(double(float(f.facets)), 'g', 6))
               .toUtf8();
    out += QStringLiteral("Cost, Tenmora standard: %1 €\n"
                          "Cost, Tenmora industrial: %2 €\n"
                          "Cost, Tenmora castable: %3 €\n"
                          "Cost, duravex hs: %4 €\n"
                          "Cost, duravex castable: %5 €\n")
               .arg(n(c.hvlSb), n(c.hvlIb), n(c.hvlCb), n(c.drxHs), n(c.drxCb))
               .toUtf8();
    return out;
}

QByteArray infoJson(const InfoFigures& f)
{
    const auto n = jsonNumber;
    const float* b = f.bounds;
    const ResinCosts& c = f.costs;
    QByteArray out;
    out.reserve(512);
    out += "{\"name\":" + jsonString(f.name) + ",\"valid\":true";
    out += QByteArray(",\"format\":\"") + (f.ascii ? "ascii" : "binary") + "\"";
    out += ",\"facets\":" + QByteArray::number(f.facets);
    out += ",\"bounds\":{\"xmin\":" + n(b[0]) + ",\"xmax\":" + n(b[1]) + ",\"ymin\":" + n(b[2]) +
           ",\"ymax\":" + n(b[3]) + ",\"zmin\":" + n(b[4]) + ",\"zmax\":" + n(b[5]) + "}";
    out += ",\"length_mm\":" + n(f.length) + ",\"width_mm\":" + n(f.width) +
           ",\"height_mm\":" + n(f.height);
    out += ",\"area_cm2\":" + n(f.area) + ",\"volume_cm3\":" + n(f.volume) +
           ",\"mass_kg\":" + n(f.mass);
    out += ",\"cost_eur\":{\"HVL_SB\":" + n(c.hvlSb) + ",\"HVL_IB\":" + n(c.hvlIb) +
           ",\"HVL_CB\":" + n(c.hvlCb) + ",\"DRX_HS\":" + n(c.drxHs) + ",\"DRX_CB\":" + n(c.drxCb) +
           "}";
    out += QByteArray(",\"inside_out\":") + (f.insideOut ? "true" : "false") + "}\n";
    return out;
}

// The arguments: false (with the exit code in *code) when the command is done with them.
bool parseArguments(const QList<QByteArray>& args, bool& json, QByteArray& file, int* code)
{
    bool onlyFiles = false;
    for (const QByteArray& a : args) {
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
        } else if (file.isEmpty()) {
            file = a;
        } else {
            write(stderr,
                  QByteArray("strativa-cli info: only one FILE may be given\n\n") + INFO_USAGE);
            *code = 2;
            return false;
        }
    }
    if (file.isEmpty()) {
        write(stderr, QByteArray("strativa-cli info: no FILE given\n\n") + INFO_USAGE);
        *code = 2;
        return false;
    }
    return true;
}

// Reads and measures the model at path (the name's bytes) as STLReader does, on the engine's
// thread pool; false with the reason when it cannot be used.
bool readFigures(const QByteArray& path, InfoFigures& f, std::string& reason)
{
    MeshCore::StlSource source;
    source.path = path.toStdString();
    QVector<Mesh::Facet> facets;
    FacetVectorStore store(facets);
    ReaderChunks::PoolRunner runner;
    MeshCore::StlParser parser(source, store, runner, f.bounds);
    int type = 2;
    if (!MeshCore::checkRegularFile(source.path.c_str(), reason) ||
        !MeshCore::readModel(parser, source, reason, &type))
        return false;
    // One walk for area, volume and the sign (the reader's getters walk once per figure).
    const MeshCore::Measures m = MeshCore::measure(facets.constData(), facets.size());
    f.length = std::fabs(f.bounds[1] - f.bounds[0]);
    f.width = std::fabs(f.bounds[3] - f.bounds[2]);
    f.height = std::fabs(f.bounds[5] - f.bounds[4]);
    f.area = m.area;
    f.volume = m.volume;
    f.mass = MeshCore::objectMass(m.volume);
    f.costs = {
        MeshCore::objectCost(f.mass, COSTO_HVL_SB), MeshCore::objectCost(f.mass, COSTO_HVL_IB),
        MeshCore::objectCost(f.mass, COSTO_HVL_CB), MeshCore::objectCost(f.mass, COSTO_DRX_HS),
        MeshCore::objectCost(f.mass, COSTO_DRX_CB)};
    f.ascii = type == 0;
    f.facets = facets.size();
    f.insideOut = m.signedVolume < 0.0;
    return true;
}

} // namespace

int runInfo(const QList<QByteArray>& args)
{
    bool json = false;
    QByteArray file;
    int code = 0;
    if (!parseArguments(args, json, file, &code))
        return code;

    InfoFigures figures;
    figures.name = baseName(file);
    std::string reason;
    if (!readFigures(file, figures, reason)) {
        const QByteArray why = QByteArray::fromStdString(reason);
        // A file that is not there (or not a file) is not a corrupted model: only why.
        std::string notAFile;
        const bool isFile = MeshCore::checkRegularFile(file.constData(), notAFile);
        write(stderr,
              (isFile ? QByteArray(CORRUPTED) + "\n" : QByteArray()) + file + ": " + why + "\n");
        if (json)
            write(stdout, "{\"name\":" + jsonString(figures.name) +
                              ",\"valid\":false,\"error\":" + jsonString(why) + "}\n");
        return 2;
    }
    if (figures.insideOut)
        write(stderr, file + ": " + MeshCore::insideOutWarning() + "\n");
    write(stdout, json ? infoJson(figures) : infoText(figures));
    return 0;
}

} // namespace Cli
