#include "cli/cmd_info.h"

#include <QTextStream>

#include <cstdio>

namespace Cli {

int runInfo(const QStringList&)
{
    QTextStream(stderr) << "strativa-cli info: not available yet\n";
    return 1;
}

} // namespace Cli
