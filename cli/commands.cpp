// The module strativa-cli-commands.so: the commands of strativa-cli that need Qt (slice draws its
// thumbnail with OpenGL, gradient reads and writes images), loaded by the executable only when one
// of them runs (cli/main.cpp).
#include "cli/cmd_gradient.h"
#include "cli/cmd_slice.h"
#include "meshcore/fatalerror.h"

#include <QCoreApplication>

#include <memory>

// The whole command line: argv[1] is "slice" or "gradient". Returns the process exit code.
extern "C" __attribute__((visibility("default"))) int strativa_cli_run_command(int argc,
                                                                               char** argv)
{
    MeshCore::installFatalErrorHandler("strativa-cli"); // this module's own C++ library
    const std::unique_ptr<QCoreApplication> app(Cli::createApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("strativa-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STRATIVA_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.takeFirst();
    if (command == QLatin1String("slice"))
        return Cli::runSlice(args);
    return Cli::runGradient(args);
}
