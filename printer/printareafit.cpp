#include "printer/printareafit.h"

#include "model/numberformat.h"
#include "printer/printareas.h"

#include <QCoreApplication>
#include <QStringList>

namespace PrintAreaFit {

bool fitsSomeArea(float length, float width)
{
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* area = PrintAreas::byId(id);
        if (area && area->width > width && area->length > length)
            return true;
    }
    return false;
}

const PrintArea* largestArea()
{
    const PrintArea* largest = nullptr;
    for (int id = 0; id < PrintAreas::COUNT; ++id) {
        const PrintArea* area = PrintAreas::byId(id);
        if (area && (!largest || area->width > largest->width ||
                     (area->width == largest->width && area->length > largest->length)))
            largest = area;
    }
    return largest;
}

QString oversizeWarning(const QString& name, float length, float width)
{
    const PrintArea* largest = largestArea();
    if (!largest || fitsSomeArea(length, width))
        return QString();
    const auto translated = [](const char* text) {
        return QCoreApplication::translate("PrintAreaFit", text);
    };
    QStringList sizes;
    if (length >= largest->length)
        sizes << translated(QT_TRANSLATE_NOOP("PrintAreaFit", "its length %1 mm exceeds the %2 mm"))
                     .arg(numberFormat(length, 1), numberFormat(largest->length, 1));
    if (width >= largest->width)
        sizes << translated(QT_TRANSLATE_NOOP("PrintAreaFit", "its width %1 mm exceeds the %2 mm"))
                     .arg(numberFormat(width, 1), numberFormat(largest->width, 1));
    return translated(
               QT_TRANSLATE_NOOP("PrintAreaFit",
                                 "%1 is larger than every print area: %2 of the largest area "
                                 "(%3), so it will not be printed whole."))
        .arg(name, sizes.join(translated(QT_TRANSLATE_NOOP("PrintAreaFit", " and "))),
             largest->name);
}

} // namespace PrintAreaFit
