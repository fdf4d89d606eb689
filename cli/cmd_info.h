#pragma once

#include <QStringList>

namespace Cli {
// strativa-cli info: the arguments after the command name. Returns the process exit code.
int runInfo(const QStringList& args);
} // namespace Cli
