#pragma once
// The resin catalogue: one record per resin of resins.ini (read only, one section per resin), and
// the rule that turns the chosen resin's caption into the cost read-out of the model page.

#include "model/resincosts.h"

#include <QList>
#include <QSettings>
#include <QString>

class STLReader;

// One resin of the catalogue. A plain value record.
class Resin
{
public:
    // "Default" "default", no colour, cost 0, every exposure time 6000 ms.
    Resin();
    Resin(QString brand, QString model, QString color, float cost, int timeA1, int timeA2,
          int timeA3, int timeA4, int timeA5);

    // brand + " " + model, then " " + color unless the colour is the "UNDEFINED" marker.
    QString caption() const;

    // Frame exposure time (ms) for the print area with this id (0..4); the current default frame
    // exposure time (SETTINGS_WAIT_TIME) for any other id.
    int time(int area) const;

    bool operator==(const Resin& o) const;

    QString brand;
    QString model;
    QString color;
    float cost = 0.0f; // euro per kg as written in the file; the read-outs use the built-in prices
    int timeA1 = 6000; // ms, print area id 0 (3.95 X 7.30)
    int timeA2 = 6000; // id 1
    int timeA3 = 6000; // id 2
    int timeA4 = 6000; // id 3
    int timeA5 = 6000; // id 4 (XL)
};

// Every section of an open catalogue, in the order childGroups() gives them (sorted by section
// name). A missing key takes its marker ("UNDEFINED", -1.0, -1); a value that does not convert
// reads as 0. No sections (missing, empty or unreadable file): an empty list.
QList<Resin> readResins(QSettings& catalogue);

// readResins on the INI file at this path.
QList<Resin> loadResinsFromFile(const QString& path);

// path when a catalogue may be read there (a plain file, or nothing at all); otherwise, for a
// named pipe or a device that would block the reading for ever, an empty path (no catalogue)
// and a warning.
QString readableCataloguePath(const QString& path);

// The cost read-out for one model: the chooser's text is searched, ignoring case, for
// "standard", "industrial", "tenmora castable", "duravex hs", "duravex castable" in this order;
// each part it contains replaces the text by that family's cost with 2 decimals, so the last one
// found decides. None found: an empty text.
QString modelCostText(const QString& resinText, const ResinCosts& costs);

// The cost read-out of the bed summary: the same rule on the summed costs, except that the third
// part is "castable" alone, so any castable resin shows the Tenmora castable sum.
QString bedCostText(const QString& resinText, const ResinCosts& sums);
