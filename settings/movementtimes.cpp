#include "settings/movementtimes.h"

#include "settings/settingsfile.h"

#include <cmath>

namespace MovementTimes {

namespace {
// A port path may itself hold "=": the time follows the last one.
bool split(const QString& entry, QString& port, double& ms)
{
    const int at = entry.lastIndexOf(QLatin1Char('='));
    if (at <= 0)
        return false;
    bool ok = false;
    ms = entry.mid(at + 1).trimmed().toDouble(&ok);
    port = entry.left(at).trimmed();
    return ok && std::isfinite(ms) && ms >= 0 && ms <= 60000;
}
} // namespace

double find(const QVariant& value, const QString& port)
{
    for (const QString& entry : SettingsFile::listEntries(value)) {
        QString entryPort;
        double ms = 0;
        if (!split(entry, entryPort, ms))
            continue;
        if (port.isEmpty() || entryPort == port)
            return ms;
    }
    return -1.0;
}

QStringList withTime(const QVariant& value, const QString& port, double ms)
{
    QStringList out{port + QLatin1Char('=') + QString::number(ms, 'f', 1)};
    for (const QString& entry : SettingsFile::listEntries(value)) {
        QString entryPort;
        double stored = 0;
        if (out.size() >= MAX_PORTS)
            break;
        if (split(entry, entryPort, stored) && entryPort != port)
            out.append(entry);
    }
    return out;
}

} // namespace MovementTimes
