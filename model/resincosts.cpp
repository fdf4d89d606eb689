#include "model/resincosts.h"

#include "meshcore/measures.h"
#include "meshcore/resinprices.h"
#include "model/stlreader.h"

ResinCosts resinCostsOf(const STLReader& model)
{
    ResinCosts c;
    c.hvlSb = model.getObjectCostHVL_SB();
    c.hvlIb = model.getObjectCostHVL_IB();
    c.hvlCb = model.getObjectCostHVL_CB();
    c.drxHs = model.getObjectCostDRX_HS();
    c.drxCb = model.getObjectCostDRX_CB();
    return c;
}

ResinCosts resinCostsOfVolume(float volumeCm3)
{
    const float mass = MeshCore::objectMass(volumeCm3); // kg
    ResinCosts c;
    c.hvlSb = MeshCore::objectCost(mass, COSTO_HVL_SB);
    c.hvlIb = MeshCore::objectCost(mass, COSTO_HVL_IB);
    c.hvlCb = MeshCore::objectCost(mass, COSTO_HVL_CB);
    c.drxHs = MeshCore::objectCost(mass, COSTO_DRX_HS);
    c.drxCb = MeshCore::objectCost(mass, COSTO_DRX_CB);
    return c;
}

ResinCosts& operator+=(ResinCosts& sum, const ResinCosts& c)
{
    sum.hvlSb += c.hvlSb;
    sum.hvlIb += c.hvlIb;
    sum.hvlCb += c.hvlCb;
    sum.drxHs += c.drxHs;
    sum.drxCb += c.drxCb;
    return sum;
}
