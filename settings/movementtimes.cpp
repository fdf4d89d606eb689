#include "settings/movementtimes.h"

#include "settings/settingsfile.h"

#include <cmath>

namespace MovementTimes {

namespace {
bool isTime(const QString& text, double& ms)
{
    bool ok = false;
    ms = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(ms) && ms >= 0 && ms <= 60000;
}

// A port path may itself hold "=": the times follow the last one.
bool split(const QString& entry, QString& port, double& ms, double& liftMs)
{
    const int at = entry.lastIndexOf(QLatin1Char('='));
    if (at <= 0)
        return false;
    port = entry.left(at).trimmed();
    const QStringList times = entry.mid(at + 1).split(QLatin1Char('/'));
    liftMs = -1.0;
    if (times.size() > 2 || !isTime(times[0], ms))
        return false;
    if (times.size() == 2 && !isTime(times[1], liftMs))
        liftMs = -1.0;
    return true;
}

// The entry for `port` (for an empty port the first): false when there is none.
bool entryFor(const QVariant& value, const QString& port, double& ms, double& liftMs)
{
    for (const QString& entry : SettingsFile::listEntries(value)) {
        QString entryPort;
        if (split(entry, entryPort, ms, liftMs) && (port.isEmpty() || entryPort == port))
            return true;
    }
    return false;
}
} // namespace

double find(const QVariant& value, const QString& port)
{
    double ms = 0, liftMs = 0;
    return entryFor(value, port, ms, liftMs) ? ms : -1.0;
}

double findLift(const QVariant& value, const QString& port)
{
    double ms = 0, liftMs = 0;
    return entryFor(value, port, ms, liftMs) ? liftMs : -1.0;
}

QStringList withTime(const QVariant& value, const QString& port, double ms, double liftMs)
{
    QString entry = port + QLatin1Char('=') + QString::number(ms, 'f', 1);
    if (liftMs >= 0)
        entry += QLatin1Char('/') + QString::number(liftMs, 'f', 1);
    QStringList out{entry};
    for (const QString& old : SettingsFile::listEntries(value)) {
        if (out.size() >= MAX_PORTS)
            break;
        QString oldPort;
        double oldMs = 0, oldLift = 0;
        if (split(old, oldPort, oldMs, oldLift) && oldPort != port)
            out.append(old);
    }
    return out;
}

} // namespace MovementTimes
