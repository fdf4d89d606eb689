#pragma once
// strativa-cli info: the reading core on the engine's thread pool and the model page's read-out
// formats. It needs no application object, so it runs before (and without) one.

#include <QByteArray>
#include <QList>

namespace Cli {

// strativa-cli info [--json] FILE: the arguments after the command name, as the bytes the shell
// gave (a file name need not be UTF-8). Prints what the model page's information box shows, or
// one JSON object. Returns the process exit code: 0, 2 for a corrupted file or wrong arguments.
int runInfo(const QList<QByteArray>& args);

} // namespace Cli
