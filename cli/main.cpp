// strativa-cli: the Strativa engine from a terminal (no widget library).
#include "cli/cmd_gradient.h"
#include "cli/cmd_info.h"
#include "cli/cmd_slice.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

static const char* const USAGE =
    "Usage: strativa-cli COMMAND [OPTIONS] FILE\n"
    "\n"
    "Commands:\n"
    "  info [--json] FILE     size, area, volume, mass, resin costs and triangle count of an STL "
    "model\n"
    "  slice FILE [--layer 150|75|37.5] [--hollow] [--out FOLDER] [--threads N]\n"
    "                         slice an STL model into a layer package\n"
    "  gradient IN.png OUT.png [--distance N] [--power N] [--thicken]\n"
    "                         shade a layer image and write it with its red twin\n"
    "\n"
    "  --help                 show this help (also: strativa-cli COMMAND --help)\n"
    "  --version              show the version\n";

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app(Cli::createApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("strativa-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STRATIVA_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << USAGE;
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << USAGE;
        return 0;
    }
    if (command == QLatin1String("--version")) {
        out << "strativa-cli " << STRATIVA_VERSION << "\n";
        return 0;
    }
    if (command == QLatin1String("info"))
        return Cli::runInfo(args);
    if (command == QLatin1String("slice"))
        return Cli::runSlice(args);
    if (command == QLatin1String("gradient"))
        return Cli::runGradient(args);
    err << "strativa-cli: unknown command '" << command << "'\n\n" << USAGE;
    return 2;
}
