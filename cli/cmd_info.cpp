#include "cli/cmd_info.h"

#include "model/modelchecks.h"
#include "model/numberformat.h"
#include "model/stlreader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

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
    "Exit status: 0 on success, 2 for a file that cannot be read (the reason follows the\n"
    "\"corrupted\" sentence on stderr) or wrong arguments.\n";

// The shortest decimal text that reads back as the same float; null when not finite.
QString jsonNumber(float v)
{
    if (!std::isfinite(v))
        return QStringLiteral("null");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString jsonString(const QString& s)
{
    // A one-element array serialises the string with JSON's escaping; strip the brackets.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

} // namespace

namespace {

// The figures of one model. Volume, mass and costs are the reader's (mass = volume × density /
// 1000, cost = mass × price, in single precision as the reader computes them), worked out from
// one walk over the facets instead of seven.
struct Figures
{
    float volume, mass, costSB, costIB, costCB, costHS, costDCB;
    explicit Figures(const STLReader& r)
    {
        volume = r.getObjectVolume();
        mass = volume * RESIN_DENSITY / 1000.0f;
        costSB = mass * COSTO_HVL_SB;
        costIB = mass * COSTO_HVL_IB;
        costCB = mass * COSTO_HVL_CB;
        costHS = mass * COSTO_DRX_HS;
        costDCB = mass * COSTO_DRX_CB;
    }
};

} // namespace

QString infoText(const STLReader& r)
{
    const Figures f(r);
    const QString triangles = QString::number(double(r.getObjectTriangles()), 'g', 6);
    QString out;
    QTextStream s(&out);
    s << "Name: " << r.getModelName() << "\n"
      << "Length: " << numberFormat(r.getObjectLength(), 2) << " mm\n"
      << "Width: " << numberFormat(r.getObjectWidth(), 2) << " mm\n"
      << "Height: " << numberFormat(r.getObjectHeight(), 2) << " mm\n"
      << "Mass: " << numberFormat(f.mass * 1000.0f, 2) << " gr\n"
      << "Volume: " << numberFormat(f.volume, 2) << QStringLiteral(" cm³\n")
      << "Area: " << numberFormat(r.getObjectArea(), 2) << QStringLiteral(" cm²\n")
      << "Triangles: " << triangles << "\n"
      << "Cost, Tenmora standard: " << numberFormat(f.costSB, 2) << QStringLiteral(" €\n")
      << "Cost, Tenmora industrial: " << numberFormat(f.costIB, 2) << QStringLiteral(" €\n")
      << "Cost, Tenmora castable: " << numberFormat(f.costCB, 2) << QStringLiteral(" €\n")
      << "Cost, duravex hs: " << numberFormat(f.costHS, 2) << QStringLiteral(" €\n")
      << "Cost, duravex castable: " << numberFormat(f.costDCB, 2) << QStringLiteral(" €\n");
    return out;
}

QString infoJson(STLReader& r)
{
    const Figures f(r);
    const auto n = jsonNumber;
    QString out;
    QTextStream s(&out);
    s << "{\"name\":" << jsonString(r.getModelName()) << ",\"valid\":true"
      << ",\"format\":\"" << (r.whichFileType() == 0 ? "ascii" : "binary") << "\""
      << ",\"facets\":" << r.getFacets().size() << ",\"bounds\":{\"xmin\":" << n(r.getXMin())
      << ",\"xmax\":" << n(r.getXMax()) << ",\"ymin\":" << n(r.getYMin())
      << ",\"ymax\":" << n(r.getYMax()) << ",\"zmin\":" << n(r.getZMin())
      << ",\"zmax\":" << n(r.getZMax()) << "},\"length_mm\":" << n(r.getObjectLength())
      << ",\"width_mm\":" << n(r.getObjectWidth()) << ",\"height_mm\":" << n(r.getObjectHeight())
      << ",\"area_cm2\":" << n(r.getObjectArea()) << ",\"volume_cm3\":" << n(f.volume)
      << ",\"mass_kg\":" << n(f.mass) << ",\"cost_eur\":{\"HVL_SB\":" << n(f.costSB)
      << ",\"HVL_IB\":" << n(f.costIB) << ",\"HVL_CB\":" << n(f.costCB)
      << ",\"DRX_HS\":" << n(f.costHS) << ",\"DRX_CB\":" << n(f.costDCB) << "}"
      << ",\"inside_out\":" << (ModelChecks::isInsideOut(r.getFacets()) ? "true" : "false")
      << "}\n";
    return out;
}

int runInfo(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool json = false;
    QString file;
    bool onlyFiles = false;
    for (const QString& a : args) {
        if (!onlyFiles && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            out << QString::fromUtf8(INFO_USAGE);
            return 0;
        }
        if (!onlyFiles && a == QLatin1String("--json")) {
            json = true;
        } else if (!onlyFiles && a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (!onlyFiles && a.startsWith('-') && a.size() > 1) {
            err << "strativa-cli info: unknown option '" << a << "'\n\n"
                << QString::fromUtf8(INFO_USAGE);
            return 2;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            err << "strativa-cli info: only one FILE may be given\n\n"
                << QString::fromUtf8(INFO_USAGE);
            return 2;
        }
    }
    if (file.isEmpty()) {
        err << "strativa-cli info: no FILE given\n\n" << QString::fromUtf8(INFO_USAGE);
        return 2;
    }

    STLReader reader(file);
    if (!reader.isValid()) {
        err << QCoreApplication::translate(
                   "MainWindow",
                   "The .stl file you provided is corrupted and therefore cannot be printed!")
            << "\n"
            << file << ": " << reader.errorString() << "\n";
        if (json)
            out << "{\"name\":" << jsonString(reader.getModelName()) << ",\"valid\":false"
                << ",\"error\":" << jsonString(reader.errorString()) << "}\n";
        return 2;
    }
    if (ModelChecks::isInsideOut(reader.getFacets()))
        err << file << ": " << ModelChecks::insideOutWarning() << "\n";
    err.flush();
    out << (json ? infoJson(reader) : infoText(reader));
    return 0;
}

} // namespace Cli
