#pragma once

#include <QStringList>

class QCoreApplication;

namespace Cli {
// strativa-cli slice FILE [--layer 150|75|37.5] [--hollow] [--out FOLDER]: the arguments after
// the command name. Runs the same slicing run as the model page's Slice button. Returns the
// process exit code: 0 done (the package path is the last line on stdout), 1 the run failed or
// was interrupted (its error text on stderr), 2 wrong arguments.
int runSlice(const QStringList& args);

// The application object of the commands that need one (cli/main.cpp): the GUI one for slice (its
// thumbnail is drawn with OpenGL), the core one for gradient, which starts faster.
QCoreApplication* createApplication(int& argc, char** argv);
} // namespace Cli
