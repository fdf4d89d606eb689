#pragma once
// The serial ports a printer scan probes: those of the system's serial ports that look like a
// printer board (USB serial and CDC ACM adapters), then the paths and glob patterns of the
// settings key "additional_ports" (section "PrintSettings", comma-separated), for printers on
// Bluetooth or network serial links and for the board simulator. Only these paths are ever
// written to; a built-in UART or the kernel console never is, unless the settings ask for it.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace PrinterPorts {

// The name patterns of the system's serial ports that a scan probes when the settings key
// "scan_port_patterns" (section "PrintSettings", comma-separated) is absent: USB serial adapters
// (ttyUSB*) and CDC ACM boards (ttyACM*).
QStringList defaultPortPatterns();

// Which system serial ports a scan may write to.
struct PortFilter
{
    // Wildcard patterns (*, ?, [...]; case-sensitive) of a device's name, or of its whole path
    // when the pattern holds a "/"; a link is also taken by the name of the device it points to.
    QStringList patterns = defaultPortPatterns();
    // Canonical paths of the devices that the links in /dev/serial/by-id/ point to: udev makes
    // those for USB serial devices only, whatever their driver calls them.
    QSet<QString> usbSerialDevices;
    // Device names of the kernel console (/sys/class/tty/console/active): never written to.
    QStringList consoles;

    // Never a console (those named, /dev/console, /dev/tty, the virtual consoles /dev/ttyN).
    bool isConsole(const QString& location) const;
    // Not a console, and a link in /dev/serial/by-id/, one of usbSerialDevices or matching a
    // pattern.
    bool accepts(const QString& location) const;
};

// The filter of this system: the patterns of "scan_port_patterns" in the settings file at
// settingsPath (the default ones when the key is absent or empty), the USB serial devices and the
// console devices as the system lists them now.
PortFilter systemPortFilter(const QString& settingsPath);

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
// system's ports out of a scan, so that only the additional ports are probed (a printer reached
// only through additional_ports, a machine whose serial devices must never be written to).
bool scanSystemPorts(const QString& settingsPath);

// What Printer::scanForPrinters probes by default: the system's ports that systemPortFilter
// accepts (none with scan_system_ports=false), then the additional ports that are not a console.
QStringList candidatePorts(const QString& settingsPath);

} // namespace PrinterPorts
