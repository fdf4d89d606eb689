/*
 * Defines the density and prices; the header's extern gives them external linkage.
 */
#include "meshcore/resinprices.h"

const float RESIN_DENSITY = 1.1f;
const float COSTO_HVL_SB = 45.0f;
const float COSTO_HVL_IB = 55.0f;
const float COSTO_HVL_CB = 65.0f;
const float COSTO_DRX_HS = 80.0f;
const float COSTO_DRX_CB = 100.0f;
