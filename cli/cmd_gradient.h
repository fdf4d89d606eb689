#pragma once

#include <QStringList>

namespace Cli {
// strativa-cli gradient IN.png OUT.png [--distance N] [--power N] [--thicken]: the arguments
// after the command name. Shades the image IN as "Make Gradients" shades a grabbed layer (black
// is the unlit colour) and writes it at OUT and its red twin at OUT's preview name. Returns the
// process exit code: 0 done (both paths on stdout), 1 a file could not be read or written (the
// reason on stderr), 2 wrong arguments.
int runGradient(const QStringList& args);
} // namespace Cli
