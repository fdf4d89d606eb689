#pragma once
// The serial ports a printer scan probes: the system's serial ports, then the paths and glob
// patterns of the settings key "additional_ports" (section "PrintSettings", comma-separated), for
// printers on Bluetooth or network serial links and for the board simulator. Only these paths are
// ever written to.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace PrinterPorts {

// System locations of the system's serial ports, in the system's order.
QStringList systemPorts();

// The entries of an "additional_ports" value as the settings store reads it (a string or a list),
// trimmed, empty ones dropped.
QStringList portEntries(const QVariant& value);

// The entries of "additional_ports" in the settings file at settingsPath, trimmed, empty ones
// dropped; none when the file or the key is absent.
QStringList additionalPortEntries(const QString& settingsPath);

// Expands the entries: a plain path is kept when it exists; a pattern (*, ? or [...] in the last
// path component only) gives the existing matching entries of its folder, sorted by name.
QStringList expandPortPatterns(const QStringList& entries);

// systemPorts followed by the additional ports, each device once (compared by canonical path).
QStringList mergePorts(const QStringList& systemPorts, const QStringList& additionalPorts);

// The settings key "scan_system_ports" (section "PrintSettings", default true): false leaves the
// system's ports out of a scan, so that only the additional ports are probed (a rig of simulated
// boards, a machine whose other serial devices must not be written to).
bool scanSystemPorts(const QString& settingsPath);

// What Printer::scanForPrinters probes by default.
QStringList candidatePorts(const QString& settingsPath);

} // namespace PrinterPorts
