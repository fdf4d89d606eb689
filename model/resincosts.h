#pragma once
// The resin costs of one model or of a sum over models: one figure per resin family priced in
// meshcore/resinprices.h.

class STLReader;

// The five resin costs of one model or of a sum over models, euro.
struct ResinCosts
{
    float hvlSb = 0.0f; // Tenmora standard
    float hvlIb = 0.0f; // Tenmora industrial
    float hvlCb = 0.0f; // Tenmora castable
    float drxHs = 0.0f; // Duravex HS
    float drxCb = 0.0f; // Duravex castable
};

ResinCosts resinCostsOf(const STLReader& model);
// The five costs of a volume of resin (cm³, e.g. a layer package's volume_ml), by the same
// density and prices as a model's.
ResinCosts resinCostsOfVolume(float volumeCm3);
ResinCosts& operator+=(ResinCosts& sum, const ResinCosts& c); // single precision, per family
