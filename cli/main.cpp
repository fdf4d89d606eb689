// strativa-cli: the Strativa engine from a terminal. The executable loads no Qt library: --help,
// --version and info run on the reading core (meshcore/) alone, so that a short command starts
// as fast as a plain C program. slice and gradient need Qt; they are in the module
// strativa-cli-commands.so beside the executable (cli/commands.cpp), loaded when one of them runs.
#include "cli/cmd_info.h"
#include "meshcore/fatalerror.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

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
    "\n"
    "  --help                 show this help (also: strativa-cli COMMAND --help)\n"
    "  --version              show the version\n";

// The folder of the running executable, symbolic links resolved (so also the program folder of
// an installation reached through its link in PREFIX/bin); empty when the system does not say.
static std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    const std::string exe(path, size_t(n));
    return exe.substr(0, exe.rfind('/'));
}

// Runs a command of the Qt module, found beside the executable, with the whole command line.
static int runModuleCommand(int argc, char** argv)
{
    const std::string path = executableFolder() + "/" STRATIVA_CLI_MODULE;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char**);
    const Entry entry =
        module ? reinterpret_cast<Entry>(::dlsym(module, "strativa_cli_run_command")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "strativa-cli: the %s command cannot be loaded: %s\n", argv[1],
                     ::dlerror());
        return 2;
    }
    return entry(argc, argv);
}

int main(int argc, char* argv[])
{
    MeshCore::installFatalErrorHandler("strativa-cli");
    if (argc < 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (command == "--version") {
        std::fputs("strativa-cli " STRATIVA_VERSION "\n", stdout);
        return 0;
    }
    if (command == "info")
        return Cli::runInfo(std::vector<std::string>(argv + 2, argv + argc));
    if (command == "slice" || command == "gradient")
        return runModuleCommand(argc, argv);
    std::fprintf(stderr, "strativa-cli: unknown command '%s'\n\n%s", argv[1], USAGE);
    return 2;
}
