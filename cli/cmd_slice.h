#pragma once

#include <QStringList>

class QCoreApplication;

namespace Cli {
// strativa-cli slice FILE [--layer 150|75|37.5] [--hollow] [--out FOLDER]: the arguments after
// the command name. Runs the same slicing run as the model page's Slice button. A run, once
// over, ends the process itself with its exit code, its output flushed: 0 done (the package
// path is the last line on stdout), 1 the run failed or was interrupted (its error text on
// stderr). Returns 2 for wrong arguments and 0 after --help.
int runSlice(const QStringList& args);

// The application object of the commands that need one (cli/main.cpp): the GUI one for slice (its
// thumbnail is drawn with OpenGL), the core one for gradient, which starts faster.
QCoreApplication* createApplication(int& argc, char** argv);
} // namespace Cli
