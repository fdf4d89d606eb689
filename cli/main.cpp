// strativa-cli: the Strativa engine from a terminal, one executable. The application object is
// made only by the commands that need one: --help, --version and info run without it (no
// platform plugin, no event dispatcher, no locale set from the environment), so that a short
// command starts quickly; slice and gradient make it (cmd_slice.h: createApplication), print
// the widgets' one for its projector window, and not for --help, --estimate or wrong arguments
// (cmd_print.h).
#include "app/buildsettings.h"
#include "cli/cmd_gradient.h"
#include "cli/cmd_info.h"
#include "cli/cmd_print.h"
#include "cli/cmd_slice.h"
#include "meshcore/fatalerror.h"
#include "model/corethreads.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    "  print PACKAGE.zyl [--port PATH] [--screen N] [--area N] [--exposure MS] [--table FILE]\n"
    "        [--base MS] [--updown] [--pre MS] [--post MS] [--json] [--estimate] [--yes]\n"
    "                         print a layer package on the board and the projector screen\n"
    "  print --resume PACKAGE.zyl [--port PATH] [--screen N] [--json] [--yes]\n"
    "                         resume the interrupted print of the package from its journal\n"
    "  print --discard         discard the journal of an interrupted print\n"
    "\n"
    "  --help                 show this help (also: strativa-cli COMMAND --help)\n"
    "  --version              show the version\n";

// The exit code of a command that may have used the engine's thread pool, once the pool's threads
// have ended: a helper thread still starting while exit() destroys Qt's statics would crash the
// program after its work is done (the pool starts helpers as a reading or a slicing hands them
// work and may still be starting them when that work is done).
// A helper the system could not start (under an address-space or thread limit) stays counted as
// active by the pool and never ends: after a bound the program ends at once instead, skipping
// the statics' destructors that the wait protects (its output is flushed first).
static int afterPoolThreads(int code)
{
    constexpr int POOL_END_WAIT_MS = 3000; // the pool's threads end within milliseconds
    if (!CoreThreads::pool().waitForDone(POOL_END_WAIT_MS)) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}

// slice or gradient, with the whole command line (argv[1] is the command's name), under the
// application object the command needs.
static int runApplicationCommand(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> app(Cli::createApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("strativa-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STRATIVA_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.takeFirst();
    if (command == QLatin1String("slice"))
        return afterPoolThreads(Cli::runSlice(args));
    return Cli::runGradient(args);
}

int main(int argc, char* argv[])
{
    MeshCore::installFatalErrorHandler("strativa-cli");
    if (argc < 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::fputs("strativa-cli " STRATIVA_VERSION "\n", stdout);
        return 0;
    }
    if (std::strcmp(command, "info") == 0) {
        QList<QByteArray> args;
        for (int i = 2; i < argc; ++i)
            args.append(QByteArray(argv[i]));
        return afterPoolThreads(Cli::runInfo(args));
    }
    if (std::strcmp(command, "print") == 0)
        return Cli::runPrint(argc, argv);
    if (std::strcmp(command, "slice") == 0 || std::strcmp(command, "gradient") == 0)
        return runApplicationCommand(argc, argv);
    std::fprintf(stderr, "strativa-cli: unknown command '%s'\n\n%s", command, USAGE);
    return 2;
}
