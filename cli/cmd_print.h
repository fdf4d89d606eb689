#pragma once

namespace Cli {
// strativa-cli print PACKAGE.zyl [options] (cli/printjob.h lists them): the whole command line.
// --help, wrong arguments and --estimate make no application object; a print makes the GUI one
// for the projector window. Returns the process exit code: 0 the print finished (or the
// estimate was printed), 1 it could not start or failed, 2 wrong arguments, 128 + the signal
// that aborted it (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP).
int runPrint(int argc, char** argv);
} // namespace Cli
