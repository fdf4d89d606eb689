#include "cli/cmd_slice.h"

#include <QTextStream>

#include <cstdio>

namespace Cli {

int runSlice(const QStringList&)
{
    QTextStream(stderr) << "strativa-cli slice: not available yet\n";
    return 1;
}

} // namespace Cli
