#pragma once
// The board's measured time per movement step, kept per port in settings.ini under
// PrintSettings/movement_step_ms as a list of "PORT=MS" entries (layer steps), or "PORT=MS/LIFT"
// with the 150 µm lift steps' own time, the last measured first (at most
// MAX_PORTS), so that the next print's estimate on that port uses it before it starts. Plain
// functions on the entries; the settings store reads and writes the value.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace MovementTimes {

constexpr int MAX_PORTS = 8;

// The time stored for `port` in ms; for an empty port the last one measured on any port; -1
// when there is none (or the entry does not hold a number of ms in 0 … 60000).
double find(const QVariant& value, const QString& port);
// The lift steps' time stored for `port` (the same choice of entry); -1 when the entry has none.
double findLift(const QVariant& value, const QString& port);

// The entries with `port` at `ms` (and liftMs when ≥ 0) first (one decimal), its older entry and
// those past MAX_PORTS dropped.
QStringList withTime(const QVariant& value, const QString& port, double ms, double liftMs = -1);

} // namespace MovementTimes
