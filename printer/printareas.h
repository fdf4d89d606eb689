#pragma once
// The five print-area presets of the bed: name, size, board command and projector calibration.
// The records are process-wide and live for the whole run; they are built during static
// initialisation (after the command bytes, which are constructed first). GUI thread only.

#include <QByteArray>
#include <QString>

class STLReader;
class SettingsStore;

// One print area. A plain value record; fields in table order.
struct PrintArea
{
    int id = 0;            // position in the table, 0..4; also the comboPrintArea index
    QString name;          // caption shown in comboPrintArea
    float scale = 1.0f;    // projector zoom for this area
    float width = 0.0f;    // mm
    float length = 0.0f;   // mm
    QByteArray command;    // one-byte print-area command sent by Auto Calibration
    int offsetX = 0;       // projector offset, screen pixels
    int offsetY = 0;       // projector offset, screen pixels
    float rotation = 0.0f; // projector rotation, degrees
};

bool operator==(const PrintArea& a, const PrintArea& b);
inline bool operator!=(const PrintArea& a, const PrintArea& b)
{
    return !(a == b);
}

class PrintAreas
{
public:
    static constexpr int COUNT = 5;

    // The table, in id order. Calibration changes these records in place.
    static PrintArea _395X730; // id 0
    static PrintArea _490X900; // id 1
    static PrintArea _600X970; // id 2
    static PrintArea _720X970; // id 3
    static PrintArea _XL;      // id 4

    // The record with this id (combo index), or nullptr outside 0..COUNT-1.
    static PrintArea* byId(int id);

    // The built-in values of record id (0..COUNT-1); an empty record outside that range.
    static PrintArea builtIn(int id);

    // Sets every field of every record back to its built-in value.
    static void restoreDefaults();

    // Replaces scale, offsets and rotation of every record by the values stored in settings.ini;
    // a key that is absent keeps the record's value.
    static void loadFrom(const SettingsStore& store);
};

// Index (0..4, the comboPrintArea order) of the first print area whose width is strictly greater
// than `width` and whose length is strictly greater than `length` (mm), or -1 when none is. The
// model is not turned for the test.
int calcMinAreaFitObject(float width, float length);

// The same for a model: its width (Y extent) and length (X extent).
int calcMinAreaFitObject(const STLReader& model);
