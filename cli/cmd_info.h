#pragma once

#include <QStringList>

class STLReader;

namespace Cli {
// strativa-cli info [--json] FILE: the arguments after the command name. Prints what the model
// page's information box shows, or one JSON object. Returns the process exit code: 0, 2 for a
// corrupted file or wrong arguments.
int runInfo(const QStringList& args);

// The two outputs for a valid reader (exposed for tests of the formatting).
QString infoText(const STLReader& reader);
QString infoJson(STLReader& reader);
} // namespace Cli
