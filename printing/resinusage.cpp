#include "printing/resinusage.h"

#include "model/numberformat.h"
#include "model/resincosts.h"
#include "settings/resin.h"

#include <QCoreApplication>

namespace ResinUsage {

QString volumeText(double volumeMl)
{
    if (volumeMl < 0)
        return QCoreApplication::translate("ResinUsage", "unknown");
    return numberFormat(float(volumeMl), 2) + QStringLiteral(" ml");
}

QString costText(const QString& resinCaption, double volumeMl)
{
    if (volumeMl < 0)
        return QCoreApplication::translate("ResinUsage", "unknown");
    const QString cost = modelCostText(resinCaption, resinCostsOfVolume(float(volumeMl)));
    if (cost.isEmpty())
        return QCoreApplication::translate("ResinUsage", "no price for this resin");
    return cost + QStringLiteral(" €");
}

} // namespace ResinUsage
