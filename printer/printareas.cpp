#include "printer/printareas.h"

#include "model/stlreader.h"
#include "printer/commands.h"
#include "settings/settingsstore.h"

bool operator==(const PrintArea& a, const PrintArea& b)
{
    return a.id == b.id && a.name == b.name && a.scale == b.scale && a.width == b.width &&
           a.length == b.length && a.command == b.command && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.rotation == b.rotation;
}

// The board's area commands run backwards against the table order: the smallest area sends
// 0xC4, area 3 sends 0xC1, only _XL sends 0xC5. _XL repeats the size and scale of _720X970.
PrintArea PrintAreas::builtIn(int id)
{
    switch (id) {
    case 0:
        return {0,        QStringLiteral("3.95 X 7.30 (37.5 um)"),
                26.3701f, 39.5f,
                73.0f,    CMD_PRINT_AREA_04,
                0,        0,
                0.0f};
    case 1:
        return {1,   QStringLiteral("4.90 X 9.00"), 21.67f, 49.0f, 90.0f, CMD_PRINT_AREA_03, 0, 0,
                0.0f};
    case 2:
        return {2,   QStringLiteral("6.00 X 9.70"), 17.47f, 60.0f, 97.0f, CMD_PRINT_AREA_02, 0, 0,
                0.0f};
    case 3:
        return {3,   QStringLiteral("7.20 X 9.70"), 14.37f, 72.0f, 97.0f, CMD_PRINT_AREA_01, 55, 0,
                0.0f};
    case 4:
        return {4, QStringLiteral("_ XL _"), 14.37f, 72.0f, 97.0f, CMD_PRINT_AREA_XL, 0, 0, 0.0f};
    default:
        return {};
    }
}

PrintArea PrintAreas::_395X730 = PrintAreas::builtIn(0);
PrintArea PrintAreas::_490X900 = PrintAreas::builtIn(1);
PrintArea PrintAreas::_600X970 = PrintAreas::builtIn(2);
PrintArea PrintAreas::_720X970 = PrintAreas::builtIn(3);
PrintArea PrintAreas::_XL = PrintAreas::builtIn(4);

PrintArea* PrintAreas::byId(int id)
{
    switch (id) {
    case 0:
        return &_395X730;
    case 1:
        return &_490X900;
    case 2:
        return &_600X970;
    case 3:
        return &_720X970;
    case 4:
        return &_XL;
    default:
        return nullptr;
    }
}

void PrintAreas::restoreDefaults()
{
    for (int id = 0; id < COUNT; ++id)
        *byId(id) = builtIn(id);
}

void PrintAreas::loadFrom(const SettingsStore& store)
{
    for (int id = 0; id < COUNT; ++id) {
        PrintArea* a = byId(id);
        const SettingsStore::PrintAreaValues v =
            store.printArea(id, {double(a->scale), a->offsetX, a->offsetY, a->rotation});
        a->scale = float(v.scale);
        a->offsetX = v.offsetX;
        a->offsetY = v.offsetY;
        a->rotation = v.rotation;
    }
}

int calcMinAreaFitObject(float width, float length)
{
    // Tried in the combo box's order; _XL has the size of _720X970 and so is never reached.
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* area = PrintAreas::byId(id);
        if (area && area->width > width && area->length > length)
            return id;
    }
    return -1;
}

int calcMinAreaFitObject(const STLReader& model)
{
    return calcMinAreaFitObject(model.getObjectWidth(), model.getObjectLength());
}
