#pragma once

#include <QStringList>

namespace Cli {
// strativa-cli slice: the arguments after the command name. Returns the process exit code.
int runSlice(const QStringList& args);
} // namespace Cli
