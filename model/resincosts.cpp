#include "model/resincosts.h"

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

ResinCosts& operator+=(ResinCosts& sum, const ResinCosts& c)
{
    sum.hvlSb += c.hvlSb;
    sum.hvlIb += c.hvlIb;
    sum.hvlCb += c.hvlCb;
    sum.drxHs += c.drxHs;
    sum.drxCb += c.drxCb;
    return sum;
}
