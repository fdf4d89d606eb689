#include "cli/cmd_gradient.h"

#include "app/fileaccess.h"
#include "settings/settingsglobals.h"
#include "slicer/gradient.h"
#include "slicer/layerpackage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTextStream>

namespace Cli {

static const char* const GRADIENT_USAGE =
    "Usage: strativa-cli gradient IN.png OUT.png [--distance N] [--power N] [--thicken]\n"
    "\n"
    "Shades the layer image IN exactly as \"Make Gradients\" shades a layer grabbed from the\n"
    "projector: every grey pixel of level 21 or more is darkened by POWER grey levels per pixel\n"
    "of distance to the nearest black pixel (up to 15 pixels), or by DISTANCE x POWER levels when\n"
    "no black pixel is within DISTANCE pixels. Writes the shaded image at OUT and its red twin at\n"
    "OUT's preview name: NAME_7_.png -> NAME_preview_7_.png, NAME_base_.png ->\n"
    "NAME_preview_base_.png, any other name NAME.png -> NAME_preview.png.\n"
    "\n"
    "  --distance N  window of the search in pixels (default 15)\n"
    "  --power N     grey levels per pixel of distance (default 1)\n"
    "  --thicken     pixels next to black become pure white\n"
    "\n"
    "On success both paths are printed on stdout; on failure the reason is printed on stderr and\n"
    "the exit code is 1.\n";

struct GradientOptions
{
    QString in, out;
    int distance = SETTINGS_GRADIENTS_DISTANCE;
    int power = SETTINGS_GRADIENTS_STEPS_POWER;
    bool thicken = SETTINGS_GRADIENTS_THICKEN_ENABLED;
};

// Returns an empty text when the arguments are good, else what is wrong.
static QString parseArguments(const QStringList& args, GradientOptions& o)
{
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--thicken")) {
            o.thicken = true;
        } else if (a == QLatin1String("--distance") || a == QLatin1String("--power")) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(a);
            bool ok = false;
            // Steps past the value so that the loop does not take it for a file name; the message
            // below can then quote it as args[i]. Text that is not a whole number leaves ok false,
            // and 0 is accepted.
            const int v = args[++i].toInt(&ok);
            if (!ok || v < 0)
                return QStringLiteral("%1 takes a whole number from 0, not '%2'").arg(a, args[i]);
            (a == QLatin1String("--distance") ? o.distance : o.power) = v;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Only a double dash marks an option: a word such as -x.png counts as a file name.
            return QStringLiteral("unknown option '%1'").arg(a);
        } else {
            files << a;
        }
    }
    // Counted after the loop, so options may stand before, between or after the two names.
    if (files.size() != 2)
        return QStringLiteral("give the input image and the output image");
    o.in = files[0];
    o.out = files[1];
    return QString();
}

// The red twin's name: the layer images' rule, else "_preview" before the suffix, so that the
// twin never overwrites the shaded image.
static QString previewName(const QString& out)
{
    // An unchanged name is the sign that the layer rule does not apply to it.
    const QString layerRule = LayerPackage::previewImageFileName(out);
    if (layerRule != out)
        return layerRule;
    const QFileInfo info(out);
    // The suffix is what follows the last dot: a.b.png gives a.b_preview.png, and a name without a
    // suffix, such as shade, gives shade_preview.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return out.left(out.size() - suffix.size()) + QStringLiteral("_preview") + suffix;
}

int runGradient(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << GRADIENT_USAGE;
        return 0;
    }
    GradientOptions o;
    const QString wrong = parseArguments(args, o);
    if (!wrong.isEmpty()) {
        err << "strativa-cli gradient: " << wrong << "\n\n" << GRADIENT_USAGE;
        return 2;
    }
    // The file check first: a named pipe would block the reader for ever.
    QImage image;
    QString reason;
    if (!readImageFile(o.in, image, reason)) {
        err << "strativa-cli gradient: cannot read " << o.in << ": " << reason << "\n";
        return 1;
    }
    const QString preview = previewName(o.out);
    const QImage shaded = Utils::gradientImage(image, o.distance, o.power, 0xFF000000u, o.thicken);
    QString error;
    if (!Utils::savePngImage(shaded, o.out, error) ||
        !Utils::savePngImage(Utils::redImage(shaded), preview, error)) {
        err << "strativa-cli gradient: cannot write " << error << "\n";
        return 1;
    }
    out << o.out << "\n" << preview << "\n";
    return 0;
}

} // namespace Cli
