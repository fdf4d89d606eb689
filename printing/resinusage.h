#pragma once
// The printing page's read-outs of the resin a layer package uses: its volume (the package's
// volume_ml) and what that costs with the chosen resin, by the model page's price rule.

#include <QString>

namespace ResinUsage {

// "12.35 ml" (2 decimals); "unknown" for a package without a volume (volumeMl < 0).
QString volumeText(double volumeMl);

// "0.56 €" with the price that the resin's caption names (modelCostText's rule); "unknown" without
// a volume, "no price for this resin" when the caption names none.
QString costText(const QString& resinCaption, double volumeMl);

} // namespace ResinUsage
